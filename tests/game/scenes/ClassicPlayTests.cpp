#include "animation/EffectSystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/SceneClassic.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/trains/ClassicTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/scenes/DataPlayTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
// The game's own data; a player that slides the shooter under a ball of
// the loaded colour and fires.
class ClassicPlayTest : public SceneTestSupport::DataPlayFixture
{
protected:
    explicit ClassicPlayTest(unsigned int seed = 7) : DataPlayFixture(seed) {}

    // The x of a ball on the track of the colour, preferring one beside
    // another of its colour; negative when there is none.
    static float FindTarget(const SceneClassic& scene, const GamePieceFlavor& flavor)
    {
        float any = -1.0f;
        for (const Train* train : scene.GetTrains()) {
            const std::vector<TrainPiece*>& pieces = train->GetPieces();
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const TrackPos& pos = pieces[i]->GetTrackPos();
                if (pos.GetTrackSection() == nullptr || pos.IsOffStart() || !pieces[i]->DoesMatch(flavor))
                    continue;
                if (i + 1 < pieces.size() && pieces[i + 1]->DoesMatch(flavor))
                    return pieces[i]->GetPos().x;
                any = pieces[i]->GetPos().x;
            }
        }
        return any;
    }

    void PlayOneStep(SceneClassic& scene)
    {
        scene.AdvanceTime(m_time, m_time + STEP);
        m_time += STEP;
        Shooter& shooter = scene.GetShooter();
        const ShooterAmmo* ammo = shooter.GetPrimaryAmmo();
        if (ammo == nullptr || scene.GetSceneState() != SceneClassicBase::Playing)
            return;
        const float target = FindTarget(scene, ammo->GetFlavor());
        if (target < 0.0f) {
            shooter.SwapAmmo();
            return;
        }
        const float dx = target - shooter.GetPosition().x;
        shooter.MoveDelta(static_cast<int>(std::lround(dx)));
        if (std::fabs(target - shooter.GetPosition().x) <= 4.0f)
            shooter.ShootAmmo(scene);
    }

    SceneClassic& LoadDataLevel()
    {
        return DataPlayFixture::LoadDataLevel<ClassicLevelData, SceneClassic>("levels/classic/Level01.lvl");
    }

    // Plays until the level is over or five minutes have passed; the shooter
    // follows the player's hand only while the cursor is hidden.
    void PlayToTheEnd(SceneClassic& scene, const EventRecorder& events)
    {
        m_cursor.ShowCursor(false);
        const int maxSteps = 60 * 60 * 5;
        int steps = 0;
        for (; steps < maxSteps && events.Count("LevelOver") == 0; ++steps)
            PlayOneStep(scene);
        EXPECT_EQ(events.Count("LevelOver"), 1) << "after " << steps << " steps";
    }

    // Steps the scene without shooting.
    void Wait(SceneClassic& scene, double seconds)
    {
        for (int step = 0; step < static_cast<int>(std::lround(seconds / STEP)); ++step) {
            scene.AdvanceTime(m_time, m_time + STEP);
            m_time += STEP;
        }
    }

    // Where every ball of every train is, in order.
    static std::vector<Vector2> BallPositions(const SceneClassic& scene)
    {
        std::vector<Vector2> positions;
        for (const Train* train : scene.GetTrains())
            for (const TrainPiece* piece : train->GetPieces())
                positions.push_back(piece->GetPos());
        return positions;
    }

    // The data's rules at their first level: no profile has set one.
    static void GivePowerup(const std::string& name)
    {
        thePowerups->ThreadedLoadAfterStartup();
        Powerups::GetPowerupRuleByName(name)->SetLevel(0);
        NamedParams params;
        params.SetParam("Name", name);
        theEventSystem->Fire("GivePowerup", &params);
    }
};

