/*
 * Reads typed tokens out of a text held in a string stream, which is either an owned copy or the
 * caller's. Character reads go through Peek and Get, which hand out byte values or EOF_CHAR and
 * mark the end on the stream; larger forms such as vectors, colours and blocks are put together
 * from the smaller reads. The read position lives in the stream, so reads must be made in the
 * order the text is laid out, and malformed text leaves by SyntaxError. Line numbers are counted
 * on demand from the whole text, with a running count kept between questions.
 */
#include "files/ParseBuffer.h"

#include "core/AssertionFailure.h"
#include "core/StringUtils.h"
#include "files/SyntaxErrorException.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace
{
bool IsDigit(int c)
{
    // Takes an int so that EOF_CHAR can be passed straight from Peek; -1 lies outside the range
    // and ends a digit loop.
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int AsciiLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool EqualsIgnoringCase(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; i < text.size() && word[i]; ++i) {
        if (AsciiLower(static_cast<unsigned char>(text[i])) != AsciiLower(static_cast<unsigned char>(word[i])))
            return false;
    }
    // Both must end together, or "tru" would pass for "true".
    return i == text.size() && !word[i];
}

constexpr std::size_t MAXIMUM_QUOTED_LINE = 200;
const char* const INTEGER_ERROR = "Couldn't find expected integer expression.";
const char* const LONG_WORD_ERROR = "A word or quoted text longer than 65536 bytes, which no data holds.";
const char* const FLOAT_ERROR = "Couldn't find expected floating-point expression.";
}

ParseBuffer::ParseBuffer(const std::string& text, const std::string& name, ReportingType reportingType)
    : m_name(name), m_reportingType(reportingType)
{
    InstallOwnedText(text);
}

ParseBuffer::ParseBuffer(std::istringstream& stream, const std::string& name, ReportingType reportingType)
    : m_name(name), m_stream(&stream), m_reportingType(reportingType), m_isValid(true)
{
}

ParseBuffer::ParseBuffer(const std::string& name, ReportingType reportingType)
    : m_name(name), m_reportingType(reportingType)
{
}

ParseBuffer::~ParseBuffer()
{
    // A caller's stream is left alone; only one made by InstallOwnedText is deleted.
    if (m_ownsStream)
        delete m_stream;
}

bool ParseBuffer::IsValid() const
{
    return m_isValid && m_stream && m_stream->good();
}

void ParseBuffer::InstallOwnedText(const std::string& text)
{
    // Built before the old stream goes, so the buffer keeps its old text if the allocation throws.
    auto* stream = new std::istringstream(text);
    if (m_ownsStream)
        delete m_stream;
    m_stream = stream;
    m_ownsStream = true;
    m_isValid = true;
    // The new text may land at the address of the freed one, where CountLinesTo could not tell
    // them apart by pointer, so the running count is dropped here.
    m_countedText = nullptr;
    m_lastWordStart = 0;
}

void ParseBuffer::ClearBuffer()
{
    if (m_ownsStream)
        delete m_stream;
    m_stream = nullptr;
    m_ownsStream = false;
    m_isValid = false;
    m_countedText = nullptr;
    m_lastWordStart = 0;
}

void ParseBuffer::SetBuffer(const std::string& text)
{
    InstallOwnedText(text);
}

void ParseBuffer::InsertBuffer(const ParseBuffer& other, int start, int length)
{
    const std::string_view text = GetText();
    // The other text replaces length bytes from start: with "abcdef", start 2, length 3 and "XY"
    // the result is "abXYf". A start beyond the end appends, and a negative length replaces
    // nothing.
    const std::size_t head = start < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(start), text.size());
    std::string result(text.substr(0, head));
    result.append(other.GetText());
    std::size_t tail = head + static_cast<std::size_t>(length < 0 ? 0 : length);
    for (; tail < text.size() && text[tail] != '\0'; ++tail)
        result.push_back(text[tail]);
    InstallOwnedText(result);
}

