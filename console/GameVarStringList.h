#pragma once
#include "console/GameVar.h"

#include <vector>

// A list of words; every set adds to the words already there.
class GameVarStringList : public GameVar
{
public:
    GameVarStringList(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag = DONT_ARCHIVE,
                      const std::string& description = "(No description)", std::function<void()> onChange = {});

    const std::vector<std::string>& Get() const { return m_values; }

    void SetFromString(const std::string& text) override;
    std::string ToString() override;

private:
    std::vector<std::string> m_values;
};