// Map shootables in the adventure at the times a player's settings can
// give: 0 and -1 are refused and the level plays with the game's own times;
// a thousandth of a second brings no more than the bound at once, however
// long the level is played (they came one a frame and piled up, and every
// frame cost more than the last).
TEST_F(ClassicPlayTest, TheAdventuresShootablesStandWithinTheBoundWhateverTheirTimes)
{
    const std::unique_ptr<GameCampaignBehavior> adventure(GameCampaignBehavior::CreateBehavior("Adventure", "easy"));
    const char* const names[] = {"MinTimeBeforeSpawningAnotherMapShootable",
                                 "MaxTimeBeforeSpawningAnotherMapShootable"};
    const struct
    {
        const char* seconds;
        int most;
    } cases[] = {{"0", 1}, {"-1", 1}, {"0.001", SceneClassicBase::MOST_MAP_SHOOTABLES_IN_PLAY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        for (const char* name : names)
            theGameVarManager->FindGameVar(name)->SetFromString(c.seconds);
        m_scene.reset();
        SceneClassic& scene =
            DataPlayFixture::LoadDataLevel<ClassicLevelData, SceneClassic>("levels/classic/Level01.lvl", *adventure);
        scene.Start();
        m_cursor.ShowCursor(false);
        int most = 0;
        int frame = 0;
        for (; frame < 3000 && scene.GetSceneState() <= SceneClassicBase::Playing; ++frame) {
            PlayOneStep(scene);
            most = std::max(most, scene.GetNumMapShootablesInPlay());
        }
        EXPECT_GT(frame, 60 * 30);
        EXPECT_EQ(most, c.most);
    }
    for (const char* name : names)
        theGameVarManager->FindGameVar(name)->SetFromString(name == names[0] ? "20" : "25");
}

TEST_F(ClassicPlayTest, TheDataClassicLevelPlayedOnAFixedClockScoresAMatchAndEnds)
{
    ConsoleTestSupport::LogRecorder log;
    SceneClassic& scene = LoadDataLevel();
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;

    EventRecorder events({"OnChainReactionMatch", "AddToLevelScore", "OnGameWon", "OnGameLostEnd", "LevelOver"});
    scene.Start();
    PlayToTheEnd(scene, events);
    EXPECT_GE(events.Count("OnChainReactionMatch"), 1);
    EXPECT_GE(events.Count("AddToLevelScore"), 1);
    EXPECT_EQ(events.Count("OnGameWon"), 1);
    EXPECT_EQ(events.Count("OnGameLostEnd"), 0);
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}

// On this seed a chain reaction knocks the second train back onto the merge
// just as the third is due. Laid over it, the new train would take over its
// balls lying on the other leg, and those would be pulled back up that leg
// for ever, never meeting the pusher: the level could not end.
class ClassicPlayKnockBackTest : public ClassicPlayTest
{
protected:
    ClassicPlayKnockBackTest() : ClassicPlayTest(54) {}
};

TEST_F(ClassicPlayKnockBackTest, ATrainKnockedBackOntoTheMergeHoldsBackTheNextAndTheLevelIsWon)
{
    SceneClassic& scene = LoadDataLevel();
    EventRecorder events({"OnGameWon", "OnGameLostEnd", "LevelOver"});
    scene.Start();
    PlayToTheEnd(scene, events);
    EXPECT_EQ(events.Count("OnGameWon"), 1);
}

// No train may be laid over another where the two tunnels' ways merge: a
// tail on the merge or before it holds back the next spawn. The shorter
// trains of the first levels are laid wholly on that stretch, from either
// tunnel; the longer ones reach on round the pond, past the merge.
TEST_F(ClassicPlayTest, NoNewTrainIsLaidOverAnotherOnTheMerge)
{
    Track& track = LoadDataLevel().GetMap().GetTrack();
    for (const char* name : {"Level00", "Level01", "Welcome", "OneShot"}) {
        const ClassicLevelData data(Data(std::string("levels/classic/") + name + ".lvl"));
        ASSERT_EQ(data.GetPathToMapFolder(), m_levelData->GetPathToMapFolder());
        ASSERT_EQ(data.GetTrackFileName(), m_levelData->GetTrackFileName());
        const ClassicTrainBuildingStrategy strategy(data.GetTrainConstructionData(m_campaign.GetDifficulty()));
        for (std::size_t start = 0; start < track.GetStartingTrackSections().size(); ++start) {
            const std::vector<TrainPiece*> pieces = strategy.CreatePieces(track);
            for (const TrainPiece* piece : pieces) {
                const TrackSection* section = piece->GetTrackPos().GetTrackSection();
                ASSERT_NE(section, nullptr) << name;
                EXPECT_TRUE(section->IsSpawnRestrictive()) << name << ": a ball on " << section->GetName();
            }
            for (const TrainPiece* piece : pieces)
                delete piece;
        }
        int merges = 0;
        for (const TrackSwitch* trackSwitch : track.GetTrackSwitches()) {
            // End blockers are switches without a junction.
            if (trackSwitch->GetJunction() == nullptr || trackSwitch->IsFork())
                continue;
            ++merges;
            EXPECT_TRUE(trackSwitch->GetJunction()->IsSpawnRestrictive()) << trackSwitch->GetJunction()->GetName();
        }
        EXPECT_EQ(merges, 1);
    }
}

TEST_F(ClassicPlayTest, ACaughtStopHoldsEveryBallStillUntilItsTimeIsUp)
{
    SceneClassic& scene = LoadDataLevel();
    scene.Start();
    Wait(scene, 4.0);
    EventRecorder tracks({"SetTrackSpeedModifier"});
    GivePowerup("stop");
    for (int step = 0; step < 60 && tracks.Count("SetTrackSpeedModifier") == 0; ++step)
        Wait(scene, STEP);
    ASSERT_EQ(tracks.Count("SetTrackSpeedModifier"), 1);
    const double duration = Powerups::GetPowerupRuleByName("stop")->GetCurrentLevelVariable("duration");
    ASSERT_GE(duration, 2.0);
    const std::vector<Vector2> held = BallPositions(scene);
    ASSERT_FALSE(held.empty());
    for (double second = 1.0; second < duration; second += 1.0) {
        Wait(scene, 1.0);
        EXPECT_EQ(BallPositions(scene), held) << second << " s into the stop";
    }
    // It joins the scene a step after the catch and leaves a step after its end.
    Wait(scene, 1.5);
    EXPECT_EQ(tracks.Count("SetTrackSpeedModifier"), 2);
    EXPECT_NE(BallPositions(scene), held);
}

TEST_F(ClassicPlayTest, ACaughtSandstormTakesTheBallsBelowItsRisingLine)
{
    SceneClassic& scene = LoadDataLevel();
    scene.Start();
    Wait(scene, 4.0);
    EventRecorder storm({"OnPowerupSandstormUpdate", "SandstormDestroyedBalls"});
    GivePowerup("sandstorm");
    int destroyed = 0;
    int sweeps = 0;
    for (int step = 0; step < 60 * 20 && (sweeps == 0 || !scene.CanGameProgress()); ++step) {
        storm.Take();
        Wait(scene, STEP);
        for (std::size_t i = 0; i < storm.m_names.size(); ++i) {
            int count = 0;
            if (storm.m_bags[i].GetParam("NumBallsDestroyed", &count) == NamedParams::PARAM_FOUND)
                destroyed += count;
            float top = 0.0f;
            if (storm.m_bags[i].GetParam("TopPosition", &top) != NamedParams::PARAM_FOUND)
                continue;
            ++sweeps;
            for (const Vector2& ball : BallPositions(scene))
                EXPECT_LT(ball.y, std::max(top, 0.0f) + 0.5f) << "line at " << top;
        }
    }
    EXPECT_GT(sweeps, 1);
    EXPECT_TRUE(scene.CanGameProgress());
    // The count on the track may not fall: trains keep coming meanwhile.
    EXPECT_GT(destroyed, 0);
}

TEST_F(ClassicPlayTest, UnderACaughtNetAPowerupFallingFarFromTheShooterIsCaught)
{
    SceneClassic& scene = LoadDataLevel();
    scene.Start();
    Wait(scene, 1.0);
    EventRecorder events({"SetShooterNetEffect", "SetTrackSpeedModifier"});
    GivePowerup("net");
    for (int step = 0; step < 60 && events.Count("SetShooterNetEffect") == 0; ++step)
        Wait(scene, STEP);
    ASSERT_EQ(events.Count("SetShooterNetEffect"), 1);

    for (const char* name : {"FallingCatchableStartingMinVelocity", "FallingCatchableStartingMaxVelocity"})
        theGameVarManager->FindGameVar(name)->SetFromString("0");
    Shooter& shooter = scene.GetShooter();
    // The strip widens at the shooter's next move, as under the player's hand.
    m_cursor.ShowCursor(false);
    shooter.MoveDelta(0);
    const float away = shooter.GetPosition().x < 400.0f ? 760.0f : 40.0f;
    ASSERT_GT(std::fabs(away - shooter.GetPosition().x), 300.0f);
    Powerups::GetPowerupRuleByName("slow")->SetLevel(0);
    NamedParams spawn;
    spawn.SetParam("Name", std::string("slow"));
    spawn.SetParam("Position", Vector2(away, 200.0f));
    theEventSystem->Fire("SpawnPowerup", &spawn);
    for (int step = 0; step < 60 * 4 && events.Count("SetTrackSpeedModifier") == 0; ++step)
        Wait(scene, STEP);
    EXPECT_EQ(events.Count("SetTrackSpeedModifier"), 1) << "the shooter at " << shooter.GetPosition().x
                                                        << ", the power-up at " << away;
    theGameVarManager->FindGameVar("FallingCatchableStartingMinVelocity")->SetFromString("150");
    theGameVarManager->FindGameVar("FallingCatchableStartingMaxVelocity")->SetFromString("250");
}
}
