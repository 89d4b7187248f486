/*
 * Tests running command files, both through ExecCommandsFromFile and through the exec command. The
 * suite first writes its files into the data folder of the shared session; each test then runs
 * some of them and compares the log lines. Together they cover comments, includes, the search for
 * a file, files that run themselves, name completion and errors reported by line.
 */
#include "console/GameVarStreamableType.h"
#include "tests/console/ConsoleSession.h"

#include <gtest/gtest.h>

using namespace ConsoleTestSupport;

namespace
{
// Messages name a file as it is found on this computer.
std::string DataFile(const std::string& name)
{
    return (ConsoleSession::Get().m_data.Path() / name).string();
}

class ConfigFileLoaderTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const TempFolder& data = ConsoleSession::Get().m_data;
        data.Write("Commands.cfg", "// settings for a test\n"
                                   "Help Alias // the help of Alias\n"
                                   "\n"
                                   "   \t\n"
                                   "/* a block\n"
                                   "   comment */ TestFileNumber 25\n"
                                   "Echo one; Echo \"two; three\"   \n"
                                   "Echo \"http://example\"\n"
                                   "Echo after\n");
        // A file with the extension and one without: exec Debug must take the exact name first,
        // while exec Dull has to fall back on Dull.cfg. Any further .cfg file beginning with D
        // changes the list the completion test expects.
        data.Write("Debug.cfg", "Echo from Debug.cfg\n");
        data.Write("Debug", "Echo from Debug\n");
        data.Write("Dull.cfg", "");
        data.Write("Dnotes.txt", "");
        data.Write("Spaced name.cfg", "Echo spaced\n");
        // Starts with a UTF-8 byte order mark, which must not become part of the first command.
        // The literal is split because the E of Echo is a hex digit and would be read as part of
        // the last escape.
        data.Write("sub/Nested.cfg", "\xEF\xBB\xBF" "Echo nested\n");
        data.Write("Self.cfg", "Echo self\nexec Self\n");
        data.Write("Including.cfg", "Echo before\n#include \"sub/Part.txt\" // the middle\nEcho after\n");
        data.Write("sub/Part.txt", "Echo part one\nEcho part two\n");
        data.Write("MissingInclude.cfg", "Echo never\n#include \"NoSuchPart.txt\"\n");
    }

    void SetUp() override { m_log.Take(); }

    // The arguments go to exec as they stand, so a file name with a space needs no quotes.
    std::vector<LogEntry> Exec(const std::string& arguments)
    {
        m_log.Take();
        theCommandSystem->ExecuteCommand("exec", arguments);
        return m_log.Take();
    }

    LogRecorder m_log;
};

TEST_F(ConfigFileLoaderTest, CommandFilesRunLineByLineWithoutComments)
{
    GameVarInt number("TestFileNumber", 0);
    m_log.Take();
    theCommandSystem->ExecCommandsFromFile(QuilPath("GameDataPath", "Commands.cfg"));
    EXPECT_EQ(m_log.Take(),
              (std::vector<LogEntry>{White("  Alias  -  Create an alias for a command string\n"),
                                     Grey("TestFileNumber 25 Default 0 (No description)"), Grey("one\n"),
                                     Grey("\"two; three\"\n"),
                                     Red("Syntax error on line 1 of buffer \"line 8 of '" + DataFile("Commands.cfg") +
                                         "'\":\n\nERROR: Illegal EOF found inside quoted string.\n\n"
                                         "OCCURRED AT: \"\"\n\nLINE WAS: \"Echo \"http:\"\n"),
                                     Red("ERROR: The rest of line 8 of '" + DataFile("Commands.cfg") +
                                         "' was not run.\n"),
                                     Grey("after\n")}));
    EXPECT_EQ(number.Get(), 25);

    // A missing file or an unknown root is passed over in silence here; it is exec that reports a
    // file it cannot find.
    theCommandSystem->ExecCommandsFromFile(QuilPath("GameDataPath", "NoSuchFile.cfg"));
    theCommandSystem->ExecCommandsFromFile(QuilPath("NoSuchRoot", "Commands.cfg"));
    EXPECT_EQ(m_log.Take(), std::vector<LogEntry>{});
}

