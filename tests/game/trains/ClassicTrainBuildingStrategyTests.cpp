/*
 * Builds trains with ClassicTrainBuildingStrategy and checks their colours, speeds, events, sound
 * and log lines. Spawn hands the level data to a strategy and the strategy to a Train, whose
 * constructor does the building, so whatever shapes the result (random source, track direction,
 * starting order) has to be set before Spawn is called. The listeners made in SetUp note the
 * events as they come.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/trains/ClassicTrainBuildingStrategy.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

class ClassicTrainBuildingStrategyTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        // Ten animations for the pusher, from "PusherWalk" to "PusherFinalDeath"; each train here
        // has a pusher in front of its balls in the list.
        for (const char* prefix : {"Pusher", "PusherFinal"})
            for (const char* anim : {"Walk", "PushBack1", "PushBack2", "PushBack3", "Death"})
                AddRollingAnim(std::string(prefix) + anim, 1, 64);
        m_track->SetTrackSectionStartingOrder({"Start"});
        m_connections.push_back(theEventSystem->Register("OnTrainCreated", [this](const NamedParams& params) {
            params.GetParam("FlavorList", &m_createdFlavors);
            m_events.push_back("OnTrainCreated");
        }));
        m_connections.push_back(theEventSystem->Register("OnTrainEnter", [this](const NamedParams& params) {
            std::string section;
            params.GetParam("TrackSectionName", &section);
            m_events.push_back("OnTrainEnter " + section);
        }));
    }

    void TearDown() override
    {
        // The listeners write to members of this fixture, so they are cut off before it goes away.
        for (EventConnection& connection : m_connections)
            connection.Disconnect();
        TrainTest::TearDown();
    }

    Train& Spawn(const Names& names, int balls, float streak)
    {
        const ClassicLevelData::TrainConstructionData data{balls, streak, names};
        // The strategy is a temporary that ends with this statement. The train itself stays in
        // m_trains, and the returned reference survives later spawns because the vector holds
        // pointers.
        m_trains.push_back(std::make_unique<Train>(*m_track, ClassicTrainBuildingStrategy(data)));
        return *m_trains.back();
    }

    static Names Colours(const Train& train)
    {
        Names colours;
        // Starts at 1 because piece 0 is the pusher, not a ball.
        for (std::size_t i = 1; i < train.GetPieces().size(); ++i)
            colours.push_back(train.GetPieces()[i]->GetFlavor().GetName());
        return colours;
    }

    // A fixed pseudo-random sequence.
    static void ScriptedDraws()
    {
        // The generator lives inside the lambda and starts from the same seed on each call, so a
        // test sees the same draws in each run; the remainder keeps them within 0 to Random::MAX.
        Random::SetSourceForTesting([generator = std::minstd_rand(7)]() mutable {
            return static_cast<int>(generator() % (Random::MAX + 1));
        });
    }

    std::vector<EventConnection> m_connections;
    Names m_events;
    Names m_createdFlavors;
};

TEST_F(ClassicTrainBuildingStrategyTest, AStreakOfOneKeepsTheFirstColourAndTheTrainIsAnnounced)
{
    ScriptedDraws();
    const Train& train = Spawn({"red", "blue"}, 6, 1.0f);
    ASSERT_EQ(train.GetPieces().size(), 7u);
    const Names colours = Colours(train);
    // Which colour comes first is left to the draw; only its repetition is checked.
    EXPECT_EQ(colours, Names(6, colours.front()));
    for (TrainPiece* piece : train.GetPieces())
        EXPECT_FLOAT_EQ(piece->GetVelocity(), TrainTestSupport::TRACK_SPEED);
    EXPECT_EQ(m_events, (Names{"OnTrainCreated", "OnTrainEnter Start"}));
    // The event carries the names asked for, not one entry for each of the six balls.
    EXPECT_EQ(m_createdFlavors, (Names{"red", "blue"}));
    EXPECT_EQ(m_sound.Take(), Names{"TrainSpawn"});
}

TEST_F(ClassicTrainBuildingStrategyTest, ABelowZeroStreakDrawsEveryBallAnew)
{
    // Every roll is 1.0, above the streak, and every draw picks the second
    // name.
    Random::SetSourceForTesting([] { return Random::MAX; });
    EXPECT_EQ(Colours(Spawn({"red", "blue"}, 3, 0.99f)), Names(3, "blue"));
    ScriptedDraws();
    // No roll from 0 to 1 is within a streak of -1, so each ball is drawn anew; the fixed sequence
    // makes sure that eight draws do not all agree.
    const Names mixed = Colours(Spawn({"red", "blue"}, 8, -1.0f));
    EXPECT_NE(mixed, Names(8, mixed.front()));
}

TEST_F(ClassicTrainBuildingStrategyTest, AReversedTrackStartsTheTrainBackingAway)
{
    NamedParams params;
    params.SetParam("Reverse", true);
    // Fired before the train is built, because the pieces get their speed during construction.
    theEventSystem->Fire("SetTrackReverse", &params);
    const Train& train = Spawn({"red"}, 3, 1.0f);
    for (TrainPiece* piece : train.GetPieces())
        EXPECT_FLOAT_EQ(piece->GetVelocity(), -100.0f);
}

TEST_F(ClassicTrainBuildingStrategyTest, AHeadBeyondTheStartSectionGivesItsSectionAndSpeed)
{
    m_track->SetTrackSectionConstantSpeed("Side", 150.0f);
    m_track->SetTrackSectionStartingOrder({"SideStart"});
    const Train& train = Spawn({"red"}, 6, 1.0f);
    // The last piece is the head. It already stands in Side although the train starts in
    // SideStart, and the head's section decides: even the pusher at the other end gets 150, and
    // the event names Side.
    EXPECT_EQ(train.GetPieces().back()->GetTrackPos().GetTrackSection()->GetName(), "Side");
    EXPECT_FLOAT_EQ(train.GetPieces().front()->GetVelocity(), 150.0f);
    EXPECT_EQ(m_events.back(), "OnTrainEnter Side");
}

TEST_F(ClassicTrainBuildingStrategyTest, NamesOutsideTheBallSetGiveThePusherAlone)
{
    ConsoleTestSupport::LogRecorder log;
    // With no usable name left the train is still made, with one piece, and both the lookup and
    // the construction log an error.
    const Train& train = Spawn({"purple"}, 5, 0.5f);
    EXPECT_EQ(train.GetPieces().size(), 1u);
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{
                              {"red", "None of the 1 flavors asked for is in the ball set 'normal'.\n"},
                              {"red", "Error constructing train: no flavor of the current ball set to build it "
                                      "from; the pusher comes alone."}}));
}
} // namespace
