/*
 * Checks the power-up rules themselves: moving through their levels, reading level variables, and
 * making the right effect or shooter ammo. A rule holds a list of levels and a current index, and
 * its spawn methods turn the current level's variables into a new object that the caller owns.
 * Some tests fill a rule by hand, others take it from the registry. The train blocker's effect is
 * driven by firing its ball event, since it counts balls instead of seconds.
 */
#include "core/EventSystem.h"
#include "game/powerups/PowerupEffect.h"
#include "game/powerups/PowerupEffectMatchHighlighter.h"
#include "game/powerups/PowerupEffectNet.h"
#include "game/powerups/PowerupEffectReverse.h"
#include "game/powerups/PowerupEffectSandstorm.h"
#include "game/powerups/PowerupEffectSlow.h"
#include "game/powerups/PowerupEffectSpeedShot.h"
#include "game/powerups/PowerupEffectStop.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/powerups/PowerupRuleColorBomb.h"
#include "game/powerups/PowerupRuleColorCloud.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/PowerupRuleSlow.h"
#include "game/powerups/PowerupRuleTrainBlocker.h"
#include "game/powerups/Powerups.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ColorCloudProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/LightningBoltProjectile.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{
// The variable is set when it has a name; otherwise the level has none and each lookup gives 0.
PowerupRuleLevel* MakeLevel(int cost, const std::string& description, const std::string& variable = "",
                            float value = 0.0f)
{
    auto* level = new PowerupRuleLevel;
    level->m_cost = cost;
    level->m_description = description;
    if (!variable.empty())
        level->SetVariable(variable, value);
    return level;
}

class PowerupRuleTest : public PowerupTestSupport::PowerupFixture
{
};

TEST_F(PowerupRuleTest, LevelsStayWithinTheTable)
{
    PowerupRuleSlow rule;
    // The costs are 0, 100 and 200, so at level 1 the next level costs 200.
    for (int i = 0; i < 3; ++i)
        rule.m_levels.push_back(MakeLevel(100 * i, "level " + std::to_string(i)));
    rule.SetLevel(1);
    EXPECT_FALSE(rule.IsAtMaxLevel());
    EXPECT_EQ(rule.GetNextLevelCost(), 200);
    EXPECT_EQ(rule.GetLevelDescription(), "level 1");
    EXPECT_EQ(rule.GetNextLevelDescription(), "level 2");
    rule.IncrementPowerupLevel();
    EXPECT_EQ(rule.GetLevel(), 2);
    EXPECT_TRUE(rule.IsAtMaxLevel());
    // At the last level there is no next one: the cost is 0 and the description is a fixed text
    // key.
    EXPECT_EQ(rule.GetNextLevelCost(), 0);
    EXPECT_EQ(rule.GetNextLevelDescription(), "#AtMaxLevel");
    // None of these four calls may move the level from 2, the last index. The -1 is ignored rather
    // than clamped, which would have given 0.
    rule.IncrementPowerupLevel();
    rule.SetLevel(3);
    rule.SetLevel(-1);
    rule.SetPowerupLevel(7);
    EXPECT_EQ(rule.GetLevel(), 2);
    rule.SetLevel(0);
    EXPECT_EQ(rule.GetLevel(), 0);

    // A rule without levels stays at index 0 and counts as being at its maximum, and its getters
    // return defaults instead of reading an empty list.
    PowerupRuleSlow bare;
    bare.SetLevel(0);
    bare.IncrementPowerupLevel();
    EXPECT_EQ(bare.GetLevel(), 0);
    EXPECT_TRUE(bare.IsAtMaxLevel());
    EXPECT_EQ(bare.GetNextLevelCost(), 0);
    EXPECT_EQ(bare.GetLevelDescription(), "");
    EXPECT_EQ(bare.GetNextLevelDescription(), "#AtMaxLevel");
    EXPECT_EQ(bare.GetCurrentLevelVariable("duration"), 0.0f);
}

TEST_F(PowerupRuleTest, VariablesMatchInAnyCaseAndWholeNumbersTruncate)
{
    PowerupRuleLevel level;
    level.SetVariable("numBalls", 3.0f);
    // Replaces the 3 set just above, since the names differ in case alone.
    level.SetVariable("NUMBALLS", 4.0f);
    EXPECT_EQ(level.GetVariable("numballs"), 4.0f);
    EXPECT_EQ(level.GetVariable("radius"), 0.0f);

    // Truncation goes toward zero: 2.9 gives 2, and -0.5 gives 0 where rounding down would give
    // -1.
    for (const auto& [value, trains] : {std::pair{2.9f, 2}, std::pair{-0.5f, 0}}) {
        PowerupRuleColorBomb bomb;
        bomb.m_levels.push_back(MakeLevel(0, "", "numTrains", value));
        EXPECT_EQ(bomb.GetNumTrainsToEffect(), trains) << value;
    }
}

TEST_F(PowerupRuleTest, TheTrainBlockerCountsTheLevelsDurationInWholeBalls)
{
    PowerupRuleTrainBlocker rule;
    // 7.8 counts as 7 balls, the fraction being dropped. The loop checks before each ball that the
    // effect still runs, so ending early fails as well.
    rule.m_levels.push_back(MakeLevel(0, "", "duration", 7.8f));
    std::unique_ptr<PowerupEffect> effect(rule.SpawnPowerupEffect());
    ASSERT_NE(effect, nullptr);
    for (int ball = 1; ball <= 7; ++ball) {
        EXPECT_FALSE(effect->ShouldDestroy()) << ball;
        theEventSystem->Fire("OnPowerupTrainBlockerDestroyedBall", nullptr);
    }
    EXPECT_TRUE(effect->ShouldDestroy());
}

