/*
 * Checks how '#' keys are looked up in string files, how references between texts resolve, how
 * numbers are grouped, and what happens at the size bounds and when memory runs out. The fixture
 * mounts a temporary folder as GameDataPath; a test writes its string files there, and the first
 * text it makes builds the shared static table from them. Files written after that go unseen until
 * ForgetTable drops the table, so the order is write, make, compare, forget. Tests that expect log
 * lines start a LogCapture before the first text, because reading the files is what logs them.
 */
#include "FileTestSupport.h"

#include "core/HeapManagerTable.h"
#include "core/WiiHeapManager.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace FileTestSupport;

namespace
{
// Builds a text from raw 16-bit units, for expected characters that a narrow literal cannot spell,
// such as 0xE005.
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
    // The base class goes first because theFileSystem is used right after it. The folder is still
    // empty when it is mounted; the string files only have to exist by the time the first text is
    // made.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    }

    void TearDown() override
    {
        // The table is static, so without this the next test would be answered from this test's
        // texts.
        ForgetTable();
        FileSystemTest::TearDown();
    }

    // The next text made reads the string files again.
    static void ForgetTable()
    {
        // Deleting null does nothing, so this also works when no text was made. The pointer must
        // be nulled afterwards, or the next text would use the deleted table and TearDown would
        // delete it a second time.
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
    }

    // The name is relative to the strings folder and may hold a subfolder, as in "more/Extra.txt".
    // Call it before the first text of a test, or after ForgetTable.
    void WriteStrings(const std::string& name, const std::string& text) const
    {
        m_data.Write("locale/strings/" + name, text);
    }

    static std::string Narrow(const UnicodeString& text) { return text.GetStringVersion(); }

    // The native path of the main string file, spelled as the table's log lines quote it.
    std::string StringsFile() const { return (m_data.Path() / "locale/strings/English.txt").string(); }

    TempFolder m_data;
};

// The two keys that number formatting looks up. They are ordinary entries of a string file, so a
// test has to write them to get "," and "." in its numbers.
const char* const DELIMITERS = "#ThousandDelimiter \",\"\n#DecimalDelimiter \".\"\n";
}

TEST_F(LocalizedStringTest, KeysAreReplacedAndReferencesResolved)
{
    // #A is also the beginning of #A_1, and #A and #B share a line, so these entries show where a
    // key name ends: '_' and digits belong to it, while '.', a blank or another '#' ends it.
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
    // Read as a regular expression, "h*" accepts any number of h, so this name matches along with
    // English.txt. Its #KEY is read later and replaces "first".
    WriteStrings("Englishh.txt", "#KEY \"second\"\n");
    // Not a match for "English*.txt" as a regular expression.
    WriteStrings("English_UI.txt", "#UI \"ui\"\n");
    EXPECT_EQ(Narrow(LocalizedString("#KEY #SAME #UI")), "second new #UI");
}

TEST_F(LocalizedStringTest, NumbersUseTheTablesDelimiters)
{
    WriteStrings("English.txt", DELIMITERS);
    const double infinity = std::numeric_limits<double>::infinity();
    // Groups are counted from the right, so seven digits take two delimiters. The sign of a
    // negative number is not counted as a digit.
    EXPECT_EQ(Narrow(LocalizedString(1234567, "%d")), "1,234,567");
    EXPECT_EQ(Narrow(LocalizedString(-1234, "%d")), "-1,234");
    EXPECT_EQ(Narrow(LocalizedString(0, "%d")), "0");
    // The magnitude 2147483648 does not fit in an int, so the digits cannot come from simply
    // negating the value.
    EXPECT_EQ(Narrow(LocalizedString(INT_MIN, "%d")), "-2,147,483,648");
    EXPECT_EQ(Narrow(LocalizedString(999u, "%u")), "999");
    // With 999 above, this pins the boundary: the first delimiter appears at 1000.
    EXPECT_EQ(Narrow(LocalizedString(1000u, "%u")), "1,000");
    EXPECT_EQ(Narrow(LocalizedString(4294967295u, "%u")), "4,294,967,295");
    EXPECT_EQ(Narrow(LocalizedString(-1234.5, "%.1f")), "-1,234.5");
    EXPECT_EQ(Narrow(LocalizedString(12.0, "%.0f")), "12");
    // Grouped by the value: 999.96 prints as 1000.0 but earns no delimiter.
    EXPECT_EQ(Narrow(LocalizedString(999.96, "%.1f")), "1000.0");
    // Padding in front of the digits gets no delimiter after it.
    EXPECT_EQ(Narrow(LocalizedString(1234, "%8d")), "    1,234");
    // Infinity and NaN print as words without digits, so neither delimiter may be put into them.
    EXPECT_EQ(Narrow(LocalizedString(infinity, "%.1f")), "inf");
    EXPECT_EQ(Narrow(LocalizedString(-infinity, "%.1f")), "-inf");
    EXPECT_EQ(Narrow(LocalizedString(std::nan(""), "%.1f")), "nan");
}

