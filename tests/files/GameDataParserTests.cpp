/*
 * Feeds short texts to GameDataParser and checks three results: the variables bound to keys, the
 * exception that comes out and the lines logged. Most tests go through Read, which wraps the text
 * in a ParseBuffer, lets a callback add the keys, and only then parses to the end. Blocks are read
 * by a handler that sets up a second parser on the same buffer, so an error inside passes through
 * every enclosing parser on its way out. The fixture tests near the end parse from mounted files
 * instead.
 */
#include "FileTestSupport.h"

#include "core/FloatInterval.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "files/GameDataParser.h"
#include "files/SyntaxErrorException.h"
#include "platform/host/HostFolderTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace FileTestSupport;

// A value type from outside the parser, added the way a subsystem adds its own.
template <>
struct GameDataParser::ValueReader<Vector3>
{
    // This specialisation must stand before the first binding of a Vector3, since a template may
    // not be specialised after it has been instantiated for that type.
    static void Read(ParseBuffer& buffer, Vector3& value) { value = buffer.ParseVector3(); }
};

namespace
{
// What one parse left behind. The title is empty along with the message when nothing was raised;
// the log is filled in either way.
struct Outcome
{
    std::string message;  // empty when the read went through
    std::string title;
    std::string log;
};

// Reads text as the file "test.txt" with the keys that bind() adds.
Outcome Read(const std::string& text, const std::function<void(GameDataParser&)>& bind)
{
    Outcome outcome;
    // Capturing starts before the buffer exists, so lines logged while it is set up are caught as
    // well.
    LogCapture log;
    ParseBuffer buffer(text, "test.txt", ParseBuffer::REPORT_EXCEPTION);
    try {
        // Built inside the try block, so errors raised while keys are being bound are recorded
        // like those from parsing. Exceptions not derived from QuilException pass on to the test,
        // and the capture's destructor then ends the capture.
        GameDataParser parser(buffer);
        bind(parser);
        parser.ParseToEndOfFile();
    } catch (const QuilException& error) {
        outcome.message = error.GetMessage();
        outcome.title = error.GetTitle();
    }
    outcome.log = log.Take();
    return outcome;
}

// A validator for the Speed key: it refuses by throwing, and 1 itself passes. It sees the value
// after it has been stored, so a refused one stays in the variable.
void RejectSlow(float speed)
{
    if (speed < 1.0f)
        throw GameDataParser::ValidationError("Speed must be at least 1");
}
}

TEST(GameDataParser, EveryValueTypeReadsItsForm)
{
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string word, quoted;
    // Starts with an element to show that a list value is appended to what is there, not put in
    // its place.
    std::vector<std::string> list{"keep"};
    FloatInterval range, fixed;
    Vector2 position;
    Rgba colour(0, 0, 0, 0);
    Vector3 extra;
    // Some keys differ in case from their bindings, as "flag" and "COUNT" do, and must still
    // match. Since all eleven are required, a key that failed to match would raise an error and
    // the message would not be empty.
    const Outcome outcome = Read("flag TRUE\n"
                                 "COUNT -12\n"
                                 "Speed 2.5\n"
                                 "Word ui/icon\n"
                                 "Quoted \"two words\"\n"
                                 "List { a \"b c\" d }\n"
                                 "Range [3, 1]\n"
                                 "Fixed 0.5\n"
                                 "Position (1, 2)\n"
                                 "Colour 10 20 30 40\n"
                                 "Extra 1 2 3\n",
                                 [&](GameDataParser& parser) {
                                     parser.AddRequiredValue("Flag", &flag)
                                         .AddRequiredValue("Count", &count)
                                         .AddRequiredValue("Speed", &speed)
                                         .AddRequiredValue("Word", &word)
                                         .AddRequiredValue("Quoted", &quoted)
                                         .AddRequiredValue("List", &list)
                                         .AddRequiredValue("Range", &range)
                                         .AddRequiredValue("Fixed", &fixed)
                                         .AddRequiredValue("Position", &position)
                                         .AddRequiredValue("Colour", &colour)
                                         .AddRequiredValue("Extra", &extra);
                                 });
    EXPECT_EQ(outcome.message, "");
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, -12);
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(word, "ui/icon");
    EXPECT_EQ(quoted, "two words");
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "a", "b c", "d"}));
    // The ends were given as [3, 1] and come out in order, 1 to 3. A single number, as for Fixed,
    // makes an interval with both ends at 0.5.
    EXPECT_EQ(range.GetMin(), 1.0f);
    EXPECT_EQ(range.GetMax(), 3.0f);
    EXPECT_EQ(fixed, FloatInterval(0.5f));
    EXPECT_EQ(position, Vector2(1.0f, 2.0f));
    EXPECT_EQ(colour, Rgba(10, 20, 30, 40));
    EXPECT_EQ(extra, Vector3(1.0f, 2.0f, 3.0f));
}

