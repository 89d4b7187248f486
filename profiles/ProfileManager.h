#pragma once
// The player's profiles and the selected one, kept in "Profiles.dat" under
// the root: the selected name (or "NOPROFILESELECTED" when none is selected
// but some are listed) and then one listed name per line; nothing at all
// when there is neither. Names compare without regard to ASCII case and are
// never listed twice.
//
// A name becomes a storage file name ("<name>.prf"), so the list accepts
// only names that make one: 1 to 8 printable ASCII characters, neither "/"
// nor "\", no leading ".". Other lines of the file are dropped with a
// warning. The file is replaced whole by a safe write; a failed write is
// logged.
//
// A list that names no profile, that could not be read in full, or whose
// last line has no line end (the game ends each line with one, so such a
// list was cut while it was written) is made again from the profile files
// there, so that no profile is lost to it and none is made anew over its
// file; a damaged or cut list is kept as "Profiles.bad" before it is written
// (see UnreadFileKeeper). The selection stays when its file is there. A whole
// list stands as it is: a profile it does not name stays restorable. While
// any profile is listed, one is selected.
//
// Changing the selection saves the profile being left and loads the new
// one. When the new one cannot be loaded or created, nothing is saved: the
// previous profile is selected and loaded again (none: nothing selected) and
// the list stays as it was.
#include "core/BasicCaseInsensitiveString.h"
#include "files/QuilPath.h"
#include "files/UnreadFileKeeper.h"

#include <iosfwd>
#include <string>
#include <vector>

class ProfileManager
{
public:
    using ProfileName = BasicCaseInsensitiveString<>;
    using ProfileList = std::vector<ProfileName>;

    static constexpr const char* PROFILE_LIST_FILE = "Profiles.dat";
    static constexpr const char* NO_PROFILE_SELECTED = "NOPROFILESELECTED";
    static constexpr size_t MAXIMUM_NAME_LENGTH = 8;
    // Thousands of names; a larger list was not written by the game.
    static constexpr int64_t MAXIMUM_LIST_FILE_SIZE = 64 * 1024;

    // Makes the root folder if missing and reads the list file.
    explicit ProfileManager(const QuilPath& root);

    // Empty when none is selected.
    const std::string& GetSelectedProfileName() const { return m_selectedProfile; }
    const ProfileList& GetAvailableProfiles() const { return m_profiles; }
    QuilPath GetPathToProfile(const ProfileName& name) const;
    // Not listed, and its file is there.
    bool IsProfileRestorable(const ProfileName& name) const;

    bool CreateAndSelectProfile(const ProfileName& name);
    bool RestoreAndSelectProfile(const ProfileName& name);
    bool SelectProfile(const ProfileName& name);
    bool RemoveSelectedProfile(bool deleteFile);
    bool RemoveProfile(const ProfileName& name, bool deleteFile);

    void ReadAvailableProfilesFile();
    bool WriteAvailableProfilesFile();

    static bool IsValidProfileName(const std::string& name);
    // The selected name and the list from the list file's text; false when
    // a line was dropped.
    static bool ParseAvailableProfiles(const std::string& text, std::string& selected, ProfileList& profiles);

private:
    ProfileList::const_iterator Find(const ProfileName& name) const;
    bool IsListed(const ProfileName& name) const { return Find(name) != m_profiles.end(); }
    // After a failed load or creation: back to the previous profile, unsaved.
    void ReturnToProfile(const std::string& previous);
    QuilPath GetListPath() const { return m_root / BasicPath<>(PROFILE_LIST_FILE); }
    // Why the list file, which is there, must be made again ("could not be
    // read", ...); null when it was read in full or is not there.
    const char* ReadListFile();
    // Every profile file there, in name order; the reason ends the line that
    // says so.
    void ListProfilesFromTheirFiles(const char* reason);

    QuilPath m_root;
    UnreadFileKeeper m_listKeeper;
    ProfileList m_profiles;
    std::string m_selectedProfile;
};

// One name from the list file: words joined by one space, up to the first
// line end, tab or other whitespace that is not a space.
std::string ReadLine(std::istream& stream);
