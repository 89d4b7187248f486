/*
 * Reads a font's glyph definitions into a map by character code, then measures and breaks text
 * with them. The constructor reads the common file, then the locale's, and evens out the digits
 * last, when all the glyphs are in. Glyph measures are kept relative to the glyph's height, so a
 * text's width is the font size times the sum of its advances. Wrapping takes two calls per line:
 * GetLastCharForLine finds where the line ends, and GetNextLineStartCharPos where the next one
 * begins.
 */
#include "graphics/FontBitmap.h"

#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "files/LocalizedStringTable.h"
#include "files/ParseFile.h"
#include "files/QuilPath.h"
#include "files/SyntaxErrorException.h"
#include "graphics/FontDescriptor.h"
#include "graphics/Texture.h"
#include "graphics/TextureConfiguration.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>

// Returned for codes the font lacks, so that GetChar can give a reference without a null case.
const FontBitmapChar FontBitmap::s_nullFontChar;

namespace
{
constexpr unsigned short FONT_LINE_FEED = '\n';
constexpr unsigned short FONT_SPACE = ' ';
constexpr unsigned short FONT_SLASH = '/';
constexpr unsigned short FONT_BYTE_ORDER_MARK = 0xFEFF;

// A glyph block as written in the file, in page pixels.
struct FontCharDefinition
{
    int page = -1;
    Vector2 position;
    Vector2 size;
    Vector2 acWidths;
};

QuilPath FontFilePath(const std::string& name)
{
    return QuilPath("GameDataPath", "locale/fonts/" + name);
}
}

FontBitmap::FontBitmap(const FontDescriptor& descriptor) : m_name(descriptor.m_name), m_flags(descriptor.m_flags)
{
    const std::string name(m_name.c_str());
    LoadFontFile(name + "_Common", true);
    LoadFontFile(name + "_" + LocalizedStringTable::GetLocaleName(), false);
    if (m_flags & FontDescriptor::FLAG_FIXED_WIDTH_NUMERALS)
        MakeNumeralsFixedWidth();
}

FontBitmap::~FontBitmap() = default;

void FontBitmap::LoadFontFile(const std::string& baseName, bool isRequired)
{
    const QuilPath path = FontFilePath(baseName + ".fontdef");
    ParseFile file(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    // A mod's file that the memory refused costs the font as memory running
    // out while its glyphs are read does.
    if (file.IsModFileLeftOut()) {
        theLog->Printf(Rgba::RED,
                       "ERROR: The font definition '%s' could not be read: %s; the default font writes in place of "
                       "the font '%s'.\n",
                       theFileSystem->GetNameForMessages(path).c_str(), file.GetReadFailure().c_str(), m_name.c_str());
        throw std::bad_alloc();
    }
    if (!file.IsValid()) {
        if (isRequired)
            theLog->Printf(Rgba::RED, "ERROR: The font definition '%s' is missing or could not be read; the font "
                                      "'%s' has no characters.\n",
                           theFileSystem->GetNameForMessages(path).c_str(), m_name.c_str());
        return;
    }
    try {
        ParseFontFile(file, baseName);
    } catch (SyntaxErrorException& error) {
        // The reader's message is bare; the data author needs to know where.
        error.SetMessage("Syntax error occured on line number " + std::to_string(file.GetLineNumForReport()) + " in file '" +
                         file.GetName() + "': \n" + error.GetMessage());
        throw;
    } catch (const std::bad_alloc&) {
        // A buffer on the stack needs nothing from the heap, which has just refused a request.
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED,
                       "ERROR: The font definition '%s' is too big for the game: %s (at its line %d); the default "
                       "font writes in place of the font '%s'.\n",
                       theFileSystem->GetNameForMessages(path).c_str(), why, file.GetLineNumForReport(),
                       m_name.c_str());
        throw;
    }
}

