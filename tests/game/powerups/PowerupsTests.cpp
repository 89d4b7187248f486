/*
 * Checks the power-up registry: name lookup, weighted choice, spawning, preloading, the rules file
 * and startup. PowerupsTest gives a few rules a colour and weight with Describe, fixes the random
 * draws with ForceRandom and spawns into the fixture's scene. Spawn and Kind turn the result into
 * a short text, such as "slow, sound SpawnPowerup", so one comparison covers both the object and
 * its sound. Warnings are read from the recorded log, which each reading empties. An
 * EventRecorder, in contrast, keeps its events for the whole test, so later checks on it count
 * from its creation.
 */
#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/FallingCatchable.h"
#include "game/powerups/FallingCatchablePowerupFireball.h"
#include "game/powerups/FallingCatchablePowerupNet.h"
#include "game/powerups/FallingCatchablePowerupReverse.h"
#include "game/powerups/FallingCatchablePowerupSlow.h"
#include "game/powerups/FallingCatchablePowerupStop.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/Powerups.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using ConsoleTestSupport::LogEntry;
using PowerupTestSupport::EventRecorder;

namespace
{
// The order matters as much as the names: rule lists, partial-name matches and ties between
// weights all follow it, and the profile stores levels by position.
const std::vector<std::string> ALL_NAMES = {
    "reverse", "slow", "stop", "wild", "colorbomb", "colorsort", "fireball", "colorcloud", "speedshot",
    "lightningbolt", "matchhighlighter", "net", "scorpion", "colorreplacer", "sandstorm", "trainblocker"};

class PowerupsTest : public PowerupTestSupport::PowerupFixture
{
protected:
    void SetUp() override
    {
        PowerupFixture::SetUp();
        // Asked for before the log is emptied, so that anything logged on the way to a scene is
        // dropped here and not held against a test.
        TheScene();
        m_log.Take();
    }

    static PowerupRule& Rule(const std::string& name) { return *Powerups::GetPowerupRuleByName(name); }

    // Sets flavour, weight and danger flag together, so a second call for a rule leaves nothing of
    // the first. Rules that a test does not describe keep the state the fixture gave them.
    static void Describe(const std::string& name, const std::string& flavor, float weight, bool dangerOnly = false)
    {
        PowerupRule& rule = Rule(name);
        rule.m_associatedFlavor = Flavor(flavor);
        rule.m_spawnWeight = weight;
        rule.SetOnlySpawnWhenTrainsInDanger(dangerOnly);
    }

    // The kind of what fell ("none" for nothing) and the sounds played.
    std::string Spawn(const std::string& flavor, bool inDanger = false,
                      const std::vector<std::string>* allowed = nullptr)
    {
        // The returned object belongs to the caller, and the unique_ptr frees it once Kind has
        // looked at it.
        std::unique_ptr<FallingCatchable> spawned(
            thePowerups->SpawnPowerupCatchable(TheScene(), Flavor(flavor), Vector2(300, 200), inDanger, allowed));
        return Kind(spawned.get());
    }

    // Compares the exact dynamic type, so a class derived from one of these would count as
    // "other". Null is tested first because typeid on a dereferenced null pointer throws. The
    // entries from Take are appended and used up, so sounds from earlier, unread actions would
    // show up here too.
    std::string Kind(const FallingCatchable* spawned)
    {
        std::string kind = !spawned ? "none"
                           : typeid(*spawned) == typeid(FallingCatchablePowerupSlow)     ? "slow"
                           : typeid(*spawned) == typeid(FallingCatchablePowerupStop)     ? "stop"
                           : typeid(*spawned) == typeid(FallingCatchablePowerupFireball) ? "fireball"
                           : typeid(*spawned) == typeid(FallingCatchablePowerupNet)      ? "net"
                           : typeid(*spawned) == typeid(FallingCatchablePowerupReverse)  ? "reverse"
                                                                                         : "other";
        for (const std::string& entry : Take())
            kind += ", " + entry;
        return kind;
    }

    // Empties the log, lines of other colours included, so a second call sees only what came
    // later.
    std::vector<std::string> Yellow()
    {
        std::vector<std::string> lines;
        for (const LogEntry& entry : m_log.Take())
            if (entry.colour == "yellow")
                lines.push_back(entry.text);
        return lines;
    }

