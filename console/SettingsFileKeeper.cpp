/*
 * Runs the settings file and tells the keeper how much was read, which it needs before a later
 * write.
 */
#include "console/SettingsFileKeeper.h"

#include "console/CommandSubsystem.h"

SettingsFileKeeper::SettingsFileKeeper(const QuilPath& path) : m_keeper(path, " at start")
{
}

void SettingsFileKeeper::Run()
{
    // Testing and setting in one step lets a single caller through, even from two threads.
    if (m_hasRun.exchange(true))
        return;
    const CommandSystem::FileRun run = theCommandSystem->ExecCommandsFromFile(GetPath());
    if (run == CommandSystem::FILE_NOT_READ)
        m_keeper.NoteNotRead();
    else if (run != CommandSystem::FILE_RUN_IN_FULL)
        m_keeper.NoteReadInPart();
}
