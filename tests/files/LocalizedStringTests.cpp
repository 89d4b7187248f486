#include "FileTestSupport.h"

#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace FileTestSupport;

namespace
{
UnicodeString Units(std::initializer_list<unsigned short> units)
{
    return UnicodeString(std::basic_string<unsigned short>(units));
}

// Each test writes its own string files; the program's table is made from
// them on first use and deleted at the end, as the application does at
// shutdown.
class LocalizedStringTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    }

    void TearDown() override
    {
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        FileSystemTest::TearDown();
    }

    void WriteStrings(const std::string& name, const std::string& text) const
    {
        m_data.Write("locale/strings/" + name, text);
    }

    static std::string Narrow(const UnicodeString& text) { return text.GetStringVersion(); }

    TempFolder m_data;
};

const char* const DELIMITERS = "#ThousandDelimiter \",\"\n#DecimalDelimiter \".\"\n";
}

TEST_F(LocalizedStringTest, KeysAreReplacedAndReferencesResolved)
{
    WriteStrings("English.txt", "// greeting\n#HELLO \"Hello [#NAME]!\"\n#NAME \"Zed\"\n#A \"a\" #B \"b\"\n"
                                "#A_1 \"one\"\n");
    const std::pair<const char*, const char*> cases[] = {
        {"Say #HELLO", "Say Hello Zed!"},
        {"#A_1.", "one."},
        {"#A#B", "ab"},
        {"50# off", "50# off"},
        {"#UNKNOWN and #", "#UNKNOWN and #"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Narrow(LocalizedString(text)), expected) << text;
    EXPECT_EQ(LocalizedStringTable::GetLocaleName(), "English");
}

TEST_F(LocalizedStringTest, LaterEntriesWinWithinAndAcrossFiles)
{
    WriteStrings("English.txt", "#KEY \"first\"\n#SAME \"old\" #SAME \"new\"\n");
    WriteStrings("Englishh.txt", "#KEY \"second\"\n");
    // Not a match for "English*.txt" as a regular expression.
    WriteStrings("English_UI.txt", "#UI \"ui\"\n");
    EXPECT_EQ(Narrow(LocalizedString("#KEY #SAME #UI")), "second new #UI");
}

TEST_F(LocalizedStringTest, NumbersUseTheTablesDelimiters)
{
    WriteStrings("English.txt", DELIMITERS);
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Narrow(LocalizedString(1234567, "%d")), "1,234,567");
    EXPECT_EQ(Narrow(LocalizedString(-1234, "%d")), "-1,234");
    EXPECT_EQ(Narrow(LocalizedString(0, "%d")), "0");
    EXPECT_EQ(Narrow(LocalizedString(INT_MIN, "%d")), "-2,147,483,648");
    EXPECT_EQ(Narrow(LocalizedString(999u, "%u")), "999");
    EXPECT_EQ(Narrow(LocalizedString(1000u, "%u")), "1,000");
    EXPECT_EQ(Narrow(LocalizedString(4294967295u, "%u")), "4,294,967,295");
    EXPECT_EQ(Narrow(LocalizedString(-1234.5, "%.1f")), "-1,234.5");
    EXPECT_EQ(Narrow(LocalizedString(12.0, "%.0f")), "12");
    // Grouped by the value: 999.96 prints as 1000.0 but earns no delimiter.
    EXPECT_EQ(Narrow(LocalizedString(999.96, "%.1f")), "1000.0");
    // Padding in front of the digits gets no delimiter after it.
    EXPECT_EQ(Narrow(LocalizedString(1234, "%8d")), "    1,234");
    EXPECT_EQ(Narrow(LocalizedString(infinity, "%.1f")), "inf");
    EXPECT_EQ(Narrow(LocalizedString(-infinity, "%.1f")), "-inf");
    EXPECT_EQ(Narrow(LocalizedString(std::nan(""), "%.1f")), "nan");
}

TEST_F(LocalizedStringTest, WithoutStringFilesEveryKeyShowsAsItself)
{
    EXPECT_EQ(Narrow(LocalizedString(1234, "%d")), "1#ThousandDelimiter234");
    EXPECT_EQ(Narrow(LocalizedString(1.5, "%.1f")), "1#DecimalDelimiter5");
    EXPECT_EQ(LocalizedString("#WII_BUTTON_MINUS"), Units({0xE005}));
}

