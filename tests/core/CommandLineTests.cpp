/*
 * Checks how a command line, given as one text or as an argument array, becomes a flat list in
 * which option names and values alternate. An option without a value is followed by an empty
 * string, so the pairs stay in step. Arrays are joined into one line first and then follow the
 * same rules. Malformed lines end the process with a report, hence the death tests.
 */
#include "core/TokenizeCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Options = std::vector<std::string>;

TEST(TokenizeCommandLine, LinesTable)
{
    struct Case
    {
        const char* line;
        Options options;
    };
    // Runs of blanks between words shrink to one, and a quoted piece is joined to its neighbours
    // by a blank, so x"y"z becomes "x y z" and an empty quoted piece leaves "b " with its blank. A
    // tab does not separate words. A hyphen inside a name belongs to it, but inside an unquoted
    // value it starts the next option: value-tail gives the value "value" and an option "tail".
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"  -map level1", {"map", "level1"}},
        {"-Quit -Developer 1", {"Quit", "", "Developer", "1"}},
        {"-say  hello    world  ", {"say", "hello world"}},
        {"-say \"two  words - here\"", {"say", "two  words - here"}},
        // An unquoted hyphen ends the option, a quoted one does not.
        {"-offset -5", {"offset", "", "5", ""}},
        {"-offset \"-5\"", {"offset", "-5"}},
        {"-a x\"y\"z", {"a", "x y z"}},
        {"-a \"\"", {"a", ""}},
        {"-a b \"\"", {"a", "b "}},
        {"-a \"say \\\"hi\\\"\" C:\\dir", {"a", "say \"hi\" C:\\dir"}},
        {"-some-name value", {"some-name", "value"}},
        {"-na\"me value", {"na\"me", "value"}},
        {"-a b\tc", {"a", "b\tc"}},
        {"-a b -", {"a", "b", "", ""}},
        {"-", {"", ""}},
        {"-a value-tail", {"a", "value", "tail", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokenizeCommandLine(c.line), c.options) << "line: " << c.line;
}

TEST(TokenizeCommandLine, ArgumentsAreJoinedWithBlanksFirst)
{
    const char* argv[] = {"/path/to/zarel3", "-say", "two words", "-Quit"};
    // The first argument, the program's path, is left out of the line. The join adds no quotes, so
    // "two words" arrives as two plain words and is put together again as one value.
    EXPECT_EQ(TokenizeCommandLine(4, argv), TokenizeCommandLine("-say two words -Quit"));
    EXPECT_EQ(TokenizeCommandLine(4, argv), (Options{"say", "two words", "Quit", ""}));
    EXPECT_TRUE(TokenizeCommandLine(1, argv).empty());
    EXPECT_TRUE(TokenizeCommandLine(0, argv).empty());

    // A joined line of the most bytes allowed is taken; one byte more and
    // nothing is.
    const std::string longest = "-say " + std::string(MAXIMUM_COMMAND_LINE_LENGTH - 11, 'x');
    const char* limit[] = {"zarel3", longest.c_str(), "-Quit"};
    // Two names with a value each: say with its long text, Quit with an empty string.
    EXPECT_EQ(TokenizeCommandLine(3, limit).size(), 4u);
    const std::string tooLong = longest + "x";
    const char* over[] = {"zarel3", tooLong.c_str(), "-Quit"};
    EXPECT_TRUE(TokenizeCommandLine(3, over).empty());
}

TEST(TokenizeCommandLineDeathTest, MalformedLinesEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TokenizeCommandLine("map -x"), testing::ExitedWithCode(1),
                "Expression was: \\( token == '-'\\)\n\n   Command line arguments \"map -x\" invalid; each command "
                "must begin with a hypen \\('-'\\) character.\n");
    EXPECT_EXIT(TokenizeCommandLine("- command"), testing::ExitedWithCode(1),
                "Expression was: \\( !std::isspace\\( token \\)\\)\n\n   Command line arguments \"- command\" "
                "invalid; commands must begin with a hypen \\('-'\\) character, with no whitespace directly "
                "following the hyphen \\(e.g. \"-command\", not \"- command\"\\).\n");
    // The reported expression contains a backslash: four in the literal make two in the pattern,
    // which match that one.
    EXPECT_EXIT(TokenizeCommandLine("-\"command\""), testing::ExitedWithCode(1),
                "Expression was: \\( token != '\\\\\"'\\)\n\n   Command line arguments \"-\"command\"\" invalid; "
                "commands must begin with a hypen \\('-'\\) character, and command names may not be in quotes "
                "\\(e.g. -command, not -\"command\"\\).\n");
    // Errors inside a quoted string come out as syntax errors with a buffer name and line number,
    // not as failed assertions, but the exit code is 1 as well.
    EXPECT_EXIT(TokenizeCommandLine("-say \"open"), testing::ExitedWithCode(1),
                // At the end of the text the report names the last line.
                "Syntax error on line 1 of buffer \"unnamed\":\n\nERROR: Illegal EOF found inside quoted "
                "string.\n\nOCCURRED AT: \"\"\n\nLINE WAS: \"-say \"open\"");
    EXPECT_EXIT(TokenizeCommandLine("-say \"two\nlines\""), testing::ExitedWithCode(1),
                // The report skips the line break before it counts lines.
                "Syntax error on line 2 of buffer \"unnamed\":\n\nERROR: Illegal EOL found inside quoted "
                "string.\n\nOCCURRED AT: \"lines\"\"\n\nLINE WAS: \"lines\"\"");
}
