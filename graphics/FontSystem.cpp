#include "graphics/FontSystem.h"

#include "core/AssertionFailure.h"
#include "core/QuilException.h"
#include "files/FileSystem.h"
#include "graphics/FontBitmap.h"
#include "graphics/TextureManager.h"

#include <memory>
#include <new>

template <>
void SubsystemBase<FontSystem>::SetDependencies()
{
    AddStartupRequirement(theFileSystem);
    AddStartupRequirement(theTextureManager);
}

Subsystem<FontSystem> theFontSystem("Font System", UPDATE_QUEUE_SERVICES);

FontSystem::~FontSystem()
{
    // The fonts themselves go at Shutdown; this only lets go of the entries.
    m_fonts.clear();
}

void FontSystem::Startup()
{
    // Every error screen writes with the engine font: without it the engine
    // cannot even say what went wrong later, so a damaged one ends it now,
    // with the file and line that broke it.
    try {
        m_engineFont = GetFont(FontDescriptor(ENGINE_FONT_NAME, 0));
    } catch (const QuilException& exception) {
        QUIL_FAIL("FontSystem", "The engine font could not be loaded from the game data folder '%s'.\n%s",
                  theFileSystem->GetNameForMessages(QuilPath("GameDataPath", "")).c_str(), exception.what());
    }
}

void FontSystem::Shutdown()
{
    m_engineFont = nullptr;
    m_defaultFont = nullptr;
    MutexLock lock(m_fontsMutex);
    for (const auto& [descriptor, font] : m_fonts)
        delete font;
    m_fonts.clear();
}

FontBitmap* FontSystem::GetFont(const FontDescriptor& descriptor)
{
    MutexLock lock(m_fontsMutex);
    const auto found = m_fonts.find(descriptor);
    if (found != m_fonts.end())
        return found->second ? found->second : GetDefaultFont();
    FontBitmap* font = LoadFont(descriptor);
    return font ? font : GetDefaultFont();
}

FontBitmap* FontSystem::LoadFont(const FontDescriptor& descriptor)
{
    MutexLock lock(m_fontsMutex);
    if (m_fonts.count(descriptor) != 0) {
        const std::string message = "FontSystem::LoadFont() was called on an already-loaded font (\"" +
                                    std::string(descriptor.m_name.c_str()) + "\")!";
        throw QuilException(message, "Internal Engine Error - Font System");
    }
    std::unique_ptr<FontBitmap> font;
    // Every error screen writes with the engine font: it is not one the game
    // can go without.
    if (!m_engineFont) {
        font = std::make_unique<FontBitmap>(descriptor);
    } else {
        try {
            font = std::make_unique<FontBitmap>(descriptor);
        } catch (const std::bad_alloc&) {
            // Named by its reader, with the file and line.
        }
    }
    if (font)
        AddPlatformCharacters(font.get());
    m_fonts[descriptor] = font.get();
    return font.release();
}

FontBitmap* FontSystem::GetEngineFont() const
{
    QUIL_ASSERT(m_engineFont, "FontSystem", "Internal engine error: GetEngineFont() failed; m_engineFont was NULL!");
    return m_engineFont;
}

FontBitmap* FontSystem::GetDefaultFont() const
{
    return m_defaultFont ? m_defaultFont : GetEngineFont();
}

Vector2 FontSystem::CalcStringRenderSize(const UnicodeString& text, const FontBitmap* font, float size) const
{
    return (font ? font : GetDefaultFont())->CalcStringRenderSize(text, size);
}

float FontSystem::CalcStringWordWrappedHeight(const UnicodeString& text, float width, const FontBitmap* font,
                                              float size) const
{
    return (font ? font : GetDefaultFont())->CalcStringWordWrappedHeight(text, width, size);
}

void FontSystem::AddPlatformCharacterTokens(std::map<std::string, UnicodeString>& table)
{
    const char* const keys[] = {"#WII_BUTTON_A", "#WII_BUTTON_B",    "#WII_BUTTON_1",
                                "#WII_BUTTON_2", "#WII_BUTTON_PLUS", "#WII_BUTTON_MINUS"};
    unsigned short code = 0xE000;
    for (const char* key : keys)
        table[key] = UnicodeString(1, code++);
}