    ConsoleTestSupport::LogRecorder m_log;
};

TEST_F(PowerupsTest, HoldsTheSixteenKindsInSaveOrderAndFindsThemInAnyCase)
{
    std::vector<std::string> names;
    for (const PowerupRule* rule : Powerups::GetRules())
        names.push_back(rule->GetTypeName());
    EXPECT_EQ(names, ALL_NAMES);
    ASSERT_NE(Powerups::GetPowerupRuleByName("SLOW"), nullptr);
    EXPECT_EQ(Powerups::GetPowerupRuleByName("SLOW")->GetTypeName(), "slow");
    // Case is ignored but spaces are not: the kind is called "speedshot".
    EXPECT_EQ(Powerups::GetPowerupRuleByName("speed shot"), nullptr);

    struct Case
    {
        const char* partial;
        std::vector<std::string> names;
    };
    // Matches are prefixes in any case, returned in registry order. "s" does not bring up
    // "reverse" or "colorsort", which only contain the letter; an empty text fits all sixteen, and
    // "slow 2" fits none because it runs past the name.
    for (const Case& c : {Case{"", ALL_NAMES}, Case{"s", {"slow", "stop", "speedshot", "scorpion", "sandstorm"}},
                          Case{"CO", {"colorbomb", "colorsort", "colorcloud", "colorreplacer"}},
                          Case{"slow 2", {}}})
        EXPECT_EQ(thePowerups->BuildListOfMatchingPowerupsFromPartialName(c.partial), c.names) << c.partial;
}

TEST_F(PowerupsTest, SetPowerupLevelReportsMisuseAndAnnouncesEveryRunAtTheTop)
{
    // Two levels make 0 and 1 valid for "slow". The other rules have none and count as at their
    // last, so "slow" at level 1 is enough for the announcement that all are at the top.
    for (int i = 0; i < 2; ++i)
        Rule("slow").m_levels.push_back(new PowerupRuleLevel);
    EventRecorder recorder({"AllPowerupsUpgradedToMax"});
    struct Case
    {
        const char* args;
        int level;
        std::vector<std::string> yellow;
        size_t announcements;
    };
    // The cases build on each other: level and announcement count carry over from one to the next.
    // Neither -1 nor 7 moves the level from 1, but each run still adds an announcement, taking the
    // total from 1 to 3. Words after the level are ignored.
    for (const Case& c :
         {Case{"slow",
               0,
               {"SetPowerupLevel: Incorrect usage \"slow\"; should be: SetPowerupLevel <powerupName> <level>\n"},
               0},
          Case{"nosuch 1", 0, {"Powerup \"nosuch\" not found."}, 0}, Case{"slow 0", 0, {}, 0},
          Case{"SLOW 1", 1, {}, 1}, Case{"slow -1", 1, {}, 2}, Case{"slow 7", 1, {}, 3},
          Case{"slow 1 trailing words", 1, {}, 4}}) {
        Powerups::Debug_SetPowerupLevel(c.args);
        EXPECT_EQ(Rule("slow").GetLevel(), c.level) << c.args;
        EXPECT_EQ(Yellow(), c.yellow) << c.args;
        // The recorder is never cleared, so this compares the running total.
        EXPECT_EQ(recorder.m_events.size(), c.announcements) << c.args;
    }
}

TEST_F(PowerupsTest, PicksByWeightWithTiesToTheEarlierRule)
{
    // These point at the registry's own rules, so the weights set below are changed in the
    // registry itself.
    const std::vector<PowerupRule*> rules = {&Rule("reverse"), &Rule("slow"), &Rule("stop")};
    struct Case
    {
        std::vector<float> weights;
        int draw;
        const char* picked;
    };
    // Usable by itself, but the sum of two overflows a float to infinity, so the total can go bad
    // although no single weight is.
    const float huge = std::numeric_limits<float>::max();
    const float infinite = std::numeric_limits<float>::infinity();
    // Weights 1, 0, 3 add up to 4, so "reverse" owns the first quarter of the draws from 0 to
    // 32767. 8191 still falls inside it; 8192 reaches its end, passes "slow", whose share is
    // empty, and lands on "stop". When all weights are 0 the first rule wins whatever the draw.
    for (const Case& c : {Case{{1, 0, 3}, 0, "reverse"}, Case{{1, 0, 3}, 32767, "stop"},
                          Case{{1, 0, 3}, 8191, "reverse"}, Case{{1, 0, 3}, 8192, "stop"},
                          Case{{0, 0, 0}, 20000, "reverse"},
                          // A total that is no number ends the walk without a
                          // pick: the last rule of usable weight stands in.
                          Case{{2, infinite, 0}, 0, "reverse"}, Case{{huge, huge, 0}, 0, "slow"}}) {
        // All three weights are set for each case, so nothing is left over from the one before.
        for (size_t i = 0; i < rules.size(); ++i)
            rules[i]->m_spawnWeight = c.weights[i];
        ForceRandom({c.draw});
        EXPECT_EQ(Powerups::GetRandomPowerupRuleFromList(rules)->GetTypeName(), c.picked) << c.draw;
    }
}

// Goes through the filters one by one (colour, danger, allowed names) and then through the
// fallback used when none of the rules passes.
TEST_F(PowerupsTest, SpawnsAFittingRuleOrFallsBackToAnyWithAWarning)
{
    Describe("slow", "red", 1);
    Describe("stop", "red", 1, true);
    Describe("fireball", "blue", 1);
    // A draw at the top of the range takes the last rule that has weight among those that fit. It
    // stays in force for the spawns below until the next ForceRandom.
    ForceRandom({32767});
    // "stop" has the same colour but spawns only in danger, so "slow" is the sole candidate. In
    // the next line both fit, and the high draw takes "stop", the later one.
    EXPECT_EQ(Spawn("red"), "slow, sound SpawnPowerup");
    EXPECT_EQ(Spawn("red", true), "stop, sound SpawnPowerup");
    // A colour no rule has falls back on the whole registry.
    EXPECT_EQ(Spawn("black"), "fireball, sound SpawnPowerup");
    EXPECT_EQ(Yellow(), std::vector<std::string>{"No valid powerups associated with matching flavor black, spawning "
                                                 "a registered powerup at random"});

    // The wild flavour takes the scene's random colour for the test alone.
    TheScene().SetRandomFlavor(Flavor("blue"));
    // The wild flavour was replaced by the scene's blue before matching, which is why no warning
    // follows.
    EXPECT_EQ(Spawn("wild"), "fireball, sound SpawnPowerup");
    EXPECT_TRUE(Yellow().empty());

    // Allowed names match exactly; the fallback ignores every test.
    ForceRandom({0});
    // "Slow" is not equal to "slow", so no red rule is allowed and the fallback takes over. With a
    // draw of 0 it returns the first rule, "reverse", which is neither red nor on this list.
    const std::vector<std::string> allowed = {"Slow"};
    EXPECT_EQ(Spawn("red", false, &allowed), "reverse, sound SpawnPowerup");
    EXPECT_EQ(Yellow(), std::vector<std::string>{"No valid powerups associated with matching flavor red, spawning a "
                                                 "registered powerup at random"});
    // With an empty random flavour there is no colour to stand in for wild, so the spawn takes the
    // fallback and the warning names wild itself.
    TheScene().SetRandomFlavor(GamePieceFlavor());
    EXPECT_EQ(Spawn("wild"), "reverse, sound SpawnPowerup");
    EXPECT_EQ(Yellow(), std::vector<std::string>{"No valid powerups associated with matching flavor wild, spawning a "
                                                 "registered powerup at random"});
}

TEST_F(PowerupsTest, KeepsTheTrainBlockerBackWhileItsBlockersHaveDestroyedNothing)
{
    Describe("trainblocker", "black", 1);
    ForceRandom({32767});
    // Kind has no branch for the train blocker, so it shows up as "other".
    EXPECT_EQ(Spawn("black"), "other, sound SpawnPowerup");
    {
        // The inner block bounds the effect's life: the restriction is checked only while this
        // object exists.
        PowerupEffectTrainBlocker blocker(5);
        // In this test true goes together with the train blocker being held back, as the empty
        // spawn below shows.
        ASSERT_TRUE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
        // The train blocker was the only fit: nothing falls, silently.
        EXPECT_EQ(Spawn("BLACK"), "none");
        EXPECT_EQ(Yellow(), std::vector<std::string>{});
        // Once a second black rule exists the spawn gives that one, so the hold concerns the train
        // blocker alone and not the colour.
        Describe("net", "black", 1);
        EXPECT_EQ(Spawn("Black"), "net, sound SpawnPowerup");
        // One destroyed ball lifts the hold while the effect is still alive. Both black rules then
        // fit, and the high draw takes the train blocker, which comes after "net" in the registry.
        theEventSystem->Fire("OnPowerupTrainBlockerDestroyedBall", nullptr);
        EXPECT_EQ(Spawn("black"), "other, sound SpawnPowerup");
    }
    Take();
}

TEST_F(PowerupsTest, TheSwitchStopsChosenSpawnsButNotNamedOnes)
{
    Describe("slow", "red", 1);
    // Affects SpawnPowerupCatchable, which then returns null with neither object nor sound.
    // Spawning by name ignores the switch.
    thePowerups->SetPowerupsEnabled(false);
    EXPECT_EQ(Spawn("red"), "none");
    std::unique_ptr<FallingCatchable> fireball(
        thePowerups->SpawnSpecificPowerupCatchable("FIREBALL", TheScene(), Vector2(300, 200)));
    EXPECT_EQ(Kind(fireball.get()), "fireball, sound SpawnPowerup");
    // An unknown name gives null and no sound.
    std::unique_ptr<FallingCatchable> nothing(
        thePowerups->SpawnSpecificPowerupCatchable("speed shot", TheScene(), Vector2(300, 200)));
    EXPECT_EQ(Kind(nothing.get()), "none");
}

// Preloading makes one object for each rule that fits the given colours, without a weighted
// choice, and none of them may be heard.
TEST_F(PowerupsTest, PreloadMakesAndDropsWhatTheLevelsColoursCanRelease)
{
    Describe("slow", "red", 1);
    Describe("fireball", "red", 1);
    Describe("trainblocker", "blue", 1);
    EventRecorder recorder({"CatchableSpawned", "TrainBlockerStopBlinking"});
    // Two red rules give two spawns; the unknown colour adds nothing and does not stop the rest.
    Powerups::PreLoad({"red", "nosuch"}, TheScene());
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"CatchableSpawned", "CatchableSpawned"}));
    Powerups::PreLoad({"Blue"}, TheScene());
    // A running total: the two events from red, then the train blocker's spawn and the event that
    // stops its blinking.
    EXPECT_EQ(recorder.Names().size(), 4u);
    EXPECT_EQ(recorder.Names().back(), "TrainBlockerStopBlinking");
    EXPECT_TRUE(Take().empty());
}

