#pragma once
#include "console/GameVar.h"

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
    bool m_value;
};
