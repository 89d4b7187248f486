#pragma once
// The font system loads each font once, on its first request, and keeps it
// until shutdown; a font keeps the language that was current when it was
// first asked for. The engine font ("Engine") exists from Startup on and
// prints the engine's own messages; the game chooses the default font during
// its threaded loading, and until then the default is the engine font.
//
// Fonts are asked for on the subsystem loading thread and on the main
// thread. One lock covers finding and loading, so two threads asking for the
// same new font get the same font, read once. The engine and default fonts
// are set once and read without it.
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "graphics/FontDescriptor.h"

#include <map>
#include <string>

class FontBitmap;

class FontSystem : public SubsystemImplementation
{
public:
    static constexpr const char* ENGINE_FONT_NAME = "Engine";

    FontSystem() = default;
    ~FontSystem() override;
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Loads the engine font; a broken one is shown in the log and passed on.
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    // Deletes every font.
    void Shutdown() override;
    void Update() override {}

    // Never null; loads the font on its first request. A font too big for
    // the memory the game has is named once, and the default font stands
    // in for it from then on.
    FontBitmap* GetFont(const FontDescriptor& descriptor);
    // Loading a font already loaded is a QuilException.
    FontBitmap* LoadFont(const FontDescriptor& descriptor);
    FontBitmap* GetEngineFont() const;
    FontBitmap* GetDefaultFont() const;
    void SetDefaultFont(FontBitmap* font) { m_defaultFont = font; }

    // In the given font, or in the default font when it is null.
    Vector2 CalcStringRenderSize(const UnicodeString& text, const FontBitmap* font, float size) const;
    float CalcStringWordWrappedHeight(const UnicodeString& text, float width, const FontBitmap* font,
                                      float size) const;

    // The platform's glyphs for every newly loaded font: none on the console.
    void AddPlatformCharacters(FontBitmap* font) {}
    // The remote's button keys ("#WII_BUTTON_A", ...), each a private-use
    // character from U+E000 that the fonts draw as the button. The string
    // tables add them after reading their files, before resolving references.
    static void AddPlatformCharacterTokens(std::map<std::string, UnicodeString>& table);

private:
    // Null for a font left out.
    std::map<FontDescriptor, FontBitmap*> m_fonts;
    // Recursive: GetFont loads through LoadFont while holding it.
    Mutex m_fontsMutex;
    FontBitmap* m_engineFont = nullptr;
    FontBitmap* m_defaultFont = nullptr;
};

extern Subsystem<FontSystem> theFontSystem;