TEST_F(PowerupsTest, PreloadEndsEveryTimedEffectItMakes)
{
    for (const char* name : {"slow", "stop", "reverse", "speedshot", "net", "matchhighlighter", "sandstorm"})
        Describe(name, "red", 1);
    // Each kind's start, then its end: every live count is back at zero.
    const std::vector<std::pair<std::string, int>> sent = {
        {"SetTrackSpeedModifier", 4}, {"SetTrackReverse", 2},
        {"SetShooterSpeedModifier", 2}, {"SetShooterNetEffect", 2},
        {"BeginHighlightOfPotentialMatches", 1}, {"ClearMatchHighlighting", 1}};
    std::vector<std::string> kinds;
    for (const auto& [kind, count] : sent)
        kinds.push_back(kind);
    EventRecorder recorder(kinds);
    Powerups::PreLoad({"red"}, TheScene());
    const std::vector<std::string> names = recorder.Names();
    // Compares only how often each event came, not the order among the kinds.
    for (const auto& [kind, count] : sent)
        EXPECT_EQ(std::count(names.begin(), names.end(), kind), count) << kind;
    Take();
}

TEST_F(PowerupsTest, ABrokenRulesFileIsReportedAndTheProfileIsStillAsked)
{
    // The weight of 0 is rejected after the flavour has been read, so the error comes in the
    // middle of a rule.
    m_data.Write("PowerupRules.txt", "Powerup slow\n{\n    AssociatedFlavor red\n    SpawnWeight 0\n}\n");
    EventRecorder recorder({"OnSubsystemStartupProfileRequested"});
    thePowerups->ThreadedLoadAfterStartup();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"OnSubsystemStartupProfileRequested"});
    // What was read before the error stays in the rule; the load does not roll back.
    EXPECT_EQ(Rule("slow").GetAssociatedFlavor().GetName(), "red");
    // The message is searched for within the red lines, so other log entries and text around it do
    // not matter.
    bool reported = false;
    for (const LogEntry& entry : m_log.Take())
        reported = reported ||
                   (entry.colour == "red" && entry.text.find("Weight must be bigger than 0") != std::string::npos);
    EXPECT_TRUE(reported);
}
}

