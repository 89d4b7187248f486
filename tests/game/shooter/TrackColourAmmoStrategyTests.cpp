/*
 * Checks which ball colours two ammo strategies offer for the trains on a track. Each test fills
 * the shared train list, scripts the random draws where the choice depends on them, and compares
 * the colours given or accepted. The two strategies differ in how they treat the previous colour
 * and wild balls.
 */
#include "game/shooter/RaziShooterAmmoSelectionStrategy.h"
#include "game/shooter/RororuruVezuzuAmmoSelectionStrategy.h"
#include "tests/game/shooter/AmmoStrategyTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class TrackColourAmmoStrategyTest : public AmmoStrategyTestSupport::AmmoStrategyTest
{
protected:
    // Collects what the draws 0 to 5 give. The set drops repeats, so it tells which colours can
    // come out, not how often.
    std::set<std::string> Given(const ShooterAmmoSelectionStrategy& strategy, const GamePieceFlavor* previous)
    {
        std::set<std::string> names;
        for (int draw = 0; draw < 6; ++draw) {
            Draws({draw});
            names.insert(Name(Take(strategy.GenerateAmmo(previous))));
        }
        return names;
    }

    // Both are built before a test fills the train list and the level, and must see those later
    // changes.
    RaziShooterAmmoSelectionStrategy m_razi{m_trainList, m_level};
    RororuruVezuzuAmmoSelectionStrategy m_rororuru{m_trainList, m_level};
};

TEST_F(TrackColourAmmoStrategyTest, WithoutBallsOnTheTrackBothGiveNothing)
{
    m_level.m_flavors = {"green"};
    // At -400 the blue balls do not count as on the track, so blue is not valid and the random
    // flavor comes from the level's list.
    AddTrain(Balls(3, "blue"), -400.0f);
    for (const ShooterAmmoSelectionStrategy* strategy :
         std::initializer_list<const ShooterAmmoSelectionStrategy*>{&m_razi, &m_rororuru}) {
        EXPECT_EQ(strategy->GenerateAmmo(nullptr), nullptr);
        EXPECT_EQ(Name(strategy->GenerateRandomFlavor()), "green");
        EXPECT_FALSE(strategy->IsValidFlavor(Flavor("blue")));
    }
}

TEST_F(TrackColourAmmoStrategyTest, RororuruLeavesOutAPreviousColourDownToTwoBalls)
{
    const GamePieceFlavor red = Flavor("red");
    const GamePieceFlavor wild = Flavor("wild");
    const std::set<std::string> both{"blue", "red"};
    struct Case
    {
        int reds;
        int blues;
        const GamePieceFlavor* previous;
        std::set<std::string> expected;
    };
    // Two reds after a red leave only blue, while three keep both. Red stays when it is the sole
    // colour, and a previous wild ball rules out neither.
    for (const Case& c : {Case{2, 5, &red, {"blue"}}, Case{3, 5, &red, both}, Case{2, 5, nullptr, both},
                          Case{2, 0, &red, {"red"}}, Case{1, 1, &wild, both}}) {
        BuildTrack();
        m_trainList.clear();
        AddTrain(Balls(c.reds, "red"));
        if (c.blues > 0)
            AddTrain(Balls(c.blues, "blue"), 1000.0f);
        EXPECT_EQ(Given(m_rororuru, c.previous), c.expected) << c.reds << " " << c.blues;
    }
}

TEST_F(TrackColourAmmoStrategyTest, RaziIgnoresThePreviousColourAndKeepsWildBalls)
{
    // With two reds and a previous red, Rororuru would give only blue.
    AddTrain({"red", "red", "blue", "blue", "blue"});
    const GamePieceFlavor red = Flavor("red");
    EXPECT_EQ(Given(m_razi, &red), (std::set<std::string>{"blue", "red"}));
    EXPECT_TRUE(m_razi.IsValidFlavor(Flavor("wild")));
    EXPECT_FALSE(m_rororuru.IsValidFlavor(Flavor("wild")));
    EXPECT_TRUE(m_rororuru.IsValidFlavor(red));
    EXPECT_FALSE(m_razi.IsValidFlavor(Flavor("green")));
}
}
