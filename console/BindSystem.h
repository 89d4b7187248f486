#pragma once
// The bind system ties named inputs to command strings. A press or repeat of
// a bound input runs its command string and is taken; every other event
// passes on to later handlers. Binds are made with the commands "bind"
// (archived), "bindunarchive" and "binddev" (developer mode only). Archived
// binds are written at shutdown to "Binds.cfg" in the user data as lines that
// are themselves "bind" commands, and that file runs again at the next start.
//
// Only inputs with a name in the input name table can be bound; the table is
// built at Startup, so until then every name is unknown. A name keeps its
// spelling but is looked up without regard to ASCII case; a code with several
// names is saved under its canonical one.
//
// Threads: the bind file runs on the loading thread while the main thread
// offers input events, so the tables are guarded by one lock. It is never
// held while a bound command string runs, since that string may itself bind.
#include "console/QuilCommand.h"
#include "console/SettingsFileKeeper.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "input/InputDescription.h"

#include <map>
#include <string>
#include <vector>

class InputEvent;
class QuilPath;

class BindSystem : public SubsystemImplementation
{
public:
    enum Flags : int
    {
        FLAG_DONT_ARCHIVE = 0,
        FLAG_ARCHIVE = 1,
        FLAG_ALWAYS_ACTIVE = 2,
        FLAG_DEVELOPER_ONLY = 3,
    };

    struct Bind
    {
        // Never empty in the table.
        std::string m_command;
        bool m_archive = false;
        bool m_developerOnly = false;
    };

    BindSystem();
    ~BindSystem() override;
    BindSystem(const BindSystem&) = delete;
    BindSystem& operator=(const BindSystem&) = delete;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void PrepareForShutdown() override {}
    void Shutdown() override;
    void Update() override {}

    // An empty command clears the input's bind; an unknown name changes
    // nothing and is reported in red.
    void CreateBind(const std::string& inputName, const std::string& command, Flags archiveFlag,
                    Flags developerFlag);
    // Empty when the input has no bind, or only a developer bind while
    // developer mode is off.
    std::string FindConsoleCommandFromInput(InputDescription input) const;
    // Empty for a code without a name.
    std::string FindInputDescriptionStringFromInputDescription(InputDescription input) const;
    void PrintBind(const std::string& inputName) const;
    // With no binds at all the file is left untouched. False when the file
    // could not be opened or written.
    bool SaveBinds(const QuilPath& path) const;
    bool ProcessInputEvent(const InputEvent& event);
    std::vector<std::string> BindCustomTabCompletion(const std::string& argumentText) const;
    void Command_Bind(const std::string& arguments, Flags archiveFlag, Flags developerFlag);
    void BuildInputDescriptionStringLookupTable();

private:
    // 0 for a name that is not in the table.
    InputDescription FindInputDescription(const std::string& inputName) const;

    std::map<InputDescription, Bind> m_binds;
    std::map<BasicCaseInsensitiveString<>, InputDescription> m_inputDescriptionsByName;
    std::map<InputDescription, std::string> m_inputNamesByDescription;
    mutable Mutex m_tablesMutex;
    QuilCommand m_bindCommand;
    QuilCommand m_bindUnarchiveCommand;
    QuilCommand m_bindDevCommand;
    SettingsFileKeeper m_bindFile;
};

extern Subsystem<BindSystem> theBindSystem;