void FontBitmap::ParseFontFile(ParseFile& file, const std::string& baseName)
{
    // The file may open with a byte order mark, EF BB BF in UTF-8. Its first byte gives it away
    // and ParseUTF8Char consumes it; the cast makes the comparison hold where char is signed.
    if (file.AdvanceToNextToken() == static_cast<char>(0xEF) && file.ParseUTF8Char() != FONT_BYTE_ORDER_MARK)
        file.SyntaxError("Couldn't find expected token-word \"Font\".");
    file.ParseExpectedToken(std::string("font"));
    file.ParseExpectedToken('{');
    for (char next = file.AdvanceToNextToken(); next != '}'; next = file.AdvanceToNextToken()) {
        // The end of the file shows as '\0'; catching it here lets the message name the missing
        // brace.
        if (next == '\0')
            file.SyntaxError("Couldn't find expected '}' character.");
        file.ParseExpectedToken(std::string("fontchar"));
        ParseFontChar(file, baseName);
    }
    file.ParseExpectedToken('}');
}

void FontBitmap::ParseFontChar(ParseFile& file, const std::string& baseName)
{
    // The character stands as it is written, so a space or a quote can be given.
    file.ParseExpectedToken('"');
    const unsigned short code = file.ParseUTF8Char();
    file.ParseExpectedToken(std::string("\""));
    file.ParseExpectedToken('{');
    FontCharDefinition definition;
    // Properties may come in any order or be left out; one given twice keeps its last value.
    while (file.AdvanceToNextToken() != '}') {
        const std::string property = file.ParseWord();
        if (stricmp(property, "FontPage") == 0)
            definition.page = file.ParseInt();
        else if (stricmp(property, "Position") == 0)
            definition.position = file.ParseVector2();
        else if (stricmp(property, "Size") == 0)
            definition.size = file.ParseVector2();
        else if (stricmp(property, "ACWidths") == 0)
            definition.acWidths = file.ParseVector2();
        else
            file.SyntaxError("Couldn't find expected token-word \"Valid FontChar property name\".");
    }
    file.ParseExpectedToken('}');

    TextureConfiguration configuration;
    configuration.SetUseMipmaps(true);
    // Unsigned: a page number near the int's top wraps instead of overflowing.
    const char pageCharacter = static_cast<char>(static_cast<unsigned>('0') + static_cast<unsigned>(definition.page));
    Texture* page =
        theTextureManager->GetTextureForName(FontFilePath(baseName + pageCharacter), &configuration, true);
    FontBitmapChar glyph;
    if (page) {
        page->SetToAlwaysLoad();
        const Vector2 pageSize = page->GetSize();
        glyph.m_texture = page;
        // A page without a readable image has no size: its glyphs keep no
        // texture coordinates rather than infinite ones.
        if (pageSize.x > 0.0f && pageSize.y > 0.0f) {
            // Pixels become fractions of the page: position 64 on a page 256 wide gives 0.25.
            glyph.m_uvTopLeft = Vector2(definition.position.x / pageSize.x, definition.position.y / pageSize.y);
            glyph.m_uvSize = Vector2(definition.size.x / pageSize.x, definition.size.y / pageSize.y);
        }
    }
    // A glyph without height has no metrics to speak of; it takes no room.
    if (definition.size.y > 0.0f) {
        // A glyph 16 wide and 32 high with ACWidths (2, 4) gets the size (0.5, 1) and the widths
        // (0.0625, 0.125), to be multiplied by the font size when used.
        glyph.m_size = Vector2(definition.size.x / definition.size.y, 1.0f);
        glyph.m_acWidths = Vector2(definition.acWidths.x / definition.size.y, definition.acWidths.y / definition.size.y);
    }
    // A glyph defined again is overwritten in its existing element, so a pointer already in
    // m_latin shows the new one.
    FontBitmapChar& kept = m_chars[code];
    kept = glyph;
    if (code < std::size(m_latin))
        m_latin[code] = &kept;
}

const FontBitmapChar& FontBitmap::GetChar(unsigned short code) const
{
    // Codes below 256 are answered from the table alone; a glyph put only into m_chars would not
    // be found.
    if (code < std::size(m_latin))
        return m_latin[code] ? *m_latin[code] : s_nullFontChar;
    const auto found = m_chars.find(code);
    return found != m_chars.end() ? found->second : s_nullFontChar;
}

Vector2 FontBitmap::CalcStringRenderSize(const UnicodeString& text, float size) const
{
    float width = 0.0f;
    for (unsigned short code : text)
        width += size * GetChar(code).GetAdvance();
    return Vector2(width, size);
}

