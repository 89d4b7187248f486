#pragma once
#include "console/GameVar.h"
#include "core/Mutex.h"

#include <vector>

// A list of words; every set adds the words of its text to those already
// there. It writes each word between double quotes, one blank between them.
class GameVarStringList : public GameVar
{
public:
    GameVarStringList(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag = DONT_ARCHIVE,
                      const std::string& description = "(No description)", std::function<void()> onChange = {});

    // A copy, taken under the lock.
    std::vector<std::string> Get();

    // A quote left open is logged and passed on as a SyntaxErrorException;
    // none of that text's words are added then.
    void SetFromString(const std::string& text) override;
    std::string ToString() override;

private:
    std::vector<std::string> m_values;
    Mutex m_mutex;
};