TEST_F(LocalizedStringTest, WithoutStringFilesEveryKeyShowsAsItself)
{
    // A key without an entry is left as it stands, and that holds for the delimiters too: the
    // key's own name lands between the digits.
    EXPECT_EQ(Narrow(LocalizedString(1234, "%d")), "1#ThousandDelimiter234");
    EXPECT_EQ(Narrow(LocalizedString(1.5, "%.1f")), "1#DecimalDelimiter5");
    // The button characters are built in and need no string file.
    EXPECT_EQ(LocalizedString("#WII_BUTTON_MINUS"), Units({0xE005}));
}

TEST_F(LocalizedStringTest, ButtonKeysArePrivateUseCharactersThatFilesCannotReplace)
{
    // #WII_BUTTON_A is reached through a reference inside another text. The entry for
    // #WII_BUTTON_B tries to replace a built-in key and must have no effect, which the 0xE001
    // below shows.
    WriteStrings("English.txt", "#PRESS \"Press [#WII_BUTTON_A]\"\n#WII_BUTTON_B \"not a button\"\n");
    EXPECT_EQ(LocalizedString("#PRESS"), UnicodeString("Press ") + Units({0xE000}));
    EXPECT_EQ(LocalizedString("#WII_BUTTON_B#WII_BUTTON_1#WII_BUTTON_2#WII_BUTTON_PLUS"),
              Units({0xE001, 0xE002, 0xE003, 0xE004}));
}

TEST_F(LocalizedStringTest, FileTextsAreDecodedAsUtf8AndNarrowTextIsWidened)
{
    // The file begins with the UTF-8 byte order mark, which must be skipped or #CAFE would not be
    // found. The bytes C3 A9 decode to 0x00E9, and E2 82 AC to 0x20AC.
    WriteStrings("English.txt", "\xEF\xBB\xBF#CAFE \"caf\xC3\xA9 \xE2\x82\xAC\"\n#ESCAPES \"say \\\"hi\\\"\\nbye\"\n");
    EXPECT_EQ(LocalizedString("#CAFE"), Units({'c', 'a', 'f', 0x00E9, ' ', 0x20AC}));
    // Text given in code is not decoded: each char is widened with its sign, so the byte C3, which
    // is -61, becomes 0xFFC3.
    EXPECT_EQ(LocalizedString("\xC3\xA9"), Units({0xFFC3, 0xFFA9}));
    // An escaped quote loses its backslash, but "\n" in a file stays as a backslash and an n.
    EXPECT_EQ(Narrow(LocalizedString("#ESCAPES")), "say \"hi\"\\nbye");
}

