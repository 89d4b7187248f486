#include "core/EventSystem.h"
#include "game/scenes/Map.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/shooter/Shooter.h"
#include "game/tracks/Track.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "tests/game/scenes/PuzzleSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SceneTestSupport::PuzzleEventLog;
using ScenePuzzleTest = SceneTestSupport::PuzzleSceneTest;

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
    Take();
    for (int i = 0; i < 1800 && won.m_bags.empty(); ++i) {
        Step();
        EXPECT_NE(m_scene->GetState(), ScenePuzzle::Lost);
    }
    EXPECT_TRUE(lost.m_bags.empty());
    EXPECT_EQ(won.m_bags.size(), 1u);
    // The cleared train dropped its three coins (the treasures need the
    // treasure registry's names).
    const ShooterTestSupport::Journal sounds = Take();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound SpawnCoin"), 3);
}

TEST_F(ScenePuzzleTest, TheLastShotLosesOnlyOnceItHasLandedAndSettled)
{
    LoadLevel("Ammo { blue }\nTrain { TrackSegment A TrackSegmentOffset 352 FlavorList { red red } }\n");
    PuzzleEventLog lost("OnGameLostEnd");
    StartAndFinishSetup();
    for (int i = 0; i < 60 && !m_scene->GetShooter().GetPrimaryAmmo(); ++i)
        Step();
    m_scene->GetShooter().ShootAmmo(*m_scene);
    int steps = 0;
    for (; steps < 600 && lost.m_bags.empty(); ++steps)
        Step();
    ASSERT_EQ(lost.m_bags.size(), 1u);
    // The shot needs more than half a second to climb to the train, and
    // the ball it leaves there a moment more to settle.
    EXPECT_GT(steps, 30);
    EXPECT_EQ(m_scene->GetTrains()[0]->GetPieces().size(), 4u);
}
}
