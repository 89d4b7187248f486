#pragma once
#include "console/GameVar.h"
#include "core/Mutex.h"

// A text. From text it takes the first word: a run of non-blank characters,
// or a quoted string without its quotes; the rest is ignored. It writes its
// value between double quotes, nothing escaped.
class GameVarString : public GameVar
{
public:
    GameVarString(const BasicCaseInsensitiveString<>& name, const std::string& value,
                  ArchiveFlag archiveFlag = DONT_ARCHIVE, const std::string& description = "(No description)",
                  std::function<void()> onChange = {});

    // A copy, taken under the lock: the loading thread may set the text
    // while another thread reads it.
    virtual std::string Get();
    void SetValidator(std::function<void(const std::string&)> validator) { m_validator = std::move(validator); }

    // A refused value is logged and kept out; a syntax error is logged and
    // passed on.
    void SetFromString(const std::string& text) override;
    std::string ToString() override;

private:
    std::string m_value;
    std::function<void(const std::string&)> m_validator;
    Mutex m_mutex;
};
