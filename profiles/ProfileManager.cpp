/*
 * Keeps the list of profiles in memory and in a text file whose first line is the selection and
 * whose further lines are the names. The constructor reads that file and, if it is damaged or
 * names nobody, rebuilds the list from the profile files beside it. The profile system is called
 * without a name, so a switch has a fixed order: save, change m_selectedProfile, load, then write
 * the list. A failed load or initialization goes back to the previous selection.
 */
#include "profiles/ProfileManager.h"

#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/QuilFileText.h"
#include "profiles/ProfileSystem.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <set>
#include <sstream>

namespace
{
// The end of the stream is ruled out first, as it is not a character.
bool IsWhitespace(int c)
{
    return c != std::char_traits<char>::eof() && std::isspace(c);
}

void SkipWhitespace(std::istream& stream)
{
    while (IsWhitespace(stream.peek()))
        stream.get();
}

std::string ReadWord(std::istream& stream)
{
    std::string word;
    for (int c = stream.peek(); c != std::char_traits<char>::eof() && !IsWhitespace(c); c = stream.peek())
        word.push_back(static_cast<char>(stream.get()));
    return word;
}

std::string Plain(const ProfileManager::ProfileName& name)
{
    return std::string(name.data(), name.size());
}
}

// Skips blank lines ahead of the name and joins its words with single spaces, so "Ann  Lee" reads
// as "Ann Lee". At the end of the text the result is empty.
std::string ReadLine(std::istream& stream)
{
    SkipWhitespace(stream);
    std::string name = ReadWord(stream);
    while (stream.peek() == ' ') {
        SkipWhitespace(stream);
        const std::string word = ReadWord(stream);
        if (!word.empty())
            name += " " + word;
    }
    return name;
}

ProfileManager::ProfileManager(const QuilPath& root) : m_root(root), m_listKeeper(GetListPath(), "")
{
    if (!theFileSystem->DoesDirectoryExist(m_root))
        theFileSystem->MakeDirectory(m_root);
    ReadAvailableProfilesFile();
}

// The name becomes a file name in the profile folder, so a slash, which could lead elsewhere, and
// a leading dot are refused. Bytes above 0x7E fail whether char is signed or not: they are either
// negative or too large.
bool ProfileManager::IsValidProfileName(const std::string& name)
{
    if (name.empty() || name.size() > MAXIMUM_NAME_LENGTH || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c >= 0x20 && c <= 0x7E && c != '/' && c != '\\'; });
}

// The first line sets only the selection and is not added to the list: "Ann", "Bob", "Ann" on
// three lines selects Ann and lists Bob and Ann. A refused name makes the result false, but the
// remaining lines are still read.
bool ProfileManager::ParseAvailableProfiles(const std::string& text, std::string& selected, ProfileList& profiles)
{
    std::istringstream stream(text);
    bool isWhole = true;
    const auto accept = [&isWhole](const std::string& name) {
        if (IsValidProfileName(name))
            return true;
        theLog->Printf(Rgba::YELLOW, "%s: '%s' cannot name a profile file; the line is dropped.\n", PROFILE_LIST_FILE,
                       name.c_str());
        isWhole = false;
        return false;
    };
    selected.clear();
    profiles.clear();
    // Beside the list, so that a long list is read in time in proportion to it.
    std::set<ProfileName> listed;
    const std::string first = ReadLine(stream);
    // The placeholder is tested before the name is judged, so that it counts neither as a
    // selection nor as damage.
    if (!first.empty() && first != NO_PROFILE_SELECTED && accept(first))
        selected = first;
    while (stream.peek() != std::char_traits<char>::eof()) {
        const std::string name = ReadLine(stream);
        // The line feed after the last name leads to one more, empty read. It is skipped before
        // validation, which would refuse it and report damage.
        if (name.empty() || !accept(name))
            continue;
        if (listed.emplace(name).second)
            profiles.emplace_back(name);
    }
    return isWhole;
}

void ProfileManager::ReadAvailableProfilesFile()
{
    m_profiles.clear();
    m_selectedProfile.clear();
    const char* damage = ReadListFile();
    // Damage takes precedence over an empty list. A missing file is no damage, but it leaves the
    // list empty and so leads to a rebuild too.
    const char* rebuildReason = damage ? damage : m_profiles.empty() ? "names no profile" : nullptr;
    // Only the list is rebuilt; a selection already parsed from the damaged file survives and is
    // looked up below.
    if (rebuildReason)
        ListProfilesFromTheirFiles(rebuildReason);
    if (m_profiles.empty()) {
        m_selectedProfile.clear();
        return;
    }
    // The listed spelling names the file.
    const auto selected = Find(ProfileName(m_selectedProfile.c_str()));
    const bool isSelectionListed = selected != m_profiles.end();
    m_selectedProfile = Plain(isSelectionListed ? *selected : m_profiles.front());
    // A list that was read whole and contains its selection is not rewritten.
    if (rebuildReason || !isSelectionListed)
        WriteAvailableProfilesFile();
}

