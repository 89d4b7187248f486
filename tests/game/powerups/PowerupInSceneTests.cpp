/*
 * Plays a slow power-up through a real scene, from its spawn event to its being caught or missed.
 * The fixture writes a small level to the data folder, loads it and advances it in steps of 1/60
 * second. A test fires SpawnPowerup, steps until a recorder hears an outcome, and then looks for
 * the power-up among the scene's collideables. The launch speeds are held at 0, so whether it is
 * caught depends on where the shooter stands.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/FallingCatchablePowerupSlow.h"
#include "game/shooter/Shooter.h"
#include "graphics/FontSystem.h"
#include "tests/game/powerups/PowerupTestSupport.h"
#include "tests/game/scenery/SceneryTestSupport.h"
#include "tests/game/scenes/SceneTestScene.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using PowerupTestSupport::EventRecorder;

namespace
{
// A loaded level of a test mode on a straight track, with both launch
// speeds 0, so a power-up drops straight down from where it appears.
class PowerupInSceneTest : public PowerupTestSupport::PowerupFixture
{
protected:
    void SetUp() override
    {
        PowerupFixture::SetUp();
        theFontSystem.Create();
        theFontSystem->Startup();
        for (const char* name : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
            m_data.Write(std::string("maps/Test01/") + name + ".tpl",
                         TextureTestSupport::MakeTextureFile(4, 4, 0, 0, 0));
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({100.0f}));
        m_data.Write("maps/Test01/Placeables.txt", "");
        m_data.Write("levels/Test.lvl", "MapPath maps/Test01\n");
        WriteTexture("gfx/powerups/fall/base_01", 64, 64);
        m_levelData = std::make_unique<SceneTestSupport::TestLevelData>(SceneTestSupport::Data("levels/Test.lvl"));
        m_scene = std::make_unique<SceneTestSupport::TestScene>(*m_levelData, m_campaign, m_sceneJournal);
        m_scene->Load(*m_levelData);
        // Tests begin one step after loading, with m_time at 1/60.
        Step();
    }

    void TearDown() override
    {
        // The scene goes first, while the font system and the base fixture's subsystems are still
        // up.
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        PowerupFixture::TearDown();
    }

    void Step()
    {
        m_scene->AdvanceTime(m_time, m_time + 1.0 / 60.0);
        m_time += 1.0 / 60.0;
    }

    void SpawnSlowInTheMiddle()
    {
        NamedParams params;
        params.SetParam("Position", Vector2(400.0f, 300.0f));
        params.SetParam("Name", std::string("slow"));
        theEventSystem->Fire("SpawnPowerup", &params);
    }

    // Returns null once no slow power-up is left in the scene. Look it up again after each step
    // rather than keep the pointer, since a step may remove the object.
    const FallingCatchable* Falling() const
    {
        for (const GameObjectCollideable* collideable : m_scene->GetCollideables())
            if (const auto* powerup = dynamic_cast<const FallingCatchablePowerupSlow*>(collideable))
                return powerup;
        return nullptr;
    }

    // As members these are set before SetUp runs, so they already hold when the scene is loaded.
    SceneryTestSupport::ScopedGameVar m_minSpeed{"FallingCatchableStartingMinVelocity", "0"};
    SceneryTestSupport::ScopedGameVar m_maxSpeed{"FallingCatchableStartingMaxVelocity", "0"};
    std::unique_ptr<SceneTestSupport::TestLevelData> m_levelData;
    // Hides the base fixture's m_scene, the double that TheScene would create.
    std::unique_ptr<SceneTestSupport::TestScene> m_scene;
    SceneTestSupport::Journal m_sceneJournal;
    double m_time = 0.0;
};

TEST_F(PowerupInSceneTest, TheShooterUnderAPowerupCatchesIt)
{
    EventRecorder recorder({"OnCatchPowerupSlow", "MissCatchable", "CatchableCaught"});
    SpawnSlowInTheMiddle();
    Step();
    const FallingCatchable* powerup = Falling();
    ASSERT_NE(powerup, nullptr);
    EXPECT_EQ(powerup->GetPosition().x, 400.0f);
    // Stops at the first frame that records anything, or after 120 frames, which is 2 seconds of
    // game time.
    for (int frame = 0; frame < 120 && recorder.m_events.empty(); ++frame) {
        Step();
        if (const FallingCatchable* falling = Falling()) {
            EXPECT_EQ(falling->GetPosition().x, 400.0f);
        }
    }
    // The loop ends with the first recorded frame, so both events came in the same step and in
    // this order. MissCatchable is recorded too, so its absence is checked as well.
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"OnCatchPowerupSlow", "CatchableCaught"}));
    Step();
    EXPECT_EQ(Falling(), nullptr);
}

TEST_F(PowerupInSceneTest, APowerupBesideTheShooterLeavesTheView)
{
    EventRecorder recorder({"OnCatchPowerupSlow", "MissCatchable"});
    m_cursor.ShowCursor(false);
    // Moves the shooter from 400 to 100, well away from the column at x 400 where the power-up
    // falls. The assertion below stops the test if the shooter did not get there.
    m_scene->GetShooter().MoveDelta(-300);
    ASSERT_EQ(m_scene->GetShooter().GetPosition().x, 100.0f);
    SpawnSlowInTheMiddle();
    // Allows 4 seconds, twice the time of the catch, as the power-up has to fall past the shooter
    // and out of view.
    for (int frame = 0; frame < 240 && recorder.m_events.empty(); ++frame)
        Step();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"MissCatchable"});
    Step();
    EXPECT_EQ(Falling(), nullptr);
}
}
