/*
 * Checks the string helpers at their edges: keys that ignore case and their ordering, 16-bit
 * strings, formatting with a length limit, byte classification, and the counted form in which
 * strings are saved. The inputs lean on what goes wrong quietly, such as bytes from 0x80, zero
 * bytes inside a string, and counts that promise more than a stream holds. The tests share no
 * state, so each can be read and run alone.
 */
#include "core/BasicCaseInsensitiveString.h"
#include "core/StringUtils.h"
#include "core/UnicodeString.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using CIString = BasicCaseInsensitiveString<char>;

// The first spelling stays as the key, since operator[] inserts once and afterwards just assigns
// the value: "EventName" ends up with 3.
TEST(CaseInsensitiveString, KeysDifferingOnlyInAsciiCaseAreOneKey)
{
    std::map<CIString, int> keys;
    keys["EventName"] = 1;
    keys["EVENTNAME"] = 2;
    keys["eventname"] = 3;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.begin()->first.GetAsString(), "EventName");
    EXPECT_EQ(keys.begin()->second, 3);
    EXPECT_EQ(CIString("abc"), "ABC");
    EXPECT_EQ(CIString("Hello World").find("WORLD"), 6u);
}

TEST(CaseInsensitiveString, OrderingTable)
{
    struct Case
    {
        std::string first;
        std::string second;
        int order; // sign of first compared with second
    };
    const Case cases[] = {
        {"a_", "aZ", 1},      // '_' (95) is above every upper-cased letter
        {"a[", "AZ", 1},      {"a`", "az", 1},
        {"\xE9", "A", -1},    // bytes from 0x80 are negative and order first
        {"\xE9", "\xC9", 1},  // and are never folded
        {"\x80", "\xFF", -1}, {"ab", "abc", -1}, // the shorter prefix first
        {"abc", "ABC", 0},    {"", "", 0},
    };
    for (const Case& c : cases) {
        const int order = CIString(c.first).compare(CIString(c.second));
        // Reduces whatever compare() returns to -1, 0 or 1, as its size is not part of the rule.
        // For "a_" and "aZ", '_' is 95 and 'Z' is 90, so the sign is 1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.first << " vs " << c.second;
        // The map ordering that searches with a plain string agrees.
        const CaseInsensitiveLess less;
        // Both directions are asked, each mixing a plain string with a key; for equal strings both
        // must be false, or a map would take them for two keys.
        EXPECT_EQ(less(c.first, CIString(c.second)), c.order < 0) << c.first << " vs " << c.second;
        EXPECT_EQ(less(CIString(c.second), c.first), c.order > 0) << c.first << " vs " << c.second;
        EXPECT_EQ(less(CIString(c.first), CIString(c.second)), c.order < 0) << c.first << " vs " << c.second;
    }
    EXPECT_NE(CIString("\xE9"), CIString("\xC9"));
}

TEST(CaseInsensitiveString, StricmpFoldsToLowerCaseAndSoOrdersDifferently)
{
    // Folded to lower case, 'Z' becomes 'z' (122) and lies above '_' (95), so the sign is the
    // reverse of the one in the ordering table. A list sorted by one rule must not be searched by
    // the other.
    EXPECT_EQ(stricmp("a_", "aZ"), -1);
    EXPECT_EQ(stricmp(std::string("abc"), std::string("ABC")), 0);
    EXPECT_EQ(stricmp("b", "A"), 1);
    EXPECT_EQ(stricmp("\xE9", "A"), -1);
    EXPECT_EQ(stricmp("ab", "abc"), -1);
}

TEST(CaseInsensitiveString, ConversionsStopAtTheFirstZeroByte)
{
    // The length is given because a literal alone would already end at the zero byte, and the
    // conversion would have nothing to cut.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(CIString(withZero).size(), 2u);
    EXPECT_EQ(CIString(withZero).GetAsString(), "ab");
    const CIString name("SomeName");
    const CIString part = name.substr(4, 3);
    EXPECT_EQ(part.GetAsString(), "Nam");
}