// Returns why the list cannot be relied on, or null if it was read whole or does not exist. Names
// parsed before damage was noticed stay in m_profiles.
const char* ProfileManager::ReadListFile()
{
    const char* const unread = "could not be read";
    const QuilPath path = GetListPath();
    QuilFileText file(path, std::ios_base::in);
    if (!file.IsOpen()) {
        // There but unreadable (storage reported why), or a folder.
        if (!theFileSystem->DoesFileExist(path) && !theFileSystem->DoesDirectoryExist(path))
            return nullptr;
        m_listKeeper.NoteNotRead();
        return unread;
    }
    // The size is checked before the text is read, so an oversized file costs no memory.
    if (file.GetSize() > MAXIMUM_LIST_FILE_SIZE) {
        theLog->Printf(Rgba::RED, "ERROR: '%s' was not read: it holds %lld bytes, more than a list of profiles may "
                                  "hold (%lld).\n",
                       theFileSystem->GetNameForMessages(path).c_str(), static_cast<long long>(file.GetSize()),
                       static_cast<long long>(MAXIMUM_LIST_FILE_SIZE));
        m_listKeeper.NoteReadInPart();
        return unread;
    }
    const std::string text = file.ReadIntoString();
    file.Close();
    const bool isWhole = ParseAvailableProfiles(text, m_selectedProfile, m_profiles);
    // The game ends every line it writes with a line feed: a last line
    // without one was cut while the list was written, and the profiles it
    // listed after the cut, whole on disk, would never be listed again.
    const bool isCutShort = !text.empty() && text.back() != '\n';
    if (isWhole && !isCutShort)
        return nullptr;
    m_listKeeper.NoteReadInPart();
    return isCutShort ? "was cut short inside its last line" : unread;
}

void ProfileManager::ListProfilesFromTheirFiles(const char* reason)
{
    m_profiles.clear();
    std::set<ProfileName> listed;
    const std::string extension = std::string(".") + ProfileSystem::PROFILE_FILE_EXT;
    for (const std::string& fileName :
         theFileSystem->GetListOfFilesBeginningWith("", ProfileSystem::PROFILE_FILE_EXT, m_root)) {
        // Takes the dot and the extension off the end, as the listing was asked for files with
        // that extension. A file with nothing before the dot leaves an empty name, which the check
        // below drops.
        const std::string name = fileName.substr(0, fileName.size() - extension.size());
        if (IsValidProfileName(name) && listed.emplace(name).second)
            m_profiles.emplace_back(name);
    }
    if (m_profiles.empty())
        return;
    std::string names;
    for (const ProfileName& name : m_profiles)
        names += (names.empty() ? "" : ", ") + Plain(name);
    theLog->Printf(Rgba::YELLOW, "%s %s; the profiles are listed again from their files: %s.\n", PROFILE_LIST_FILE,
                   reason, names.c_str());
}

bool ProfileManager::WriteAvailableProfilesFile()
{
    if (!m_listKeeper.PrepareToWrite())
        return false;
    // The safe write replaces the old list only once the new one is whole.
    QuilFileText file(GetListPath(), std::ios_base::out);
    if (!file.IsOpen()) {
        theLog->Printf(Rgba::RED, "%s did not open for writing; the list of profiles was not saved.\n",
                       PROFILE_LIST_FILE);
        return false;
    }
    // The first line is read back as the selection, so without one a placeholder must fill it, or
    // the first profile would be taken as selected and go missing from the list. With no profiles
    // either, the file is left empty.
    if (!m_selectedProfile.empty())
        file << m_selectedProfile << QuilFile::endl;
    else if (!m_profiles.empty())
        file << NO_PROFILE_SELECTED << QuilFile::endl;
    for (const ProfileName& name : m_profiles)
        file << name << QuilFile::endl;
    file.Close();
    // Checked after closing, since buffered text may reach storage only then.
    if (file.GetStream().fail()) {
        theLog->Printf(Rgba::RED, "Writing %s failed; the list of profiles was not saved.\n", PROFILE_LIST_FILE);
        return false;
    }
    return true;
}

