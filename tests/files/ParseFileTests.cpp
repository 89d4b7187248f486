#include "FileTestSupport.h"
#include "StorageTestSupport.h"

#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "platform/host/HostDisc.h"
#include "platform/host/HostFolderTree.h"
#include "platform/wii/WiiDVDFileTree.h"
#include "platform/wii/WiiNANDFileTree.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

using namespace FileTestSupport;

namespace
{
class ParseFileTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    }

    static QuilPath Data(const std::string& name) { return QuilPath("GameDataPath", name); }

    // The whole text of a fresh file, from its first byte.
    static std::string TextOf(ParseBuffer& buffer)
    {
        return buffer.ParseStringToToken(std::string(), ParseBuffer::DONT_SKIP_WHITESPACE);
    }

    std::string Expand(const std::string& name)
    {
        ParseFile file(Data(name), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
        EXPECT_TRUE(file.IsValid()) << name;
        return TextOf(file);
    }

    TempFolder m_data;
};
}

TEST_F(ParseFileTest, IncludeIsSplicedInPlaceAndShiftsLaterLines)
{
    m_data.Write("data/a.txt", "a\n#include \"b.txt\" x\nc\n");
    m_data.Write("data/b.txt", "B1\nB2");
    EXPECT_EQ(Expand("data/a.txt"), "a\nB1\nB2 x\nc\n");

    ParseFile file(Data("data/a.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_EQ(file.GetName(), "data/a.txt");
    EXPECT_EQ(file.GetFileNameWithPath(), Data("data/a.txt"));
    for (const char* word : {"a", "B1", "B2", "x"})
        EXPECT_EQ(file.ParseWord(), word);
    EXPECT_EQ(file.GetLineNum(), 4);
}

TEST_F(ParseFileTest, ByteOrderMarkIsDroppedInEitherMode)
{
    m_data.Write("bom.txt", "\xEF\xBB\xBF" "abc // note");
    m_data.Write("only-bom.txt", "\xEF\xBB\xBF");

    ParseFile plain(Data("bom.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_NONE);
    EXPECT_EQ(TextOf(plain), "abc // note");
    EXPECT_EQ(Expand("bom.txt"), "abc ");

    ParseFile empty(Data("only-bom.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_TRUE(empty.IsValid());
    EXPECT_TRUE(empty.IsAtEndOfFile());
}

TEST_F(ParseFileTest, WhatCountsAsADirective)
{
    m_data.Write("b.txt", "B");
    m_data.Write("sub/c.txt", "C");
    m_data.Write("sub/d.txt", "D#include \"c.txt\"");
    const std::pair<const char*, const char*> cases[] = {
        {"// #include \"b.txt\"\nx", "\nx"},
        {"/* #include \"b.txt\" */x", "x"},
        {"#INCLUDE \"b.txt\"", "#INCLUDE \"b.txt\""},
        {"Text \"say #include \"b.txt\" now\"", "Text \"say B now\""},
        {"#include\t\"b.txt\"", "B"},
        {"[#include \"b.txt\"][#include \"sub/c.txt\"]", "[B][C]"},
        {"#include \"\\sub\\c.txt\"", "C"},
        {"#include \"/sub/c.txt/\"", "C"},
        // The nested include is relative to its own folder.
        {"#include \"sub/d.txt\"!", "DC!"},
        {"#inc", "#inc"},
    };
    for (const auto& [text, expanded] : cases) {
        m_data.Write("top.txt", text);
        EXPECT_EQ(Expand("top.txt"), expanded) << text;
    }
}

TEST_F(ParseFileTest, QuoteWrittenInTheNameEndsTheSpanAtTheTrueClosingQuote)
{
    m_data.Write("q\"b.txt", "Q");
    m_data.Write("top.txt", "#include \"q\\\"b.txt\" tail");
    EXPECT_EQ(Expand("top.txt"), "Q tail");
}

TEST_F(ParseFileTest, MissingFileIsNotValidAndReportsNothing)
{
    LogCapture log;
    ParseFile file(Data("nothing.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ(file.GetName(), "nothing.txt");
    EXPECT_EQ(log.Take(), "");
}

TEST_F(ParseFileTest, DirectiveWithoutNameOnItsLineIsASyntaxErrorNamingFileAndLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a\n#include\n\"b.txt\"", "Syntax error occured on line number 2 in file 'top.txt': \n"
                                   "Couldn't find expected token-word \"\"\"."},
        {"#include b.txt", "Syntax error occured on line number 1 in file 'top.txt': \n"
                           "Couldn't find expected token-word \"\"\"."},
        // The line is that of the next token, after the line end.
        {"#include \"b.txt\nx\"", "Syntax error occured on line number 2 in file 'top.txt': \n"
                                  "Illegal EOL found inside quoted string."},
    };
    for (const auto& [text, message] : cases) {
        m_data.Write("top.txt", text);
        LogCapture log;
        try {
            ParseFile file(Data("top.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
            ADD_FAILURE() << "no error for " << text;
        } catch (const SyntaxErrorException& error) {
            EXPECT_EQ(error.GetMessage(), message);
        }
        EXPECT_NE(log.Take().find(message), std::string::npos);
    }
}

TEST_F(ParseFileTest, MissingIncludeStopsTheLoadNamingTheInnermostName)
{
    m_data.Write("top.txt", "#include \"missing.txt\"");
    EXPECT_EXIT(Expand("top.txt"), testing::ExitedWithCode(1),
                "Could not find included file 'missing.txt' in file 'top.txt'\\.(.|\n)*"
                "Failed to include file missing.txt while parsing\\.");

    m_data.Write("outer.txt", "x #include \"sub/inner.txt\"");
    m_data.Write("sub/inner.txt", "y\n#include \"gone.txt\"");
    EXPECT_EXIT(Expand("outer.txt"), testing::ExitedWithCode(1),
                "Could not find included file 'gone.txt' in file 'sub/inner.txt'\\.(.|\n)*"
                "Failed to include file gone.txt while parsing\\.");
}

TEST_F(ParseFileTest, IncludeCyclesEndWithARedLineInsteadOfRecursing)
{
    m_data.Write("self.txt", "a #include \"self.txt\"");
    EXPECT_EXIT(Expand("self.txt"), testing::ExitedWithCode(1),
                "Include of file 'self.txt' in file 'self.txt' was refused on line 1: it forms a cycle(.|\n)*"
                "Failed to include file self.txt while parsing\\.");

    m_data.Write("one.txt", "#include \"two.txt\"");
    m_data.Write("two.txt", "#include \"one.txt\"");
    EXPECT_EXIT(Expand("one.txt"), testing::ExitedWithCode(1),
                "Include of file 'one.txt' in file 'two.txt' was refused on line 1: it forms a cycle(.|\n)*"
                "Failed to include file one.txt while parsing\\.");
}

TEST_F(ParseFileTest, TheSameFileMayBeIncludedTwiceWhenItIsNoCycle)
{
    m_data.Write("b.txt", "B");
    m_data.Write("top.txt", "#include \"b.txt\" #include \"b.txt\"");
    EXPECT_EQ(Expand("top.txt"), "B B");
}

namespace
{
// A file of the save folder: includes that cannot be loaded are skipped.
class PlayerFileTest : public ParseFileTest
{
protected:
    void SetUp() override
    {
        ParseFileTest::SetUp();
        theFileSystem->AddFileTree("UserDataPath", new HostFolderTree("UserDataPath", m_save.Path(), true));
    }

    TempFolder m_save;
};
}

TEST_F(PlayerFileTest, AnIncludeThatCannotBeLoadedSkipsOnlyItsOwnLine)
{
    m_save.Write("inc/good.txt", "G\n");
    m_save.Write("inc/self.txt", "S #include \"self.txt\"");
    m_save.Write("inc/nested.txt", "N #include \"gone.txt\"");
    m_save.Write("inc/broken.txt", "#include gone.txt\nB");
    m_data.Write("outside.txt", "O");
    const struct
    {
        const char* directive;
        const char* expanded;
        const char* problem;
    } cases[] = {
        {"#include \"missing.txt\"", "", "the include of 'missing.txt' was skipped: it was not found"},
        {"#include \"self.txt\"", "S ", "the include of 'self.txt' was skipped: it forms a cycle"},
        {"#include \"../outside.txt\"", "", "the include of '../outside.txt' was skipped: a name with \"..\""},
        {"#include \"sub\\..\\..\\x.txt\"", "", "a name with \"..\" would leave the folder"},
        {"#include \"/etc/passwd\"", "", "the include of '/etc/passwd' was skipped: an absolute name"},
        {"#include \"nested.txt\"", "N ", "Line 1 of '" /* the nested file names itself */},
        {"#include \"broken.txt\"", "\nB", "Couldn't find expected token-word"},
        {"#include missing.txt", "", "Syntax error on line 2 of '"},
    };
    for (const auto& c : cases) {
        m_save.Write("inc/top.txt", std::string("a\n") + c.directive + " tail\n#include \"good.txt\"\nz\n");
        LogCapture log;
        ParseFile file(QuilPath("UserDataPath", "inc/top.txt"), ParseBuffer::REPORT_EXCEPTION,
                       ParseFile::PREPROCESS_INCLUDES);
        const std::string logged = log.Take();
        ASSERT_TRUE(file.IsValid()) << c.directive;
        EXPECT_FALSE(file.WasReadInFull()) << c.directive;
        // A malformed directive loses the rest of its line; a failed include only itself.
        const std::string tail = std::string(c.directive).find('"') == std::string::npos ? "" : " tail";
        EXPECT_EQ(TextOf(file), std::string("a\n") + c.expanded + tail + "\nG\n\nz\n") << c.directive;
        EXPECT_NE(logged.find(c.problem), std::string::npos) << c.directive << "\n" << logged;
        EXPECT_NE(logged.find((m_save.Path() / "inc").string()), std::string::npos) << logged;
    }
    // Nothing from outside the save folder was read.
    m_save.Write("inc/top.txt", "#include \"good.txt\"");
    ParseFile good(QuilPath("UserDataPath", "inc/top.txt"), ParseBuffer::REPORT_EXCEPTION,
                   ParseFile::PREPROCESS_INCLUDES);
    EXPECT_TRUE(good.WasReadInFull());
}

// A save folder that cannot be written this session still holds the
// player's own files, under the player's rules: an include with a syntax
// error is skipped with its line, where a data file's would end the game.
TEST_F(ParseFileTest, ASaveFolderThatCannotBeWrittenKeepsThePlayersRules)
{
    StorageTestSupport::StorageFolders folders;
    theFileSystem->AddFileTree("UserDataPath",
                               new WiiNANDFileTree("UserDataPath", NativePath(HostNAND::HOME_FOLDER), false));
    folders.Save().Write("GameVars.txt", "a\n#include \"inc.txt\"\nz\n");
    folders.Save().Write("inc.txt", "#include gone.txt\nB\n");
    LogCapture log;
    ParseFile file(QuilPath("UserDataPath", "GameVars.txt"), ParseBuffer::REPORT_EXCEPTION,
                   ParseFile::PREPROCESS_INCLUDES);
    const std::string logged = log.Take();
    ASSERT_TRUE(file.IsValid());
    EXPECT_FALSE(file.WasReadInFull());
    EXPECT_EQ(TextOf(file), "a\n\nB\n\nz\n");
    EXPECT_NE(logged.find("Syntax error on line 1 of '" + (folders.Save().Path() / "inc.txt").string() +
                          "': Couldn't find expected token-word"),
              std::string::npos)
        << logged;
}

TEST_F(PlayerFileTest, ADataFileRefusesAClimbingNameWithTheFatalReportNamingHostFileAndLine)
{
    m_data.Write("top.txt", "a\n\n#include \"../x.txt\"");
    EXPECT_EXIT(Expand("top.txt"), testing::ExitedWithCode(1),
                "Include of file '../x.txt' in file 'top.txt' was refused(.|\n)*"
                "Failed to include file ../x.txt while parsing\\. \\(line 3 of [^\n]*top\\.txt\\)");
}

TEST_F(PlayerFileTest, NulBytesAndOversizedFilesAreReportedWithFileAndLine)
{
    m_save.Write("nul.txt", std::string("a 1\nb 2\nc\0d\ne 5\n", 17));
    {
        LogCapture log;
        ParseFile file(QuilPath("UserDataPath", "nul.txt"), ParseBuffer::REPORT_EXCEPTION,
                       ParseFile::PREPROCESS_INCLUDES);
        EXPECT_EQ(TextOf(file), "a 1\nb 2\nc");
        EXPECT_FALSE(file.WasReadInFull());
        EXPECT_NE(log.Take().find("Syntax error on line 3 of '" + (m_save.Path() / "nul.txt").string() +
                                  "': a NUL byte"),
                  std::string::npos);
    }
    m_save.Write("big.txt", std::string(ParseFile::MAXIMUM_TEXT_FILE_SIZE + 1, 'x'));
    LogCapture log;
    ParseFile file(QuilPath("UserDataPath", "big.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_NONE);
    EXPECT_FALSE(file.IsValid());
    EXPECT_FALSE(file.WasReadInFull());
    EXPECT_NE(log.Take().find("ERROR: '" + (m_save.Path() / "big.txt").string() + "' was not read: it holds 2097153 "
                              "bytes, more than the 2097152 a text file may hold."),
              std::string::npos);
}

// Files that each include the next twice, 30 deep, would expand to gigabytes
// from a few hundred bytes. The files read for one file count against its
// kind's limit: the include that would pass it is refused with its file and
// line, after the text has filled up to the limit, and the thousands of
// includes still waiting are not read. A player's file keeps what fitted; a
// level file that asked to survive it is not used at all.
TEST_F(PlayerFileTest, IncludesThatDoubleTheTextStopAtTheLimitWithFileAndLine)
{
    const struct
    {
        const char* root;
        ParseFile::SizeLimit limit;
        std::string refusal;
    } cases[] = {
        {"UserDataPath", ParseFile::TEXT_FILE_LIMIT,
         "ERROR: Line [12] of '" + (m_save.Path() / "B").string() +
             "([0-9]+)\\.txt': the include of 'B([0-9]+)\\.txt' was skipped: with it the text would be more than the "
             "2097152 bytes a text file may hold, and no later include is read\\."},
        {"GameDataPath", {64 * 1024, "a level file"},
         "Include of file 'B([0-9]+)\\.txt' in file 'B([0-9]+)\\.txt' was refused on line [12]: with it the text would be more "
         "than the 65536 bytes a level file may hold, and no later include is read\\."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const TempFolder& folder = std::string(c.root) == "UserDataPath" ? m_save : m_data;
        for (int i = 0; i < 30; ++i) {
            const std::string line = "#include \"B" + std::to_string(i + 1) + ".txt\"\n";
            folder.Write("B" + std::to_string(i) + ".txt", line + line);
        }
        folder.Write("B30.txt", "Var 1\n");
        folder.Write("top.txt", "#include \"B0.txt\"\n#include \"B0.txt\"\n");
        LogCapture log;
        ParseFile file(QuilPath(c.root, "top.txt"), ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES,
                       c.limit, ParseFile::FailedInclude::STOPS_THE_LOAD);
        const std::string logged = log.Take();
        EXPECT_FALSE(file.WasReadInFull());
        const std::regex refusal(c.refusal);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(logged, found, refusal)) << logged.substr(0, 3000);
        const bool isPlayers = std::string(c.root) == "UserDataPath";
        // The refused include is the next of the chain (in the file named first by the player's report).
        EXPECT_EQ(std::stoi(found[isPlayers ? 2 : 1]), std::stoi(found[isPlayers ? 1 : 2]) + 1);
        EXPECT_EQ(std::distance(std::sregex_iterator(logged.begin(), logged.end(), refusal), std::sregex_iterator()), 1)
            << logged.substr(0, 3000);
        if (isPlayers) {
            ASSERT_TRUE(file.IsValid());
            int words = 0;
            for (; !file.IsAtEndOfFile(); file.ParseWord())
                ++words;
            // Each "Var 1" of the last file takes 7 bytes of the text, at
            // most, and costs the directives read on the way to it too (a
            // file included again counts as read again): about 80 bytes of
            // the bound. It was filled far beyond where a depth or a count
            // would have stopped it.
            EXPECT_LE(words / 2 * 7, c.limit.bytes);
            EXPECT_GT(words / 2 * 80, c.limit.bytes / 2);
        } else {
            EXPECT_FALSE(file.IsValid());
            EXPECT_EQ(file.GetReadFailure(), "line 1: Failed to include file B0.txt while parsing");
        }
    }
}

// An include that is there but no file to read was refused as one not
// found. Each is now refused saying what it is, with the included name, the
// including file and the line, in a file of the game's data (a folder of
// this PC, or the disc), and skipped so in a player's file; only an include
// that is not there at all is "not found", as before.
TEST_F(PlayerFileTest, AnIncludeThatIsThereButNoFileIsRefusedSayingWhatItIs)
{
    TempFolder disc;
    TempFolder elsewhere;
    elsewhere.WriteOfSize("far.txt", 100);
    const ParseFile::SizeLimit levelLimit{64 * 1024, "a level file"};
    theFileSystem->AddFileTree("DiscPath", new WiiDVDFileTree("DiscPath", NativePath("data")));
    const struct
    {
        const char* name;
        std::function<void(const fs::path& folder)> make;
        std::string reason;
    } cases[] = {
        {"pipe.txt", [](const fs::path& folder) { ASSERT_EQ(mkfifo((folder / "pipe.txt").c_str(), 0600), 0); },
         "it is a pipe (FIFO), not a file"},
        {"zero.txt", [](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "zero.txt"); },
         "it is a device, not a file"},
        {"folder.txt", [](const fs::path& folder) { fs::create_directories(folder / "folder.txt" / "inside"); },
         "it is a folder, not a file"},
        {"big.txt",
         [](const fs::path& folder) {
             std::ofstream(folder / "big.txt").close();
             fs::resize_file(folder / "big.txt", 100 * 1024 * 1024);
         },
         "it holds 104857600 bytes, more than the 65536 a level file may hold"},
        {"far.txt", [&](const fs::path& folder) { fs::create_symlink(elsewhere.Path() / "far.txt", folder / "far.txt"); },
         "it is a link to a file outside "},
        {"missing.txt", [](const fs::path&) {}, ""},
    };
    for (const auto& c : cases) {
        for (const char* root : {"GameDataPath", "DiscPath", "UserDataPath"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + root);
            const std::string rootName(root);
            const TempFolder& folder = rootName == "GameDataPath" ? m_data : rootName == "DiscPath" ? disc : m_save;
            const fs::path place = rootName == "DiscPath" ? folder.Path() / "data" : folder.Path();
            fs::create_directories(place);
            c.make(place);
            std::ofstream(place / "top.txt") << "a\n#include \"" << c.name << "\"\nz\n";
            // The disc reads its folders' listings once.
            HostDisc::Get().SetRootFolder(disc.Path());

            LogCapture log;
            const ParseFile file(QuilPath(root, "top.txt"), ParseBuffer::REPORT_EXCEPTION,
                                 ParseFile::PREPROCESS_INCLUDES, levelLimit, ParseFile::FailedInclude::STOPS_THE_LOAD);
            const std::string logged = log.Take();
            EXPECT_FALSE(file.WasReadInFull());
            std::string expected;
            if (rootName == "UserDataPath") {
                EXPECT_TRUE(file.IsValid());
                expected = "ERROR: Line 2 of '" + (place / "top.txt").string() + "': the include of '" + c.name +
                           "' was skipped: " + (c.reason.empty() ? "it was not found" : c.reason);
            } else {
                EXPECT_FALSE(file.IsValid());
                // The folder a link leads out of follows the reason.
                EXPECT_EQ(file.GetReadFailure().rfind("line 2: Failed to include file " + std::string(c.name) +
                                                          " while parsing" + (c.reason.empty() ? "" : ": " + c.reason),
                                                      0),
                          0u)
                    << file.GetReadFailure();
                expected = c.reason.empty() ? "Could not find included file 'missing.txt' in file 'top.txt'."
                                            : "Include of file '" + std::string(c.name) +
                                                  "' in file 'top.txt' was refused on line 2: " + c.reason;
            }
            EXPECT_NE(logged.find(expected), std::string::npos) << logged;
        }
    }
    // The disc finds names whatever the case of their letters, and says so
    // of what it will not hand out as well.
    disc.Write("data/Sub/top.txt", "#include \"PIPE.TXT\"\n");
    ASSERT_EQ(mkfifo((disc.Path() / "data/Sub/pipe.txt").c_str(), 0600), 0);
    HostDisc::Get().SetRootFolder(disc.Path());
    LogCapture log;
    const ParseFile file(QuilPath("DiscPath", "sub/TOP.txt"), ParseBuffer::REPORT_EXCEPTION,
                         ParseFile::PREPROCESS_INCLUDES, levelLimit, ParseFile::FailedInclude::STOPS_THE_LOAD);
    EXPECT_EQ(file.GetReadFailure(),
              "line 1: Failed to include file PIPE.TXT while parsing: it is a pipe (FIFO), not a file");
    log.Take();
    HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
}
