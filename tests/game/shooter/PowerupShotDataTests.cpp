/*
 * Plays each effect named by the power-up shots from the real game data and checks that it starts
 * and that nothing is logged in red. The fixture brings up the actual file system, renderer,
 * animations and effects, so a missing or misspelt effect shows up here.
 */
#include "animation/AnimSystem.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "core/NamedParams.h"
#include "files/FileSystem.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/LevelSubsystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The effects of the game's data that the power-up shots play, loaded as
// the game loads them.
class PowerupShotDataTest : public testing::Test
{
protected:
    // The data folder is mounted before anything that loads from it, and the renderer starts
    // before the animations and effects that draw with it.
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        LevelSubsystems::StartAnimationsAndEffects();
    }

    // Undoes SetUp in reverse, so that nothing outlives what it was built on.
    void TearDown() override
    {
        LevelSubsystems::StopAnimationsAndEffects();
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        theFileSystem.DoDestroy();
    }
};

TEST_F(PowerupShotDataTest, EveryEffectTheShotsPlayIsInTheData)
{
    // The lists below build 38 names: 8 balls, 10 single effects and 20 with a level.
    std::vector<std::string> names;
    for (const char* shot : {"Color_Cloud", "Color_Replacer", "fireball", "Lightning"})
        for (const char* suffix : {"_ball", "_ball_mini"})
            names.push_back(std::string(shot) + suffix);
    for (const char* name : {"Color_Cloud_Main", "Color_Cloud_Shoot", "Color_Cloud_Explode", "Color_Replacer_Main",
                             "Color_Replacer_Shoot", "Fireball_Main", "Fireball_shoot", "Reticle_color_replacer",
                             "Reticle_color_replacer_left", "Reticle_color_replacer_right"})
        names.push_back(name);
    // Each family ends in 0, so the levels give names such as Lightning_mainLevel01 to
    // Lightning_mainLevel04.
    for (const char* family : {"Fireball_explodeLevel0", "Lightning_mainLevel0", "ReticleColorCloudRadiusLevel0",
                               "ReticleFireballRadiusLevel0", "ReticleLightningWidthLevel0"})
        for (int level = 1; level <= 4; ++level)
            names.push_back(family + std::to_string(level));

    // Starts after SetUp, so it holds what playing the effects reports, not what loading them did.
    ConsoleTestSupport::LogRecorder log;
    NamedParams tint;
    tint.SetParam("tint", Rgba(0, 200, 0));
    for (const std::string& name : names) {
        // A new emitter for each name keeps the count at one and ties a failure to its name.
        EffectEmitter emitter(Vector2::ZERO, 0.0);
        emitter.PlayEffect(name, &tint);
        emitter.AdvanceTime(0.1);
        EXPECT_EQ(emitter.GetEffectCount(), 1u) << name;
    }
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}
}
