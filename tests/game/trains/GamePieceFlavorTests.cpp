/*
 * Checks how loaded flavours behave as values: how they compare, how they order, and how they are
 * looked up by name or drawn at random from the current ball set. The fixture loads a file with
 * the sets "normal" and "treasure", and the tests switch between them by firing the ChangeBallSet
 * event. The current set is shared static state that affects later lookups, while flavours already
 * handed out keep their own look. Random draws are made repeatable by replacing the random source,
 * which TearDown puts back.
 */
#include "BallSetTestSupport.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BallSetTestSupport;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;
using ConsoleTestSupport::Yellow;

namespace
{
// Goes through the event system as the game does, so the tests also cover the handler that listens
// for the event. The set name travels under the key "Params".
void ChangeBallSet(const std::string& name)
{
    NamedParams params;
    params.SetParam("Params", name);
    theEventSystem->Fire("ChangeBallSet", &params);
}

class GamePieceFlavorTest : public BallSetTest
{
protected:
    // The base has to prepare the data and systems first, since LoadFixture reads the ball-set
    // file through them.
    void SetUp() override
    {
        BallSetTest::SetUp();
        LoadFixture();
    }

    // An empty function takes the scripted source away. Without this the script would stay
    // installed and steer draws in later tests.
    void TearDown() override
    {
        Random::SetSourceForTesting({});
        BallSetTest::TearDown();
    }

    // The generator gives these values in turn, then keeps giving the last.
    static void ScriptRandom(std::vector<int> values)
    {
        // The lambda owns its copy of the values and its position, so the script outlives this
        // call; it is mutable because the position moves. The index is capped at the last element:
        // with {4} each call returns 4. The list must hold at least one value, as the cap is size
        // minus one.
        Random::SetSourceForTesting([values, next = std::size_t(0)]() mutable {
            return values[std::min(next++, values.size() - 1)];
        });
    }
};

// Equality here is not transitive: red equals wild and wild equals blue, yet red does not equal
// blue. The order is stricter and tells the reds of two sets apart although they are equal. Code
// that sorts or keys by flavour therefore must not treat == as "neither is less".
TEST_F(GamePieceFlavorTest, EqualityIsTheMatchRuleAndOrderIsIdentity)
{
    const GamePieceFlavor invalid;
    const GamePieceFlavor red = GamePieceFlavor::GetSpecificFlavor("red");
    const GamePieceFlavor blue = GamePieceFlavor::GetSpecificFlavor("blue");
    const GamePieceFlavor wild = GamePieceFlavor::GetSpecificFlavor("wild");
    // The flavours above were taken while "normal" was current. Switching now gives a second red
    // with the same name from another set.
    ChangeBallSet("treasure");
    const GamePieceFlavor treasureRed = GamePieceFlavor::GetSpecificFlavor("RED");
    ASSERT_TRUE(red.IsValid() && blue.IsValid() && wild.IsValid() && treasureRed.IsValid());

    struct Case
    {
        const char* what;
        GamePieceFlavor first;
        GamePieceFlavor second;
        bool matches;
    };
    // An invalid flavour does not even equal itself, but it does match wild. The set a flavour
    // comes from plays no part in a match.
    const Case cases[] = {
        {"invalid, invalid", invalid, invalid, false},
        {"invalid, wild", invalid, wild, true},
        {"wild, red", wild, red, true},
        {"wild, red of the other set", wild, treasureRed, true},
        {"red, red of the other set", red, treasureRed, true},
        {"red, red", red, red, true},
        {"red, blue", red, blue, false},
        {"red, invalid", red, invalid, false},
    };
    for (const Case& c : cases) {
        // Both ways round.
        EXPECT_EQ(c.first == c.second, c.matches) << c.what;
        EXPECT_EQ(c.second == c.first, c.matches) << c.what;
        EXPECT_EQ(c.first != c.second, !c.matches) << c.what;
        EXPECT_EQ(c.first.DoesMatch(c.second), c.matches) << c.what;
    }

    // The two reds are two keys; the invalid flavour orders first.
    EXPECT_NE(red < treasureRed, treasureRed < red);
    // A strict order must not place a value before itself, or ordered containers break.
    EXPECT_FALSE(red < red);
    EXPECT_TRUE(invalid < red);
    EXPECT_TRUE(wild.IsWild());
    EXPECT_FALSE(red.IsWild());
    EXPECT_FALSE(invalid.IsWild());
}

TEST_F(GamePieceFlavorTest, FlavoursOrderAsTheFileListsThemWhereverTheyLie)
{
    // The random picks among a container's keys follow this order, so it
    // must not be the heap's.
    std::vector<GamePieceFlavor> read;
    // Collects six flavours in the expected order: red, blue and wild of "normal", then the same
    // three of "treasure".
    for (const char* set : {"normal", "treasure"}) {
        ChangeBallSet(set);
        for (const char* name : {"red", "blue", "wild"})
            read.push_back(GamePieceFlavor::GetSpecificFlavor(name));
    }
    // Compares all 36 pairs, both ways round and each flavour with itself, so the position in the
    // list must agree with < completely. Index 2 (wild of "normal") has to come before index 3
    // (red of "treasure"), which shows that the set counts before the flavour.
    for (size_t first = 0; first < read.size(); ++first)
        for (size_t second = 0; second < read.size(); ++second)
            EXPECT_EQ(read[first] < read[second], first < second) << first << " " << second;
}

TEST_F(GamePieceFlavorTest, LookupsIgnoreCaseAndTheInvalidFlavourIsEmptyAndWhite)
{
    const GamePieceFlavor red = GamePieceFlavor::GetSpecificFlavor("RED");
    EXPECT_EQ(red.GetName(), "red");
    EXPECT_EQ(red.GetTint(), Rgba(200, 0, 0));
    EXPECT_EQ(red.GetAnimName(GamePieceFlavor::BallRoll), "BallRoll_red");

    // A lookup of one name that finds nothing is silent, unlike a random draw, which logs its
    // misses.
    LogRecorder log;
    const GamePieceFlavor orange = GamePieceFlavor::GetSpecificFlavor("orange");
    EXPECT_FALSE(orange.IsValid());
    EXPECT_EQ(orange.GetName(), "");
    EXPECT_EQ(orange.GetTint(), Rgba::WHITE);
    EXPECT_EQ(orange.GetAnimName(GamePieceFlavor::BallRoll), "");
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(GamePieceFlavorTest, ChangingTheSetChangesLaterLookupsOnly)
{
    // Held across both changes of set below, to show that a flavour keeps its tint and animation
    // whatever set is current later.
    const GamePieceFlavor before = GamePieceFlavor::GetSpecificFlavor("red");
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "");

    ChangeBallSet("TREASURE");
    const GamePieceFlavor after = GamePieceFlavor::GetSpecificFlavor("red");
    EXPECT_EQ(after.GetTint(), Rgba(255, 0, 100, 128));
    EXPECT_EQ(after.GetAnimName(GamePieceFlavor::BallRoll), "GemRoll_red");
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "_Gem");
    EXPECT_EQ(before.GetTint(), Rgba(200, 0, 0));
    EXPECT_EQ(before.GetAnimName(GamePieceFlavor::BallRoll), "BallRoll_red");
    EXPECT_TRUE(before == after);

