/*
 * Builds a puzzle scene from written test data and drives it on a clock that moves only when the
 * test steps it. SetUp prepares what does not depend on the level, and LoadLevel then writes the
 * track and level and creates the scene. The stepping methods need that scene, so LoadLevel has to
 * come first.
 */
#pragma once
// The puzzle scene's fixture: the shooter, flavours, animations and a map
// "maps/Test01" whose track is by default one straight section "A" along the
// top; a test writes the level's words, and the campaign is "Puzzle" at
// Medium until it sets another. The shooter stands at (400, 540).
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/scenes/ScenePuzzle.h"
#include "graphics/FontSystem.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SceneTestSupport
{
// The bags of one event, in order.
class PuzzleEventLog : public EventTrackable
{
public:
    explicit PuzzleEventLog(const std::string& name)
    {
        // The slot captures this object's address, so the log has to stay where it was built. Each
        // bag is copied, which keeps it readable after the firing has ended.
        theEventSystem->Register(name, EventSlot(*this, [this](const NamedParams& params) { m_bags.push_back(params); }));
    }
    std::vector<NamedParams> m_bags;
};

class PuzzleSceneTest : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        for (const char* name : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
            m_data.Write(std::string("maps/Test01/") + name + ".tpl", TextureTestSupport::MakeTextureFile(4, 4, 0, 0, 0));
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue",
                                 "GemRoll_wild", "PusherHover"})
            AddRollingAnim(name, 4, 32);
        WriteTexture("gfx/powerups/effects/ballhighlight", 48, 48);
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        m_data.Write("maps/Test01/Placeables.txt", "");
        // Made before any level is loaded, so a test can replace it ahead of LoadLevel, which
        // hands it to the new scene.
        m_campaign = std::make_unique<GameCampaignBehavior>("Puzzle", GameDifficulty(GameDifficulty::MEDIUM));
    }

    void TearDown() override
    {
        // The scene goes first, while the level data, fonts and power-ups it was built with still
        // exist.
        m_scene.reset();
        m_levelData.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    void LoadLevel(const std::string& words, const std::string& track = TrackTestSupport::Chain({800.0f}))
    {
        m_data.Write("maps/Test01/path.zr3trk", track);
        m_data.Write("levels/Puzzle.lvl", "MapPath maps/Test01\n" + words);
        m_levelData = std::make_unique<PuzzleLevelData>(SceneTestSupport::Data("levels/Puzzle.lvl"));
        // The cast is unchecked and relies on puzzle level data creating a ScenePuzzle; the
        // pointer takes ownership.
        m_scene.reset(static_cast<ScenePuzzle*>(m_levelData->CreateScene(*m_campaign)));
        m_scene->Load(*m_levelData);
        // A step of no length lets the scene update once without moving the clock.
        Step(0.0);
    }

    void Step(double seconds = 1.0 / 60.0)
    {
        // Each interval starts where the last one ended, so the scene sees no gap in time.
        m_scene->AdvanceTime(m_time, m_time + seconds);
        m_time += seconds;
    }

    // Steps until the scene is in the state; false when it never gets there.
    bool StepUntil(ScenePuzzle::PuzzleStates state, int maxSteps = 600)
    {
        // The state is tested before each step, so a scene already there takes none; 600 default
        // steps make ten seconds of scene time.
        for (int i = 0; i < maxSteps && m_scene->GetState() != state; ++i)
            Step();
        return m_scene->GetState() == state;
    }

    void StartAndFinishSetup()
    {
        // The qualified name calls the base class's Start directly, past any override.
        m_scene->Scene::Start();
        ASSERT_EQ(m_scene->GetState(), ScenePuzzle::Setup);
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // for the failure.
        ASSERT_TRUE(StepUntil(ScenePuzzle::Playing));
    }

    std::unique_ptr<PuzzleLevelData> m_levelData;
    std::unique_ptr<GameCampaignBehavior> m_campaign;
    std::unique_ptr<ScenePuzzle> m_scene;
    double m_time = 0.0;
};

}
