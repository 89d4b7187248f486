#include "game/shooter/ClassicShooterAmmoSelectionStrategy.h"
#include "game/tracks/TrackSection.h"
#include "tests/game/shooter/AmmoStrategyTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class ClassicAmmoStrategyTest : public AmmoStrategyTestSupport::AmmoStrategyTest
{
protected:
    // The names of the balls given for each previous flavour over a run of
    // draws.
    std::set<std::string> Given(const GamePieceFlavor* previous, int draws = 12)
    {
        std::set<std::string> names;
        for (int i = 0; i < draws; ++i)
            names.insert(Name(Take(m_strategy.GenerateAmmo(previous))));
        return names;
    }

    ClassicShooterAmmoSelectionStrategy m_strategy{m_trainList, m_level};
};

TEST_F(ClassicAmmoStrategyTest, WithoutBallsOnTheTrackGivesNothingAndTakesTheLevelsColours)
{
    m_level.m_flavors = {"green"};
    EXPECT_EQ(m_strategy.GenerateAmmo(nullptr), nullptr);
    EXPECT_EQ(Name(m_strategy.GenerateRandomFlavor()), "green");

    // Balls still queued before the track's start keep their colour valid
    // but are not handed out.
    AddTrain(Balls(3, "blue"), -400.0f);
    EXPECT_EQ(m_strategy.GenerateAmmo(nullptr), nullptr);
    EXPECT_TRUE(m_strategy.IsValidFlavor(Flavor("blue")));
    EXPECT_FALSE(m_strategy.IsValidFlavor(Flavor("red")));
    EXPECT_TRUE(m_strategy.IsValidFlavor(Flavor("wild")));
}

TEST_F(ClassicAmmoStrategyTest, NeverRepeatsAColourWhileAnotherIsOnTheTrack)
{
    Draws({0, 1, 2, 3, 5, 8, 13});
    AddTrain({"red", "red", "red"});
    const GamePieceFlavor red = Flavor("red");
    const GamePieceFlavor blue = Flavor("blue");
    const GamePieceFlavor wild = Flavor("wild");
    EXPECT_EQ(Given(&red), std::set<std::string>{"red"});

    AddTrain({"blue", "wild"}, 1000.0f);
    EXPECT_EQ(Given(&red), std::set<std::string>{"blue"});
    EXPECT_EQ(Given(&blue), std::set<std::string>{"red"});
    const std::set<std::string> both{"blue", "red"};
    EXPECT_EQ(Given(&wild), both);
    EXPECT_EQ(Given(nullptr), both);
}

// The danger train: pusher, blue, red, red, blue, red, red. Taking out its
// second blue lets the reds meet, so blue is the chain-reaction colour; the
// reds weigh 16 against blue's 5, so a mid-range weighted draw is red
// whichever colour the walk meets first.
TEST_F(ClassicAmmoStrategyTest, HelpsTheDangerTrainWithItsChainReactionColour)
{
    Section("Out").MarkDangerous();
    AddTrain({"blue", "red", "red", "blue", "red", "red"}, 100.0f, "Out");
    const GamePieceFlavor green = Flavor("green");
    struct Case
    {
        int draw;
        const GamePieceFlavor* previous;
        const char* expected;
    };
    for (const Case& c : {Case{0, &green, "blue"}, Case{24575, &green, "blue"}, Case{24576, &green, "red"},
                          Case{32767, &green, "red"}, Case{0, nullptr, "red"}}) {
        Draws({c.draw, 16383});
        EXPECT_EQ(Name(Take(m_strategy.GenerateAmmo(c.previous))), c.expected) << c.draw;
    }
}

TEST_F(ClassicAmmoStrategyTest, HelpsTheFirstOfTwoDangerTrainsAtTheSameDistance)
{
    Section("Out").MarkDangerous();
    Train& chain = MakeTrain({"blue", "red", "red", "blue", "red", "red"}, 100.0f, "Out");
    Train& reds = MakeTrain({"red", "red", "red", "red", "red", "red"}, 100.0f, "Out");
    const GamePieceFlavor green = Flavor("green");
    Draws({0, 16383});
    m_trainList = {&chain, &reds};
    EXPECT_EQ(Name(Take(m_strategy.GenerateAmmo(&green))), "blue");
    m_trainList = {&reds, &chain};
    EXPECT_EQ(Name(Take(m_strategy.GenerateAmmo(&green))), "red");
}

TEST_F(ClassicAmmoStrategyTest, AnEmptyWeightedPickFallsBackToTheNormalPick)
{
    Section("Out").MarkDangerous();
    AddTrain({"red", "red", "red"}, 100.0f, "Out");
    AddTrain({"blue"});
    const GamePieceFlavor red = Flavor("red");
    Draws({32767, 0, 1});
    EXPECT_EQ(Name(Take(m_strategy.GenerateAmmo(&red))), "blue");
}
}
