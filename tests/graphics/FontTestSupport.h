#pragma once
// Fonts for tests: the fixture fonts of tests/data/fonts (and the engine
// font of the game's data) copied into a fresh game-data folder, with plain
// page textures, and the font system made over them. A renderer that keeps
// every glyph quad it is asked to draw.
#include "TextureTestSupport.h"

#include "graphics/FontSystem.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/SoftwareGX.h"
#include "platform/wii/QGXRenderer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FontTestSupport
{
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class FontTest : public TextureTestSupport::TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(QUIL_TEST_DATA_DIR "/fonts"))
            if (entry.path().extension() == ".fontdef")
                m_data.Write("locale/fonts/" + entry.path().filename().string(), ReadBytes(entry.path()));
        for (const char* page : {"Unit_Common0", "Unit_English0", "Wrap_Common0", "Bom_Common0"})
            m_data.Write(std::string("locale/fonts/") + page + ".tpl",
                         TextureTestSupport::MakeTextureFile(100, 20, 255, 255, 255));
        theFontSystem.Create();
    }

    void TearDown() override
    {
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        TextureTest::TearDown();
    }

    // One of the game's own fonts, "Engine" (as the error screen prints
    // with it) or "Zarel3".
    void AddGameFont(const std::string& name)
    {
        for (const std::string& file : {name + "_Common.fontdef", name + "_Common0.tpl"})
            m_data.Write("locale/fonts/" + file, ReadBytes(QUIL_SOURCE_DIR "/data/locale/fonts/" + file));
    }
    void AddEngineFont() { AddGameFont("Engine"); }

    static FontBitmap& Font(const char* name) { return *theFontSystem->GetFont(FontDescriptor(name, 0)); }
};

// Keeps the glyph quads instead of drawing them, unless told to draw too.
class GlyphRecordingRenderer : public QGXRenderer
{
public:
    struct Quad
    {
        const Texture* texture;
        Vector2 mins;
        Vector2 maxs;
        Vector2 texCoordMins;
        Vector2 texCoordMaxs;
        float rotation;
        Rgba colour;
    };

    using QGXRenderer::DisplayErrorMessagesIfAny;
    using QGXRenderer::DrawTexturedRect2d;

    void DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                            const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                            const Vector2& scale, const Rgba& colour) override
    {
        m_quads.push_back({&texture, mins, maxs, texCoordMins, texCoordMaxs, rotationDegrees, colour});
        if (m_drawToo)
            QGXRenderer::DrawTexturedRect2d(texture, mins, maxs, texCoordMins, texCoordMaxs, rotationDegrees, scale,
                                            colour);
    }

    std::vector<Quad> m_quads;
    bool m_drawToo = false;
};

// Text drawn for real, with the game's engine font, into the software
// frame buffer of the console's 640 x 480 picture.
class DrawnTextTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        AddEngineFont();
        theFontSystem.Startup();
        theVideoSystem.Create();
        theVideoSystem.Startup();
        renderer.Startup();
        renderer.m_drawToo = true;
    }
    void TearDown() override
    {
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
        FontTest::TearDown();
    }

    // The frame buffer's top-left corner as RGB bytes.
    static std::vector<uint8_t> FramePixels(int width, int height)
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = theGX->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
            }
        return rgb;
    }

    GlyphRecordingRenderer renderer;
};
}
