#pragma once
#include "console/GameVar.h"

#include <atomic>
#include <string>

// A switch. From text it takes only the exact words "true" and "false" (when
// the text begins with a letter) or the numbers 0 and 1; anything else keeps
// the value, with a red line (once for the same text: the command line is
// applied three times at start), and the change function runs either way.
class GameVarBool : public GameVar
{
public:
    GameVarBool(const BasicCaseInsensitiveString<>& name, bool value, ArchiveFlag archiveFlag = DONT_ARCHIVE,
                const std::string& description = "(No description)", std::function<void()> onChange = {});

    bool Get()
    {
        OnGet();
        return m_value;
    }
    void Set(bool value);

    void SetFromString(const std::string& text) override;
    std::string ToString() override;

private:
    std::atomic<bool> m_value;
    std::string m_lastRefusedText;
};
