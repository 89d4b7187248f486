/*
 * Feeds rule texts to PowerupRuleParser and checks what ends up in the power-up registry, or which
 * error is raised. Each text is written to Rules.txt and parsed straight into thePowerups, and the
 * rules are then looked up by name. Parsing changes the registry as it goes, so blocks read before
 * an error keep their effect. The fixture makes a fresh registry for each test, but several reads
 * within one test share it.
 */
#include "core/QuilException.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/PowerupRuleParser.h"
#include "game/powerups/Powerups.h"
#include "graphics/Texture.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PowerupRuleParserTest : public PowerupTestSupport::PowerupFixture
{
protected:
    // The error the read raised, "" when it read through.
    std::string Read(const std::string& text)
    {
        m_data.Write("Rules.txt", text);
        try {
            // The constructor does all the reading, so the object is not needed afterwards.
            PowerupRuleParser parser("Rules.txt", *thePowerups);
        } catch (const QuilException& error) {
            return error.GetMessage();
        }
        return "";
    }

    // The rule must exist, as the lookup's result is dereferenced unchecked. The name may be in
    // any case.
    static PowerupRule& Rule(const std::string& name) { return *Powerups::GetPowerupRuleByName(name); }

    ConsoleTestSupport::LogRecorder m_log;
};

// Covers a rule given in two blocks, a name that no rule has, names and keys in mixed case,
// repeated keys, an empty level, and colours with and without brackets and alpha.
const char* const GOOD_RULES = R"(Powerup Slow
{
    AssociatedFlavor RED
    SpawnWeight 0.001
    CatchText "#CatchSlow"
    CatchTextColor (10, 20, 30)
    Icon gfx/powerups/icons/slow
    DisplayName "Slow"
    Description "Slows the trains"
    Level
    {
        cost 100
        description "Half speed"
        duration 4
        DURATION 6
    }
    Level { }
}
Powerup speedy
{
    SpawnWeight 0
}
Powerup trainBLOCKER
{
    OnlySpawnWhenTrainsInDanger
    AssociatedFlavor blue
    AssociatedFlavor black
    SpawnWeight 3
    CatchText Blocked
    CatchTextColor 1 2 3 4
    Icon gfx/powerups/icons/trainblocker
    UnderlayIcon gfx/powerups/icons/under
}
Powerup slow
{
    AssociatedFlavor blue
    SpawnWeight 2
    CatchText Again
    CatchTextColor (1, 1, 1)
    Icon gfx/powerups/icons/slow2
    Level { cost 300 speedmodifier 0.5 }
}
)";

