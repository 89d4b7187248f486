/*
 * Checks the strategies that build trains for three game modes: how long colour streaks get over
 * time, which colours are in the pool, and what the finished train looks like. A strategy is made
 * from level data and handed to Build, which constructs a Train on the fixture's track. The tests
 * then look at its pieces, at the OnTrainEnter events recorded in m_entered and at the sounds
 * played, since the modes differ in whether they announce a train.
 */
#include "core/Random.h"
#include "game/trains/RaziTrainBuildingStrategy.h"
#include "game/trains/RororuruVezuzuTrainBuildingStrategy.h"
#include "game/trains/SurvivalTrainBuildingStrategy.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

class RandomColourTrainStrategyTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        // Registers ten names, from PusherWalk to PusherFinalDeath, which the pushers at the head
        // of the trains need besides those of PieceTest.
        for (const char* prefix : {"Pusher", "PusherFinal"})
            for (const char* anim : {"Walk", "PushBack1", "PushBack2", "PushBack3", "Death"})
                AddRollingAnim(std::string(prefix) + anim, 1, 64);
        // The survival data names no section, so its trains take theirs from this order; the
        // recorded "Start" comes from here.
        m_track->SetTrackSectionStartingOrder({"Start"});
        m_connection = theEventSystem->Register("OnTrainEnter", [this](const NamedParams& params) {
            std::string section;
            params.GetParam("TrackSectionName", &section);
            m_entered.push_back(section);
        });
    }

    void TearDown() override
    {
        // The callback holds a pointer to this fixture, so it is disconnected before the base
        // takes the track and the systems down.
        m_connection.Disconnect();
        TrainTest::TearDown();
    }

    // The train is owned through a pointer in m_trains, so the returned reference stays valid when
    // more trains are added. Strategies are often passed as temporaries and are gone by the time
    // the train is inspected.
    Train& Build(const TrainBuildingStrategy& strategy)
    {
        m_trains.push_back(std::make_unique<Train>(*m_track, strategy));
        return *m_trains.back();
    }

    EventConnection m_connection;
    Names m_entered;
};

TEST_F(RandomColourTrainStrategyTest, SurvivalStreaksShortenAndPoolsGrowByTrain)
{
    const SurvivalLevelData::TrainConstructionData data{4, 0.8f, 0.0f, {{0, {"red"}}, {2, {"blue", "red"}}, {5, {"x"}}}};
    // The streak is 0.8 less a thousandth per second: 0.4 at 400 and 0.2 at 600. The start is held
    // level, as 0 and 100 seconds both give 0.6. There is no floor at zero, so 1000 seconds give
    // -0.2.
    const struct
    {
        double seconds;
        float streak;
    } streaks[] = {{0.0, 0.6f}, {100.0, 0.6f}, {400.0, 0.4f}, {600.0, 0.2f}, {1000.0, -0.2f}};
    for (const auto& test : streaks)
        EXPECT_NEAR(SurvivalTrainBuildingStrategy(data, 1, test.seconds).GetStreak(), test.streak, 1e-6f)
            << test.seconds;
    EXPECT_EQ(SurvivalTrainBuildingStrategy(data, 1, 0.0).GetFlavorPool(), Names{"red"});
    // Train 3 has passed the thresholds 0 and 2 but not 5, so the two pools are joined and x stays
    // out. Red is listed twice, which the pool keeps.
    EXPECT_EQ(SurvivalTrainBuildingStrategy(data, 3, 0.0).GetFlavorPool(), (Names{"red", "blue", "red"}));

    const Train& train = Build(SurvivalTrainBuildingStrategy(data, 1, 0.0));
    // Four balls plus the pusher, which is piece 0; index 4 is thus the last ball.
    ASSERT_EQ(train.GetPieces().size(), 5u);
    EXPECT_EQ(train.GetPieces()[4]->GetFlavor().GetName(), "red");
    EXPECT_EQ(m_entered, Names{"Start"});
    EXPECT_EQ(m_sound.Take(), Names{"TrainSpawn"});
}

TEST_F(RandomColourTrainStrategyTest, RaziStreaksRiseAStepAfterTheStartAndTrainsStartOnTheirSection)
{
    // The streak stays at 0.5 until 90 seconds, rises by 0.25 / 120 (about 0.0021) during the next
    // second and then stays there. At 90.5 half of that rise is reached.
    const struct
    {
        double seconds;
        float streak;
    } cases[] = {{0.0, 0.5f}, {90.0, 0.5f}, {90.5, 0.5f + 0.5f * 0.5f * 0.5f / 120.0f},
                 {91.0, 0.5f + 0.5f * 0.5f / 120.0f}, {500.0, 0.5f + 0.5f * 0.5f / 120.0f}};
    for (const auto& test : cases) {
        const RadirazeRorIdurLevelData::TrainTravelTrack track{"In", 0.0f, 3, 0.5f, 0.0f};
        EXPECT_FLOAT_EQ(RaziTrainBuildingStrategy(track, {"red"}, test.seconds).GetStreak(), test.streak)
            << test.seconds;
    }
    // The section is written "in" although the track calls it "In", so the match ignores case. The
    // speed is given as 0, and the train then moves at the track's own speed.
    const RaziTrainBuildingStrategy strategy({"in", 0.0f, 3, 0.5f, 0.0f}, {"blue"}, 0.0);
    EXPECT_TRUE(strategy.IsValidForTrack(*m_track));
    const Train& train = Build(strategy);
    ASSERT_EQ(train.GetPieces().size(), 4u);
    EXPECT_NEAR(X(train, 0), 3800.0f, 0.01f);
    EXPECT_FLOAT_EQ(V(train, 0), TrainTestSupport::TRACK_SPEED);
    // Unlike the survival train, this one enters without an event and without a sound.
    EXPECT_EQ(m_entered, Names{});
    EXPECT_EQ(m_sound.Take(), Names{});
}

TEST_F(RandomColourTrainStrategyTest, RororuruVezuzuTrainsAreAHoveringPusherAndTwoBallsOfOneColour)
{
    // A counter replaces the constant 0 of the base fixture. Two separate draws would now give
    // different colours, so equal balls prove that one draw serves both. The count runs on from
    // train to train.
    Random::SetSourceForTesting([count = 0]() mutable { return count++; });
    const RororuruVezuzuLevelData::TrainConstructionData data{0.0f, 0.0f, {"red", "blue"}, &Section("In")};
    for (int train = 0; train < 3; ++train) {
        const Train& built = Build(RororuruVezuzuTrainBuildingStrategy(data));
        ASSERT_EQ(built.GetPieces().size(), 3u);
        EXPECT_NE(dynamic_cast<TrainPusherThatHovers*>(built.GetPieces()[0]), nullptr);
        // Equality is the match rule, but neither red nor blue is wild, so here it does mean the
        // same colour.
        EXPECT_EQ(built.GetPieces()[1]->GetFlavor(), built.GetPieces()[2]->GetFlavor());
        EXPECT_NEAR(X(built, 0), 3800.0f, 0.01f);
    }
    // Three trains, each announced with its section, but without the spawn sound.
    EXPECT_EQ(m_entered, Names(3, "In"));
    EXPECT_EQ(m_sound.Take(), Names{});
}
} // namespace
