#pragma once
#include "core/BasicCaseInsensitiveString.h"
#include "core/Mutex.h"
#include "core/UnicodeString.h"

#include <cstddef>
#include <map>
#include <string>

class QuilPath;
class StringReferenceResolver;

// The current language's texts, by key. Keys keep their "#" and match
// exactly (case matters). The table is read once, on first use, from every
// file in "locale/strings" under the game data whose name matches the locale
// name followed by "*.txt" as a regular expression; each entry is a key and a
// single-line quoted UTF-8 text. A later entry for a key wins, also across
// files. A text may refer to another key as "[#KEY]"; references are resolved
// once, after loading, through any depth (StringReferenceResolver); a text
// whose references loop, nest or grow past the bounds below is reported and
// kept as written. The font system adds the remote's button keys
// ("#WII_BUTTON_A", ...) before references are resolved. A string file that
// memory runs out for is named, and its texts from that line on left out.
//
// Texts may be built on several threads: creation and lookups are locked.
class LocalizedStringTable
{
public:
    static constexpr const char* locale_English = "English";
    // The game's own texts nest their references one deep and hold a few
    // hundred characters. A text built with keys or references may hold at
    // most MAX_TEXT_LENGTH characters; the texts the table makes with
    // references hold at most MAX_RESOLVED_TEXTS_LENGTH together, so that
    // they leave the game the memory it starts with.
    static constexpr int MAX_REFERENCE_NESTING = 32;
    static constexpr std::size_t MAX_TEXT_LENGTH = 16384;
    static constexpr std::size_t MAX_RESOLVED_TEXTS_LENGTH = 1024 * 1024;

    // Always "English": the system knows no other choice.
    static std::string GetLocaleName();
    static LocalizedStringTable* GetLocaleStringTable();

    // An unknown key is added with itself as its text, so it shows as
    // written. The reference lives as long as the table.
    const UnicodeString& GetString(const std::string& key);

    void LoadStringTables(const std::string& localeName, const BasicCaseInsensitiveString<>& baseName);

    // Made on first use; the application deletes it at shutdown.
    static LocalizedStringTable* s_localeStringTable;

private:
    void ReadStringFile(const QuilPath& path, StringReferenceResolver& resolver);

    static std::string s_localeName;

    std::map<std::string, UnicodeString> m_table;
    Mutex m_tableMutex;
};