TEST_F(ConfigFileLoaderTest, ExecFindsFilesOfTheGameData)
{
    const struct
    {
        // Backslashes, doubled slashes and a leading slash all lead to the same file. A path that
        // climbs out with ".." is answered like a missing file.
        std::string arguments;
        std::vector<LogEntry> expected;
    } rows[] = {
        {"", {}},
        {"Debug", {Grey("from Debug\n")}},
        {"Debug.cfg", {Grey("from Debug.cfg\n")}},
        {"Dull", {}},
        {"Spaced name", {Grey("spaced\n")}},
        {"sub\\Nested", {Grey("nested\n")}},
        {"/sub//Nested.cfg", {Grey("nested\n")}},
        {"Missing", {Red("Could not find config file named 'Missing'")}},
        {"../Debug", {Red("Could not find config file named '../Debug'")}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Exec(row.arguments), row.expected) << "exec " << row.arguments;

    theCommandSystem->ExecuteCommand("Help", "exec");
    EXPECT_EQ(m_log.Take(),
              (std::vector<LogEntry>{
                  White("  exec  -  Loads a specified .cfg file's game variables and executes any commands.\n"),
                  White("      exec <ConfigFileName> where <ConfigFileName> is in the game data path and is *.cfg.\n")}));
}

TEST_F(ConfigFileLoaderTest, IncludedFilesAreSplicedInAndAMissingOneRunsNothing)
{
    EXPECT_EQ(Exec("Including"), (std::vector<LogEntry>{Grey("before\n"), Grey("part one\n"), Grey("part two\n"),
                                                          Grey("after\n")}));
    // Echo never stands before the include and yet prints nothing: includes are read in before the
    // first line runs.
    EXPECT_EQ(Exec("MissingInclude"),
              (std::vector<LogEntry>{
                  Red("Could not find included file 'NoSuchPart.txt' in file 'MissingInclude.cfg'."),
                  Red("ERROR: '" + DataFile("MissingInclude.cfg") +
                      "' was not run: its include 'NoSuchPart.txt' could not be loaded.\n")}));
}

TEST_F(ConfigFileLoaderTest, AFileThatExecsItselfStops)
{
    // How often "self" is printed depends on the nesting limit, so just the ends are checked: the
    // first line ran, and the final red report appears once, not once for each level.
    const std::vector<LogEntry> output = Exec("Self");
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), Grey("self\n"));
    EXPECT_EQ(output.back().colour, "red");
    EXPECT_EQ(std::count(output.begin(), output.end(), output.back()), 1);
}

TEST_F(ConfigFileLoaderTest, ExecCompletesConfigFileNames)
{
    // Debug without an extension and Dnotes.txt also begin with D, but are not .cfg files.
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("exec", "D"),
              (std::vector<std::string>{"Debug.cfg", "Dull.cfg"}));
    EXPECT_TRUE(theCommandSystem->HandleCustomTabCompletion("exec", "x").empty());
}

TEST_F(ConfigFileLoaderTest, ABadLineIsReportedWithItsFileAndTheRestRuns)
{
    GameVarVector2 offset("TestFileOffset", Vector2(1, 1));
    ConsoleSession::Get().m_data.Write("Bad.cfg", "TestFileOffset ( 2, x )\nThrowStd\nTestFileOffset ( 3, 4 )\n");
    const std::vector<LogEntry> output = Exec("Bad");
    EXPECT_EQ(offset.Get(), Vector2(3, 4));
    ASSERT_EQ(output.size(), 4u);
    // The bad value gives two entries: one from setting the variable, then one naming the file and
    // line and repeating the message. The thrown error gives the second kind alone, so three lines
    // make four entries.
    EXPECT_EQ(output[0].text.rfind("Syntax error setting gamevar 'TestFileOffset':\n", 0), 0u) << output[0];
    EXPECT_EQ(output[1].text.rfind("ERROR: line 1 of '" + DataFile("Bad.cfg") + "' failed: Syntax error setting gamevar",
                                   0),
              0u)
        << output[1];
    EXPECT_EQ(output[2], Red("ERROR: line 2 of '" + DataFile("Bad.cfg") +
                             "' failed: Message for std::runtime_error thrown with ThrowStd command\n"));
    EXPECT_EQ(output[3], Grey("TestFileOffset ( 3, 4 ) Default ( 1, 1 ) (No description)"));
}
}
