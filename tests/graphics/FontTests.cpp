/*
 * Checks how font definition files become glyph metrics and how those metrics measure and wrap
 * text. A test writes or names a definition, asks theFontSystem for the font, which loads it on
 * the first request, and compares characters, sizes and wrapped lines. Later tests cover the font
 * system itself: lookup by name, one load shared among threads, the engine and default fonts, and
 * the reports for bad or missing definitions. The engine font's definition has to be in place
 * before Startup.
 */
#include "FontTestSupport.h"

#include "core/QuilException.h"
#include "files/SyntaxErrorException.h"
#include "graphics/FontBitmap.h"
#include "graphics/FontSystem.h"
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

using namespace FontTestSupport;
using TextureTestSupport::Data;

namespace
{
using FontBitmapTest = FontTest;

// The lines a wrapped text breaks into, as the printer walks them.
std::vector<std::string> WrappedLines(const FontBitmap& font, const std::string& text, float width, float size)
{
    // Typed backslash-n pairs become real breaks first, because the positions passed between the
    // two FontBitmap calls index this converted text and not the original.
    const UnicodeString lines = FontBitmap::ReplaceEscapedLineBreaks(UnicodeString(text));
    std::vector<std::string> result;
    int start = 0;
    // The body runs before the test, so an empty text still gives one empty line. A next start of
    // 0 can mark the end because no later line begins at position 0.
    do {
        const int end = font.GetLastCharForLine(start, width, lines, size);
        result.push_back(lines.substr(start, end - start).GetStringVersion());
        // Steps over the space or line break that ended the line: for "ab cdef" at width 4 the
        // first line ends at 2, the next starts at 3, and after the end at 7 the result is 0.
        start = FontBitmap::GetNextLineStartCharPos(end, lines);
    } while (start != 0);
    return result;
}

TEST_F(FontBitmapTest, GlyphMetricsAreRelativeToTheGlyphHeightAndPagesAlwaysLoad)
{
    const FontBitmap& font = Font("Unit");
    const FontBitmapChar& b = font.GetChar('b');
    ASSERT_NE(b.m_texture, nullptr);
    EXPECT_EQ(theTextureManager->GetNameForTexture(b.m_texture), Data("locale/fonts/Unit_Common0"));
    EXPECT_TRUE(b.m_texture->IsAlwaysLoad());
    EXPECT_EQ(b.m_texture, font.GetChar('a').m_texture);
    EXPECT_EQ(b.m_uvTopLeft, Vector2(0.1f, 0.0f));
    EXPECT_EQ(b.m_uvSize, Vector2(0.05f, 0.5f));
    // A width of 0.5 is half the glyph's height. With 0.1 of space on each side 'b' advances 0.7,
    // which makes 7 units at text size 10.
    EXPECT_EQ(b.m_size, Vector2(0.5f, 1.0f));
    EXPECT_EQ(b.m_acWidths, Vector2(0.1f, 0.1f));
    // A property given twice keeps its last value; a missing one its default.
    EXPECT_EQ(font.GetChar(' ').m_size, Vector2(0.3f, 1.0f));
    EXPECT_EQ(font.GetChar(' ').m_acWidths, Vector2(0.0f, 0.0f));
    EXPECT_EQ(font.GetChar('\\').m_size.x, 1.0f);
    EXPECT_EQ(font.GetChar('"').m_size.x, 1.0f);
    EXPECT_EQ(font.GetChar(0xE000).m_acWidths, Vector2(-0.2f, 0.0f));
    // Without "FontPage" the page is -1, whose name ends in the character before '0'.
    EXPECT_EQ(theTextureManager->GetNameForTexture(font.GetChar('x').m_texture), Data("locale/fonts/Unit_Common/"));
}

TEST_F(FontBitmapTest, TheLanguageFileOverridesAndExtendsTheCommonFile)
{
    const FontBitmap& font = Font("Unit");
    EXPECT_EQ(font.GetChar('c').m_size, Vector2(1.0f, 1.0f));
    EXPECT_EQ(font.GetChar('c').m_uvTopLeft, Vector2(0.2f, 0.5f));
    EXPECT_EQ(theTextureManager->GetNameForTexture(font.GetChar('d').m_texture), Data("locale/fonts/Unit_English0"));
}

TEST_F(FontBitmapTest, MissingCharactersAndFontsMeasureNothing)
{
    const FontBitmap& font = Font("Unit");
    // Compared by address: a lookup that finds nothing returns a reference to one shared null
    // character, whose texture is null.
    EXPECT_EQ(&font.GetChar('z'), &FontBitmap::s_nullFontChar);
    EXPECT_EQ(FontBitmap::s_nullFontChar.m_texture, nullptr);
    EXPECT_FLOAT_EQ(font.CalcStringRenderSize(UnicodeString("ab"), 10.0f).x, 14.0f);
    EXPECT_FLOAT_EQ(font.CalcStringRenderSize(UnicodeString("azzb\n"), 10.0f).x, 14.0f);
    EXPECT_EQ(font.CalcStringRenderSize(UnicodeString("ab"), 10.0f).y, 10.0f);

    const FontBitmap& none = Font("NoSuchFont");
    // A font without characters still measures one line high, as the height comes from the text
    // size and not from the glyphs.
    EXPECT_EQ(none.CalcStringRenderSize(UnicodeString("abc"), 10.0f), Vector2(0.0f, 10.0f));
}

TEST_F(FontBitmapTest, AByteOrderMarkIsSkipped)
{
    EXPECT_EQ(Font("Bom").GetChar('a').m_size, Vector2(1.0f, 1.0f));
}

TEST_F(FontBitmapTest, AMalformedFileRaisesASyntaxErrorNamingFileAndLine)
{
    try {
        Font("Broken");
        FAIL() << "no exception";
    } catch (const SyntaxErrorException& error) {
        EXPECT_NE(error.GetMessage().find("line number 3"), std::string::npos) << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("locale/fonts/Broken_Common.fontdef"), std::string::npos)
            << error.GetMessage();
        EXPECT_NE(error.GetMessage().find("\"Valid FontChar property name\""), std::string::npos)
            << error.GetMessage();
    }
    m_data.Write("locale/fonts/Unclosed_Common.fontdef", "Font { FontChar \"a\" { FontPage 0 }\n");
    EXPECT_THROW(Font("Unclosed"), SyntaxErrorException);
    m_data.Write("locale/fonts/NoFont_Common.fontdef", "Typeface { }\n");
    EXPECT_THROW(Font("NoFont"), SyntaxErrorException);
}