TEST(GameDataParser, OptionalValuesThatDoNotOccurKeepTheCallersDefault)
{
    int count = 42;
    std::string name = "default";
    // A text of nothing but spaces, tabs and line ends is valid and holds no entries.
    EXPECT_EQ(Read("  \n\t\n", [&](GameDataParser& parser) {
                  parser.AddOptionalValue("Count", &count).AddOptionalValue("Name", &name);
              }).message,
              "");
    EXPECT_EQ(count, 42);
    EXPECT_EQ(name, "default");
}

TEST(GameDataParser, ErrorsNameLineFileAndKey)
{
    struct Case
    {
        const char* text;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"Speed 1\nSpeed 2\nCount 3\n",
         "Validation error occured on line number 2 in file 'test.txt' on key 'Speed': \n"
         "Tried to set key 'Speed' more than once, ignoring.",
         "Validation Error"},
        {"Colour 1 2 3\r\nCount 1",
         "Validation error occured on line number 1 in file 'test.txt' on key 'Colour': \n"
         "Unknown key 'Colour' with value '1 2 3'.",
         "Validation Error"},
        {"Colour\nCount 1",
         "Validation error occured on line number 1 in file 'test.txt' on key 'Colour': \n"
         "Unknown key 'Colour' with value ''.",
         "Validation Error"},
        // The int takes the leading digits; what is left is the next entry.
        {"Count 7.5\n",
         "Validation error occured on line number 1 in file 'test.txt' on key '.5': \n"
         "Unknown key '.5' with value ''.",
         "Validation Error"},
        {"Flag maybe\nCount 1",
         "Syntax error occured on line number 2 in file 'test.txt' on key 'Flag': \n"
         "couldn't find expected boolean expression",
         "Syntax Error"},
        // A number that is not one is an error, not a silent end of the read.
        {"Speed fast\nCount 1",
         "Syntax error occured on line number 1 in file 'test.txt' on key 'Speed': \n"
         "Couldn't find expected floating-point expression.",
         "Syntax Error"},
        {"Count x\n",
         "Syntax error occured on line number 1 in file 'test.txt' on key 'Count': \n"
         "Couldn't find expected integer expression.",
         "Syntax Error"},
        {"\"Count\nCount 1",
         "Syntax error occured on line number 2 in file 'test.txt': \nIllegal EOL found inside quoted string.",
         "Syntax Error"},
        // On the line of the value, not the line the read went on to.
        {"Speed 0.5\n\nCount 1",
         "Validation error occured on line number 1 in file 'test.txt' on key 'Speed': \nSpeed must be at least 1",
         "Validation Error"},
    };
    for (const Case& test : cases) {
        int count = 0;
        float speed = 0.0f;
        bool flag = false;
        // All three keys are optional, so a key that a case leaves out adds no error of its own.
        const Outcome outcome = Read(test.text, [&](GameDataParser& parser) {
            parser.AddOptionalValue("Count", &count).AddOptionalValue("Speed", &speed, RejectSlow);
            parser.AddOptionalValue("Flag", &flag);
        });
        EXPECT_EQ(outcome.message, test.message) << test.text;
        EXPECT_EQ(outcome.title, test.title) << test.text;
        // The error must reach the log as well as the caller, with the same text.
        EXPECT_NE(outcome.log.find(test.message), std::string::npos) << test.text;
    }
}

