/*
 * Creates the shared table of texts on first use, fills it from the locale's string files and
 * answers lookups by key. Loading reads the files one after another into the map, adds the font
 * system's tokens and only then resolves references between texts. Two locks are involved: the
 * creation mutex is taken first and the table's own mutex inside it.
 */
#include "files/LocalizedStringTable.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "files/StringReferenceResolver.h"
#include "graphics/FontSystem.h"

#include <new>

LocalizedStringTable* LocalizedStringTable::s_localeStringTable = nullptr;
std::string LocalizedStringTable::s_localeName;

namespace
{
// Guards the creation of the table and the locale name; texts may be built on
// a loading thread while the main thread builds others.
Mutex& GetCreationMutex()
{
    static Mutex mutex;
    return mutex;
}
}

std::string LocalizedStringTable::GetLocaleName()
{
    MutexLock lock(GetCreationMutex());
    if (s_localeName.empty())
        s_localeName = locale_English;
    return s_localeName;
}

LocalizedStringTable* LocalizedStringTable::GetLocaleStringTable()
{
    MutexLock lock(GetCreationMutex());
    if (!s_localeStringTable) {
        auto* table = new LocalizedStringTable;
        // GetLocaleName locks the creation mutex again while it is held here, so Mutex must let
        // its owning thread lock it twice.
        table->LoadStringTables(GetLocaleName(), "GameDataPath");
        // Stored only after loading, so a thread that waited on the lock gets a filled table.
        s_localeStringTable = table;
    }
    return s_localeStringTable;
}

const UnicodeString& LocalizedStringTable::GetString(const std::string& key)
{
    MutexLock lock(m_tableMutex);
    const auto found = m_table.find(key);
    if (found != m_table.end())
        return found->second;
    // Adding entries to a std::map does not move the others, so the returned reference stays
    // usable after the lock is released.
    return m_table.emplace(key, UnicodeString(key)).first->second;
}

void LocalizedStringTable::LoadStringTables(const std::string& localeName, const BasicCaseInsensitiveString<>& baseName)
{
    MutexLock lock(m_tableMutex);
    try {
        StringReferenceResolver resolver(m_table);
        const std::set<QuilPath> files = theFileSystem->GetFileList(QuilPath(baseName, "locale/strings"),
                                                                    localeName + "*.txt", false,
                                                                    PlatformFileSystem::SEARCH_FILES);
        for (const QuilPath& path : files)
            ReadStringFile(path, resolver);
        FontSystem::AddPlatformCharacterTokens(m_table);
        // Resolving comes last because a text may refer to a key from a later file or to a font
        // system token. If memory runs out before this, the step is skipped.
        resolver.Resolve();
    } catch (const std::bad_alloc&) {
        theLog->Printf(Rgba::RED, "ERROR: There is not enough memory for the string files of 'locale/strings'; the "
                                  "texts read so far are kept as they are.\n");
    }
}

// Writes to the map without locking; LoadStringTables holds the table's mutex. Running out of
// memory is caught here, so it ends this file alone and the next one is still tried.
void LocalizedStringTable::ReadStringFile(const QuilPath& path, StringReferenceResolver& resolver)
{
    int line = 1;
    try {
        ParseFile file(path, ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
        // A mod's file whose text the memory refused is named below, from
        // its first line.
        if (file.IsModFileLeftOut())
            throw std::bad_alloc();
        if (!file.IsValid()) {
            theLog->Printf(Rgba::RED, "Could not read string table file '%s'.", path.GetTextForm().c_str());
            return;
        }
        resolver.BeginFile(file.GetNameForMessages());
        while (file.AdvanceToNextToken() != '\0') {
            // Noted before parsing, so a failure in either the key or the text names this entry's
            // line.
            line = file.GetLineNum();
            // The key is read in its own statement because the order in which function arguments
            // are evaluated is not fixed.
            const std::string key = file.ParseContiguousString();
            resolver.NotePlace(*m_table.insert_or_assign(key, file.ParseQuotedUTF8String(false)).first, line);
        }
    } catch (const std::bad_alloc&) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "there is not enough memory for the texts of this string file");
        theLog->Printf(Rgba::RED, "ERROR: Line %d of '%s': %s; its texts from this line on are left out.\n", line,
                       theFileSystem->GetNameForMessages(path).c_str(), why);
    }
}
