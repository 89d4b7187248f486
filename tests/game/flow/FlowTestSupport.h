#pragma once
// The screens of the boot drawn in tests: fonts and textures over a fresh
// game-data folder, a fresh disc root ("GamePath") for the start and splash
// pictures, a renderer that records every textured quad (glyphs included),
// a 640 x 480 render window with the game's viewport, the thread system
// (for the pause after drawing), an input system with no devices and the
// application clock, which the tests step as frames would.
#include "core/Clock.h"
#include "core/ThreadSystem.h"
#include "graphics/GameRenderWindow.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "input/InputSubsystem.h"
#include "tests/game/tracks/TrackTestSupport.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/FixedRenderWindow.h"
#include "tests/input/InputTestSupport.h"

#include <string>

namespace FlowTestSupport
{
template <class Holder, class Implementation>
struct FlowHolderAccess : Holder
{
    static void Install(Holder& holder, Implementation* implementation)
    {
        holder.*(&FlowHolderAccess::m_implementation) = implementation;
    }
};

using FlowRenderWindow = GraphicsTestSupport::FixedRenderWindow;

class ScreenTest : public FontTestSupport::FontTest
{
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override
    {
        FontTest::SetUp();
        AddEngineFont();
        theFontSystem.Startup();
        theFileSystem->AddFileTree("GamePath", new HostFolderTree("GamePath", m_disc.Path(), false));
        theAnimSystem.DoCreate();
        theAnimSystem.SetDoneWithThreadedLoad(true);
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
        m_ownRenderer = theRenderer.operator->();
        RendererAccess::Install(theRenderer, &m_renderer);
        WindowAccess::Install(theGameRenderWindow, &m_window);
        m_window.SetupViewport(Vector2(800.0f, 600.0f), Vector2(1067.0f, 600.0f));
        InputTestSupport::InputHolderAccess::Install(&m_input);
    }

    void TearDown() override
    {
        InputTestSupport::InputHolderAccess::Install(nullptr);
        WindowAccess::Install(theGameRenderWindow, nullptr);
        RendererAccess::Install(theRenderer, m_ownRenderer);
        theThreadSystem->PrepareForShutdown();
        theThreadSystem.DoDestroy();
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        FontTest::TearDown();
    }

    // A plain picture of the given size on the disc, "folder/name.tpl".
    void WritePicture(const std::string& path, uint16_t width = 64, uint16_t height = 48)
    {
        m_disc.Write(path, TextureTestSupport::MakeTextureFile(width, height, 200, 100, 50));
    }

    // One frame of the application clock.
    static void Step(double seconds = FRAME) { theTimeSystem->GetApplicationClock()->AdvanceTime(seconds); }

    static std::string NameOf(const Texture* texture) { return texture->GetColourPath().GetStringVersion(); }

    // The quads drawn with the texture.
    std::vector<FontTestSupport::GlyphRecordingRenderer::Quad> QuadsOf(const Texture* texture) const
    {
        std::vector<FontTestSupport::GlyphRecordingRenderer::Quad> quads;
        for (const auto& quad : m_renderer.m_quads)
            if (quad.texture == texture)
                quads.push_back(quad);
        return quads;
    }

    using RendererAccess = FlowHolderAccess<RendererSubsystem, PlatformRenderer>;
    using WindowAccess = FlowHolderAccess<GameRenderWindowSubsystem, GameRenderWindow>;

    FileTestSupport::TempFolder m_disc;
    FontTestSupport::GlyphRecordingRenderer m_renderer;
    FlowRenderWindow m_window;
    InputTestSupport::TestInputSystem m_input;
    PlatformRenderer* m_ownRenderer = nullptr;
};
}
