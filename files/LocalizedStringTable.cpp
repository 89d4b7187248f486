#include "files/LocalizedStringTable.h"

#include "core/LogSystem.h"
#include "files/FileSystem.h"
#include "files/ParseFile.h"
#include "graphics/FontSystem.h"

#include <vector>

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

// The search goes on after each inserted text, so a replacement that holds
// the pattern again (a text naming its own key) is left as it stands.
void ReplaceAll(UnicodeString& text, const UnicodeString& pattern, const UnicodeString& replacement)
{
    for (auto found = text.find(pattern); found != UnicodeString::npos;
         found = text.find(pattern, found + replacement.size())) {
        text.replace(found, pattern.size(), replacement);
    }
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
        table->LoadStringTables(GetLocaleName(), "GameDataPath");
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
    return m_table.emplace(key, UnicodeString(key)).first->second;
}

void LocalizedStringTable::LoadStringTables(const std::string& localeName, const BasicCaseInsensitiveString<>& baseName)
{
    MutexLock lock(m_tableMutex);
    const std::set<QuilPath> files = theFileSystem->GetFileList(QuilPath(baseName, "locale/strings"),
                                                                localeName + "*.txt", false,
                                                                PlatformFileSystem::SEARCH_FILES);
    for (const QuilPath& path : files) {
        ParseFile file(path, ParseBuffer::REPORT_FATAL, ParseFile::PREPROCESS_INCLUDES);
        if (!file.IsValid()) {
            theLog->Printf(Rgba::RED, "Could not read string table file '%s'.", path.GetTextForm().c_str());
            continue;
        }
        while (file.AdvanceToNextToken() != '\0') {
            const std::string key = file.ParseContiguousString();
            m_table[key] = file.ParseQuotedUTF8String(false);
        }
    }
    FontSystem::AddPlatformCharacterTokens(m_table);
    ProcessNestedStrings();
}

void LocalizedStringTable::ProcessNestedStrings()
{
    MutexLock lock(m_tableMutex);
    // Only a text that holds "[" can ever take a reference: substitution
    // happens only where one already stands.
    std::vector<UnicodeString*> referring;
    for (auto& [key, text] : m_table) {
        if (text.find(static_cast<unsigned short>('[')) != UnicodeString::npos)
            referring.push_back(&text);
    }
    for (const auto& [key, text] : m_table) {
        const UnicodeString pattern("[" + key + "]");
        for (UnicodeString* other : referring) {
            if (other != &text)
                ReplaceAll(*other, pattern, text);
        }
    }
}