UnicodeString FontBitmap::ReplaceEscapedLineBreaks(const UnicodeString& text)
{
    UnicodeString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += FONT_LINE_FEED;
            // Steps over the n as well; a backslash followed by anything else, or by nothing, is
            // copied as it stands.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

float FontBitmap::CalcStringWordWrappedHeight(const UnicodeString& text, float width, float size) const
{
    if (text.empty())
        return 0.0f;
    // Both line functions must get this converted text, since the positions they exchange are
    // indices into it.
    const UnicodeString lines = ReplaceEscapedLineBreaks(text);
    float height = size;
    int start = 0;
    for (;;) {
        const int end = GetLastCharForLine(start, width, lines, size);
        const int next = GetNextLineStartCharPos(end, lines);
        // Zero can mean the end because each later line starts beyond the one before it. Three
        // lines at size 20 give 60.
        if (next == 0)
            return height;
        height += size;
        start = next;
    }
}

int FontBitmap::GetLastCharForLine(int start, float width, const UnicodeString& text, float size) const
{
    const int length = static_cast<int>(text.size());
    int i = start;
    // Zero means no break found yet, so a space at the very start of the text does not count as
    // one.
    int lineBreak = 0;
    float lineWidth = 0.0f;
    bool stoppedAtLineFeed = false;
    // The width is tested before a character is added, so the scan may end one character too far.
    // With a width of 25 and advances of 10 it stops at i = 3 and a width of 30, the third
    // character not fitting.
    while (lineWidth < width && i < length) {
        const unsigned short code = text[i];
        if (code == FONT_SPACE)
            lineBreak = i;
        if (code == FONT_LINE_FEED) {
            lineBreak = i;
            stoppedAtLineFeed = true;
            break;
        }
        lineWidth += size * GetChar(code).GetAdvance();
        ++i;
    }
    // The rest of the text fits, so it is the last line, even if it has spaces to break at.
    if (i >= length && lineWidth <= width)
        return length;
    // The space or line feed itself stays outside the line; GetNextLineStartCharPos steps over it.
    if (lineBreak > 0)
        return lineBreak;
    // A word wider than the line, such as a file's path, breaks after its
    // last "/" that fits (the character that ended the scan does not fit).
    for (int slash = i - 2; slash > start; --slash)
        if (text[slash] == FONT_SLASH)
            return slash + 1;
    // With no room at all the scan takes nothing; a line still takes one
    // character, or wrapping would never get past it.
    if (i == start && !stoppedAtLineFeed && start < length)
        return start + 1;
    // Leaves the character that ended the scan to the next line, unless it is this line's only
    // one: in the example above the line ends at 2.
    return i <= start + 1 ? i : i - 1;
}

int FontBitmap::GetNextLineStartCharPos(int lineEnd, const UnicodeString& text)
{
    const int length = static_cast<int>(text.size());
    int position = lineEnd;
    // Only one line feed is taken, so two in a row leave an empty line between them, while a
    // single one at the end of the text adds no line.
    if (position < length && text[position] == FONT_LINE_FEED)
        ++position;
    while (position < length && text[position] == FONT_SPACE)
        ++position;
    return position < length ? position : 0;
}

void FontBitmap::MakeNumeralsFixedWidth()
{
    // Digits the font lacks are passed over in both loops, so a font without any is left
    // unchanged.
    float widest = 0.0f;
    for (unsigned short digit = '0'; digit <= '9'; ++digit) {
        const auto found = m_chars.find(digit);
        if (found != m_chars.end())
            widest = std::max(widest, found->second.GetAdvance());
    }
    for (unsigned short digit = '0'; digit <= '9'; ++digit) {
        const auto found = m_chars.find(digit);
        if (found == m_chars.end())
            continue;
        // With a widest advance of 0.7, a digit of 0.5 gets 0.1 on each side. The change is made
        // in m_chars, so m_latin, which points there, sees it too.
        const float extra = (widest - found->second.GetAdvance()) * 0.5f;
        found->second.m_acWidths.x += extra;
        found->second.m_acWidths.y += extra;
    }
}
