#pragma once
// One loaded bitmap font: its glyphs by 16-bit character code, measuring,
// and the line-breaking rules that word-wrapped printing follows.
//
// A font named N in the language L is read from "locale/fonts/N_Common.fontdef"
// and then "locale/fonts/N_L.fontdef" under "GameDataPath"; a glyph of the
// second file replaces the first's, and a missing file is skipped. Page p of
// a file F is the texture "locale/fonts/F" + ('0' + p), always loaded.
//
// A character the font lacks draws nothing and takes no room.
#include "core/BasicCaseInsensitiveString.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "graphics/FontBitmapChar.h"

#include <cstdint>
#include <map>
#include <string>

class FontDescriptor;
class ParseFile;

class FontBitmap
{
public:
    // Reads the definition files; a malformed one raises SyntaxErrorException
    // with the file and line in its message. One too big for the memory the
    // game has is named with its file and line and raises std::bad_alloc.
    explicit FontBitmap(const FontDescriptor& descriptor);
    ~FontBitmap();
    FontBitmap(const FontBitmap&) = delete;
    FontBitmap& operator=(const FontBitmap&) = delete;

    const BasicCaseInsensitiveString<>& GetName() const { return m_name; }
    uint32_t GetFlags() const { return m_flags; }

    const FontBitmapChar& GetChar(unsigned short code) const;

    // One line's size: line feeds are not treated specially.
    Vector2 CalcStringRenderSize(const UnicodeString& text, float size) const;
    // size x the number of lines of the text wrapped to the width; the two
    // characters backslash and n count as a line feed.
    float CalcStringWordWrappedHeight(const UnicodeString& text, float width, float size) const;
    // The end (exclusive) of the line that starts at start: before its last
    // space, else after its last "/", else between characters.
    int GetLastCharForLine(int start, float width, const UnicodeString& text, float size) const;
    // The start of the line after the one ending at lineEnd, or 0 for none.
    static int GetNextLineStartCharPos(int lineEnd, const UnicodeString& text);
    // Every digit the font has advances by the widest digit's advance, the
    // extra room split evenly before and after the glyph.
    void MakeNumeralsFixedWidth();

    // Every backslash-n pair of the text becomes a line feed.
    static UnicodeString ReplaceEscapedLineBreaks(const UnicodeString& text);

    static const FontBitmapChar s_nullFontChar;

private:
    // The common file of a font is reported when it is missing; the file of
    // a language need not be there.
    void LoadFontFile(const std::string& baseName, bool isRequired);
    void ParseFontFile(ParseFile& file, const std::string& baseName);
    void ParseFontChar(ParseFile& file, const std::string& baseName);

    BasicCaseInsensitiveString<> m_name;
    uint32_t m_flags = 0;
    std::map<unsigned short, FontBitmapChar> m_chars;
    // The glyphs of the first 256 codes, which nearly all text uses, found
    // without a search (null where the font lacks one): every string is
    // measured and drawn glyph by glyph every frame. They point into
    // m_chars, whose elements stay where they are.
    const FontBitmapChar* m_latin[256] = {};
};
