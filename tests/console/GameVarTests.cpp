#include "console/GameVarBool.h"
#include "console/GameVarStreamableType.h"
#include "console/GameVarString.h"
#include "console/GameVarStringList.h"
#include "files/SyntaxErrorException.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

using namespace ConsoleTestSupport;

namespace
{
TEST(GameVarBool, OnlyExactWordsOrZeroAndOneSetIt)
{
    struct Case
    {
        bool start;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {false, "true", true}, {true, "false", false}, {false, "True", false}, {false, "TRUE", false},
        {false, "1", true},    {true, "0", false},     {false, "2", false},   {false, "yes", false},
        {false, " true", false}, {true, "", true},
    };
    for (const Case& c : cases) {
        GameVarBool variable("TestBool", c.start);
        LogRecorder log;
        variable.SetFromString(c.text);
        EXPECT_EQ(variable.Get(), c.expected) << "'" << c.text << "'";
        // Text that sets nothing is refused with a red line, once however
        // often it comes (the command line is applied three times). The
        // command system never gives an empty text: it shows the value.
        const bool isRefused = *c.text && std::string(c.text) != "true" && std::string(c.text) != "false" &&
                               std::string(c.text) != "1" && std::string(c.text) != "0";
        variable.SetFromString(c.text);
        const std::vector<LogEntry> refusal{
            Red("ERROR: Game variable 'TestBool' refused '" + std::string(c.text) + "': it takes true, false, 1 or 0.\n")};
        EXPECT_EQ(log.Take(), isRefused ? refusal : std::vector<LogEntry>{}) << "'" << c.text << "'";
    }
}

TEST(GameVarStreamable, ReadsTheLeadingNumberAndKeepsTheValueOnGarbage)
{
    GameVarInt number("TestInt", 5);
    number.SetFromString("12abc");
    EXPECT_EQ(number.Get(), 12);
    number.SetFromString("abc");
    EXPECT_EQ(number.Get(), 12);
}

TEST(GameVarStreamable, TextThatDoesNotFitTheTypeIsRefusedWithOneRedLine)
{
    GameVarUnsigned width("TestWidth", 640);
    GameVarInt count("TestCount", 3);
    GameVarFloat scale("TestScale", 1.5f);
    GameVarDouble rate("TestRate", 2.5);
    const struct
    {
        GameVar& variable;
        const char* text;
        const char* takes;
    } cases[] = {
        {width, "-5", "a whole number from 0 to 4294967295"},
        {width, "4294967296", "a whole number from 0 to 4294967295"},
        {width, "abc", "a whole number from 0 to 4294967295"},
        {count, "2147483648", "a whole number from -2147483648 to 2147483647"},
        {count, "99999999999999999999", "a whole number from -2147483648 to 2147483647"},
        {scale, "nan", "a number no larger than 3.40282e+38"},
        {scale, "1e39", "a number no larger than 3.40282e+38"},
        {rate, "1e999", "a number no larger than 1.79769e+308"},
        {rate, "inf", "a number no larger than 1.79769e+308"},
    };
    for (const auto& c : cases) {
        LogRecorder log;
        c.variable.SetFromString(c.text);
        EXPECT_EQ(log.Take(), std::vector<LogEntry>{Red("ERROR: Game variable '" + c.variable.GetName().GetAsString() +
                                                        "' refused '" + c.text + "': it takes " + c.takes + ".\n")})
            << c.text;
    }
    EXPECT_EQ(width.Get(), 640u);
    EXPECT_EQ(count.Get(), 3);
    EXPECT_EQ(scale.Get(), 1.5f);
    EXPECT_EQ(rate.Get(), 2.5);
    // The limits themselves fit.
    width.SetFromString("4294967295");
    count.SetFromString("-2147483648");
    EXPECT_EQ(width.Get(), 4294967295u);
    EXPECT_EQ(count.Get(), -2147483647 - 1);
}

TEST(GameVarStreamable, ReportsValueDefaultAndDescription)
{
    GameVarFloat speed("Speed", 0.5f);
    speed.SetFromString("0.25");
    EXPECT_EQ(speed.GetReport(), "Speed 0.25 Default 0.5 (No description)");

    GameVarFloat big("Big", 1000000.0f);
    EXPECT_EQ(big.ToString(), "1e+06");

    GameVarVector2 offset("Offset", Vector2(1, 1));
    EXPECT_EQ(offset.DefaultToString(), "( 1, 1 )");
    offset.SetFromString("(400, 300)");
    EXPECT_EQ(offset.ToString(), "( 400, 300 )");

    GameVarRgba colour("Colour", Rgba(246, 186, 82, 240));
    EXPECT_EQ(colour.ToString(), "( 246, 186, 82, 240 )");
    colour.SetFromString(colour.ToString());
    EXPECT_EQ(colour.Get(), Rgba(246, 186, 82, 240));
}

TEST(GameVarStreamable, RefusedValueLeavesTheVariableAlone)
{
    GameVarFloat scale("Scale", 1.0f);
    scale.SetValidator([](const float& value) {
        if (value < 0)
            throw GameVar::ValidationException("must not be negative", "Validation");
    });
    scale.SetFromString("-2");
    EXPECT_EQ(scale.Get(), 1.0f);
    scale.SetFromString("fast");  // unreadable: the validator never sees a made-up value
    EXPECT_EQ(scale.Get(), 1.0f);
    scale.SetFromString("4");
    EXPECT_EQ(scale.Get(), 4.0f);
}

TEST(GameVarStreamable, SyntaxErrorIsLoggedAndPassedOn)
{
    GameVarVector2 offset("Offset", Vector2(1, 1));
    try {
        offset.SetFromString("(1, x)");
        FAIL() << "no exception";
    } catch (const SyntaxErrorException& e) {
        EXPECT_EQ(e.GetMessage().rfind("Syntax error setting gamevar 'Offset':\n", 0), 0u) << e.GetMessage();
    }
    EXPECT_EQ(offset.Get(), Vector2(1, 1));
}

TEST(GameVarString, TakesTheFirstWordWithoutQuotes)
{
    GameVarString text("Text", "old");
    text.SetFromString("\"two words\" more");
    EXPECT_EQ(text.Get(), "two words");
    EXPECT_EQ(text.ToString(), "\"two words\"");
    EXPECT_EQ(text.GetReport(), "Text \"two words\" (No description)");
}

TEST(GameVarStringList, EverySetAddsWords)
{
    GameVarStringList list("List");
    list.SetFromString("a b");
    list.SetFromString("a b ");
    EXPECT_EQ(list.Get(), (std::vector<std::string>{"a", "b", "a", "b"}));
    GameVarStringList empty("Empty");
    empty.SetFromString("\"\"");
    EXPECT_EQ(empty.ToString(), "\"\"");
}

TEST(GameVarStringList, AnUnclosedQuoteAddsNothingAndIsPassedOn)
{
    GameVarStringList list("List");
    list.SetFromString("a");
    EXPECT_THROW(list.SetFromString("b \"c"), SyntaxErrorException);
    EXPECT_EQ(list.Get(), std::vector<std::string>{"a"});
}

TEST(GameVarString, ARefusedTextIsLoggedAndKeptOut)
{
    GameVarString text("Text", "old");
    text.SetValidator([](const std::string& value) {
        if (value.empty())
            throw GameVar::ValidationException("must not be empty", "Validation");
    });
    LogRecorder log;
    text.SetFromString("\"\"");
    EXPECT_EQ(text.Get(), "old");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Red("Tried to set string game var 'Text' using input '\"\"', failed "
                                                    "with error: \nmust not be empty")});
    EXPECT_THROW(text.SetFromString("\"open"), SyntaxErrorException);
    EXPECT_EQ(text.Get(), "old");
}
}
