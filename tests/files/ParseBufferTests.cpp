/*
 * Checks a text reader by building a ParseBuffer over a short literal, calling its reads in turn
 * and comparing what comes back. The reads of one buffer share a single position, so the
 * expectations within a test depend on their order, and a later read often proves where the
 * earlier one stopped. With REPORT_EXCEPTION a syntax error arrives as a SyntaxErrorException
 * whose text can be compared. With REPORT_FATAL it ends the process, so those cases run as death
 * tests that expect exit code 1.
 */
#include "files/ParseBuffer.h"
#include "files/SyntaxErrorException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// Returns a fresh buffer at the start of the text, for cases that need a single read from a
// temporary.
ParseBuffer Buffer(const std::string& text)
{
    return ParseBuffer(text, "test", ParseBuffer::REPORT_EXCEPTION);
}

// Turns the outcome of one read into text, so that success, as "(no error)", and failure are
// compared the same way. The value read is dropped, and an exception of another type passes
// through to the test.
template <class Read>
std::string ErrorOf(const std::string& text, Read read)
{
    ParseBuffer buffer(text, "test", ParseBuffer::REPORT_EXCEPTION);
    try {
        read(buffer);
    } catch (const SyntaxErrorException& error) {
        return error.GetMessage();
    }
    return "(no error)";
}
}