namespace
{
// A rules file that is there but cannot be read (its mode forbids it, say)
// plays as a missing one: no power-up fits a colour, and the game goes on.
TEST_F(PowerupsTest, AnUnreadableRulesFileIsTakenAsAMissingOne)
{
    // Lists the rules file but returns null when asked to open it. That is the difference from a
    // missing file: the name is found and only the opening fails.
    class UnopenableTree : public FileTestSupport::FakeTree
    {
    public:
        UnopenableTree() : FakeTree("GameDataPath", "unopenable") { Add("PowerupRules.txt"); }
        PlatformQuilFile* OpenFile(const QuilPath&, const BasicPath<>&, std::ios_base::openmode) override
        {
            return nullptr;
        }
    };
    theFileSystem->AddFileTree("GameDataPath", new UnopenableTree);
    EventRecorder recorder({"OnSubsystemStartupProfileRequested"});
    thePowerups->ThreadedLoadAfterStartup();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"OnSubsystemStartupProfileRequested"});
    EXPECT_TRUE(Rule("slow").m_levels.empty());
    const std::vector<LogEntry> log = m_log.Take();
    const LogEntry told = ConsoleTestSupport::Red("The power-up rules file 'PowerupRules.txt' could not be read (it "
                                                  "could not be opened): no power-up fits any colour.\n");
    // Exactly one report: a retry or a second layer logging the same failure would show up as 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), told), 1);
}

