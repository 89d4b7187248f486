#pragma once
#include "console/GameVar.h"

class GameVarString : public GameVar
{
public:
    GameVarString(const BasicCaseInsensitiveString<>& name, const std::string& value,
                  ArchiveFlag archiveFlag = DONT_ARCHIVE, const std::string& description = "(No description)",
                  std::function<void()> onChange = {});

    virtual const std::string& Get() { return m_value; }
    void SetValidator(std::function<void(const std::string&)> validator) { m_validator = std::move(validator); }

    // Reads the first word of the text (a quoted string loses its quotes).
    void SetFromString(const std::string& text) override;
    std::string ToString() override;

private:
    std::string m_value;
    std::function<void(const std::string&)> m_validator;
};
