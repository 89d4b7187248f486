/*
 * Builds trains whose balls are listed by name, with the puzzle and the specific strategy, and
 * checks what becomes of each name. Puzzle trains stand hidden, still and silent, and may contain
 * gaps; specific trains move at the track's speed. Build keeps each train alive in m_trains, and
 * the helpers read colours and couplings from its list of pieces, where the pusher comes first.
 */
#include "game/trains/PuzzleTrainBuildingStrategy.h"
#include "game/trains/SpecificTrainBuildingStrategy.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

class ExplicitTrainBuildingStrategyTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        for (const char* prefix : {"Pusher", "PusherFinal"})
            for (const char* anim : {"Walk", "PushBack1", "PushBack2", "PushBack3", "Death"})
                AddRollingAnim(std::string(prefix) + anim, 1, 64);
    }

    Train& Build(const TrainBuildingStrategy& strategy)
    {
        // The constructor does the building, so the strategy need not outlive this call.
        m_trains.push_back(std::make_unique<Train>(*m_track, strategy));
        return *m_trains.back();
    }

    Train& Puzzle(const Names& names, float offset = 0.0f)
    {
        return Build(PuzzleTrainBuildingStrategy(PuzzleLevelData::TrainConstructionData{"Start", offset, names}));
    }

    static Names Flavors(const Train& train)
    {
        Names names;
        for (std::size_t i = 1; i < train.GetPieces().size(); ++i)
            names.push_back(train.GetPieces()[i]->GetFlavor().GetName());
        return names;
    }

    static std::vector<bool> Coupled(const Train& train)
    {
        std::vector<bool> coupled;
        // One entry for each ball, looking back at the piece before it; the first entry is the
        // link between pusher and first ball.
        for (std::size_t i = 1; i < train.GetPieces().size(); ++i)
            coupled.push_back(train.GetPieces()[i]->IsCoupledToPrevious());
        return coupled;
    }
};

TEST_F(ExplicitTrainBuildingStrategyTest, PuzzleGapsLeaveASpaceAndSplitTheTrain)
{
    // A gap is no piece: it uncouples the ball after it and adds one diameter of space. Two in a
    // row leave two diameters but a single break, and a gap at the end leaves no trace. The word
    // counts in any of the spellings used here.
    const struct
    {
        Names names;
        Names flavors;
        std::vector<bool> coupled;
        std::vector<float> gaps; // free space before each ball, in wild diameters
    } cases[] = {
        {{"red", "Gap", "blue"}, {"red", "blue"}, {true, false}, {0, 1}},
        {{"Gap", "red", "blue"}, {"red", "blue"}, {false, true}, {1, 0}},
        {{"red", "blue", "GAP"}, {"red", "blue"}, {true, true}, {0, 0}},
        {{"red", "gap", "Gap", "blue"}, {"red", "blue"}, {true, false}, {0, 2}},
        {{"red", "Wild", "blue"}, {"red", "wild", "blue"}, {true, true, true}, {0, 0, 0}},
    };
    for (const auto& test : cases) {
        const std::string what = ::testing::PrintToString(test.names);
        const Train& train = Puzzle(test.names);
        EXPECT_EQ(Flavors(train), test.flavors) << what;
        EXPECT_EQ(Coupled(train), test.coupled) << what;
        const float diameter = 2.0f * train.GetPieces().back()->GetRadius();
        for (std::size_t i = 1; i < train.GetPieces().size(); ++i) {
            const TrainPiece& before = *train.GetPieces()[i - 1];
            const TrainPiece& piece = *train.GetPieces()[i];
            // The distance of the centres less both radii. With radii of 10 and centres 40 apart,
            // 20 would be left, one diameter and so a gap of 1. For the first ball the piece
            // before is the pusher with its own radius.
            const float space = X(train, i) - X(train, i - 1) - before.GetRadius() - piece.GetRadius();
            EXPECT_NEAR(space, test.gaps[i - 1] * diameter, 0.01f) << what << " ball " << i;
        }
    }
}

TEST_F(ExplicitTrainBuildingStrategyTest, PuzzleTrainsStandHiddenAndSilent)
{
    LogRecorder log;
    Names events;
    std::vector<EventConnection> connections;
    // The lambda copies the event name, as the loop variable is gone by the time it runs, but
    // refers to the local list of events.
    for (const char* event : {"OnBallEnter", "OnBallExit", "OnTrainEnter", "OnTrainCreated"})
        connections.push_back(
            theEventSystem->Register(event, [&events, event](const NamedParams&) { events.push_back(event); }));

    const Train& train = Puzzle({"red", "purple", "blue"}, 0.0f);
    EXPECT_EQ(Flavors(train), (Names{"red", "blue"}));
    EXPECT_NEAR(X(train, 0), 0.0f, 0.01f);
    for (TrainPiece* piece : train.GetPieces()) {
        EXPECT_TRUE(piece->IsHidden());
        EXPECT_EQ(piece->GetVelocity(), 0.0f);
    }
    // The offset is where the pusher stands, measured along the section from its start.
    EXPECT_NEAR(X(Puzzle({"red"}, 150.0f), 0), 150.0f, 0.01f);
    EXPECT_EQ(events, Names{});
    EXPECT_EQ(m_sound.Take(), Names{});
    // Take() also empties the log, so the later check sees only what the track name adds.
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{
                              {"red", "Unknown piece flavor \"purple\" found while trying to build a train in puzzle mode"}}));
    // The listeners refer to a local variable and must not outlive this test.
    for (EventConnection& connection : connections)
        connection.Disconnect();

    // Validity depends on the section name; an empty list of balls is no obstacle.
    EXPECT_TRUE(PuzzleTrainBuildingStrategy({"In", 0.0f, {}}).IsValidForTrack(*m_track));
    EXPECT_FALSE(PuzzleTrainBuildingStrategy({"Nowhere", 0.0f, {}}).IsValidForTrack(*m_track));
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{{"red", "Attempted to build a train on invalid track section name Nowhere"}}));
}

TEST_F(ExplicitTrainBuildingStrategyTest, SpecificTrainsMoveAtTheTrackSpeedWithTheKnownNames)
{
    LogRecorder log;
    // The section is found although its name is "Start" elsewhere. The unknown purple is skipped
    // without a gap, so the three remaining balls are all coupled.
    SpecificTrainBuildingStrategy strategy({"blue", "purple", "red", "blue"}, "start");
    strategy.SetTrainAsFinal(true);
    const Train& train = Build(strategy);
    EXPECT_EQ(Flavors(train), (Names{"blue", "red", "blue"}));
    EXPECT_EQ(Coupled(train), (std::vector<bool>{true, true, true}));
    EXPECT_NEAR(X(train, 0), 0.0f, 0.01f);
    for (TrainPiece* piece : train.GetPieces())
        EXPECT_FLOAT_EQ(piece->GetVelocity(), TrainTestSupport::TRACK_SPEED);
    // With only unknown names the pusher is left alone.
    EXPECT_EQ(Flavors(Build(SpecificTrainBuildingStrategy({"purple"}, "Start"))), Names{});
    EXPECT_FALSE(SpecificTrainBuildingStrategy({"red"}, "Nowhere").IsValidForTrack(*m_track));
    // The single line is about the section: unlike the puzzle strategy, this one drops unknown
    // flavours without logging them.
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{{"red", "Attempted to build a train on invalid track section name Nowhere"}}));
}
} // namespace
