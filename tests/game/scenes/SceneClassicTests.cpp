/*
 * Drives SceneClassic through the shared fixture, which builds the scene and steps it, and checks
 * how many trains are left to spawn, how the states follow one another and in what order a win is
 * reported. StartAndWaitForSetup takes a scene from Start through Setup to Playing, after which
 * the tests advance step by step. The winning test gathers sounds and events in one journal with a
 * parallel list of times, so that both the order of the entries and the delay between them can be
 * checked.
 */
#include "files/LocalizedString.h"
#include "game/scenes/Map.h"
#include "game/scenes/SceneClassic.h"
#include "game/trains/Train.h"
#include "game/trains/TurboSnake.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
class SceneClassicTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    // The cast is unchecked, so a test must have made a SceneClassic in m_scene first.
    SceneClassic& Classic() { return static_cast<SceneClassic&>(*m_scene); }

    // Starts play and steps until the tracer has shown the track.
    void StartAndWaitForSetup()
    {
        Classic().Start();
        // The cap of 600 steps turns a scene stuck in Setup into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 600 && Classic().GetSceneState() == SceneClassicBase::Setup; ++i)
            Step();
        ASSERT_EQ(Classic().GetSceneState(), SceneClassicBase::Playing);
    }

    // Gives the time of the first matching entry, or -1 if there is none. The index found in
    // m_journal is used in m_entryTimes, so both lists must have been kept at the same length.
    double TimeOf(const std::string& entry) const
    {
        const auto it = std::find(m_journal.begin(), m_journal.end(), entry);
        return it == m_journal.end() ? -1.0 : m_entryTimes[it - m_journal.begin()];
    }

    // The time of each journal entry, filled by the tests that step.
    std::vector<double> m_entryTimes;
};

TEST_F(SceneClassicTest, TheAdventureSpawnsTheLevelsTrainsAndOtherCampaignsAddTheDifficultysExtra)
{
    WriteLevel(10);
    // The level has 10 trains. The Adventure keeps 10 at either difficulty and in either spelling,
    // while Freeplay adds -1, 2, 5 or 8.
    const struct
    {
        const char* campaign;
        int difficulty;
        int trains;
    } cases[] = {{"Adventure", GameDifficulty::HARD, 10}, {"ADVENTURE", GameDifficulty::EASY, 10},
                 {"Freeplay", GameDifficulty::EASY, 9},   {"Freeplay", GameDifficulty::MEDIUM, 12},
                 {"Freeplay", GameDifficulty::HARD, 15},  {"Freeplay", GameDifficulty::INSANE, 18}};
    for (const auto& test : cases) {
        // The recorder has to exist before Make, because the counter is announced while the scene
        // is being made.
        EventRecorder shown({"UIDisplayNumTrainsRemaining"});
        SceneClassic& scene = Make<SceneClassic>(test.campaign, test.difficulty);
        EXPECT_EQ(scene.GetNumTrainsLeftToSpawn(), test.trains) << test.campaign << " " << test.difficulty;
        ASSERT_EQ(shown.m_bags.size(), 1u);
        LocalizedString text;
        shown.m_bags[0].GetParam("Text", &text);
        EXPECT_EQ(text.GetStringVersion(), std::to_string(test.trains));
    }
}

TEST_F(SceneClassicTest, PlayWaitsForTheTracerAndRunsAtTheDifficultysSpeed)
{
    Make<SceneClassic>("Adventure", GameDifficulty::HARD);
    Classic().Start();
    EXPECT_FLOAT_EQ(GetTrack().GetSpeedModifier(), 1.15f);
    Step();
    Step();
    EXPECT_EQ(Classic().GetSceneState(), SceneClassicBase::Setup);
    StartAndWaitForSetup();
    // The first train rolls in on the next step and the counter follows.
    EventRecorder shown({"UIDisplayNumTrainsRemaining"});
    // Three trains left after one has spawned means the fixture's level began with four.
    Step();
    EXPECT_EQ(Classic().GetTrains().size(), 1u);
    EXPECT_EQ(Classic().GetNumTrainsLeftToSpawn(), 3);
    EXPECT_EQ(shown.m_bags.size(), 1u);
}

TEST_F(SceneClassicTest, AnAdventureLevelWithoutTrainsIsWonOnTheFirstPlayingStep)
{
    WriteLevel(0);
    Make<SceneClassic>();
    StartAndWaitForSetup();
    Step();
    EXPECT_EQ(Classic().GetSceneState(), SceneClassicBase::WonTransition);
}

// The last train is cleared; the snake runs from the track's end back to
// its head, the fanfare plays once it has arrived and the win is told once,
// two seconds later.
TEST_F(SceneClassicTest, TheWinningSequenceEndsInOneWinTwoSecondsAfterTheFanfare)
{
    WriteLevel(1);
    Make<SceneClassic>("Adventure", GameDifficulty::MEDIUM, true);
    // Events go into the same m_journal as the sounds, which lets the test compare their positions
    // below.
    ShooterTestSupport::EventJournal events(m_journal, {"GameWonBeginFanfare", "OnGameWon", "LevelOver"});
    StartAndWaitForSetup();
    Step();
    ASSERT_EQ(Classic().GetTrains().size(), 1u);
    Train& train = *Classic().GetTrains()[0];
    GetTrack().SetTrackSectionConstantSpeed("A", 0.0f);
    for (int i = 0; i < 120; ++i)
        Step();
    train.DestroyAllPiecesAroundPointRadius(Vector2(400, 300), 2000.0f);
    // Emptied so that the counts and positions cover only what follows the clearing, and so that
    // m_entryTimes starts level with the journal.
    m_journal.clear();
    bool sawSnake = false;
    for (int i = 0; i < 60 * 10 && Classic().GetSceneState() != SceneClassicBase::Won; ++i) {
        Step();
        sawSnake = sawSnake || Classic().GetTurboSnake() != nullptr;
        // Only the added elements receive m_time. If a step takes the journal from 3 entries to 5,
        // indexes 3 and 4 get this step's time and the first three keep theirs.
        m_entryTimes.resize(m_journal.size(), m_time);
    }
    EXPECT_TRUE(sawSnake);
    EXPECT_EQ(Classic().GetSceneState(), SceneClassicBase::Won);
    EXPECT_EQ(Classic().GetWinningState(), SceneClassic::WinningDone);
    const auto& journal = m_journal;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "event OnGameWon"), 1);
    // The train's collapse, the snake's run and arrival, then the fanfare.
    const auto at = [&](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    EXPECT_LT(at("sound CollapseBonusScarab"), at("sound ScorpionMove"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sound CollapseBonusScarab"), 2);
    EXPECT_LT(at("sound ScorpionMove"), at("event GameWonBeginFanfare"));
    // The win is noticed on a whole step, so the delay may run slightly past two seconds; 2.1
    // leaves room for that.
    EXPECT_GE(TimeOf("event OnGameWon") - TimeOf("event GameWonBeginFanfare"), 2.0);
    EXPECT_LT(TimeOf("event OnGameWon") - TimeOf("event GameWonBeginFanfare"), 2.1);

    // Nothing more is told.
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "event OnGameWon"), 1);
}
}
