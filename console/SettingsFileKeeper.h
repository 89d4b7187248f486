#pragma once
// A settings file of the player's ("GameVars.txt", "Binds.cfg") is run at
// start and written anew later. If it was not read in full (it could not be
// read, it was too large, it held a NUL byte, an include or a line of it was
// skipped), writing it would drop whatever was not read: an UnreadFileKeeper
// keeps it as "<name>.bad" first, or holds the write back.
#include "files/UnreadFileKeeper.h"

#include <atomic>

class SettingsFileKeeper
{
public:
    explicit SettingsFileKeeper(const QuilPath& path);

    const QuilPath& GetPath() const { return m_keeper.GetPath(); }

    // Runs the file's commands, once, and notes whether it was read in
    // full. A shutdown right at the start calls it before writing, so that
    // a file never read is not written over.
    void Run();
    // True when the file may now be written.
    bool PrepareToWrite() { return m_keeper.PrepareToWrite(); }

private:
    UnreadFileKeeper m_keeper;
    std::atomic<bool> m_hasRun = false;
};