    // Going back must restore the first look and the empty postfix, and must not invalidate the
    // flavour taken from "treasure".
    ChangeBallSet("NORMAL");
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(200, 0, 0));
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "");
    EXPECT_TRUE(before == after);
    EXPECT_TRUE(after.IsValid());
}

TEST_F(GamePieceFlavorTest, AnUnknownSetIsReportedOnceAndChangesNothing)
{
    // The whole log is compared, so a second report of the same name would fail the test as well.
    LogRecorder log;
    ChangeBallSet("Rubies");
    EXPECT_EQ(log.Take(),
              std::vector<LogEntry>{Yellow("Tried to set the ball set to use an unknown set name 'Rubies'\n")});
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(200, 0, 0));
}

TEST_F(GamePieceFlavorTest, RandomDrawsUseTheScriptedGeneratorAndReportMisses)
{
    // 4 % 3 picks the second name.
    ScriptRandom({4});
    EXPECT_EQ(GamePieceFlavor::GetRandomFlavor({"red", "Blue", "wild"}).GetName(), "blue");

    // A miss is logged with the name as listed, and the draw is made again.
    LogRecorder log;
    // The first 0 lands on Orange, which the set lacks. The second 0 can give red only if Orange
    // has left the draw, since it would be at index 0 again otherwise.
    ScriptRandom({0, 0});
    EXPECT_EQ(GamePieceFlavor::GetRandomFlavor({"Orange", "red"}).GetName(), "red");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Red("Could not find flavor named Orange.\n")});

    // A generator that keeps picking the missing name cannot keep the draw going.
    ScriptRandom({1});
    // With two names 1 % 2 picks orange; once it is gone, 1 % 1 is 0 and gives blue. The single
    // log entry shows that orange was tried just once.
    EXPECT_EQ(GamePieceFlavor::GetRandomFlavor({"blue", "orange"}).GetName(), "blue");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Red("Could not find flavor named orange.\n")});
}

TEST_F(GamePieceFlavorTest, RandomDrawsWithNothingToFindGiveTheInvalidFlavour)
{
    LogRecorder log;
    ScriptRandom({0});
    // The empty list would mean a remainder by zero if it were drawn from, so it has to be caught
    // beforehand. The second list has names, but none that the set knows.
    const std::vector<std::vector<std::string>> lists = {{}, {"orange", "pink"}};
    for (const std::vector<std::string>& names : lists) {
        EXPECT_FALSE(GamePieceFlavor::GetRandomFlavor(names).IsValid());
        const std::vector<LogEntry> lines = log.Take();
        // One line for the whole draw, even with two unknown names in the list. The assertion also
        // guards the access to lines[0] below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].colour, "red");
        EXPECT_NE(lines[0].text.find("ball set 'normal'"), std::string::npos) << lines[0].text;
    }
}

TEST_F(BallSetTest, WithoutACurrentSetLookupsAnswerTheInvalidFlavour)
{
    // This test uses BallSetTest directly, whose SetUp does not load the fixture, so there is no
    // current set yet.
    EXPECT_FALSE(GamePieceFlavor::GetSpecificFlavor("red").IsValid());
    EXPECT_FALSE(GamePieceFlavor::GetRandomFlavor({"red"}).IsValid());
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "");

    // A file that fails after its first set still leaves none current.
    EXPECT_NE(LoadError(ReadFixture("GamePieceFlavors.txt") + "Set \"broken\"\n{\n}\n"), "");
    // The sets ahead of "broken" are sound and were read first, yet none of them may be left
    // usable: a load counts as a whole or not at all.
    EXPECT_FALSE(GamePieceFlavor::GetSpecificFlavor("red").IsValid());
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "");
}
}