TEST_F(LocalizedStringTest, ReferencesResolveAtAnyDepthAndLoopsAreKeptAsWritten)
{
    // #X and #Y form a loop and #S names itself. #T refers to #S and is therefore kept whole, even
    // its harmless [#C], whereas an unknown key in #U stops nothing: its [#C] still becomes "c".
    WriteStrings("English.txt", "#A \"[#B]\"\n#B \"[[#C]!]\"\n#C \"c\"\n"
                                "#X \"x[#Y]\"\n#Y \"y[#X]\"\n"
                                "#S \"me [#S]\"\n#T \"[#S] [#C]\"\n#U \"[#MISSING] [#C]\"\n");
    LogCapture log;
    const std::pair<const char*, const char*> cases[] = {
        {"#A", "[c!]"},    {"#X", "x[#Y]"},      {"#Y", "y[#X]"},
        {"#S", "me [#S]"}, {"#T", "[#S] [#C]"}, {"#U", "[#MISSING] c"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(Narrow(LocalizedString(key)), expected) << key;
    const std::string said = log.Take();
    for (const std::string& line : {"Line 5 of '" + StringsFile() + "': the text of '#Y' refers to '#X', which leads "
                                    "back to it; it is kept as written, and so is every text that refers to it.",
                                    "Line 6 of '" + StringsFile() + "': the text of '#S' refers to itself"})
        EXPECT_NE(said.find(line), std::string::npos) << said;
}

// Each case's text is built from a few lines of data far past a bound, and
// comes out at once, as written, with the line that passes the bound named.
TEST_F(LocalizedStringTest, TextsPastTheBoundsAreKeptAsWrittenAndNamed)
{
    // Joins generated entries, one to a line. Index i lands on line i + 1 of the text, which is
    // how the line numbers in the expected messages are worked out.
    const auto lines = [](int count, const std::function<std::string(int)>& line) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += line(i) + "\n";
        return text;
    };
    const std::string big(16000, 'b');
    struct Case
    {
        std::string what;
        std::string strings;
        std::string text;
        std::string expected;
        std::string said;
    };
    // In the first case #D15 holds 1 character and each step up doubles it: #D2 has 8192, #D1 has
    // exactly 16384 and is allowed, #D0 would have 32768. In the second, #Q8 reaches #Q40 in 32
    // references and resolves, while #Q7 needs 33. The loop of 100 texts hits the same depth limit
    // before it closes, so its message has to leave both causes open.
    const Case cases[] = {
        {"each text naming the next twice, 2^15 characters at the top",
         lines(15, [](int i) { return "#D" + std::to_string(i) + " \"[#D" + std::to_string(i + 1) + "][#D" +
                                      std::to_string(i + 1) + "]\""; }) + "#D15 \"x\"\n",
         "#D0 #D2", "[#D1][#D1] " + std::string(8192, 'x'),
         "Line 1 of '" + StringsFile() + "': the text of '#D0' would hold 32768 characters with its references, more "
         "than 16384; it is kept as written, and so is every text that refers to it."},
        {"a chain of single references 40 deep",
         lines(39, [](int i) { return "#Q" + std::to_string(i + 1) + " \"[#Q" + std::to_string(i + 2) + "]\""; }) +
             "#Q40 \"x\"\n",
         "#Q1 #Q7 #Q8", "[#Q2] [#Q8] x",
         "Line 7 of '" + StringsFile() + "': the text of '#Q7' nests its references more than 32 deep; it is kept as "
         "written, and so is every text that refers to it."},
        {"a long loop",
         lines(99, [](int i) { return "#L" + std::to_string(i) + " \"[#L" + std::to_string(i + 1) + "]\""; }) +
             "#L99 \"[#L0]\"\n",
         "#L0 #L50", "[#L1] [#L51]",
         "Line 1 of '" + StringsFile() + "': the text of '#L0' nests its references more than 32 deep, or they "
         "lead back to it; it is kept as written, and so is every text that refers to it."},
        {"many texts naming a long one",
         "#BIG \"" + big + "\"\n" +
             lines(70, [](int i) { return "#R" + std::to_string(10 + i) + " \"[#BIG]\""; }),
         "#R74#R75#R76", big + "[#BIG][#BIG]",
         "Line 67 of '" + StringsFile() + "': the text of '#R75' would take the texts made with references past the "
         "1048576 characters they may hold together; it and every text not yet resolved are kept as written."},
        {"a text naming a long one twice, as it is built",
         "#BIG \"" + big + "\"\n", "#BIG?#BIG", "#BIG?#BIG",
         "ERROR: The text '#BIG?#BIG' would hold more than 16384 characters with its keys replaced; it is shown as "
         "written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStrings("English.txt", c.strings);
        LogCapture log;
        EXPECT_EQ(Narrow(LocalizedString(c.text)), c.expected);
        const std::string said = log.Take();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The next case rewrites English.txt and must not be answered from this table.
        ForgetTable();
    }
}

#if QUIL_REPLACE_GLOBAL_NEW
// Only where the heap serves operator new: a sanitizer's allocator cannot be
// told to fail.
TEST_F(LocalizedStringTest, MemoryRunningOutLeavesTheTextOutAndNamesTheFile)
{
    // At two bytes a character this needs 18,000 bytes, over the 16,384 at which requests are made
    // to fail. The 5000 characters of #HALF need 10,000 and fit, but #BOTH, holding them twice,
    // needs 20,000.
    const std::string big(9000, 'b');
    const std::string half(5000, 'h');
    // Failing while a text is read ends the file there, so #AFTER is lost too. Failing while
    // references are resolved costs only the one text, and #OK further down still resolves.
    const std::pair<std::string, std::string> cases[][2] = {
        {{"#OK \"ok\"\n#BIG \"" + big + "\"\n#AFTER \"after\"\n", "#OK #BIG #AFTER"},
         {"ok #BIG #AFTER", "Line 2 of '" + StringsFile() + "': there is not enough memory for the texts of this "
                            "string file; its texts from this line on are left out."}},
        {{"#HALF \"" + half + "\"\n#BOTH \"[#HALF][#HALF]\"\n#OK \"[#OK2]\"\n#OK2 \"ok\"\n", "#BOTH #OK"},
         {"[#HALF][#HALF] ok", "Line 2 of '" + StringsFile() + "': the text of '#BOTH' could not be made with its "
                               "references: there is not enough memory for it"}},
    };
    for (const auto& [given, wanted] : cases) {
        WriteStrings("English.txt", given.first);
        LogCapture log;
        {
            // Confines the failing requests to the inner block. The destructor lifts them before
            // the texts below are made and compared.
            struct Fault
            {
                Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(16 * 1024); }
                ~Fault() { Wii::g_heapManagers[Wii::MEM1]->FailRequestsOfAtLeast(0); }
            } fault;
            // Builds the table while large requests fail; otherwise the first text below would
            // build it with memory available again.
            LocalizedStringTable::GetLocaleStringTable();
        }
        EXPECT_EQ(Narrow(LocalizedString(given.second)), wanted.first);
        const std::string said = log.Take();
        EXPECT_NE(said.find(wanted.second), std::string::npos) << said;
        ForgetTable();
    }
}
#endif

TEST_F(LocalizedStringTest, StringFilesFollowIncludes)
{
    // Extra.txt does not match the pattern for the English files, so its entry can only arrive
    // through the include. The entry after the include must still be read.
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
    // No text is made before the threads start, so they may also meet in building the table. The
    // #K keys have no entry and stay as written, each recurring ten times on its thread.
    WriteStrings("English.txt", "#NAME \"Zed\"\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                const std::string key = "#K" + std::to_string(t) + "_" + std::to_string(i % 20);
                if (LocalizedString(key + " #NAME").GetStringVersion() != key + " Zed")
                    ADD_FAILURE() << key;
            }
        });
    }
    // Joining must come before the test ends: destroying a joinable std::thread terminates the
    // program, and TearDown deletes the table the threads use.
    for (std::thread& thread : threads)
        thread.join();
}