ProfileManager::ProfileList::const_iterator ProfileManager::Find(const ProfileName& name) const
{
    return std::find(m_profiles.begin(), m_profiles.end(), name);
}

QuilPath ProfileManager::GetPathToProfile(const ProfileName& name) const
{
    return m_root / BasicPath<>(ProfileSystem::GetProfileFileName(Plain(name)));
}

// True for a valid name that has a file but no place in the list, as RemoveProfile leaves it when
// told to keep the file.
bool ProfileManager::IsProfileRestorable(const ProfileName& name) const
{
    return IsValidProfileName(Plain(name)) && !IsListed(name) &&
           theFileSystem->DoesFileExist(GetPathToProfile(name));
}

// Loads the earlier profile again, because the failed attempt may have changed the state in
// memory. An empty name means none was selected, so there is nothing to load.
void ProfileManager::ReturnToProfile(const std::string& previous)
{
    m_selectedProfile = previous;
    if (!previous.empty())
        theProfileSystem->LoadProfile();
}

bool ProfileManager::CreateAndSelectProfile(const ProfileName& name)
{
    if (!IsValidProfileName(Plain(name)) || IsListed(name))
        return false;
    const std::string previous = m_selectedProfile;
    // Must run while the old name is still selected, or the old profile's data would be saved
    // under the new name.
    theProfileSystem->SaveProfile();
    m_selectedProfile = Plain(name);
    if (!theProfileSystem->InitializeProfile()) {
        ReturnToProfile(previous);
        return false;
    }
    // Listed only after initialization succeeded, so a failure leaves the list untouched.
    m_profiles.push_back(name);
    WriteAvailableProfilesFile();
    return true;
}

bool ProfileManager::RestoreAndSelectProfile(const ProfileName& name)
{
    if (!IsValidProfileName(Plain(name)) || IsListed(name))
        return false;
    // SelectProfile accepts listed names only, so the name is added first. If selecting fails, the
    // name is still the last entry and pop_back removes exactly that one.
    m_profiles.push_back(name);
    if (SelectProfile(name))
        return true;
    m_profiles.pop_back();
    return false;
}

bool ProfileManager::SelectProfile(const ProfileName& name)
{
    const auto listed = Find(name);
    if (listed == m_profiles.end())
        return false;
    // Selecting the current profile again succeeds without saving or loading.
    if (ProfileName(m_selectedProfile.c_str()) == name)
        return true;
    const std::string previous = m_selectedProfile;
    theProfileSystem->SaveProfile();
    // The listed spelling names the file: storage names keep their case.
    m_selectedProfile = Plain(*listed);
    if (!theProfileSystem->LoadProfile()) {
        ReturnToProfile(previous);
        return false;
    }
    WriteAvailableProfilesFile();
    return true;
}

bool ProfileManager::RemoveSelectedProfile(bool deleteFile)
{
    if (m_selectedProfile.empty())
        return false;
    // A copy, because the selection is cleared below while the name is still needed for the file's
    // path.
    const ProfileName removed(m_selectedProfile.c_str());
    const auto listed = Find(removed);
    if (listed != m_profiles.end())
        m_profiles.erase(listed);
    // A profile whose file stays gets its latest state saved, which must happen before the
    // selection is cleared.
    if (!deleteFile)
        theProfileSystem->SaveProfile();
    // Cleared before another is tried, so that a failed load falls back to no selection instead of
    // the removed profile.
    m_selectedProfile.clear();
    // The first that loads: one of another version cannot be selected.
    for (const ProfileName& name : ProfileList(m_profiles))
        if (SelectProfile(name))
            break;
    // The list stops naming the profile before its file goes, so a stop
    // between the two never leaves a list that names a missing file.
    WriteAvailableProfilesFile();
    if (deleteFile)
        theFileSystem->RemoveFile(GetPathToProfile(removed));
    return true;
}

bool ProfileManager::RemoveProfile(const ProfileName& name, bool deleteFile)
{
    // Removing the selected profile also means choosing a successor, which the other method does.
    if (!m_selectedProfile.empty() && ProfileName(m_selectedProfile.c_str()) == name)
        return RemoveSelectedProfile(deleteFile);
    const auto listed = Find(name);
    if (listed == m_profiles.end())
        return false;
    // Copied before the erase, which invalidates the iterator; the listed spelling is the one that
    // names the file.
    const ProfileName removed = *listed;
    m_profiles.erase(listed);
    WriteAvailableProfilesFile();
    if (deleteFile)
        theFileSystem->RemoveFile(GetPathToProfile(removed));
    return true;
}