TEST_F(PowerupRuleParserTest, FillsTheNamedRulesAndAppendsLevelsAcrossBlocks)
{
    ASSERT_EQ(Read(GOOD_RULES), "");
    const std::vector<ConsoleTestSupport::LogEntry> log = m_log.Take();
    // An unknown name is logged and its block skipped unchecked: speedy has weight 0 and lacks
    // required keys, yet raises no error.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        ConsoleTestSupport::LogEntry{"yellow", "Can't find powerup for rule definition 'speedy'"}),
              log.end());

    PowerupRule& slow = Rule("slow");
    // The second slow block overwrites the keys it repeats, so red becomes blue and 0.001 becomes
    // 2. DisplayName is given just in the first block and stays.
    EXPECT_EQ(slow.GetAssociatedFlavor().GetName(), "blue");
    EXPECT_EQ(slow.GetSpawnWeight(), 2.0f);
    EXPECT_EQ(slow.GetCatchText(), "Again");
    EXPECT_EQ(slow.GetDisplayName(), "Slow");
    EXPECT_FALSE(slow.GetOnlySpawnWhenTrainsInDanger());
    EXPECT_EQ(slow.GetUnderlayIcon(), nullptr);
    ASSERT_NE(slow.GetIcon(), nullptr);
    EXPECT_TRUE(slow.GetIcon()->IsAlwaysLoad());
    // Levels are appended instead of replaced: two from the first block and one from the second.
    ASSERT_EQ(slow.m_levels.size(), 3u);
    EXPECT_EQ(slow.m_levels[0]->m_cost, 100);
    EXPECT_EQ(slow.m_levels[0]->m_description, "Half speed");
    // "duration 4" and "DURATION 6" name the same variable, and the later value wins.
    EXPECT_EQ(slow.m_levels[0]->GetVariable("duration"), 6.0f);
    // The empty level still counts as a level, with zero and empty defaults.
    EXPECT_EQ(slow.m_levels[1]->m_cost, 0);
    EXPECT_EQ(slow.m_levels[1]->m_description, "");
    EXPECT_EQ(slow.m_levels[1]->GetVariable("duration"), 0.0f);
    EXPECT_EQ(slow.m_levels[2]->m_cost, 300);
    EXPECT_EQ(slow.m_levels[2]->GetVariable("speedModifier"), 0.5f);

    PowerupRule& blocker = Rule("trainblocker");
    // AssociatedFlavor may be repeated within a block, and the last one holds. SpawnWeight may
    // not, as the next test shows.
    EXPECT_EQ(blocker.GetAssociatedFlavor().GetName(), "black");
    EXPECT_TRUE(blocker.GetOnlySpawnWhenTrainsInDanger());
    EXPECT_EQ(blocker.GetCatchTextColor(), Rgba(1, 2, 3, 4));
    ASSERT_NE(blocker.GetUnderlayIcon(), nullptr);
    EXPECT_TRUE(blocker.GetUnderlayIcon()->IsAlwaysLoad());
    EXPECT_TRUE(blocker.m_levels.empty());

    // No block names stop, so it shows the values a rule has before any parsing.
    EXPECT_EQ(Rule("stop").GetSpawnWeight(), 0.0f);
    EXPECT_FALSE(Rule("stop").GetAssociatedFlavor().IsValid());
    EXPECT_EQ(Rule("stop").GetIcon(), nullptr);
}

TEST_F(PowerupRuleParserTest, ABadFileNamesItsFault)
{
    // Leaves the block open, so each case adds its own keys and the closing brace.
    const std::string head =
        "Powerup slow\n{\n    AssociatedFlavor red\n    CatchText Hi\n    CatchTextColor 1 1 1 1\n";
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Most cases break one rule of an otherwise complete block. A level's description must be
    // quoted, hence the fault at the bare word Fast, while CatchText accepts a bare word. A file
    // with no Powerup block is an error too.
    for (const Case& c :
         {Case{head + "    SpawnWeight 0\n    Icon a\n}\n", "Weight must be bigger than 0"},
          Case{head + "    SpawnWeight nan\n    Icon a\n}\n", "Couldn't find expected floating-point expression."},
          Case{"Powerup slow\n{\n    AssociatedFlavor green\n}\n",
               "Tried to assign unknown game piece flavor 'green' to powerup 'slow'."},
          Case{head + "    SpawnWeight 1\n}\n", "Required key 'icon' has not been set!"},
          Case{head + "    SpawnWeight 1\n    Icon a\n    Level { description Fast }\n}\n",
               "Couldn't find expected token-word"},
          Case{head + "    SpawnWeight 1\n    SpawnWeight 2\n    Icon a\n}\n",
               "Tried to set key 'SpawnWeight' more than once, ignoring."},
          Case{"// nothing\n", "Required key 'Powerup' has not been set!"}}) {
        const std::string message = Read(c.text);
        // Searched for as a part, since the full message also holds the file's name.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.message << " in: " << message;
        EXPECT_NE(message.find("Rules.txt"), std::string::npos) << message;
    }
}

TEST_F(PowerupRuleParserTest, AnInterruptedLevelIsNotAddedButEarlierBlocksStay)
{
    // duration has no value here, so the error comes after cost 5 was read. The half-read level
    // must not reach stop, while slow keeps its three levels.
    const std::string message = Read(std::string(GOOD_RULES) + "Powerup stop\n{\n    Level { cost 5 duration }\n}\n");
    EXPECT_NE(message, "");
    EXPECT_EQ(Rule("slow").m_levels.size(), 3u);
    EXPECT_TRUE(Rule("stop").m_levels.empty());
}
}
