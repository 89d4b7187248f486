#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "core/Random.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The game's own effects, read from its data as at start-up, played on an
// emitter from a fixed seed at 60 steps a second over a field of dark
// green, and drawn by the console's renderer.
class EndOfLevelEffectFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theFontSystem.DoCreate();
        theEffectSystem.DoCreate();
        theEffectSystem->ThreadedLoadAfterStartup();
    }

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

    // The field's box is drawn into a frame of the given pixels.
    static std::vector<uint8_t> DrawEffect(const std::string& name, const Vector2& position, double seconds,
                                           const AABB2& field, int width, int height)
    {
        theRenderer->SetCoordinateSystem2d(field);
        theGX->SetViewport(0, 0, float(width), float(height), 0, 1);
        theGX->SetScissor(0, 0, width, height);
        Random::Seed(20261214);
        EffectEmitter emitter(position, 0.0);
        emitter.PlayEffect(name, nullptr);
        EXPECT_EQ(emitter.GetEffectCount(), 1u) << name;
        for (int step = 0; step < static_cast<int>(seconds * 60.0 + 0.5); ++step)
            emitter.AdvanceTime(1.0 / 60.0);
        theGX->FillFrameBuffer(GXColor{30, 62, 52, 255});
        emitter.DrawVisibleAspects();
        std::vector<uint8_t> rgb;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }

    ConsoleTestSupport::LogRecorder m_log;
};

// The playing field of 800 x 600 at half size, and one ball's surroundings
// at full size.
TEST_F(EndOfLevelEffectFrameTest, TheEndOfLevelEffectsLoadCleanlyAndDrawAsTheGoldenFramesShow)
{
    const AABB2 field(0, 0, 800, 600);
    EXPECT_TRUE(GoldenImage::Matches("effect_end_level_01",
                                     DrawEffect("end_level_01", Vector2(400, 300), 0.6, field, 400, 300), 400, 300));
    EXPECT_TRUE(GoldenImage::Matches("effect_CloudStorm", DrawEffect("CloudStorm", Vector2(400, 600), 1.0, field, 400,
                                                                     300),
                                     400, 300));
    EXPECT_TRUE(GoldenImage::Matches("effect_cloudstorm_ball_burst",
                                     DrawEffect("cloudstorm_ball_burst", Vector2(64, 64), 0.25,
                                                AABB2(0, 0, 128, 128), 128, 128),
                                     128, 128));
    for (const ConsoleTestSupport::LogEntry& entry : m_log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}

// The end of a stage: the bonus effect, played at the screen's corner, lights
// the row of jars in the middle and rains over the whole screen; a jar
// leaving the HUD puffs gold dust.
TEST_F(EndOfLevelEffectFrameTest, TheEndOfStageEffectsDrawAsTheGoldenFramesShow)
{
    EXPECT_TRUE(GoldenImage::Matches("effect_CanopicJarEndOfStageBonus",
                                     DrawEffect("CanopicJarEndOfStageBonus", Vector2(0, 0), 1.5,
                                                AABB2(0, 0, 800, 600), 400, 300),
                                     400, 300));
    EXPECT_TRUE(GoldenImage::Matches("effect_Canopic_HUD_disappear",
                                     DrawEffect("Canopic_HUD_disappear", Vector2(64, 64), 0.15,
                                                AABB2(0, 0, 128, 128), 128, 128),
                                     128, 128));
    for (const ConsoleTestSupport::LogEntry& entry : m_log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}

// The effects and animations of the map's shootables and the scorpion: each
// effect starts, and each animation has frames of the size the art was drawn
// at (a jar's discs are a quarter of its larger side).
TEST_F(EndOfLevelEffectFrameTest, TheShootablesEffectsAndAnimationsShipWithTheGame)
{
    for (const char* name : {"Canopic_Jar_Spawn", "Canopic_Jar_Persistent", "Canopic_explode", "Golden_Scarab_Spawn",
                             "Golden_Scarab_Persistent", "Golden_Scarab_explode", "ScorpionTracer"}) {
        EffectEmitter emitter(Vector2::ZERO, 0.0);
        emitter.PlayEffect(name, nullptr);
        EXPECT_EQ(emitter.GetEffectCount(), 1u) << name;
    }
    theAnimSystem->ThreadedLoadAfterStartup();
    struct Sprite
    {
        const char* name;
        int width;
        int height;
    };
    for (const Sprite& sprite : {Sprite{"CanopicJar01", 48, 64}, Sprite{"CanopicJar02", 48, 64},
                                 Sprite{"CanopicJar03", 48, 64}, Sprite{"CanopicJar04", 48, 64},
                                 Sprite{"golden_scarab_01_idle", 48, 48}, Sprite{"ScorpionMove", 48, 48}}) {
        const AnimSequence* sequence = theAnimSystem->PickSequence(sprite.name);
        ASSERT_NE(sequence, nullptr) << sprite.name;
        const Texture* texture = sequence->GetTexture(0.0);
        ASSERT_NE(texture, nullptr) << sprite.name;
        EXPECT_EQ(texture->GetWidth(), sprite.width) << sprite.name;
        EXPECT_EQ(texture->GetHeight(), sprite.height) << sprite.name;
    }
    // The end-of-stage jars rest once their animation is back on its first
    // frame: the jars' animations loop.
    EXPECT_TRUE(theAnimSystem->PickSequence("CanopicJar01")->IsLooping());
    for (const ConsoleTestSupport::LogEntry& entry : m_log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}
}