TEST(LocalizedStringDataSet, ReservedEngineKeysHaveEnglishTexts)
{
    const char* const keys[] = {"#ThousandDelimiter", "#DecimalDelimiter", "#WII_DISC_01", "#WII_DISC_02",
                                "#WII_DISC_03", "#WII_DISC_04", "#WII_NAND_02", "#WII_NAND_03", "#WII_NAND_07",
                                "#WII_NAND_10", "#WII_REMOTE_UNSUPPORTED_EXTENSION"};
    // This test has no fixture, so it creates and destroys the file system itself. It mounts the
    // data folder of the source tree instead of a temporary one.
    theFileSystem.DoCreate();
    theFileSystem->AddFileTree("GameDataPath",
                               new HostFolderTree("GameDataPath", std::filesystem::path(QUIL_SOURCE_DIR) / "data", false));
    LocalizedStringTable table;
    table.LoadStringTables("English", "GameDataPath");
    // GetString hands back the key itself when there is no entry, so a result equal to the key
    // means the text is absent.
    for (const char* key : keys)
        EXPECT_NE(table.GetString(key).GetStringVersion(), key) << key;
    EXPECT_EQ(table.GetString("#ThousandDelimiter").GetStringVersion(), ",");
    // These two texts need a place for a number.
    for (const char* key : {"#WII_NAND_02", "#WII_NAND_03"})
        EXPECT_NE(table.GetString(key).GetStringVersion().find("%d"), std::string::npos) << key;
    theFileSystem->Shutdown();
    theFileSystem.DoDestroy();
}
