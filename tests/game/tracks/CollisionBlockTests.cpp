/*
 * Gives short texts to ParseCollisionBlock and checks the discs it returns, the errors it logs and
 * where it stops in the buffer. Unknown volumes and unknown keys cost only a log entry and parsing
 * goes on, whereas broken syntax throws a SyntaxErrorException. The last test calls the same
 * parser as a handler of GameDataParser, which lengthens the exception's message.
 */
#include "files/GameDataParser.h"
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"
#include "game/tracks/GameObjectCollideable.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;

namespace
{
using Disc = GameObjectCollideable::Disc;

struct ReadResult
{
    std::vector<Disc> discs;
    std::vector<LogEntry> log;
    std::string rest;  // what the block left in the buffer
};

// The recorder is made before the parse so that it catches the errors logged during it. ParseWord
// runs last, as the word it returns shows how far the block was consumed. A syntax error escapes
// as an exception, so this serves only blocks that parse to their end.
ReadResult ReadBlock(const std::string& text)
{
    LogRecorder log;
    ParseBuffer buffer(text, "scenery.txt", ParseBuffer::REPORT_EXCEPTION);
    ReadResult result;
    result.discs = ParseCollisionBlock(buffer);
    result.log = log.Take();
    result.rest = buffer.ParseWord();
    return result;
}

// Log entries are compared whole, so wording, spelling and line number must match the logged text
// exactly.
std::string UnknownVolume(unsigned line, const std::string& word)
{
    return "Error line " + std::to_string(line) + ", reading in collision data for collideable, unkown bounding volume " +
           word + ". In file 'scenery.txt'.";
}

std::string UnknownKey(unsigned line, const std::string& key)
{
    return "Error line " + std::to_string(line) + ", reading in collision data for collideable, unkown disc key " +
           key + ". In file 'scenery.txt'.";
}
}

TEST(CollisionBlock, DiscLinesBecomeDiscsInFileOrder)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<Disc> discs;
        std::vector<LogEntry> log;
    };
    const Case cases[] = {
        {"two lines, keys in either order", "{\n  disc offset=1 2 radius=3\n  disc radius=4 offset=(5, 6)\n}",
         {{{1, 2}, 3}, {{5, 6}, 4}}, {}},
        {"any case", "{\n DISC Radius=2 OFFSET=-1,-2\n}", {{{-1, -2}, 2}}, {}},
        {"radius alone", "{\n disc radius=2.5\n}", {{{0, 0}, 2.5f}}, {}},
        {"offset alone", "{\n disc offset=3 4\n}", {{{3, 4}, 0}}, {}},
        {"a later setting wins", "{\n disc radius=1 radius=7\n}", {{{0, 0}, 7}}, {}},
        {"a word alone takes the next line", "{\n disc\n radius=5 offset=1 1\n disc radius=2\n}",
         {{{1, 1}, 5}, {{0, 0}, 2}}, {}},
        {"a bare word before the brace", "{\n disc\n}", {{{0, 0}, 0}}, {}},
        {"one line", "{ disc radius=3 }", {{{0, 0}, 3}}, {}},
        {"empty", "{\n}", {}, {}},
        {"other volumes are skipped with their line", "{\n box radius=5 offset=1 1\n disc radius=1\n circle\n}",
         {{{0, 0}, 1}}, {Red(UnknownVolume(2, "box")), Red(UnknownVolume(4, "circle"))}},
        {"a blank before the = makes an unknown key", "{\n disc radius=3 offset =(1,2)\n}", {{{0, 0}, 3}},
         {Red(UnknownKey(2, "offset "))}},
        {"an unknown key still yields its disc", "{\n disc colour=red radius=1\n}", {{{0, 0}, 1}},
         {Red(UnknownKey(2, "colour"))}},
    };
    for (const Case& test : cases) {
        // The appended word is what ParseWord must find next. A block that stopped before its
        // closing brace, or read past it, would leave something else.
        const ReadResult result = ReadBlock(std::string(test.text) + "\nNext");
        // Fatal on a mismatch, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(result.discs.size(), test.discs.size()) << test.what;
        for (size_t i = 0; i < test.discs.size(); ++i) {
            EXPECT_EQ(result.discs[i].offset, test.discs[i].offset) << test.what << " #" << i;
            EXPECT_EQ(result.discs[i].radius, test.discs[i].radius) << test.what << " #" << i;
        }
        EXPECT_EQ(result.log, test.log) << test.what;
        EXPECT_EQ(result.rest, "Next") << test.what;
    }
}

TEST(CollisionBlock, MalformedBlocksRaiseTheSyntaxError)
{
    // The last two texts end before the closing brace, one after a finished disc line and one
    // straight after the volume word.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"disc radius=1\n}", "Couldn't find expected '{' character."},
        {"{\n disc radius 3\n}", "Couldn't find expected '=' character."},
        {"{\n disc radius=big\n}", "Couldn't find expected floating-point expression."},
        {"{\n disc radius=1\n", "Couldn't find expected '}' character."},
        {"{\n disc", "Couldn't find expected '}' character."},
    };
    for (const auto& test : cases) {
        ParseBuffer buffer(test.text, "scenery.txt", ParseBuffer::REPORT_EXCEPTION);
        try {
            ParseCollisionBlock(buffer);
            ADD_FAILURE() << "no error for " << test.text;
        } catch (const SyntaxErrorException& error) {
            EXPECT_EQ(error.GetMessage(), test.message) << test.text;
        }
    }
}

// The readers of placed scenery and treasures read the block under the key
// "Collision"; the keyed reader puts file, line and key before the error.
TEST(CollisionBlock, ErrorsUnderTheCollisionKeyNameFileAndLine)
{
    LogRecorder log;
    ParseBuffer buffer("Name Rock\nCollision\n{\n  disc radius=oops\n}\n", "scenery/Rock.txt",
                       ParseBuffer::REPORT_EXCEPTION);
    std::vector<Disc> discs;
    std::string name;
    GameDataParser parser(buffer);
    parser.AddOptionalValue("Name", &name).AddOptionalHandler("Collision", [&discs](ParseBuffer& block) {
        discs = ParseCollisionBlock(block);
    });
    try {
        parser.ParseToEndOfFile();
        ADD_FAILURE() << "no error";
    } catch (const SyntaxErrorException& error) {
        EXPECT_EQ(error.GetMessage(), "Syntax error occured on line number 4 in file 'scenery/Rock.txt' on key "
                                      "'Collision': \nCouldn't find expected floating-point expression.");
    }
    // The handler assigns only after ParseCollisionBlock returns, so the throw leaves the list
    // untouched.
    EXPECT_TRUE(discs.empty());
}