TEST_F(LocalizedStringTest, ButtonKeysArePrivateUseCharactersThatFilesCannotReplace)
{
    WriteStrings("English.txt", "#PRESS \"Press [#WII_BUTTON_A]\"\n#WII_BUTTON_B \"not a button\"\n");
    EXPECT_EQ(LocalizedString("#PRESS"), UnicodeString("Press ") + Units({0xE000}));
    EXPECT_EQ(LocalizedString("#WII_BUTTON_B#WII_BUTTON_1#WII_BUTTON_2#WII_BUTTON_PLUS"),
              Units({0xE001, 0xE002, 0xE003, 0xE004}));
}

TEST_F(LocalizedStringTest, FileTextsAreDecodedAsUtf8AndNarrowTextIsWidened)
{
    WriteStrings("English.txt", "\xEF\xBB\xBF#CAFE \"caf\xC3\xA9 \xE2\x82\xAC\"\n#ESCAPES \"say \\\"hi\\\"\\nbye\"\n");
    EXPECT_EQ(LocalizedString("#CAFE"), Units({'c', 'a', 'f', 0x00E9, ' ', 0x20AC}));
    EXPECT_EQ(LocalizedString("\xC3\xA9"), Units({0xFFC3, 0xFFA9}));
    EXPECT_EQ(Narrow(LocalizedString("#ESCAPES")), "say \"hi\"\\nbye");
}

TEST_F(LocalizedStringTest, ReferencesResolveAtAnyDepthAndCyclesStayAsWritten)
{
    WriteStrings("English.txt", "#A \"[#B]\"\n#B \"[#C]!\"\n#C \"c\"\n"
                                "#X \"x[#Y]\"\n#Y \"y[#X]\"\n"
                                "#S \"me [#S]\"\n#T \"[#S]\"\n#U \"[#MISSING]\"\n");
    EXPECT_EQ(Narrow(LocalizedString("#A")), "c!");
    EXPECT_EQ(Narrow(LocalizedString("#X")), "xyx[#Y]");
    EXPECT_EQ(Narrow(LocalizedString("#Y")), "yx[#Y]");
    EXPECT_EQ(Narrow(LocalizedString("#S")), "me [#S]");
    EXPECT_EQ(Narrow(LocalizedString("#T")), "me [#S]");
    EXPECT_EQ(Narrow(LocalizedString("#U")), "[#MISSING]");
}

TEST_F(LocalizedStringTest, StringFilesFollowIncludes)
{
    WriteStrings("English.txt", "#include \"more/Extra.txt\"\n#OWN \"own\"\n");
    WriteStrings("more/Extra.txt", "#EXTRA \"extra\" /* block */\n");
    EXPECT_EQ(Narrow(LocalizedString("#OWN #EXTRA")), "own extra");
}

TEST_F(LocalizedStringTest, SPrintfReplacesKeysInsideArguments)
{
    WriteStrings("English.txt", "#NAME \"Zed\"\n");
    EXPECT_EQ(Narrow(LocalizedSPrintf("%s has %d", "#NAME", 3)), "Zed has 3");
}

TEST_F(LocalizedStringTest, TextsMayBeBuiltOnSeveralThreads)
{
    WriteStrings("English.txt", "#NAME \"Zed\"\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                const std::string key = "#K" + std::to_string(t) + "_" + std::to_string(i % 20);
                if (LocalizedString(key + " #NAME").GetStringVersion() != key + " Zed")
                    ADD_FAILURE() << key;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST(LocalizedStringDataSet, ReservedEngineKeysHaveEnglishTexts)
{
    const char* const keys[] = {"#ThousandDelimiter", "#DecimalDelimiter", "#WII_DISC_01", "#WII_DISC_02",
                                "#WII_DISC_03", "#WII_DISC_04", "#WII_NAND_02", "#WII_NAND_03", "#WII_NAND_07",
                                "#WII_NAND_10", "#WII_REMOTE_UNSUPPORTED_EXTENSION"};
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath",
                               new HostFolderTree("GameDataPath", std::filesystem::path(QUIL_SOURCE_DIR) / "data", false));
    LocalizedStringTable table;
    table.LoadStringTables("English", "GameDataPath");
    for (const char* key : keys)
        EXPECT_NE(table.GetString(key).GetStringVersion(), key) << key;
    EXPECT_EQ(table.GetString("#ThousandDelimiter").GetStringVersion(), ",");
    for (const char* key : {"#WII_NAND_02", "#WII_NAND_03"})
        EXPECT_NE(table.GetString(key).GetStringVersion().find("%d"), std::string::npos) << key;
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
}