TEST(ParseBuffer, EmptyTextIsAtItsEndEverywhere)
{
    ParseBuffer buffer("", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_TRUE(buffer.IsAtEndOfFile());
    EXPECT_EQ(buffer.AdvanceToNextToken(), '\0');
    EXPECT_EQ(buffer.ParseWord(), "");
    // GetLineNum gives the line of the next token, and -1 when no token is left.
    EXPECT_EQ(buffer.GetLineNum(), -1);
    EXPECT_EQ(ErrorOf("", [](ParseBuffer& b) { b.ParseInt(); }), "Couldn't find expected integer expression.");
}

TEST(ParseBuffer, NulEndsTheText)
{
    // The length 5 is needed: built from the literal alone, the string would end at the NUL and
    // "cd" would never reach the buffer.
    ParseBuffer buffer(std::string("ab\0cd", 5), "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_EQ(buffer.ParseContiguousString(), "ab");
    EXPECT_TRUE(buffer.IsAtEndOfFile());
}

TEST(ParseBuffer, IntegersStopAtTheFirstNonDigit)
{
    ParseBuffer buffer("  42xyz", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_EQ(buffer.ParseInt(), 42);
    // The number ends at 'x' without consuming it, so the next read gets "xyz" whole.
    EXPECT_EQ(buffer.ParseContiguousString(), "xyz");

    ParseBuffer signs("-7 +8", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_EQ(signs.ParseInt(), -7);
    EXPECT_EQ(signs.ParseInt(), 8);

    // The lone sign is consumed before the error.
    ParseBuffer sign("+ 5", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_THROW(sign.ParseInt(), SyntaxErrorException);
    // The buffer stays usable after a caught error: this read skips the space and finds the 5.
    EXPECT_EQ(sign.ParseInt(), 5);
}

TEST(ParseBuffer, DoublesTable)
{
    struct Case
    {
        const char* text;
        double value;
        // What must be left unread after the number.
        const char* rest;
    };
    // The second point in "1.2.3" ends the number, and exponents are not read, so "2e3" gives 2
    // and leaves "e3".
    const Case cases[] = {
        {"-.5", -0.5, ""},   {"3.", 3.0, ""},        {"1.2.3", 1.2, ".3"}, {"2e3", 2.0, "e3"},
        {"+.25x", 0.25, "x"}, {"  17", 17.0, ""},    {"-0.125", -0.125, ""},
    };
    for (const Case& c : cases) {
        ParseBuffer buffer(c.text, "test", ParseBuffer::REPORT_EXCEPTION);
        EXPECT_DOUBLE_EQ(buffer.ParseDouble(), c.value) << c.text;
        // Takes everything that is left, spaces included, to show exactly where ParseDouble
        // stopped.
        EXPECT_EQ(buffer.ParseStringToToken("", ParseBuffer::DONT_SKIP_WHITESPACE), c.rest) << c.text;
    }
    // Digits may be missing on one side of the point, as in "-.5" and "3.", but not on both.
    for (const char* bad : {".", "-", "+", "-.", "x"})
        EXPECT_EQ(ErrorOf(bad, [](ParseBuffer& b) { b.ParseDouble(); }),
                  "Couldn't find expected floating-point expression.")
            << bad;
}

TEST(ParseBuffer, Booleans)
{
    for (const char* text : {"TRUE", "True", "1", "true"})
        EXPECT_TRUE(Buffer(text).ParseBool()) << text;
    for (const char* text : {"FALSE", "0", "false"})
        EXPECT_FALSE(Buffer(text).ParseBool()) << text;
    // The comma in "true," counts as part of the word, so the word no longer matches.
    for (const char* text : {"yes", "true,", ""})
        EXPECT_EQ(ErrorOf(text, [](ParseBuffer& b) { b.ParseBool(); }), "couldn't find expected boolean expression")
            << text;
}

TEST(ParseBuffer, VectorsWithOrWithoutParenthesesAndCommas)
{
    // Parentheses and commas are optional for vectors, but an opening parenthesis must be closed,
    // as the last check here shows.
    for (const char* text : {"(1, 2)", "(1 2)", "1,2", "1 2", "( 1 ,2 )"})
        EXPECT_EQ(Buffer(text).ParseVector2(), Vector2(1, 2)) << text;
    EXPECT_EQ(Buffer("(1, 2, 3)").ParseVector3(), Vector3(1, 2, 3));
    EXPECT_EQ(Buffer("1 2 3 4").ParseVector4(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(ErrorOf("(1 2", [](ParseBuffer& b) { b.ParseVector2(); }), "Couldn't find expected ')' character.");
}

TEST(ParseBuffer, ColoursTable)
{
    struct Case
    {
        const char* text;
        Rgba colour;
    };
    // Alpha is 255 when left out. Each number keeps its low 8 bits: 256 becomes 0, -1 becomes 255
    // and 300 becomes 300 - 256 = 44.
    const Case cases[] = {
        {"(10, 20, 30)", Rgba(10, 20, 30, 255)},
        {"10 20 30 40", Rgba(10, 20, 30, 40)},
        {"(10 20 30 40)", Rgba(10, 20, 30, 40)},
        {"256, -1, 300, 0", Rgba(0, 255, 44, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Buffer(c.text).ParseRgbaBytes(), c.colour) << c.text;
    // Text after the third number is read as an alpha, so a word there is an error and does not
    // fall back to 255.
    EXPECT_EQ(ErrorOf("10 20 30 word", [](ParseBuffer& b) { b.ParseRgbaBytes(); }),
              "Couldn't find expected integer expression.");
}

TEST(ParseBuffer, IntervalsInEitherOrder)
{
    // The ends are put in order, so "[3, 1]" has minimum 1 and maximum 3.
    const FloatInterval range = Buffer("[3, 1]").ParseFloatInterval();
    EXPECT_EQ(range.GetMin(), 1.0f);
    EXPECT_EQ(range.GetMax(), 3.0f);
    // A single number without brackets serves as both ends.
    const FloatInterval fixed = Buffer("7").ParseFloatInterval();
    EXPECT_EQ(fixed.GetMin(), 7.0f);
    EXPECT_EQ(fixed.GetMax(), 7.0f);
    // Unlike in vectors, the comma between the two numbers is required.
    EXPECT_EQ(ErrorOf("[1 3]", [](ParseBuffer& b) { b.ParseFloatInterval(); }),
              "Couldn't find expected ',' character.");
    EXPECT_EQ(ErrorOf("[1, 3", [](ParseBuffer& b) { b.ParseFloatInterval(); }),
              "Couldn't find expected ']' character.");
}

TEST(ParseBuffer, QuotedStrings)
{
    // An escaped quote loses its backslash and does not end the string.
    EXPECT_EQ(Buffer(R"("a \" b")").ParseQuotedString(false), "a \" b");
    // A backslash before another character is kept as it stands, so Windows paths need no
    // doubling.
    EXPECT_EQ(Buffer(R"("C:\dir\file")").ParseQuotedString(false), R"(C:\dir\file)");
    // The argument decides whether a line break may stand inside the quotes; with false, both \n
    // and \r are refused.
    EXPECT_EQ(Buffer("\"a\nb\"").ParseQuotedString(true), "a\nb");
    EXPECT_EQ(ErrorOf("\"a\nb\"", [](ParseBuffer& b) { b.ParseQuotedString(false); }),
              "Illegal EOL found inside quoted string.");
    EXPECT_EQ(ErrorOf("\"a\rb\"", [](ParseBuffer& b) { b.ParseQuotedString(false); }),
              "Illegal EOL found inside quoted string.");
    EXPECT_EQ(ErrorOf("\"abc", [](ParseBuffer& b) { b.ParseQuotedString(true); }),
              "Illegal EOF found inside quoted string.");
    EXPECT_EQ(ErrorOf("abc", [](ParseBuffer& b) { b.ParseQuotedString(false); }),
              "Couldn't find expected token-word \"\"\".");
    ParseBuffer words(R"(  "two words" next)", "test", ParseBuffer::REPORT_EXCEPTION);
    // ParseWord takes a quoted text as one word, without its quotes.
    EXPECT_EQ(words.ParseWord(), "two words");
    EXPECT_EQ(words.ParseWord(), "next");
}

TEST(ParseBuffer, Utf8Decoding)
{
    struct Case
    {
        std::string bytes;
        unsigned short unit;
    };
    // The result has 16 bits, so the four-byte character 0x1F600 is cut to 0xF600. In the last
    // case the second byte is missing and counts as 0x3F: 0xC0 | 0x3F = 0xFF.
    const Case cases[] = {
        {"A", 0x41},
        {"\xC3\xA9", 0x00E9},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xF0\x9F\x98\x80", 0xF600},
        {"\xC3", static_cast<unsigned short>(((0xC3 & 0x1F) << 6) | 0x3F)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Buffer(c.bytes).ParseUTF8Char(), c.unit);

    // A Latin-1 lead byte swallows the two letters after it.
    ParseBuffer latin1("\xE9" "ab!", "test", ParseBuffer::REPORT_EXCEPTION);
    // 0xE9 has the bits of a three-byte lead, and the next two bytes are taken without a check
    // that they are continuation bytes. The literal is split because "\xE9ab" would be read as one
    // long hex escape.
    latin1.ParseUTF8Char();
    EXPECT_EQ(latin1.ParseContiguousString(), "!");

    const UnicodeString text = Buffer("\"caf\xC3\xA9 \\\"x\\\"\"").ParseQuotedUTF8String(false);
    const UnicodeString expected(std::basic_string<unsigned short>{'c', 'a', 'f', 0xE9, ' ', '"', 'x', '"'});
    EXPECT_EQ(text, expected);
}

// A reader that catches syntax errors survives a stray byte, or the end of
// its text where a character was due; any other reader gets the fatal report.
TEST(ParseBufferDeathTest, InvalidUtf8LeadIsASyntaxErrorOrTheFatalReport)
{
    // In this style the test program is started again for each death statement, so the checks
    // above that statement run in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 0xA9 is a continuation byte and 0xFF starts no sequence, so neither can begin a character;
    // the last text has no byte at all.
    for (const char* text : {"\xA9", "\xFF", ""}) {
        try {
            Buffer(text).ParseUTF8Char();
            ADD_FAILURE() << "no syntax error for \"" << text << "\"";
        } catch (const SyntaxErrorException& error) {
            EXPECT_NE(error.GetMessage().find("please make sure buffer 'test' uses UTF-8 encoding"), std::string::npos);
        }
    }
    const auto fatal = [](const char* text) { ParseBuffer(text, "test", ParseBuffer::REPORT_FATAL).ParseUTF8Char(); };
    // The code is reported as an unsigned value: 0xA9 is 169, not a negative number.
    EXPECT_EXIT(fatal("\xA9"), testing::ExitedWithCode(1),
                "Invalid character code #169 encountered; please make sure buffer 'test' uses UTF-8 encoding");
    EXPECT_EXIT(fatal("\xFF"), testing::ExitedWithCode(1), "Invalid character code #255");
}

TEST(ParseBuffer, WordReads)
{
    ParseBuffer buffer(" abc_12-x  rest of line  \nnext", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_EQ(buffer.ParseAlphaNumericUnderscore(), "abc_12");
    // The token that ends this read stays in the buffer, so the next read returns it.
    EXPECT_EQ(buffer.ParseStringToToken("x", ParseBuffer::DONT_SKIP_WHITESPACE), "-");
    EXPECT_EQ(buffer.ParseContiguousString(), "x");
    // Leading spaces are kept and trailing ones dropped. The line break is consumed, which lets
    // the next call start at "next".
    EXPECT_EQ(buffer.ParseStringToEndOfLine(), "  rest of line");
    EXPECT_EQ(buffer.ParseStringToEndOfLine(), "next");
    EXPECT_EQ(buffer.ParseStringToEndOfLine(), "");

    ParseBuffer crlf("a\r\nb", "test", ParseBuffer::REPORT_EXCEPTION);
    // Only \n ends a line, so the \r of a Windows line end stays in the result.
    EXPECT_EQ(crlf.ParseStringToEndOfLine(), "a\r");
}

// One long line of a damaged file is refused where it is read, before it
// takes the heap: every read that gathers a word stops at the bound.
TEST(ParseBuffer, WordsLongerThanTheBoundAreSyntaxErrors)
{
    using Read = std::string (*)(ParseBuffer&);
    // Each case wraps a run of letters in before and after, which do not count towards the bound.
    // The lambdas capture nothing, so they convert to the plain function pointer Read.
    const struct
    {
        const char* name;
        Read read;
        const char* before;
        const char* after;
    } cases[] = {
        {"contiguous", [](ParseBuffer& b) { return b.ParseContiguousString(); }, "", " x"},
        {"word", [](ParseBuffer& b) { return b.ParseWord(); }, "", "\n"},
        {"letters", [](ParseBuffer& b) { return b.ParseAlphaNumericUnderscore(); }, "", ""},
        {"to token", [](ParseBuffer& b) { return b.ParseStringToToken("=", ParseBuffer::SKIP_WHITESPACE); }, "", "="},
        {"quoted", [](ParseBuffer& b) { return b.ParseQuotedString(false); }, "\"", "\""},
        {"quoted UTF-8",
         [](ParseBuffer& b) { return std::to_string(b.ParseQuotedUTF8String(true).size()); }, "\"", "\""},
    };
    const std::size_t bound = ParseBuffer::MAXIMUM_WORD_LENGTH;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string longest = c.before + std::string(bound, 'a') + c.after;
        ParseBuffer fits(longest, "test", ParseBuffer::REPORT_EXCEPTION);
        const std::string read = c.read(fits);
        // The UTF-8 case returns its length as text, because its result is no std::string; the
        // others return the word itself.
        EXPECT_TRUE(read.size() == bound || read == std::to_string(bound)) << read.size();
        // One byte more than the bound must fail. The message spells out 65536, so a change of
        // MAXIMUM_WORD_LENGTH has to be made here too.
        EXPECT_EQ(ErrorOf(c.before + std::string(bound + 1, 'a') + c.after, c.read),
                  "A word or quoted text longer than 65536 bytes, which no data holds.");
    }
}

TEST(ParseBuffer, ExpectedTokens)
{
    ParseBuffer buffer("  { include Foo", "test", ParseBuffer::REPORT_EXCEPTION);
    buffer.ParseExpectedToken('{');
    buffer.ParseExpectedToken(std::string("include"));
    // Upper case in the text matches a lower-case token, but not the reverse, so callers must pass
    // the token in lower case.
    EXPECT_EQ(ErrorOf("INCLUDE", [](ParseBuffer& b) { b.ParseExpectedToken(std::string("include")); }), "(no error)");
    EXPECT_EQ(ErrorOf("include", [](ParseBuffer& b) { b.ParseExpectedToken(std::string("INCLUDE")); }),
              "Couldn't find expected token-word \"INCLUDE\".");
    EXPECT_EQ(ErrorOf("x", [](ParseBuffer& b) { b.ParseExpectedToken('{'); }), "Couldn't find expected '{' character.");
}

TEST(ParseBuffer, SkipPastBlock)
{
    // Nested braces are counted, so the skip ends after the brace that matches the first one.
    ParseBuffer nested("{ a { b } c } d", "test", ParseBuffer::REPORT_EXCEPTION);
    nested.SkipPastBlock();
    EXPECT_EQ(nested.ParseWord(), "d");

    // A block without its closing brace raises no error; the skip runs to the end of the text.
    ParseBuffer unclosed("{ a", "test", ParseBuffer::REPORT_EXCEPTION);
    unclosed.SkipPastBlock();
    EXPECT_TRUE(unclosed.IsAtEndOfFile());

    // Without an opening brace as the next token, no word is skipped.
    ParseBuffer plain("  x", "test", ParseBuffer::REPORT_EXCEPTION);
    plain.SkipPastBlock();
    EXPECT_EQ(plain.ParseWord(), "x");

    // Braces inside quotes do not count; otherwise the one after 'a' would close the block early.
    ParseBuffer quoted("{ \"a } {\" } y", "test", ParseBuffer::REPORT_EXCEPTION);
    quoted.SkipPastBlock();
    EXPECT_EQ(quoted.ParseWord(), "y");
}

TEST(ParseBuffer, StripCommentsKeepsLineBreaks)
{
    ParseBuffer buffer("a // note\nb /* x\ny */ c", "test", ParseBuffer::REPORT_EXCEPTION);
    buffer.StripComments();
    // The line break inside the block comment survives, so 'c' keeps its line number 3, checked
    // below.
    EXPECT_EQ(buffer.ParseStringToToken("", ParseBuffer::DONT_SKIP_WHITESPACE), "a \nb \n c");
    buffer.Rewind();
    buffer.ParseWord();
    buffer.ParseWord();
    EXPECT_EQ(buffer.GetLineNum(), 3);

    ParseBuffer quoted("\"a//b\"\nc", "test", ParseBuffer::REPORT_EXCEPTION);
    quoted.StripComments();
    // Quotes do not protect their content: the // inside them starts a comment that takes the
    // closing quote as well.
    EXPECT_EQ(quoted.ParseStringToToken("", ParseBuffer::DONT_SKIP_WHITESPACE), "\"a\nc");

    // A lone slash is kept, and a comment that is never closed runs to the end of the text.
    ParseBuffer stars("a /** b **/ c / d /* open", "test", ParseBuffer::REPORT_EXCEPTION);
    stars.StripComments();
    EXPECT_EQ(stars.ParseStringToToken("", ParseBuffer::DONT_SKIP_WHITESPACE), "a  c / d ");
}

TEST(ParseBuffer, LineNumbersFollowTheReadForwardBackAndIntoNewText)
{
    ParseBuffer buffer("a\nb\n\nc d\ne\n\n", "test", ParseBuffer::REPORT_EXCEPTION);
    const std::pair<const char*, int> words[] = {{"a", 1}, {"b", 2}, {"c", 4}, {"d", 4}, {"e", 5}};
    // The second pass shows that Rewind also sets the line count back.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [word, line] : words) {
            EXPECT_EQ(buffer.GetLineNum(), line) << word;
            EXPECT_EQ(buffer.ParseWord(), word);
        }
        EXPECT_EQ(buffer.GetLineNum(), -1);
        // Messages name the line that holds the last of the text.
        EXPECT_EQ(buffer.GetLineNumForReport(), 5);
        buffer.Rewind();
    }
    buffer.SetBuffer("x\ny");
    buffer.ParseWord();
    EXPECT_EQ(buffer.GetLineNum(), 2);
    ParseBuffer empty("", "test", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_EQ(empty.GetLineNumForReport(), 1);
}

TEST(ParseBuffer, LineNumbersAndPositions)
{
    ParseBuffer buffer("a\n\n  b", "test", ParseBuffer::REPORT_EXCEPTION);
    buffer.ParseWord();
    EXPECT_EQ(buffer.GetLineNum(), 3);
    EXPECT_EQ(buffer.ParseWord(), "b");

    ParseBuffer search("one two one", "test", ParseBuffer::REPORT_EXCEPTION);
    search.ParseWord();
    // The result is an offset from the start of the text, not from the current position 3.
    EXPECT_EQ(search.AdvanceUntil("one"), 8);
    // A failed search gives -1 and leaves the position at 8, where the next reads rely on it.
    EXPECT_EQ(search.AdvanceUntil("two"), -1);
    // Counts from the current position without moving: "on" stands before the 'e'. A token that is
    // not found gives the length of the rest, 3.
    EXPECT_EQ(search.GetLengthToToken("e"), 2);
    EXPECT_EQ(search.GetLengthToToken("z"), 3);
    EXPECT_EQ(search.ParseWord(), "one");
}

TEST(ParseBuffer, InsertBufferSplicesWholeOtherText)
{
    ParseBuffer buffer("abcdefg", "test", ParseBuffer::REPORT_EXCEPTION);
    ParseBuffer other("XY", "other", ParseBuffer::REPORT_EXCEPTION);
    // Moves the other buffer past its 'X', to show that its whole text is inserted wherever it has
    // been read to.
    other.ParseUTF8Char();
    buffer.ParseWord();
    // Replaces 3 characters from offset 2, "cde", with "XY". Reading then starts again at the
    // first character, although the buffer had been read to its end.
    buffer.InsertBuffer(other, 2, 3);
    EXPECT_TRUE(buffer.IsValid());
    EXPECT_EQ(buffer.ParseWord(), "abXYfg");
}

TEST(ParseBuffer, ValidityFollowsTheStream)
{
    // This constructor takes a name and no text, so the buffer is not valid until SetBuffer
    // supplies some.
    ParseBuffer unnamed("file.txt", ParseBuffer::REPORT_EXCEPTION);
    EXPECT_FALSE(unnamed.IsValid());
    unnamed.SetBuffer("word");
    EXPECT_TRUE(unnamed.IsValid());
    EXPECT_EQ(unnamed.ParseWord(), "word");
    // Reading the last word reaches the end of the text, and that alone makes the buffer invalid.
    EXPECT_FALSE(unnamed.IsValid());
    EXPECT_EQ(unnamed.GetName(), "file.txt");
}

TEST(ParseBuffer, ReadsACallersStreamAndLeavesItWhereTheReadStopped)
{
    std::istringstream stream("skip 1 2) tail");
    std::string first;
    stream >> first;
    {
        ParseBuffer buffer(stream, "SetFromStream()", ParseBuffer::REPORT_EXCEPTION);
        // Reading starts after "skip", where the caller's stream stood. No parenthesis was opened,
        // so the ')' is not consumed and remains for the caller.
        EXPECT_EQ(buffer.ParseVector2(), Vector2(1, 2));
    }
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, ")");
}

TEST(ParseBufferDeathTest, FatalReportNamesLineBufferAndText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fourth read fails at "x", and the report quotes the rest of the text on that line and
    // the whole line. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            ParseBuffer buffer("first\n  second 12 x\nthird", "data.txt", ParseBuffer::REPORT_FATAL);
            buffer.ParseWord();
            buffer.ParseWord();
            buffer.ParseInt();
            buffer.ParseInt();
        },
        testing::ExitedWithCode(1),
        "ASSERTION FAILURE:\nParseBuffer\\([0-9]+\\):  \\(ALL BUILDS\\)\nExpression was: \\( \\)\n\n"
        "   Syntax error on line 2 of buffer \"data.txt\":\n\nERROR: Couldn't find expected integer "
        "expression.\n\nOCCURRED AT: \"x\"\n\nLINE WAS: \"  second 12 x\"");
}