void ParseBuffer::Rewind()
{
    if (!m_stream || GetText().empty())
        return;
    // Peek and Get refuse to read while the end flag is set, so moving the position alone would
    // not make the text readable again.
    m_stream->clear();
    Seek(0);
}

void ParseBuffer::MoveTo(std::size_t position)
{
    if (!m_stream)
        return;
    m_stream->clear();
    // A position beyond the text is brought back to its end, where the next read finds EOF_CHAR.
    Seek(static_cast<long>(std::min(position, GetText().size())));
}

void ParseBuffer::StripComments()
{
    const std::string_view text = GetText();
    const std::size_t size = text.size();
    std::string result;
    result.reserve(size);

    // A NUL ends the text anywhere, inside a comment or not.
    std::size_t i = 0;
    while (i < size && text[i] != '\0') {
        const char c = text[i++];
        if (c != '/') {
            result.push_back(c);
            continue;
        }
        if (i < size && text[i] == '/') {
            // Line ends inside comments are kept so that line numbers still match the file.
            ++i;
            while (i < size && text[i] != '\0') {
                const char dropped = text[i++];
                if (dropped == '\r')
                    result.push_back('\r');
                if (dropped == '\n') {
                    result.push_back('\n');
                    break;
                }
            }
        } else if (i < size && text[i] == '*') {
            ++i;
            while (i < size && text[i] != '\0') {
                if (text[i] == '*' && i + 1 < size && text[i + 1] == '/') {
                    i += 2;
                    break;
                }
                if (text[i] == '\r' || text[i] == '\n')
                    result.push_back(text[i]);
                ++i;
            }
        } else {
            result.push_back('/');
        }
    }
    // Text is a view into the old stream, so the result has to be complete before this call
    // replaces that stream.
    InstallOwnedText(result);
}

std::string_view ParseBuffer::GetText() const
{
    // The whole text, not just the unread part. The view dies with the stream, so it must not be
    // kept across a call that installs or clears text.
    return m_stream ? m_stream->view() : std::string_view();
}

