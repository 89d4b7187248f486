#pragma once
// Game variables: named, typed, described tunables with defaults, declared as
// statics named gv_<Name> beside the code that reads them. Lookups ignore the
// case of the name; reports and the archive keep its declared spelling.
// Values are set from text by the command system, the start-up command files
// and the command line; Get() is a plain copy, cheap enough for every frame.
#include "core/BasicCaseInsensitiveString.h"
#include "core/QuilException.h"

#include <functional>
#include <string>

class GameVar
{
public:
    enum ArchiveFlag { DONT_ARCHIVE = 0, ARCHIVE = 1 };

    // A validation function refuses a value by throwing one of these; it is
    // logged in red and the variable keeps its value.
    class ValidationException : public QuilException
    {
    public:
        using QuilException::QuilException;
        void Show() const override;
    };

    GameVar(const BasicCaseInsensitiveString<>& name, ArchiveFlag archiveFlag, const std::string& description,
            std::function<void()> onChange);
    virtual ~GameVar();
    GameVar(const GameVar&) = delete;
    GameVar& operator=(const GameVar&) = delete;

    virtual std::string GetReport();
    virtual void SetFromString(const std::string& text) = 0;
    virtual std::string ToString() = 0;

    const BasicCaseInsensitiveString<>& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    bool IsArchived() const { return m_isArchived; }
    bool IsSetFromCommandLine() const { return m_isSetFromCommandLine; }
    void MarkSetFromCommandLine() { m_isSetFromCommandLine = true; }

    void OnSet();
    void OnGet() {}

    static bool s_isGameVarManagerReady;

private:
    BasicCaseInsensitiveString<> m_name;
    std::string m_description;
    std::function<void()> m_onChange;
    bool m_isArchived;
    bool m_isSetFromCommandLine = false;
};