TEST(GameDataParser, ValuesKeepWhatWasReadBeforeAnError)
{
    float speed = 0.0f;
    int count = 0;
    // "speed" and "SPEED" are one key, so the second entry counts as a repeat. It is refused
    // before it is stored, and the 1 stays.
    Read("speed 1\nSPEED 2\n", [&](GameDataParser& parser) { parser.AddOptionalValue("Speed", &speed); });
    EXPECT_EQ(speed, 1.0f);

    // A rejected value stays in the destination; the caller decides.
    Read("Speed 0.25", [&](GameDataParser& parser) { parser.AddOptionalValue("Speed", &speed, RejectSlow); });
    EXPECT_EQ(speed, 0.25f);

    // Starts as true, so that a failed read that wrote false would be noticed.
    bool flag = true;
    // Entries need no line break between them: after the 5, Flag is read as the next key. Count
    // keeps its value although the parse then fails.
    Read("Count 5 Flag maybe", [&](GameDataParser& parser) {
        parser.AddOptionalValue("Count", &count).AddOptionalValue("Flag", &flag);
    });
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(flag);
}

TEST(GameDataParser, HandlersAreCalledPerOccurrenceAndWinOverValues)
{
    std::vector<std::string> balls;
    int shared = 0;
    const Outcome outcome = Read("Ball red\nball green\nBALL \"deep blue\"\nShared 9\n", [&](GameDataParser& parser) {
        // Called three times, once for each Ball. A repeated key is an error for a bound value but
        // not for a handler.
        parser.AddRequiredHandler("Ball", [&](ParseBuffer& buffer) { balls.push_back(buffer.ParseWord()); });
        parser.AddOptionalValue("Shared", &shared);
        // Same key as "Shared" apart from case, so the handler and the value compete and the
        // handler wins; shared stays 0. The handler has to consume the 9 itself, or it would be
        // left over and read as the next key.
        parser.AddOptionalHandler("SHARED", [](ParseBuffer& buffer) { buffer.ParseInt(); });
    });
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(balls, (std::vector<std::string>{"red", "green", "deep blue"}));
    EXPECT_EQ(shared, 0);
}

TEST(GameDataParser, EveryMissingRequiredKeyIsLoggedAndTheFirstRaised)
{
    std::string name;
    int count = 0;
    const Outcome outcome = Read("\n", [&](GameDataParser& parser) {
        parser.AddRequiredValue("Name", &name).AddRequiredValue("Count", &count);
        parser.AddRequiredHandler("Ball", [](ParseBuffer&) {});
        parser.AddOptionalHandler("Optional", [](ParseBuffer&) {});
    });
    // The prefix names no key, because the check runs once the text has ended and not while an
    // entry is being read.
    const char* const prefix = "Requirement check failure error occured on line number 1 in file 'test.txt': \n";
    // Name was bound first, yet 'count' is raised: missing values come in alphabetical order and
    // in lower case. Missing handlers follow them and keep the spelling they were bound with, as
    // 'Ball' does.
    EXPECT_EQ(outcome.message, std::string(prefix) + "Required key 'count' has not been set!");
    EXPECT_EQ(outcome.title, "Validation Error");
    const std::size_t countKey = outcome.log.find("Required key 'count' has not been set!");
    const std::size_t nameKey = outcome.log.find("Required key 'name' has not been set!");
    const std::size_t ball = outcome.log.find("Required key 'Ball' has not been set!");
    // Has to be checked first: npos is the largest value, so a missing Ball would pass the
    // comparison with nameKey below.
    ASSERT_NE(ball, std::string::npos);
    EXPECT_LT(countKey, nameKey);
    EXPECT_LT(nameKey, ball);
    EXPECT_EQ(outcome.log.find("Optional"), std::string::npos);
}

TEST(GameDataParser, ABlockWithoutItsBraceIsWrappedOnce)
{
    // Never taken; it only keeps the logged error out of the test output, and its destructor drops
    // the text.
    LogCapture log;
    ParseBuffer buffer("Name x", "test.txt", ParseBuffer::REPORT_EXCEPTION);
    std::string name;
    try {
        // Calls ParseBlock directly on a text with no opening brace, which Read cannot do since it
        // parses to the end of the text. The temporary parser lives until the end of the
        // statement, so the chained calls are valid.
        GameDataParser(buffer).AddOptionalValue("Name", &name).ParseBlock();
        FAIL();
    } catch (const SyntaxErrorException& error) {
        // The whole message is compared, so a second "Syntax error occured" prefix around the
        // first would fail the test.
        EXPECT_EQ(error.GetMessage(), "Syntax error occured on line number 1 in file 'test.txt': \n"
                                      "Couldn't find expected '{' character.");
    }
    EXPECT_EQ(name, "");
}

