/*
 * Plays effects through the whole chain of file, texture, font, effect and rendering systems and
 * compares the drawn pixels with stored pictures. The fixture creates the systems for each test,
 * and DrawEffect steps one effect from a fixed seed and reads back a square of the frame buffer,
 * so the same effect gives the same bytes each time. Effects have to be loaded with
 * ThreadedLoadAfterStartup before they are drawn. The last test uses none of this and runs the
 * built program as a separate process, reading its output.
 */
#include "tests/animation/particles/ParticleTestSupport.h"
#include "tests/ProgramRun.h"
#include "tests/graphics/GoldenImage.h"

#include "animation/EffectSystem.h"
#include "platform/host/SoftwareGX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace ParticleTestSupport;

namespace
{
constexpr int FRAME_SIZE = 256;
constexpr double FRAME_STEP = 1.0 / 60.0;

// The game's own data, with a folder a test may add effects to, drawn by
// the console's renderer in pixel coordinates over black.
class ParticleFrameTest : public testing::Test
{
protected:
    // Two folders serve the same GameDataPath: the game's data and the test's temporary one, which
    // lets a test's own effects use the game's pictures and fonts.
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theFontSystem.DoCreate();
        theEffectSystem.DoCreate();
        // Coordinates, viewport and scissor all cover 640 x 480, so one unit is one pixel.
        // DrawEffect relies on this when it places the emitter at (128, 128) and reads pixels from
        // 0 to 255.
        theRenderer->SetCoordinateSystem2d(0, 0, 640, 480);
        theGX->SetViewport(0, 0, 640, 480, 0, 1);
        theGX->SetScissor(0, 0, 640, 480);
    }