TEST(CaseInsensitiveString, APlainStringFindsTheEntryItsKeyWouldFind)
{
    const std::map<CIString, int, CaseInsensitiveLess> keys{{"EventName", 1}, {"ab", 2}};
    EXPECT_EQ(keys.find(std::string("EVENTNAME"))->second, 1);
    // The searched string is cut at its zero byte just as a key is, so these five bytes find "ab".
    EXPECT_EQ(keys.find(std::string("ab\0cd", 5))->second, 2);
    EXPECT_EQ(keys.find(std::string("Event")), keys.end());
}

TEST(UnicodeString, WidensBySignExtensionAndNarrowsToTheLowByte)
{
    const UnicodeString accented("\xE9");
    ASSERT_EQ(accented.size(), 1u);
    // As a signed char 0xE9 is -23, which widened to 16 bits is 0xFFE9; narrowing keeps the low
    // byte and gives 0xE9 back.
    EXPECT_EQ(accented[0], 0xFFE9);
    EXPECT_EQ(accented.GetStringVersion(), "\xE9");

    const UnicodeString withZero(std::string("a\0b", 3));
    // A std::string brings its own length, so the zero byte counts; the bare literal on the next
    // line ends at it.
    EXPECT_EQ(withZero.size(), 3u);
    EXPECT_EQ(UnicodeString("a\0b").size(), 1u);

    EXPECT_EQ(UnicodeString(3, 0x41).GetStringVersion(), "AAA");

    UnicodeString text("x");
    // A 16-bit unit is appended as it is, while a char is sign-extended first: 0x20AC stays,
    // '\xC9' becomes 0xFFC9.
    text += static_cast<unsigned short>(0x20AC);
    text += '\xC9';
    text += std::string("yz");
    text += UnicodeString("!");
    const UnicodeString expected(std::basic_string<unsigned short>{'x', 0x20AC, 0xFFC9, 'y', 'z', '!'});
    EXPECT_EQ(text, expected);
    EXPECT_EQ((UnicodeString("ab") + UnicodeString("cd")).GetStringVersion(), "abcd");
    EXPECT_EQ(UnicodeString("abcdef").substr(2, 3).GetStringVersion(), "cde");
    EXPECT_EQ(UnicodeSPrintf("%d-%s", 7, "\xE9")[2], 0xFFE9);
}

TEST(Formatting, CutAt2047BytesAndReturnsTheFullLength)
{
    std::string target = "old content";
    const std::string longText(3000, 'x');
    // The result is the length the whole text would have had, so a caller can tell that it was
    // cut: 3000 is returned and 2047 bytes are kept.
    EXPECT_EQ(Sprintf(target, "%s", longText.c_str()), 3000);
    EXPECT_EQ(target, std::string(2047, 'x'));

    EXPECT_EQ(Sprintf(target, "%d apples", 12), 9);
    EXPECT_EQ(target, "12 apples");
    EXPECT_EQ(Sprintf(target, "%s", ""), 0);
    EXPECT_EQ(target, "");

    // The longest text that still fits whole: length and result agree at 2047.
    const std::string exact(2047, 'y');
    EXPECT_EQ(Sprintf(target, "%s", exact.c_str()), 2047);
    EXPECT_EQ(target, exact);
}

