#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/UnicodeString.h"

#include <map>
#include <string>

// The current language's texts, by key. Keys keep their "#" and match
// exactly (case matters). The table is read once, on first use, from every
// file in "locale/strings" under the game data whose name matches the locale
// name followed by "*.txt" as a regular expression; each entry is a key and a
// single-line quoted UTF-8 text. A later entry for a key wins, also across
// files. A text may refer to another key as "[#KEY]"; references are resolved
// once, after loading, through any depth; a cyclic or self reference is left
// as written. The font system adds the remote's button keys
// ("#WII_BUTTON_A", ...) before references are resolved.
//
// Texts may be built on several threads: creation and lookups are locked.
class LocalizedStringTable
{
public:
    static constexpr const char* locale_English = "English";

    // Always "English": the system knows no other choice.
    static std::string GetLocaleName();
    static LocalizedStringTable* GetLocaleStringTable();

    // An unknown key is added with itself as its text, so it shows as
    // written. The reference lives as long as the table.
    const UnicodeString& GetString(const std::string& key);

    void LoadStringTables(const std::string& localeName, const BasicCaseInsensitiveString<>& baseName);
    void ProcessNestedStrings();

    // Made on first use; the application deletes it at shutdown.
    static LocalizedStringTable* s_localeStringTable;

private:
    static std::string s_localeName;

    std::map<std::string, UnicodeString> m_table;
    Mutex m_tableMutex;
};
