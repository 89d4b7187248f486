#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/Map.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/shooter/DummyProjectile.h"
#include "game/shooter/Shooter.h"
#include "game/tracks/Track.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "graphics/FontSystem.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The bags of one event, in order.
class PuzzleEventLog : public EventTrackable
{
public:
    explicit PuzzleEventLog(const std::string& name)
    {
        theEventSystem->Register(name, EventSlot(*this, [this](const NamedParams& params) { m_bags.push_back(params); }));
    }
    std::vector<NamedParams> m_bags;
};

// A straight track of one section "A" along the top; the level's words go
// after its map.
class ScenePuzzleTest : public ShooterTestSupport::ShooterStoreFixture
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
            AddPuzzleAnim(name);
        WriteTexture("gfx/powerups/effects/ballhighlight", 48, 48);
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Chain({800.0f}));
        m_data.Write("maps/Test01/Placeables.txt", "");
        m_campaign = std::make_unique<GameCampaignBehavior>("Puzzle", GameDifficulty(GameDifficulty::MEDIUM));
    }

    void TearDown() override
    {
        m_scene.reset();
        m_levelData.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    void AddPuzzleAnim(const std::string& name)
    {
        for (int i = 1; i <= 4; ++i)
            WriteTexture("anims/" + name + "/" + name + std::to_string(1000 + i).substr(1), 32, 32);
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name + "/" + name, false}}, 1.0f, true));
    }

    void LoadLevel(const std::string& words)
    {
        m_data.Write("levels/Puzzle.lvl", "MapPath maps/Test01\n" + words);
        m_levelData = std::make_unique<PuzzleLevelData>(SceneTestSupport::Data("levels/Puzzle.lvl"));
        m_scene.reset(static_cast<ScenePuzzle*>(m_levelData->CreateScene(*m_campaign)));
        m_scene->Load(*m_levelData);
        Step(0.0);
    }

    void Step(double seconds = 1.0 / 60.0)
    {
        m_scene->AdvanceTime(m_time, m_time + seconds);
        m_time += seconds;
    }

    // Steps until the scene is in the state; false when it never gets there.
    bool StepUntil(ScenePuzzle::PuzzleStates state, int maxSteps = 600)
    {
        for (int i = 0; i < maxSteps && m_scene->GetState() != state; ++i)
            Step();
        return m_scene->GetState() == state;
    }

    void StartAndFinishSetup()
    {
        m_scene->Scene::Start();
        ASSERT_EQ(m_scene->GetState(), ScenePuzzle::Setup);
        ASSERT_TRUE(StepUntil(ScenePuzzle::Playing));
    }

    std::unique_ptr<PuzzleLevelData> m_levelData;
    std::unique_ptr<GameCampaignBehavior> m_campaign;
    std::unique_ptr<ScenePuzzle> m_scene;
    double m_time = 0.0;
};

const std::string ONE_TRAIN = "Train { TrackSegment A TrackSegmentOffset 300 FlavorList { red red blue } }\n";

TEST_F(ScenePuzzleTest, TheTrainsStandHiddenUntilTheSetupShowsThemAndTheClockRestartsWithPlay)
{
    LoadLevel("Ammo { red blue red }\n" + ONE_TRAIN);
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Idle);
    EXPECT_EQ(m_scene->GetMap().GetTrack().GetSpeedModifier(), 0.0f);
    ASSERT_EQ(m_scene->GetTrains().size(), 1u);
    const Train& train = *m_scene->GetTrains()[0];
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_TRUE(piece->IsHidden());
    EXPECT_EQ(m_scene->GetFullFlavorQueueSize(), 3);
    EXPECT_EQ(m_scene->GetRemainingFlavorQueueSize(), 3);

    m_scene->Scene::Start();
    for (int i = 0; i < 60; ++i)
        Step();
    // No ball is shown before 0.5 s is out, none loaded during the setup.
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Setup);
    EXPECT_EQ(m_scene->GetShooter().GetPrimaryAmmo(), nullptr);
    ASSERT_TRUE(StepUntil(ScenePuzzle::Playing));
    EXPECT_LT(m_scene->GetSecondsElapsed(), 1e-9);
    Step();
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_FALSE(piece->IsHidden());
    const Vector2 before = train.GetHeadPiece()->GetPos();

    // The first two shots come more than 0.5 s apart, then each as soon as
    // the shooter takes it.
    int firstLoad = -1;
    int secondLoad = -1;
    for (int step = 0; step < 120; ++step) {
        Step();
        const int remaining = m_scene->GetRemainingFlavorQueueSize();
        if (remaining == 2 && firstLoad < 0)
            firstLoad = step;
        if (remaining == 1 && secondLoad < 0)
            secondLoad = step;
    }
    // The setup's time counts towards the first.
    EXPECT_EQ(firstLoad, 0);
    EXPECT_GE(secondLoad - firstLoad, 30);
    EXPECT_EQ(m_scene->GetFullFlavorQueueSize(), 3);
    EXPECT_EQ(train.GetHeadPiece()->GetPos(), before);
}

