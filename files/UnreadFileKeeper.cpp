#include "files/UnreadFileKeeper.h"

#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFileBinary.h"

#include <new>
#include <string>

namespace
{
bool CopyFile(const QuilPath& from, const QuilPath& to)
{
    try {
        QuilFileBinary source(from, std::ios::in);
        if (!source.IsOpen())
            return false;
        const std::string bytes = source.ReadIntoString();
        if (bytes.empty() && source.GetSize() > 0)
            return false;
        source.Close();
        QuilFileBinary copy(to, std::ios::out);
        if (!copy.IsOpen())
            return false;
        copy.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        const bool written = static_cast<bool>(copy.GetStream().flush());
        // Closing commits the file; a failed commit leaves the stream bad.
        copy.Close();
        return written && static_cast<bool>(copy.GetStream());
    } catch (const std::bad_alloc&) {
        return false;
    }
}
}

UnreadFileKeeper::UnreadFileKeeper(const QuilPath& path, const char* whenRead) : m_path(path), m_whenRead(whenRead)
{
}

QuilPath UnreadFileKeeper::GetBadCopyPath(int age) const
{
    return m_path.GetWithoutExtension() + (age == 0 ? std::string(".bad") : ".ba" + std::to_string(age));
}

bool UnreadFileKeeper::MoveOlderCopiesOn() const
{
    // Oldest first, so that a copy is moved only onto one already moved
    // (or dropped): an end at any point loses no copy but the oldest.
    for (int age = KEPT_COPIES - 1; age > 0; --age) {
        const QuilPath from = GetBadCopyPath(age - 1);
        if (theFileSystem->DoesFileExist(from) && !CopyFile(from, GetBadCopyPath(age)))
            return false;
    }
    return true;
}

bool UnreadFileKeeper::PrepareToWrite()
{
    if (!m_mustKeepOldFile)
        return true;
    if (!theFileSystem.DoesExist() || !theFileSystem->DoesFileExist(m_path)) {
        m_mustKeepOldFile = false;
        return true;
    }
    const std::string name = theFileSystem->GetNameForMessages(m_path);
    const QuilPath copyPath = GetBadCopyPath();
    // Older copies that storage has no room to move on must not stop the
    // saves for the session: the newest copy takes the place of the one
    // before it, which is given up. What could not be read before cannot
    // be copied now either.
    const bool areOlderCopiesKept = !m_couldNotRead && MoveOlderCopiesOn();
    if (m_couldNotRead || !CopyFile(m_path, copyPath)) {
        if (!m_hasReportedRefusal.exchange(true))
            theLog->Printf(Rgba::RED,
                           "ERROR: '%s' was not read in full%s, and could not be kept as '%s'; it was not "
                           "written, so nothing in it is lost.\n",
                           name.c_str(), m_whenRead.c_str(), copyPath.GetFileNamePart().c_str());
        return false;
    }
    theLog->Printf(Rgba::RED, "ERROR: '%s' was not read in full%s; it is kept as '%s' before it is written anew%s.\n",
                   name.c_str(), m_whenRead.c_str(), theFileSystem->GetNameForMessages(copyPath).c_str(),
                   areOlderCopiesKept ? "" : ", over the copy kept before, which storage had no room to move on");
    m_mustKeepOldFile = false;
    return true;
}