// A duration past the int's range counts from the int's end: at the top the
// blocker outlasts any level; at the bottom, as no number, it counts as a
// count of 0 or less, which never ends and blinks at every ball, and stays
// at the bottom rather than wrap to the top.
TEST_F(PowerupRuleTest, TheTrainBlockersDurationPastTheIntsRangeCountsFromItsEnds)
{
    struct Case
    {
        float duration;
        std::size_t blinks;
    };
    // In C++ a plain cast of these values to int is undefined, so the conversion has to handle
    // them itself: one far below the range, one far above it, and one that is no number. With
    // three balls fired, a blink at every ball gives 3.
    for (const Case& c : {Case{-3.4e38f, 3}, Case{3.4e38f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 3}}) {
        // Made anew for each case and before the effect, so the count starts at 0.
        PowerupTestSupport::EventRecorder blinks({"SetTrainBlockerBlinkRate"});
        PowerupRuleTrainBlocker rule;
        rule.m_levels.push_back(MakeLevel(0, "", "duration", c.duration));
        std::unique_ptr<PowerupEffect> effect(rule.SpawnPowerupEffect());
        ASSERT_NE(effect, nullptr);
        for (int ball = 1; ball <= 3; ++ball)
            theEventSystem->Fire("OnPowerupTrainBlockerDestroyedBall", nullptr);
        EXPECT_FALSE(effect->ShouldDestroy()) << c.duration;
        EXPECT_EQ(blinks.m_events.size(), c.blinks) << c.duration;
    }
}

TEST_F(PowerupRuleTest, AColourCloudShotCarriesTheLastCaughtOrSetColour)
{
    PowerupRuleColorCloud rule;
    // Spawns a new shot on each call and reads its flavour, or "invalid" when the rule has been
    // given no colour yet.
    auto colour = [&rule] {
        std::unique_ptr<ShooterAmmo> ammo(rule.SpawnShooterAmmo());
        return ammo->GetFlavor().IsValid() ? ammo->GetFlavor().GetName() : std::string("invalid");
    };
    EXPECT_EQ(colour(), "invalid");
    rule.SetCaughtFlavor(Flavor("red"));
    EXPECT_EQ(colour(), "red");
    // Spawning does not use the colour up, so a second shot carries it too.
    EXPECT_EQ(colour(), "red");
    // Caught and set colours share one place, and the later call wins.
    rule.SetSpawnFlavor(Flavor("blue"));
    EXPECT_EQ(colour(), "blue");
}

TEST_F(PowerupRuleTest, EachKindMakesItsEffectOrShotOrNeither)
{
    struct Case
    {
        const char* name;
        const std::type_info* ammo;
        const std::type_info* effect;
    };
    // A null type means the rule must return null from that spawn method. The first three rules
    // return null from both.
    for (const Case& c : {Case{"colorbomb", nullptr, nullptr}, Case{"colorsort", nullptr, nullptr},
                          Case{"scorpion", nullptr, nullptr}, Case{"wild", &typeid(BallProjectile), nullptr},
                          Case{"fireball", &typeid(FireballProjectile), nullptr},
                          Case{"colorcloud", &typeid(ColorCloudProjectile), nullptr},
                          Case{"lightningbolt", &typeid(LightningBoltProjectile), nullptr},
                          Case{"colorreplacer", &typeid(ColorReplacerProjectile), nullptr},
                          Case{"trainblocker", nullptr, &typeid(PowerupEffectTrainBlocker)},
                          Case{"slow", nullptr, &typeid(PowerupEffectSlow)},
                          Case{"stop", nullptr, &typeid(PowerupEffectStop)},
                          Case{"reverse", nullptr, &typeid(PowerupEffectReverse)},
                          Case{"speedshot", nullptr, &typeid(PowerupEffectSpeedShot)},
                          Case{"net", nullptr, &typeid(PowerupEffectNet)},
                          Case{"matchhighlighter", nullptr, &typeid(PowerupEffectMatchHighlighter)},
                          Case{"sandstorm", nullptr, &typeid(PowerupEffectSandstorm)}}) {
        PowerupRule* rule = Powerups::GetPowerupRuleByName(c.name);
        ASSERT_NE(rule, nullptr) << c.name;
        std::unique_ptr<ShooterAmmo> ammo(rule->SpawnShooterAmmo());
        std::unique_ptr<PowerupEffect> effect(rule->SpawnPowerupEffect());
        // typeid compares the exact class, so a derived type would not pass. The null check comes
        // first because typeid on a dereferenced null pointer throws std::bad_typeid.
        EXPECT_TRUE(c.ammo ? ammo && typeid(*ammo) == *c.ammo : !ammo) << c.name;
        EXPECT_TRUE(c.effect ? effect && typeid(*effect) == *c.effect : !effect) << c.name;
        EXPECT_FALSE(rule->DoesRequireReflectors()) << c.name;
    }
    // The wild shot is a plain BallProjectile, so its type alone does not tell it apart; its
    // flavour does.
    std::unique_ptr<ShooterAmmo> wild(Powerups::GetPowerupRuleByName("wild")->SpawnShooterAmmo());
    EXPECT_TRUE(wild->GetFlavor().IsWild());
}
}