TEST_F(ScenePuzzleTest, AnEmptyAmmoListLosesOnTheFirstPlayingStepWithTheSetupLeftOut)
{
    LoadLevel(ONE_TRAIN);
    PuzzleEventLog lost("OnGameLostEnd");
    m_scene->Scene::Start();
    while (m_scene->GetState() == ScenePuzzle::Setup)
        Step();
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Playing);
    EXPECT_TRUE(lost.m_bags.empty());
    Step(0.25);
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Lost);
    ASSERT_EQ(lost.m_bags.size(), 1u);
    double time = -1.0;
    lost.m_bags[0].GetParam("Time", &time);
    EXPECT_DOUBLE_EQ(time, 0.25);

    // A missed shot afterwards changes nothing.
    theEventSystem->Fire("OnShotMiss", nullptr);
    Step();
    EXPECT_EQ(lost.m_bags.size(), 1u);
}

TEST_F(ScenePuzzleTest, AMissedShotLosesOnlyWhilePlaying)
{
    LoadLevel("Ammo { red red red }\n" + ONE_TRAIN);
    PuzzleEventLog lost("OnGameLostEnd");
    theEventSystem->Fire("OnShotMiss", nullptr);
    m_scene->Scene::Start();
    Step();
    theEventSystem->Fire("OnShotMiss", nullptr);
    Step();
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Setup);
    EXPECT_TRUE(lost.m_bags.empty());

    ASSERT_TRUE(StepUntil(ScenePuzzle::Playing));
    theEventSystem->Fire("OnShotMiss", nullptr);
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Lost);
    EXPECT_EQ(lost.m_bags.size(), 1u);
}

TEST_F(ScenePuzzleTest, NoTrainsWinsOnceNothingHoldsTheLevelBackAndReportsItOnce)
{
    LoadLevel("Ammo { red }\n");
    PuzzleEventLog fanfare("GameWonBeginFanfare");
    PuzzleEventLog won("OnGameWon");
    StartAndFinishSetup();
    Step();
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::WonTransition);
    Step();
    EXPECT_EQ(m_scene->GetState(), ScenePuzzle::Won);
    EXPECT_EQ(fanfare.m_bags.size(), 1u);
    EXPECT_TRUE(won.m_bags.empty());
    // The end effect holds the report back for its 2 seconds.
    for (int i = 0; i < 110; ++i)
        Step();
    EXPECT_TRUE(won.m_bags.empty());
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(won.m_bags.size(), 1u);
    EXPECT_EQ(fanfare.m_bags.size(), 1u);
}

// The last shot is the one that clears the train: the empty-trains test
// comes first, so the level is won, not lost.
TEST_F(ScenePuzzleTest, TheLastBallClearingTheLastTrainWinsWhileAShotInFlightDelaysTheLoss)
{
    // The head ball stands straight above the shooter.
    LoadLevel("Ammo { red }\nTrain { TrackSegment A TrackSegmentOffset 352 FlavorList { red red } }\n");
    PuzzleEventLog lost("OnGameLostEnd");
    PuzzleEventLog won("OnGameWon");
    StartAndFinishSetup();
    for (int i = 0; i < 60 && !m_scene->GetShooter().GetPrimaryAmmo(); ++i)
        Step();
    ASSERT_NE(m_scene->GetShooter().GetPrimaryAmmo(), nullptr);

    Shooter& shooter = m_scene->GetShooter();
    ASSERT_EQ(m_scene->GetTrains()[0]->GetHeadPiece()->GetPos().x, shooter.GetPosition().x);
    shooter.ShootAmmo(*m_scene);
    for (int i = 0; i < 1800 && won.m_bags.empty(); ++i) {
        Step();
        EXPECT_NE(m_scene->GetState(), ScenePuzzle::Lost);
    }
    EXPECT_TRUE(lost.m_bags.empty());
    EXPECT_EQ(won.m_bags.size(), 1u);
}
}