TEST(GameDataParser, AnUnclosedBlockEndsAsAnEmptyUnknownKey)
{
    const Outcome outcome = Read("Set {\n Cost 1\n", [](GameDataParser& parser) {
        parser.AddOptionalHandler("Set", [](ParseBuffer& buffer) {
            int cost = 0;
            // Cost is required and present, so the missing brace is the only thing wrong. After
            // "Cost 1" the parser looks for another key, gets an empty one at the end of the text,
            // and reports it as unknown.
            GameDataParser(buffer).AddRequiredValue("Cost", &cost).ParseBlock();
        });
    });
    EXPECT_NE(outcome.message.find("on key '': \nUnknown key '' with value ''."), std::string::npos);
    EXPECT_NE(outcome.message.find("Validation error occured on line number 1 in file 'test.txt' on key 'Set'"),
              std::string::npos);
}

TEST(GameDataParser, ABlockKeyThatEndsTheTextIsASyntaxError)
{
    // Here the text stops right after the key, so there is not even a wrong character to complain
    // about. This gives a message of its own, unlike the missing '{' in the test above.
    const Outcome outcome = Read("\n\nSet", [](GameDataParser& parser) {
        parser.AddOptionalHandler("Set", [](ParseBuffer& buffer) { GameDataParser(buffer).ParseBlock(); });
    });
    EXPECT_EQ(outcome.title, "Syntax Error") << outcome.message;
    EXPECT_NE(outcome.message.find("in file 'test.txt' on key 'Set': \nThe text ends where a block was due."),
              std::string::npos)
        << outcome.message;
}

// The block's reader skips the rest of a block after an error; a word there
// too long to read must not take the place of the error being reported.
TEST(GameDataParser, AnErrorInABlockIsReportedEvenWhereTheBlockCannotBeSkipped)
{
    const Outcome outcome =
        Read("Set {\n Flag maybe { " + std::string(70'000, 'a') + " }\n}\n", [](GameDataParser& parser) {
            // Flag fails on "maybe", and the rest of the block, with its inner braces and 70,000
            // letters, is still unread at that point. Both the Flag error and the Set prefix
            // around it must survive.
            parser.AddOptionalHandler("Set", [](ParseBuffer& buffer) {
                bool flag = false;
                GameDataParser(buffer).AddOptionalValue("Flag", &flag).ParseBlock();
            });
        });
    // Failure output is cut to 500 characters, as the message could hold the long word.
    EXPECT_NE(outcome.message.find("on key 'Flag': \ncouldn't find expected boolean expression"), std::string::npos)
        << outcome.message.substr(0, 500);
    EXPECT_NE(outcome.message.find("in file 'test.txt' on key 'Set'"), std::string::npos)
        << outcome.message.substr(0, 500);
}

TEST(GameDataParser, NestedBlocksAddTheirPrefixAtEveryLevel)
{
    bool flag = false;
    int after = 0;
    int inner = 0;
    const Outcome outcome = Read("Outer\n{\n  Inner\n  {\n    Flag maybe\n  }\n}\nAfter 1\n",
                                 [&](GameDataParser& parser) {
                                     parser.AddOptionalHandler("Outer", [&](ParseBuffer& outer) {
                                         GameDataParser(outer)
                                             .AddOptionalHandler("Inner",
                                                                 [&](ParseBuffer& buffer) {
                                                                     // Counts the calls, to show that the handler is not
                                                                     // run again while the error travels outwards.
                                                                     ++inner;
                                                                     GameDataParser(buffer)
                                                                         .AddOptionalValue("Flag", &flag)
                                                                         .ParseBlock();
                                                                 })
                                             .ParseBlock();
                                     });
                                     parser.AddOptionalValue("After", &after);
                                 });
    // The expected text is built from the inside out. Each key adds a prefix with its name and
    // each block adds one without, so a single bad value two blocks deep ends up with five
    // prefixes.
    const std::string bare = "couldn't find expected boolean expression";
    const std::string flagLevel =
        "Syntax error occured on line number 6 in file 'test.txt' on key 'Flag': \n" + bare;
    const std::string innerBlock = "Syntax error occured on line number 6 in file 'test.txt': \n" + flagLevel;
    const std::string innerKey =
        "Syntax error occured on line number 6 in file 'test.txt' on key 'Inner': \n" + innerBlock;
    const std::string outerBlock = "Syntax error occured on line number 6 in file 'test.txt': \n" + innerKey;
    const std::string outerKey =
        "Syntax error occured on line number 6 in file 'test.txt' on key 'Outer': \n" + outerBlock;
    EXPECT_EQ(outcome.message, outerKey);
    EXPECT_EQ(inner, 1);
    // After follows the broken block and keeps its 0: the parse stops at the error and does not
    // resume behind the block.
    EXPECT_EQ(after, 0);
    for (const std::string& level : {flagLevel, innerBlock, innerKey, outerBlock, outerKey})
        EXPECT_NE(outcome.log.find(level), std::string::npos);
}

