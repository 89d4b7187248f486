#pragma once
// A settings file of the player's ("GameVars.txt", "Binds.cfg") is run at
// start and written anew later. If it was not read in full (it could not be
// read, it was too large, it held a NUL byte, an include or a line of it was
// skipped), writing it would drop whatever was not read. So before the next
// write its old bytes are kept beside it, once, as "<name>.bad": the name
// without its extension, since storage names hold at most 12 characters.
// When that copy cannot be made, or the file could not be read at all, it
// is not written.
#include "files/QuilPath.h"

#include <atomic>

class SettingsFileKeeper
{
public:
    explicit SettingsFileKeeper(const QuilPath& path);

    const QuilPath& GetPath() const { return m_path; }
    QuilPath GetBadCopyPath() const;

    // Runs the file's commands, once, and notes whether it was read in
    // full. A shutdown right at the start calls it before writing, so that
    // a file never read is not written over.
    void Run();
    // True when the file may now be written.
    bool PrepareToWrite();

private:
    const QuilPath m_path;
    std::atomic<bool> m_hasRun = false;
    std::atomic<bool> m_mustKeepOldFile = false;
    std::atomic<bool> m_couldNotRead = false;
};