TEST(Formatting, DebugPrintfWritesToStandardErrorWithoutALineBreak)
{
    testing::internal::CaptureStderr();
    DebugPrintf("value %d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "value 5");
}

TEST(ByteHelpers, IsSpaceAndLowerCase)
{
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20})
        EXPECT_NE(Text::isspace(c), 0) << c;
    // 256 + ' ' is 288, which would pass as a space if the value were first cut to a byte; 0xA0
    // and 0x85 are spaces in Latin-1 but not here.
    for (int c : {0xA0, -1, 0x85, 0x1C, 256 + ' ', int('a'), 0})
        EXPECT_EQ(Text::isspace(c), 0) << c;
    // The literal is split because "\xC0B" would be read as one hexadecimal escape. The byte 0xC0
    // itself is left alone.
    EXPECT_EQ(LowerCase("\xC0" "B"), "\xC0" "b");
    EXPECT_EQ(LowerCase("MiXeD_[Z]"), "mixed_[z]");
}

TEST(SavedStrings, WriteBinaryIsABigEndianCountThenTheBytes)
{
    std::ostringstream out;
    WriteBinary(out, "abc");
    EXPECT_EQ(out.str(), std::string("\0\0\0\3abc", 7));

    std::ostringstream empty;
    WriteBinary(empty, "");
    EXPECT_EQ(empty.str(), std::string(4, '\0'));

    // 0x0102 is 258 bytes, a count that fills two of the four bytes and so shows their order.
    std::ostringstream big;
    WriteBinary(big, std::string(0x0102, 'q'));
    EXPECT_EQ(big.str().substr(0, 4), std::string("\0\0\x01\x02", 4));
}

TEST(SavedStrings, ReadBinaryRoundTrips)
{
    // Both strings share one stream, so the second comes back right only if the first read took
    // exactly its count and its bytes. The zero byte survives because the count, not a terminator,
    // ends the string.
    std::stringstream stream;
    WriteBinary(stream, "first");
    WriteBinary(stream, std::string("nul\0inside", 10));
    std::string first, second;
    ReadBinary(stream, first);
    ReadBinary(stream, second);
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, std::string("nul\0inside", 10));
    EXPECT_TRUE(stream.good());
}

TEST(SavedStrings, ReadBinaryOfZeroLengthLeavesTheTargetAndConsumesFourBytes)
{
    std::istringstream stream(std::string("\0\0\0\0rest", 8));
    std::string target = "untouched";
    // A count of 0 does not clear the target, so a caller that reuses a string still has its old
    // text afterwards.
    ReadBinary(stream, target);
    EXPECT_EQ(target, "untouched");
    EXPECT_TRUE(stream.good());
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "rest");
}

TEST(SavedStrings, ReadBinaryRefusesBadInputAsAFailureNotAnEmptySuccess)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The first count is 2,147,483,647 with three bytes behind it, the second promises five bytes
    // and has three, and the third has two of the count's own four. In each case the caller learns
    // of it from the stream's state, not from the target.
    const Case cases[] = {
        {"length larger than the stream", std::string("\x7F\xFF\xFF\xFF" "abc", 7)},
        {"short read of the bytes", std::string("\0\0\0\5abc", 7)},
        {"short read of the length", std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        std::istringstream stream(c.bytes);
        std::string target = "untouched";
        ReadBinary(stream, target);
        EXPECT_TRUE(stream.fail()) << c.what;
        EXPECT_EQ(target, "untouched") << c.what;
    }
}

namespace
{
// A stream that cannot seek, so only the bounded reads guard against a huge count.
class UnseekableBuffer : public std::streambuf
{
public:
    explicit UnseekableBuffer(std::string bytes) : m_bytes(std::move(bytes))
    {
        // The read area points into m_bytes, so it must be set from the member and not from the
        // parameter, which is gone after the constructor. Seeking fails because the base class's
        // seek functions are not overridden, and reading past the last byte reports the end.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};
}

TEST(SavedStrings, ReadBinaryFromAnUnseekableStreamFailsOnAShortRead)
{
    UnseekableBuffer buffer(std::string("\x7F\xFF\xFF\xFF" "abc", 7));
    std::istream stream(&buffer);
    std::string target = "untouched";
    ReadBinary(stream, target);
    EXPECT_TRUE(stream.fail());
    EXPECT_EQ(target, "untouched");
}