TEST(GameDataParser, AValidationErrorPassesThroughBlocksUnchanged)
{
    const Outcome outcome = Read("Set\n{\n  Bad 1\n}\n", [](GameDataParser& parser) {
        parser.AddOptionalHandler("Set", [](ParseBuffer& buffer) { GameDataParser(buffer).ParseBlock(); });
    });
    EXPECT_EQ(outcome.message, "Validation error occured on line number 1 in file 'test.txt' on key 'Set': \n"
                               "Validation error occured on line number 3 in file 'test.txt' on key 'Bad': \n"
                               "Unknown key 'Bad' with value '1'.");
    EXPECT_EQ(outcome.title, "Validation Error");
}

TEST(GameDataParser, ALaterBindingReplacesTheEarlierOne)
{
    int first = 0;
    int second = 0;
    Read("Count 3", [&](GameDataParser& parser) {
        // The two names differ only in case and so are the same key. The later binding takes over
        // completely: the 3 goes to second and first is never written.
        parser.AddOptionalValue("Count", &first).AddOptionalValue("COUNT", &second);
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
}

TEST(GameDataParser, ValidationErrorRaisesItsOwnType)
{
    const GameDataParser::ValidationError error("Weight must be bigger than 0");
    EXPECT_EQ(error.GetTitle(), "Validation Error");
    // The error must be thrown as its own type, so that a handler for ValidationError catches it
    // and not only one for the base exception.
    EXPECT_THROW(error.raise(), GameDataParser::ValidationError);
}

namespace
{
// Mounts a temporary folder as the game data, for parsers that are given a path instead of a ready
// buffer.
class GameDataParserFileTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        // In this style the child process of a death test starts the test program afresh instead
        // of carrying on from a fork, which is more reliable when other threads are running.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Creates the file system, so it has to come before the mount.
        FileSystemTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
    }

    TempFolder m_data;
};
}

TEST_F(GameDataParserFileTest, FileIsReadWithCommentsAndIncludes)
{
    // The text opens with a UTF-8 byte order mark, which must not become part of the first key.
    // The include names just "more.txt" and is found in the folder of the including file, defs.
    m_data.Write("defs/Sounds.txt", "\xEF\xBB\xBF// sounds\nVolume 3 /* loud */\n#include \"more.txt\"\n");
    m_data.Write("defs/more.txt", "Name \"Bell\"\n");
    int volume = 0;
    std::string name;
    GameDataParser parser(QuilPath("GameDataPath", "defs/Sounds.txt"));
    parser.AddRequiredValue("Volume", &volume).AddRequiredValue("Name", &name);
    // Name occurs only in the included file, and that is enough to meet the requirement checked at
    // the end of the parse.
    parser.ParseToEndOfFile();
    EXPECT_EQ(volume, 3);
    EXPECT_EQ(name, "Bell");
    // The buffer's name is the path without its base path, and it is still that of the outer file
    // after the include.
    EXPECT_EQ(parser.GetParseBuffer().GetName(), "defs/Sounds.txt");
}

TEST_F(GameDataParserFileTest, MissingFileIsAnAssertion)
{
    // The parser is built in a child process, which must exit with code 1. The pattern escapes the
    // brackets and the question mark, and "(.|\n)*" lets any text, line breaks included, stand
    // between the failed condition and its message.
    EXPECT_EXIT(GameDataParser(QuilPath("GameDataPath", "defs/None.txt")), testing::ExitedWithCode(1),
                "m_parseBuffer->IsValid\\(\\)(.|\n)*Failed creating parsebuffer of file 'defs/None.txt', does it exist\\?");
}
