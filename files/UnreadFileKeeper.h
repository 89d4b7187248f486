#pragma once
// A file of the player's that the game did not read in full (it could not
// be read, it was too large, part of it was damaged or skipped) must not be
// written over: whatever was not read would be lost. So before the next
// write its old bytes are kept beside it, once, as "<name>.bad": the name
// without its extension, since storage names hold at most 12 characters.
// A red line names both. A file found unread again at a later start keeps
// the copies made before: each moves one age on ("<name>.ba1" the copy
// before the newest, up to "<name>.ba3"), and past KEPT_COPIES the oldest
// goes. When an older copy cannot be moved on (storage is full), the new
// copy takes the place of the one before it, which is given up, and the
// line says so. When the copy cannot be made, or the file could not be read
// at all, it is not written this session, and a red line says so once.
//
// The notes are atomic: a file may be noted on one thread and written on
// another (a settings file at a shutdown, a profile on the loading thread).
#include "files/QuilPath.h"

#include <atomic>
#include <string>

class UnreadFileKeeper
{
public:
    // `whenRead` ends the lines' "was not read in full": " at start" or "".
    UnreadFileKeeper(const QuilPath& path, const char* whenRead);

    static constexpr int KEPT_COPIES = 4;

    const QuilPath& GetPath() const { return m_path; }
    // Age 0 is the newest copy, "<name>.bad"; the older ones "<name>.ba1" on.
    QuilPath GetBadCopyPath(int age = 0) const;

    void NoteReadInPart() { m_mustKeepOldFile = true; }
    void NoteNotRead() { m_mustKeepOldFile = true, m_couldNotRead = true; }
    bool MustKeepOldFile() const { return m_mustKeepOldFile; }
    // True when the file may now be written: it was read in full, it is no
    // longer there, or its copy has just been kept.
    bool PrepareToWrite();

private:
    // Each older copy one age on, the oldest over the bound dropped.
    bool MoveOlderCopiesOn() const;

    const QuilPath m_path;
    const std::string m_whenRead;
    std::atomic<bool> m_mustKeepOldFile = false;
    std::atomic<bool> m_couldNotRead = false;
    std::atomic<bool> m_hasReportedRefusal = false;
};
