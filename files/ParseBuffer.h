#pragma once
#include "core/FloatInterval.h"
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/Vector4.h"

#include <iosfwd>
#include <string>
#include <string_view>

// The token reader of the engine's text data format. It holds a text and a
// read position and offers typed reads at that position; every definition
// file, command string and value text goes through it.
//
// Rules every read follows:
// - Whitespace is the C locale's space class (blank, \t, \n, \v, \f, \r);
//   bytes from 0x80 up are never whitespace.
// - The end of the text, or a NUL byte, ends every read.
// - A word, quoted text or run read to a stop character may be at most
//   MAXIMUM_WORD_LENGTH bytes; a longer one is a syntax error, so that one
//   long line of a damaged file cannot take the heap a level needs.
// - Malformed text goes through SyntaxError, which either raises
//   SyntaxErrorException with the bare message (REPORT_EXCEPTION) or hands a
//   report naming line and buffer to the assertion report (REPORT_FATAL).
//   Either way the reader that hit it does not continue.
class ParseBuffer
{
public:
    static constexpr std::size_t MAXIMUM_WORD_LENGTH = 65536;

    enum ReportingType
    {
        REPORT_FATAL = 0,
        REPORT_EXCEPTION = 1,
    };

    enum WhitespaceHandlingType
    {
        SKIP_WHITESPACE = 0,
        DONT_SKIP_WHITESPACE = 1,
    };

    // Copies the text into a stream the buffer owns.
    ParseBuffer(const std::string& text, const std::string& name, ReportingType reportingType);
    // Reads the caller's stream from its current position, without owning it;
    // the stream must outlive the buffer and is left where the read stopped.
    ParseBuffer(std::istringstream& stream, const std::string& name, ReportingType reportingType);
    // A named buffer without text; not valid until SetBuffer gives it some.
    ParseBuffer(const std::string& name, ReportingType reportingType);
    virtual ~ParseBuffer();

    ParseBuffer(const ParseBuffer&) = delete;
    ParseBuffer& operator=(const ParseBuffer&) = delete;

    const std::string& GetName() const { return m_name; }
    ReportingType GetReportingType() const { return m_reportingType; }

    // False once a read has looked past the end of the text.
    bool IsValid() const;

    // Text management; each leaves the position at the first character.
    void SetBuffer(const std::string& text);
    void InsertBuffer(const ParseBuffer& other, int start, int length);
    void Rewind();
    void StripComments();

    // Queries.
    bool IsAtEndOfFile(WhitespaceHandlingType whitespaceHandling);
    bool IsAtEndOfFile();
    // Linear over a whole read: the count of line feeds is carried forward
    // from the last position asked about.
    int GetLineNum();
    // The line of the read position for messages: like GetLineNum, but at
    // the end of the text the last line instead of -1.
    int GetLineNumForReport();
    // "line N of 'name'", N the line of the last word read (ParseWord,
    // ParseContiguousString): for a report about that word, made after the
    // read has gone on past it.
    std::string DescribeLastWordPlace();
    char AdvanceToNextToken();
    int AdvanceUntil(const std::string& target);
    int GetLengthToToken(const std::string& stopChars);

    // Word reads: never fail, empty at the end of the text (except the quoted
    // form of ParseWord).
    std::string ParseContiguousString();
    std::string ParseWord();
    std::string ParseAlphaNumericUnderscore();
    std::string ParseStringToToken(const std::string& stopChars, WhitespaceHandlingType whitespaceHandling);
    std::string ParseStringToEndOfLine();

    // Quoted and UTF-8 reads.
    std::string ParseQuotedString(bool multiLine);
    UnicodeString ParseQuotedUTF8String(bool multiLine);
    unsigned short ParseUTF8Char();

    // Number and value reads: a missing form is a syntax error.
    int ParseInt();
    double ParseDouble();
    float ParseFloat();
    bool ParseBool();
    Vector2 ParseVector2();
    Vector3 ParseVector3();
    Vector4 ParseVector4();
    Rgba ParseRgbaBytes();
    FloatInterval ParseFloatInterval();

    // Expected tokens and blocks.
    void ParseExpectedToken(char token);
    void ParseExpectedToken(const std::string& word);
    void SkipPastBlock();

    [[noreturn]] void SyntaxError(const std::string& message);
    // A text of a file as a message quotes it: its first 200 bytes, and
    // "..." when it is longer. A report is cut at 2047 bytes, and a word of
    // thousands would push the file and line it names out of it.
    static std::string QuoteForMessage(std::string_view text);
    // The fatal report's text for a syntax error at the read position: line,
    // buffer name, message, the rest of the line from there and the whole
    // line, each quoted by its first 200 bytes. Moves past whitespace only
    // and raises nothing, so a handler of a syntax error can report with it.
    std::string DescribeSyntaxError(const std::string& message);

    // The whole text's length in bytes, wherever the read position is.
    std::size_t GetTextSize() const { return GetText().size(); }

protected:
    std::string_view GetText() const;
    // No text any more: not valid, as if the text had never been set.
    void ClearBuffer();
    // The read position at that byte of the text, as Rewind puts it at the
    // first, also after a read that failed.
    void MoveTo(std::size_t position);

private:
    void InstallOwnedText(const std::string& text);
    long Tell() const;
    void Seek(long position);
    int Peek();
    int Get();
    bool IsEndOfText(int c) const { return c == EOF_CHAR || c == 0; }
    void SkipWhitespace();
    bool ConsumeIfNext(char token);
    void CheckWordLength(std::size_t length);

    int CountLinesTo(std::size_t position);

    static constexpr int EOF_CHAR = -1;

    std::string m_name;
    std::istringstream* m_stream = nullptr;
    ReportingType m_reportingType;
    bool m_isValid = false;
    bool m_ownsStream = false;
    // Line feeds before m_countedTo in the text at m_countedText.
    const char* m_countedText = nullptr;
    std::size_t m_countedTo = 0;
    int m_lineFeedsCounted = 0;
    std::size_t m_lastWordStart = 0;
};