// Position and character access go to the stream's buffer directly, which is
// much cheaper than the stream's sentries; the end-of-text state is recorded
// on the stream as a peek would, so IsValid sees it.
long ParseBuffer::Tell() const
{
    // A byte offset from the start of the text, or -1 when the stream buffer cannot tell. The
    // stream must exist; callers check that first.
    return static_cast<long>(m_stream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
}

void ParseBuffer::Seek(long position)
{
    m_stream->rdbuf()->pubseekpos(position, std::ios::in);
}

int ParseBuffer::Peek()
{
    if (!m_stream || !m_stream->good())
        return EOF_CHAR;
    // Bytes come back as 0 to 255, so 0xFF stays distinct from EOF_CHAR. A NUL comes back as 0,
    // and callers test for it with IsEndOfText.
    const auto c = m_stream->rdbuf()->sgetc();
    if (c == std::istringstream::traits_type::eof()) {
        m_stream->setstate(std::ios::eofbit);
        return EOF_CHAR;
    }
    return c;
}

int ParseBuffer::Get()
{
    if (!m_stream || !m_stream->good())
        return EOF_CHAR;
    const auto c = m_stream->rdbuf()->sbumpc();
    if (c == std::istringstream::traits_type::eof()) {
        // From here on good() is false, so further reads give EOF_CHAR until Rewind or MoveTo
        // clears the state or new text is set.
        m_stream->setstate(std::ios::eofbit);
        return EOF_CHAR;
    }
    return c;
}

void ParseBuffer::SkipWhitespace()
{
    for (int c = Peek(); !IsEndOfText(c) && Text::isspace(c); c = Peek())
        Get();
}

void ParseBuffer::CheckWordLength(std::size_t length)
{
    // Callers ask before they append, passing the present length: the 65536th byte still goes in,
    // at length 65535, and the next one raises the error.
    if (length >= MAXIMUM_WORD_LENGTH)
        SyntaxError(LONG_WORD_ERROR);
}

bool ParseBuffer::ConsumeIfNext(char token)
{
    // Whitespace before the token is consumed even when the answer is false, so a failed test
    // still moves the position to the next token.
    if (AdvanceToNextToken() != token)
        return false;
    Get();
    return true;
}

bool ParseBuffer::IsAtEndOfFile(WhitespaceHandlingType whitespaceHandling)
{
    if (whitespaceHandling == SKIP_WHITESPACE)
        SkipWhitespace();
    // The flag alone is not enough: it is set only by a read that has run off the end, and a NUL
    // never sets it, so the next byte is looked at as well.
    if (!m_stream || m_stream->eof())
        return true;
    return IsEndOfText(Peek());
}

bool ParseBuffer::IsAtEndOfFile()
{
    return IsAtEndOfFile(SKIP_WHITESPACE);
}

int ParseBuffer::GetLineNum()
{
    // The answer is the line of the next token, not of the last one read: after the "a" of
    // "a\n\nb" it is 3.
    SkipWhitespace();
    if (IsEndOfText(Peek()))
        return -1;
    return CountLinesTo(static_cast<std::size_t>(Tell()));
}

int ParseBuffer::GetLineNumForReport()
{
    SkipWhitespace();
    if (!m_stream)
        return 1;
    const std::string_view text = GetText();
    const long tell = Tell();
    std::size_t position = tell < 0 ? text.size() : std::min(static_cast<std::size_t>(tell), text.size());
    // At the end, the line that holds the last of the text.
    if (IsEndOfText(Peek())) {
        while (position > 0 && (text[position - 1] == '\0' || Text::isspace(static_cast<unsigned char>(text[position - 1]))))
            --position;
    }
    return CountLinesTo(position);
}

std::string ParseBuffer::DescribeLastWordPlace()
{
    return "line " + std::to_string(CountLinesTo(m_lastWordStart)) + " of '" + m_name + "'";
}

int ParseBuffer::CountLinesTo(std::size_t position)
{
    const std::string_view text = GetText();
    position = std::min(position, text.size());
    // New text, or a read position moved back (a rewind, or a caller's
    // stream read elsewhere), counts from the start again.
    if (text.data() != m_countedText || position < m_countedTo) {
        m_countedText = text.data();
        m_countedTo = 0;
        m_lineFeedsCounted = 0;
    }
    // Adds only the stretch since the last question: after counting to byte 40, a question about
    // byte 50 looks at ten bytes. This holds only while m_countedTo and m_lineFeedsCounted change
    // together.
    m_lineFeedsCounted += static_cast<int>(
        std::count(text.begin() + static_cast<std::ptrdiff_t>(m_countedTo),
                   text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    m_countedTo = position;
    return m_lineFeedsCounted + 1;
}

char ParseBuffer::AdvanceToNextToken()
{
    SkipWhitespace();
    const int c = Peek();
    // The token is looked at, not consumed. End of text and a NUL byte both give '\0', so callers
    // need just one test.
    return IsEndOfText(c) ? '\0' : static_cast<char>(c);
}

int ParseBuffer::AdvanceUntil(const std::string& target)
{
    if (!m_stream || !m_stream->good())
        return -1;
    // The search starts at the read position, so a target that begins right there is found without
    // moving.
    const std::size_t found = GetText().find(target, static_cast<std::size_t>(Tell()));
    if (found == std::string_view::npos)
        return -1;
    // Stops in front of the target, which the next read will see. When nothing is found the
    // position stays where it was.
    Seek(static_cast<long>(found));
    return static_cast<int>(found);
}

int ParseBuffer::GetLengthToToken(const std::string& stopChars)
{
    if (!m_stream || !m_stream->good())
        return 0;
    const std::string_view text = GetText();
    const std::size_t start = static_cast<std::size_t>(Tell());
    std::size_t end = start;
    // Measures without consuming; if no stop character follows, the length runs to the NUL or the
    // end of the text.
    while (end < text.size() && text[end] != '\0' && stopChars.find(text[end]) == std::string::npos)
        ++end;
    return static_cast<int>(end - start);
}

std::string ParseBuffer::ParseContiguousString()
{
    SkipWhitespace();
    // Taken after the whitespace is skipped, so that DescribeLastWordPlace names the line of the
    // word itself and not that of the blank before it.
    if (m_stream)
        m_lastWordStart = static_cast<std::size_t>(std::max(Tell(), 0L));
    std::string word;
    // Only whitespace or the end closes the word; braces, commas and quotes inside it are ordinary
    // characters, so "a{" is one word.
    for (int c = Peek(); !IsEndOfText(c) && !Text::isspace(c); c = Peek()) {
        CheckWordLength(word.size());
        word.push_back(static_cast<char>(Get()));
    }
    return word;
}

std::string ParseBuffer::ParseWord()
{
    if (AdvanceToNextToken() == '"') {
        // The place of the opening quote, recorded here because ParseQuotedString, which can also
        // be called directly, does not record it.
        if (m_stream)
            m_lastWordStart = static_cast<std::size_t>(std::max(Tell(), 0L));
        return ParseQuotedString(false);
    }
    return ParseContiguousString();
}

std::string ParseBuffer::ParseAlphaNumericUnderscore()
{
    SkipWhitespace();
    std::string word;
    // Any other character ends the read and stays unread. If it comes first the result is empty
    // with nothing consumed, so a loop over names must step past it itself.
    for (int c = Peek(); IsAsciiLetter(c) || IsDigit(c) || c == '_'; c = Peek()) {
        CheckWordLength(word.size());
        word.push_back(static_cast<char>(Get()));
    }
    return word;
}

std::string ParseBuffer::ParseStringToToken(const std::string& stopChars, WhitespaceHandlingType whitespaceHandling)
{
    if (whitespaceHandling == SKIP_WHITESPACE)
        SkipWhitespace();
    std::string text;
    // The stop character is left for the next read, and whitespace is kept as text unless it is
    // among the stop characters.
    for (int c = Peek(); !IsEndOfText(c) && stopChars.find(static_cast<char>(c)) == std::string::npos; c = Peek()) {
        CheckWordLength(text.size());
        text.push_back(static_cast<char>(Get()));
    }
    return text;
}

std::string ParseBuffer::ParseStringToEndOfLine()
{
    std::string line;
    // Get consumes the line feed without adding it, so the next read begins on the following line.
    for (int c = Get(); c != EOF_CHAR && c != '\n'; c = Get())
        line.push_back(static_cast<char>(c));
    // Only blanks at the end go: "  a b  " becomes "  a b".
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string ParseBuffer::ParseQuotedString(bool multiLine)
{
    ParseExpectedToken(std::string("\""));
    std::string text;
    for (;;) {
        const int c = Peek();
        if (IsEndOfText(c))
            SyntaxError("Illegal EOF found inside quoted string.");
        if (!multiLine && (c == '\n' || c == '\r'))
            SyntaxError("Illegal EOL found inside quoted string.");
        Get();
        if (c == '"')
            return text;
        CheckWordLength(text.size());
        // A backslash counts as an escape only right before a quote, which then becomes text
        // instead of closing the string. Before any other character it is kept, so "\n" stays two
        // characters.
        if (c == '\\' && Peek() == '"') {
            Get();
            text.push_back('"');
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
}

UnicodeString ParseBuffer::ParseQuotedUTF8String(bool multiLine)
{
    ParseExpectedToken(std::string("\""));
    UnicodeString text;
    for (;;) {
        const int c = Peek();
        if (IsEndOfText(c))
            SyntaxError("Illegal EOF found inside quoted string.");
        if (!multiLine && (c == '\n' || c == '\r'))
            SyntaxError("Illegal EOL found inside quoted string.");
        // Tested on the raw byte before decoding. An ASCII quote cannot be part of a longer UTF-8
        // sequence, so a quote seen here is the closing one.
        if (c == '"') {
            Get();
            return text;
        }
        CheckWordLength(text.size());
        const unsigned short unit = ParseUTF8Char();
        if (unit == '\\' && Peek() == '"') {
            Get();
            text += static_cast<unsigned short>('"');
        } else {
            text += unit;
        }
    }
}

unsigned short ParseBuffer::ParseUTF8Char()
{
    // A missing byte (end of text) reads as all ones, so it contributes 0x3F.
    const int lead = Get();
    // The end of the text, -1, becomes 0xFF, which the test below rejects like any other bad first
    // byte.
    const unsigned firstChar = static_cast<unsigned>(lead) & 0xFFu;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
    // anything above 0xF4 would lie beyond U+10FFFF.
    const bool isLeadByte = firstChar <= 0xF4 && !( 0x7F < firstChar && firstChar < 0xC2 );
    // A buffer whose reader catches syntax errors gets one here too: one stray
    // byte in a data file (or its end, right after an opening quote) must not
    // end the program.
    if (!isLeadByte && m_reportingType == REPORT_EXCEPTION)
        SyntaxError("Invalid character code #" + std::to_string(firstChar) + " encountered; please make sure buffer '" +
                    m_name + "' uses UTF-8 encoding");
    QUIL_ASSERT(firstChar <= 0xF4 && !( 0x7F < firstChar && firstChar < 0xC2 ), "ParseBuffer",
                "Invalid character code #%d encountered; please make sure buffer '%s' uses UTF-8 encoding",
                static_cast<int>(firstChar), m_name.c_str());

    unsigned value;
    int continuationBytes;
    // The lead byte gives the first payload bits and the length; each further byte adds six bits.
    // For E2 82 AC the value goes 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is
    // U+20AC.
    if (firstChar <= 0x7F) {
        value = firstChar;
        continuationBytes = 0;
    } else if (firstChar <= 0xDF) {
        value = firstChar & 0x1Fu;
        continuationBytes = 1;
    } else if (firstChar <= 0xEF) {
        value = firstChar & 0x0Fu;
        continuationBytes = 2;
    } else {
        value = firstChar & 0x07u;
        continuationBytes = 3;
    }
    for (int i = 0; i < continuationBytes; ++i)
        value = (value << 6) | (static_cast<unsigned>(Get()) & 0x3Fu);
    return static_cast<unsigned short>(value & 0xFFFFu);
}

int ParseBuffer::ParseInt()
{
    SkipWhitespace();
    std::string digits;
    const int sign = Peek();
    // The sign must touch its digits: after it no whitespace is skipped, so "- 5" is a syntax
    // error.
    if (sign == '-' || sign == '+')
        digits.push_back(static_cast<char>(Get()));
    bool hasDigit = false;
    // Stops at the first character that is no digit and leaves it: "12,7" gives 12 with the comma
    // still to be read, which the vector and colour reads count on.
    for (int c = Peek(); IsDigit(c); c = Peek()) {
        digits.push_back(static_cast<char>(Get()));
        hasDigit = true;
    }
    if (!hasDigit)
        SyntaxError(INTEGER_ERROR);
    // As atoi: out-of-range values wrap as the C library's conversion does.
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

double ParseBuffer::ParseDouble()
{
    SkipWhitespace();
    std::string number;
    bool negative = false;
    const int sign = Peek();
    if (sign == '-' || sign == '+') {
        // Kept apart from the digits, since from_chars accepts no leading plus; the minus is
        // applied to the finished value.
        negative = Get() == '-';
    }
    bool hasDigit = false;
    for (int c = Peek(); IsDigit(c); c = Peek()) {
        number.push_back(static_cast<char>(Get()));
        hasDigit = true;
    }
    // Digits may stand on either side of the point, so "5." and ".5" both pass and a lone "." does
    // not. No exponent is read: "1e5" gives 1 and leaves "e5".
    if (Peek() == '.') {
        number.push_back(static_cast<char>(Get()));
        for (int c = Peek(); IsDigit(c); c = Peek()) {
            number.push_back(static_cast<char>(Get()));
            hasDigit = true;
        }
    }
    // SyntaxError does not return, so below this line the number holds at least one digit and
    // front() has something to look at.
    if (!hasDigit)
        SyntaxError(FLOAT_ERROR);
    // from_chars, unlike atof, does not depend on the global locale's decimal point.
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // On this error from_chars leaves value at 0.0, so strtod supplies the result: infinity for a
    // number too large, zero or close to it for one too small.
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}

float ParseBuffer::ParseFloat()
{
    return static_cast<float>(ParseDouble());
}

bool ParseBuffer::ParseBool()
{
    // The whole word up to whitespace has to match, in any case: "TRUE" passes, but "true," does
    // not.
    const std::string word = ParseContiguousString();
    if (EqualsIgnoringCase(word, "true") || word == "1")
        return true;
    if (EqualsIgnoringCase(word, "false") || word == "0")
        return false;
    SyntaxError("couldn't find expected boolean expression");
}

Vector2 ParseBuffer::ParseVector2()
{
    // Parentheses and commas are optional, so "(1, 2)", "1,2" and "1 2" give the same vector; but
    // an opening parenthesis makes the closing one compulsory.
    const bool parenthesised = ConsumeIfNext('(');
    Vector2 vector;
    vector.x = ParseFloat();
    ConsumeIfNext(',');
    vector.y = ParseFloat();
    if (parenthesised)
        ParseExpectedToken(')');
    return vector;
}

Vector3 ParseBuffer::ParseVector3()
{
    const bool parenthesised = ConsumeIfNext('(');
    Vector3 vector;
    vector.x = ParseFloat();
    ConsumeIfNext(',');
    vector.y = ParseFloat();
    // A missing comma is no error, because ConsumeIfNext then only skips whitespace and ParseFloat
    // goes on from there.
    ConsumeIfNext(',');
    vector.z = ParseFloat();
    if (parenthesised)
        ParseExpectedToken(')');
    return vector;
}

Vector4 ParseBuffer::ParseVector4()
{
    const bool parenthesised = ConsumeIfNext('(');
    Vector4 vector;
    vector.x = ParseFloat();
    ConsumeIfNext(',');
    vector.y = ParseFloat();
    ConsumeIfNext(',');
    vector.z = ParseFloat();
    ConsumeIfNext(',');
    // There is no default for w: with only three numbers this read raises the syntax error.
    vector.w = ParseFloat();
    if (parenthesised)
        ParseExpectedToken(')');
    return vector;
}

Rgba ParseBuffer::ParseRgbaBytes()
{
    // Each channel keeps the low eight bits of its integer: no clamping.
    const auto channel = [this] { return static_cast<uint8_t>(static_cast<unsigned>(ParseInt()) & 0xFFu); };
    const bool parenthesised = ConsumeIfNext('(');
    Rgba colour;
    // So 300 is stored as 44 and -1 as 255.
    colour.r = channel();
    ConsumeIfNext(',');
    colour.g = channel();
    ConsumeIfNext(',');
    colour.b = channel();
    // Alpha may be left out only inside parentheses, where the closing one shows that the colour
    // is over: "(10, 20, 30)" gets alpha 255. Without them a fourth integer is required.
    if (parenthesised && ConsumeIfNext(')')) {
        colour.a = 255;
        return colour;
    }
    ConsumeIfNext(',');
    colour.a = channel();
    if (parenthesised)
        ParseExpectedToken(')');
    return colour;
}

FloatInterval ParseBuffer::ParseFloatInterval()
{
    FloatInterval interval;
    // The bracket selects the form: "[1, 2]" sets two bounds, a bare "1.5" one fixed value. Unlike
    // in vectors, the comma is compulsory here.
    if (ConsumeIfNext('[')) {
        const float first = ParseFloat();
        ParseExpectedToken(',');
        const float second = ParseFloat();
        ParseExpectedToken(']');
        interval.SetMinMax(first, second);
    } else {
        interval.SetFixedValue(ParseFloat());
    }
    return interval;
}

void ParseBuffer::ParseExpectedToken(char token)
{
    SkipWhitespace();
    // Peek gives 0 to 255, while a plain char may be negative from 0x80 up; without the cast such
    // a token would not match.
    if (Peek() == static_cast<unsigned char>(token)) {
        Get();
        return;
    }
    SyntaxError(std::string("Couldn't find expected '") + token + "' character.");
}

void ParseBuffer::ParseExpectedToken(const std::string& word)
{
    SkipWhitespace();
    for (char expected : word) {
        const int c = Peek();
        const int wanted = static_cast<unsigned char>(expected);
        // Case is ignored one way only: a lower-case letter in word accepts either case in the
        // text, an upper-case one just itself. Characters matched before a mismatch stay consumed,
        // and what follows the word is not checked, so "end" also matches the start of "ending".
        if (c == EOF_CHAR || (c != wanted && AsciiLower(c) != wanted))
            SyntaxError("Couldn't find expected token-word \"" + word + "\".");
        Get();
    }
}

void ParseBuffer::SkipPastBlock()
{
    // Without an opening brace this is no error; only whitespace has been passed.
    if (AdvanceToNextToken() != '{')
        return;
    // Braces count only where a word begins; see the data format's rules.
    int depth = 1;
    while (!IsAtEndOfFile(SKIP_WHITESPACE) && depth > 0) {
        // Reads the token already looked at, on the first round the opening brace. In "{ a { b }
        // }" the depth goes 1, 2, 1, 0, each change made when the brace comes next and before it
        // is read.
        ParseWord();
        const char next = AdvanceToNextToken();
        if (next == '{')
            ++depth;
        else if (next == '}')
            --depth;
    }
    // The loop ends with the closing brace still unread. If the text ended first there is nothing
    // to consume, and the unclosed block raises no error.
    ConsumeIfNext('}');
}

std::string ParseBuffer::QuoteForMessage(std::string_view text)
{
    // Exactly 200 bytes are quoted unchanged; 201 become the first 200 and "...".
    if (text.size() <= MAXIMUM_QUOTED_LINE)
        return std::string(text);
    return std::string(text.substr(0, MAXIMUM_QUOTED_LINE)) + "...";
}

void ParseBuffer::SyntaxError(const std::string& message)
{
    if (m_reportingType == REPORT_EXCEPTION)
        throw SyntaxErrorException(message);
    const std::string report = DescribeSyntaxError(message);
    // Passed as an argument and not as the format, so a percent sign in the quoted data is printed
    // as it stands.
    QUIL_FAIL("ParseBuffer", "%s", report.c_str());
}

std::string ParseBuffer::DescribeSyntaxError(const std::string& message)
{
    // At the end of the text the report names the last line rather than -1.
    const int line = GetLineNumForReport();
    const std::string_view text = GetText();
    // A line of megabytes is quoted by its start: the report itself must
    // fit the heap that the line may already have filled.
    const auto restOfLine = [&text](std::size_t from) {
        // Callers may pass a start beyond the text, which then quotes as empty.
        from = std::min(from, text.size());
        std::size_t to = from;
        while (to < text.size() && to - from < MAXIMUM_QUOTED_LINE && text[to] != '\n' && text[to] != '\0')
            ++to;
        const bool isCut = to < text.size() && text[to] != '\n' && text[to] != '\0';
        return std::string(text.substr(from, to - from)) + (isCut ? "..." : "");
    };
    const long position = m_stream ? Tell() : -1;
    const std::string occurredAt = restOfLine(position < 0 ? text.size() : static_cast<std::size_t>(position));
    std::size_t lineStart = 0;
    // Passes one line feed fewer than the line number. If the search runs out, lineStart becomes
    // one more than the text's size, which ends the loop and is clamped in restOfLine.
    for (int i = 1; i < line && lineStart < text.size(); ++i)
        lineStart = std::min(text.find('\n', lineStart), text.size()) + 1;
    const std::string lineWas = restOfLine(lineStart);
    return "Syntax error on line " + std::to_string(line) + " of buffer \"" + m_name + "\":\n\nERROR: " + message +
           "\n\nOCCURRED AT: \"" + occurredAt + "\"\n\nLINE WAS: \"" + lineWas + "\"";
}