    // Goes through the systems in the reverse order of SetUp, so none is destroyed before those
    // created after it.
    void TearDown() override
    {
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        theAnimSystem->Shutdown();
        theAnimSystem.DoDestroy();
        theTextureManager->Shutdown();
        theTextureManager.DoDestroy();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // Plays the effect at the middle of the frame from a fixed seed, steps it
    // at 60 frames a second (the path may move the emitter before each
    // step), and returns the frame it draws.
    std::vector<uint8_t> DrawEffect(const std::string& name, double seconds,
                                    const std::function<Vector2(double)>& path = nullptr)
    {
        // The main thread's commit uploads what loading registered (font pages).
        theTextureManager->CommitRegistration();
        // Seeded before the emitter exists and the effect is played, so every random value drawn
        // from then on repeats. A draw added in between would change the stored pictures.
        Random::Seed(20261214);
        const Vector2 middle(FRAME_SIZE / 2.0f, FRAME_SIZE / 2.0f);
        EffectEmitter emitter(path ? path(0.0) : middle, 0.0);
        emitter.PlayEffect(name, nullptr);
        EXPECT_EQ(emitter.GetEffectCount(), 1u) << name;
        // Rounds to the nearest step, since a product such as 0.35 * 60 may fall just under 21 and
        // would otherwise lose a step.
        const int steps = static_cast<int>(seconds * 60.0 + 0.5);
        for (int step = 1; step <= steps; ++step) {
            if (path)
                emitter.SetPosition(path(step * FRAME_STEP));
            emitter.AdvanceTime(FRAME_STEP);
        }
        // Cleared after the stepping and just before drawing, so nothing left from an earlier
        // effect shows in the frame.
        theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
        emitter.DrawVisibleAspects();
        std::vector<uint8_t> rgb;
        for (int y = 0; y < FRAME_SIZE; ++y) {
            for (int x = 0; x < FRAME_SIZE; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                // Takes the three lowest bytes of the pixel, lowest first, and leaves out the top
                // one, which gives 256 * 256 * 3 = 196608 bytes.
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }

    FileTestSupport::TempFolder m_data;
    ConsoleTestSupport::LogRecorder m_log;
};

TEST_F(ParticleFrameTest, AdditiveAndAlphaBurstsDrawExactly)
{
    m_data.Write("effects/AdditiveBurst.effect", R"(Version 2
        EffectDefinition { EffectComponent ParticleEffect "burst" {
            Texture "gfx/particles/glow" 1 Texture "gfx/particles/spark" 2
            BlendMode add ParticleLifespan [0.6, 1]
            EmitterEvents { SpawnParticles { count 24 speed [30, 90] direction [0, 360] orientation [0, 360] } }
            ParticleEvents {
                RGB { age 0, rgb (255, 240, 200) age 1, rgb (40, 120, 255) }
                Alpha { age 0, alpha 255 age 1, alpha 0 }
                Scale { age 0, scale 0.3 age 1, scale 0.8 }
            }
        } })");
    m_data.Write("effects/AlphaBurst.effect", R"(Version 2
        EffectDefinition { EffectComponent ParticleEffect "burst" {
            Texture "gfx/particles/smoke" 2 TextString "+100" font="Zarel3" size=(48, 16) 1
            BlendMode alpha ParticleLifespan 1
            EmitterEvents { SpawnParticles { count 9 speed [20, 60] direction [0, 360] rotationalSpeed [-90, 90] }
                            Dynamics { delay 0.2, absoluteAcceleration (0, -60) } }
            ParticleEvents {
                RGB { age 0, rgb (250, 200, 90) age 1, rgb (120, 60, 160) }
                Alpha { age 0, alpha 230 age 1, alpha 60 }
                Scale { age 0, scale 0.7 age 1, scale 1.3 }
            }
        } })");
    // Both files must be written by now, since effects are found when this loads them.
    theEffectSystem->ThreadedLoadAfterStartup();
    // At 0.4 s every particle is still alive, the shortest lifespan being 0.6. The second burst is
    // drawn at 0.5 s, after its delayed acceleration has begun at 0.2.
    EXPECT_TRUE(GoldenImage::Matches("particles_additive_burst", DrawEffect("AdditiveBurst", 0.4), FRAME_SIZE,
                                     FRAME_SIZE));
    EXPECT_TRUE(
        GoldenImage::Matches("particles_alpha_burst", DrawEffect("AlphaBurst", 0.5), FRAME_SIZE, FRAME_SIZE));
    EXPECT_EQ(RedText(m_log), "");
}

TEST_F(ParticleFrameTest, TheDefaultEffectsLoadCleanlyAndDrawExactly)
{
    theEffectSystem->ThreadedLoadAfterStartup();
    // Checked apart from the check at the end: this one catches errors from loading, the later one
    // those from playing and drawing.
    EXPECT_EQ(RedText(m_log), "");
    // Moves from x = 48 by 160 pixels a second, reaching 208 after one second, so an effect that
    // trails its emitter stays inside the frame.
    const auto across = [](double seconds) {
        return Vector2(static_cast<float>(48.0 + 160.0 * seconds), FRAME_SIZE / 2.0f);
    };
    const struct
    {
        const char* name;
        double seconds;
        std::function<Vector2(double)> path;
    } effects[] = {
        {"SwitchGate_Normal", 1.5, nullptr},    {"SwitchGate_Occupied", 1.5, nullptr},
        {"SwitchGate_Toggle", 0.25, nullptr},   {"TrackBlocker_SpikeyBall", 1.0, across},
        {"TrackBlocker_explode", 0.35, nullptr}, {"Tracer", 1.0, across},
        {"Reticle_background", 1.0, across},    {"reticle_wild", 1.0, nullptr},
        {"reticle_wild_left", 1.0, nullptr},    {"reticle_wild_right", 1.0, nullptr},
    };
    for (const auto& effect : effects)
        EXPECT_TRUE(GoldenImage::Matches(std::string("effect_") + effect.name,
                                         DrawEffect(effect.name, effect.seconds, effect.path), FRAME_SIZE,
                                         FRAME_SIZE))
            << effect.name;
    EXPECT_EQ(RedText(m_log), "");
}

// The program plays no effect of its own until the scenes do; it loads them
// all at start-up, and the default ones raise nothing.
TEST(DefaultEffectsRun, TheProgramLoadsTheDefaultEffectsWithoutAnError)
{
    FileTestSupport::TempFolder folder;
    const std::filesystem::path script = folder.Path() / "close.txt";
    std::ofstream(script) << "3.0  close\n";
    // SDL's dummy drivers let the program run without a screen or sound, saves go to the temporary
    // folder, and timeout ends a run that hangs, which then fails the status check.
    const ProgramRun run = RunShellCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUIL_VIRTUAL_TIME=1 "
                                           "QUIL_SAVE_DIR='" + folder.Path().string() + "/save' QUIL_INPUT_SCRIPT='" +
                                           script.string() + "' timeout 120 '" QUIL_ZAREL3_PATH "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // Shows that loading really ran to its end; without it, a program that printed nothing would
    // pass the checks for absent errors below.
    EXPECT_NE(run.output.find("Completed threaded startup loading for all subsystems."), std::string::npos)
        << run.output;
    for (const char* fault : {"effect file", "Unknown effect definition", "Parse error", "Syntax error",
                              "Validation error", "EffectsSystem"})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << fault << " in:\n" << run.output;
}
}
