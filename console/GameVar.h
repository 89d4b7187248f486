#pragma once
// Game variables: named, typed, described tunables with defaults, declared as
// statics named gv_<Name> beside the code that reads them. Lookups ignore the
// case of the name; reports and the archive keep its declared spelling.
// Values are set from text by the command system, the start-up command files
// and the command line; Get() is a plain copy, cheap enough for every frame.
//
// The loading thread sets variables from the start-up command files while
// the main thread reads them, so every value is read and written atomically
// (an atomic for the plain kinds, a lock for the texts).
//
// A variable's change function runs only once the configuration file loader
// has started: never during static construction or the first application
// of the command line.
#include "core/BasicCaseInsensitiveString.h"
#include "core/QuilException.h"

#include <atomic>
#include <functional>
#include <string>

class GameVar
{
public:
    enum ArchiveFlag
    {
        DONT_ARCHIVE = 0,
        ARCHIVE = 1,
    };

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

    // Name, blank, ToString(), blank, description.
    virtual std::string GetReport();
    virtual void SetFromString(const std::string& text) = 0;
    virtual std::string ToString() = 0;

    const BasicCaseInsensitiveString<>& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    bool IsArchived() const { return m_isArchived; }
    // Saved settings (a profile) skip such a variable: the command line wins.
    bool IsSetFromCommandLine() const { return m_isSetFromCommandLine; }
    void MarkSetFromCommandLine() { m_isSetFromCommandLine = true; }

    void OnSet();
    void OnGet() {}

    // Set from the end of the manager's start-up to its shutdown.
    static std::atomic<bool> s_isGameVarManagerReady;

private:
    BasicCaseInsensitiveString<> m_name;
    std::string m_description;
    std::function<void()> m_onChange;
    bool m_isArchived;
    std::atomic<bool> m_isSetFromCommandLine = false;
};