TEST_F(PowerupsTest, StartsWithItsCommandNoSelectionAndAProfileRequestAfterTheGamesLoad)
{
    // Made before Startup, so that the events Startup fires are part of the result.
    EventRecorder recorder({"CurrentPowerupCost", "OnSubsystemStartupProfileRequested"});
    thePowerups->Startup();
    // An ASSERT because the next lines index the first event. The profile request must not be
    // there yet; it waits for GameThreadedLoadComplete.
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"CurrentPowerupCost"});
    std::string text;
    EXPECT_EQ(recorder.m_events[0].second.GetParam("Text", &text), NamedParams::PARAM_FOUND);
    EXPECT_EQ(text, "No Powerup Selected");
    EXPECT_NE(theCommandSystem->FindInternalCommand("SetPowerupLevel"), nullptr);
    // Completion for this command ignores case and offers power-up names: "ST" fits only "stop".
    EXPECT_EQ(theCommandSystem->HandleCustomTabCompletion("SetPowerupLevel", "ST"), std::vector<std::string>{"stop"});
    // Both commands say what they do in the console's help.
    ConsoleTestSupport::LogRecorder help;
    for (const char* command : {"UpgradePowerup", "SetPowerupLevel"})
        theCommandSystem->FindInternalCommand(command)->PrintHelpWithUsage();
    EXPECT_EQ(help.Take(),
              (std::vector<ConsoleTestSupport::LogEntry>{
                  ConsoleTestSupport::White("  UpgradePowerup  -  Upgrades the given powerup by one level\n"),
                  ConsoleTestSupport::White(
                      "  SetPowerupLevel  -  Attempts to set the powerup level for the named powerup\n")}));

    theEventSystem->Fire("GameThreadedLoadComplete", nullptr);
    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"CurrentPowerupCost", "OnSubsystemStartupProfileRequested"}));
}
}