// The expected lines count each character as one unit wide, except 'z', which has no width. A line
// breaks before the character that brings it to the full width unless the text ends there: "abc"
// fits in 3, but "abcdefgh" gives "ab" first. A space in the line is preferred, then a place after
// a slash, then the point between two characters. A leading space or slash isn't used as a break,
// and a line takes at least one character.
TEST_F(FontBitmapTest, WordWrapBreaksAtTheLastSpaceThenAfterASlashOrBetweenCharacters)
{
    const FontBitmap& font = Font("Wrap");
    struct Case
    {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At width 6 the second slash of "ab/cd/efgh" would bring the line to its full width, so the
    // break falls after the first; at 7 both fit. In the last row the first space is a line and
    // the second is skipped as a separator.
    const Case cases[] = {
        {"ab cdef", 4.0f, {"ab", "cdef"}},
        {"abcdefgh", 3.0f, {"ab", "cd", "ef", "gh"}},
        {"abc", 3.0f, {"abc"}},
        {"abc", 0.5f, {"a", "b", "c"}},
        {"a  b", 10.0f, {"a  b"}},
        {" ab cd", 3.0f, {" a", "b", "cd"}},
        {"ab\ncd", 10.0f, {"ab", "cd"}},
        {"ab\\ncd", 10.0f, {"ab", "cd"}},
        {"a\n\nb", 10.0f, {"a", "", "b"}},
        {"azzzzzzb", 2.0f, {"azzzzzzb"}},
        // A word wider than the line, a path, breaks after a "/" that fits;
        // the spaces of a line that has them still come first.
        {"ab/cd/efgh", 7.0f, {"ab/cd/", "efgh"}},
        {"ab/cd/efgh", 6.0f, {"ab/", "cd/", "efgh"}},
        {"a b/cdef/gh", 6.0f, {"a", "b/", "cdef/", "gh"}},
        {"ab/c de", 6.0f, {"ab/c", "de"}},
        {"/abcdef", 3.0f, {"/a", "bc", "def"}},
        // No room at all: one character a line, and the wrapping ends.
        {"abc", 0.0f, {"a", "b", "c"}},
        {"  abc", -1.0f, {" ", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrappedLines(font, c.text, c.width, 1.0f), c.lines) << c.text << " in " << c.width;
        EXPECT_EQ(font.CalcStringWordWrappedHeight(UnicodeString(c.text), c.width, 1.0f),
                  static_cast<float>(c.lines.size()))
            << c.text << " in " << c.width;
    }
}

TEST_F(FontBitmapTest, WrappedHeightCountsLines)
{
    const FontBitmap& font = Font("Wrap");
    // The width of 100 is enough for each text, so the counts come from the line breaks alone. A
    // trailing break adds no line, a leading one does, and an empty text has no height.
    const std::pair<const char*, float> cases[] = {
        {"", 0.0f}, {"abc\n", 10.0f}, {"\nabc", 20.0f}, {"a\n\nb", 30.0f}, {"a\\nb", 20.0f},
    };
    for (const auto& [text, height] : cases)
        EXPECT_EQ(font.CalcStringWordWrappedHeight(UnicodeString(text), 100.0f, 10.0f), height) << text;
}

TEST_F(FontBitmapTest, FixedWidthNumeralsShareTheWidestAdvance)
{
    // The flag is part of what identifies a font, so one name with and without it gives two
    // objects.
    const FontBitmap& font = *theFontSystem->GetFont(FontDescriptor("Unit", FontDescriptor::FLAG_FIXED_WIDTH_NUMERALS));
    EXPECT_NE(&font, &Font("Unit"));
    // 7 advances 0.1 + 0.8 + 0.1; 1 only 0.4, so it gains 0.3 on each side.
    EXPECT_FLOAT_EQ(font.CalcStringRenderSize(UnicodeString("1"), 10.0f).x, 10.0f);
    EXPECT_FLOAT_EQ(font.GetChar('1').m_acWidths.x, 0.3f);
    EXPECT_FLOAT_EQ(font.GetChar('1').m_acWidths.y, 0.3f);
    EXPECT_EQ(font.GetChar('7').m_acWidths, Vector2(0.1f, 0.1f));
    EXPECT_EQ(&font.GetChar('5'), &FontBitmap::s_nullFontChar);
}

using FontSystemTest = FontTest;

TEST_F(FontSystemTest, FontsLoadOnceByNameWithoutRegardToCase)
{
    FontBitmap* font = theFontSystem->GetFont(FontDescriptor("Unit", 0));
    EXPECT_EQ(theFontSystem->GetFont(FontDescriptor("UNIT", 0)), font);
    EXPECT_EQ(font->GetName(), "Unit");
    try {
        // LoadFont, unlike GetFont, insists that the font is new. It ignores case as well, while
        // the message quotes the caller's spelling.
        theFontSystem->LoadFont(FontDescriptor("unit", 0));
        FAIL() << "no exception";
    } catch (const QuilException& error) {
        EXPECT_EQ(error.GetMessage(), "FontSystem::LoadFont() was called on an already-loaded font (\"unit\")!");
        EXPECT_EQ(error.GetTitle(), "Internal Engine Error - Font System");
    }
}

// Counts the font definition files it opens.
class DefinitionCountingTree : public HostFolderTree
{
public:
    using HostFolderTree::HostFolderTree;

    PlatformQuilFile* OpenFile(const QuilPath& fullPath, const BasicPath<>& path,
                               std::ios_base::openmode mode) override
    {
        // Counts after the open has succeeded, so a probe for a definition that doesn't exist
        // leaves the counter alone.
        PlatformQuilFile* file = HostFolderTree::OpenFile(fullPath, path, mode);
        if (file && fullPath.GetTextForm().ends_with(".fontdef"))
            ++m_definitionsOpened;
        return file;
    }

    std::atomic<int> m_definitionsOpened = 0;
};

TEST_F(FontSystemTest, ThreadsAskingForOneNewFontAtOnceShareOneLoad)
{
    FileTestSupport::TempFolder crowdFolder;
    crowdFolder.Write("locale/fonts/Crowd_Common.fontdef", ReadBytes(QUIL_TEST_DATA_DIR "/fonts/Unit_Common.fontdef"));
    auto* counting = new DefinitionCountingTree("GameDataPath", crowdFolder.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", counting);
    WriteTexture("locale/fonts/Crowd_Common0", 100, 20);

    constexpr int THREADS = 8;
    // Holds the threads back until all eight have arrived, so that their requests overlap as
    // closely as possible.
    std::latch start(THREADS);
    std::atomic<int> failures = 0;
    FontBitmap* fonts[THREADS] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception leaving a thread function would end the process through std::terminate,
            // so failures are counted and checked after the joins.
            try {
                fonts[i] = theFontSystem->GetFont(FontDescriptor("Crowd", 0));
            } catch (const QuilException&) {
                ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures, 0);
    ASSERT_NE(fonts[0], nullptr);
    for (FontBitmap* font : fonts)
        EXPECT_EQ(font, fonts[0]);
    // Equal pointers could also come from threads that loaded copies and dropped them; the count
    // shows that the definition was read once.
    EXPECT_EQ(counting->m_definitionsOpened, 1);
    EXPECT_FLOAT_EQ(fonts[0]->CalcStringRenderSize(UnicodeString("ab"), 10.0f).x, 14.0f);
}

TEST_F(FontSystemTest, TheDefaultFontIsTheEngineFontUntilOneIsSet)
{
    AddEngineFont();
    theFontSystem.Startup();
    FontBitmap* engine = theFontSystem->GetEngineFont();
    EXPECT_EQ(engine, theFontSystem->GetFont(FontDescriptor(FontSystem::ENGINE_FONT_NAME, 0)));
    EXPECT_EQ(theFontSystem->GetDefaultFont(), engine);
    FontBitmap* unit = theFontSystem->GetFont(FontDescriptor("Unit", 0));
    theFontSystem->SetDefaultFont(unit);
    EXPECT_EQ(theFontSystem->GetDefaultFont(), unit);
    // A null font stands for the default font, here Unit, hence the same 14 as when Unit is
    // measured directly.
    EXPECT_FLOAT_EQ(theFontSystem->CalcStringRenderSize(UnicodeString("ab"), nullptr, 10.0f).x, 14.0f);
    EXPECT_EQ(theFontSystem->CalcStringWordWrappedHeight(UnicodeString("ab"), 1.0f, nullptr, 10.0f), 20.0f);
    EXPECT_GT(theFontSystem->CalcStringRenderSize(UnicodeString("ab"), engine, 10.0f).x, 0.0f);
}

// The characters of the texts of a string table file (UTF-8 between the
// double quotes of each "#KEY" line).
std::vector<unsigned short> TextCharacters(const std::string& table)
{
    std::vector<unsigned short> codes;
    size_t line = 0;
    while (line < table.size()) {
        // A last line without a line break makes find return npos, which the minimum turns into
        // the end of the table.
        const size_t end = std::min(table.find('\n', line), table.size());
        const size_t open = table.find('"', line);
        if (table[line] == '#' && open < end) {
            // Searching backwards finds the last quote of the line, so quotes inside the text
            // count as characters. With a single quote close equals open and the loop doesn't run.
            const size_t close = table.rfind('"', end);
            for (size_t i = open + 1; i < close;) {
                const auto byte = static_cast<unsigned char>(table[i]);
                const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
                // Keeps the payload bits of the lead byte; each following byte adds six. The bytes
                // C3 A9 give 0x03, then 0x03 << 6 | 0x29 = 0xE9.
                unsigned code = length == 1 ? byte : byte & (length == 2 ? 0x1F : 0x0F);
                for (int k = 1; k < length; ++k)
                    code = code << 6 | (static_cast<unsigned char>(table[i + k]) & 0x3F);
                codes.push_back(static_cast<unsigned short>(code));
                i += length;
            }
        }
        line = end + 1;
    }
    return codes;
}

TEST_F(FontSystemTest, TheGamesFontsHaveEveryCharacterOfTheTextsLatin1AndTheButtons)
{
    const std::vector<unsigned short> texts =
        TextCharacters(ReadBytes(QUIL_SOURCE_DIR "/data/locale/strings/English.txt"));
    // Without this guard an empty result would let the loop over the texts pass without checking
    // anything.
    ASSERT_GT(texts.size(), 200u);
    for (const char* name : {"Engine", "Zarel3"}) {
        AddGameFont(name);
        const FontBitmap& font = Font(name);
        for (unsigned short code : texts)
            EXPECT_NE(&font.GetChar(code), &FontBitmap::s_nullFontChar) << name << " " << code;
        for (unsigned short code = ' '; code <= 0xFF; ++code) {
            if (code <= '~' || code >= 0xA0) {
                EXPECT_GT(font.GetChar(code).GetAdvance(), 0.0f) << name << " " << code;
            }
        }
        // The six button characters are checked for a picture on the page, not for an advance.
        // They are the codes AddPlatformCharacterTokens hands out.
        for (unsigned short code = 0xE000; code <= 0xE005; ++code)
            EXPECT_GT(font.GetChar(code).m_uvSize.x, 0.0f) << name << " " << code;
    }
}

TEST_F(FontSystemTest, TheGamesFontsAdvanceAsTheTypefaceSays)
{
    // Advance widths of DejaVu Sans and DejaVu Sans Bold in font units:
    // the fonts keep FreeType's unrounded advances, so their ratios hold.
    struct Case
    {
        const char* font;
        unsigned short code;
        float units;
    };
    const Case cases[] = {
        {"Engine", 'A', 1401}, {"Engine", 'W', 2025}, {"Engine", 'i', 569},   {"Engine", 'm', 1995},
        {"Engine", ' ', 651},  {"Engine", 0xE9, 1260}, {"Zarel3", 'A', 1585}, {"Zarel3", 'W', 2259},
        {"Zarel3", 'i', 702},  {"Zarel3", ' ', 713},  {"Zarel3", 0xE9, 1389},
    };
    for (const char* name : {"Engine", "Zarel3"})
        AddGameFont(name);
    for (const Case& c : cases) {
        const FontBitmap& font = Font(c.font);
        // The full stop gives the scale: its advance divided by its width in font units, 651 or
        // 778, is the size of one unit, so the pixel size of the fonts cancels out. The
        // std::string makes == compare the text and not two addresses.
        const float perUnit = font.GetChar('.').GetAdvance() / (c.font == std::string("Engine") ? 651.0f : 778.0f);
        EXPECT_NEAR(font.GetChar(c.code).GetAdvance() / perUnit, c.units, 0.5f) << c.font << " " << c.code;
    }
}

TEST_F(FontSystemTest, ABrokenOrEmptyEngineFontEndsStartupWithTheFatalReportNamingFileAndLine)
{
    // The threadsafe style starts the test program anew and reruns this test up to the statement,
    // so the child doesn't inherit threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_data.Write("locale/fonts/Engine_Common.fontdef", "Font {\n FontChar \"a\" { Colour 1 } }");
    EXPECT_EXIT(theFontSystem->Startup(), testing::ExitedWithCode(1),
                "The engine font could not be loaded(.|\n)*line number 2 in file "
                "'locale/fonts/Engine_Common.fontdef'");
    m_data.Write("locale/fonts/Engine_Common.fontdef", "");
    EXPECT_EXIT(theFontSystem->Startup(), testing::ExitedWithCode(1),
                "line number 1 in file 'locale/fonts/Engine_Common.fontdef'(.|\n)*expected token-word \"font\"");
}

TEST_F(FontSystemTest, AMissingFontDefinitionIsReportedAndTheFontHasNoCharacters)
{
    FileTestSupport::LogCapture log;
    // A missing definition, unlike a malformed one, raises nothing: the font is still created,
    // with no characters in it.
    FontBitmap* font = theFontSystem->GetFont(FontDescriptor("Nowhere", 0));
    EXPECT_EQ(&font->GetChar('a'), &FontBitmap::s_nullFontChar);
    EXPECT_NE(log.Take().find("ERROR: The font definition 'GameDataPath:/locale/fonts/Nowhere_Common.fontdef' is "
                              "missing or could not be read; the font 'Nowhere' has no characters."),
              std::string::npos);
}

TEST(FontSystemDeathTest, NoEngineFontIsAFatalAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This instance isn't started, so it has no engine font to fall back on when no default is
    // set.
    FontSystem fonts;
    EXPECT_EXIT(fonts.GetDefaultFont(), testing::ExitedWithCode(1), "m_engineFont was NULL");
}

TEST(FontSystemTokenTest, ButtonKeysArePrivateUseCharacters)
{
    std::map<std::string, UnicodeString> table;
    FontSystem::AddPlatformCharacterTokens(table);
    // Listed in code order, which the map can't give: it sorts by key, with "#WII_BUTTON_1" before
    // "#WII_BUTTON_A".
    const char* const keys[] = {"#WII_BUTTON_A", "#WII_BUTTON_B",    "#WII_BUTTON_1",
                                "#WII_BUTTON_2", "#WII_BUTTON_PLUS", "#WII_BUTTON_MINUS"};
    ASSERT_EQ(table.size(), 6u);
    unsigned short code = 0xE000;
    for (const char* key : keys)
        EXPECT_EQ(table[key], UnicodeString(1, code++)) << key;
}
}
