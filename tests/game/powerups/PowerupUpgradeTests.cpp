/*
 * Checks buying power-up upgrades and saving power-up levels, mostly through the store events, log
 * lines and stored levels that calls leave behind. PowerupUpgradeTest prepares one four-level
 * rule, "slow", starts thePowerups and only then attaches an event recorder, so startup events
 * stay out of the results. The tests select or upgrade by event, console command or direct call,
 * then compare the recorder's list, in order, with one built by Refresh and Concat.
 * PowerupsProfileChunkTest builds on that fixture, gives the remaining rules levels too and moves
 * levels through in-memory profile files. Taking events or log lines empties the recorder, so each
 * check covers what happened since the last one.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/ThreadSystem.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "files/MemoryQuilFile.h"
#include "files/QuilFileBinary.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/PowerupsProfileChunk.h"
#include "game/results/StatsManager.h"
#include "graphics/TextureManager.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/powerups/PowerupTestSupport.h"
#include "tests/game/trains/ItemShopTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ConsoleTestSupport::LogEntry;

namespace
{
using StoreEvents = ItemShopTestSupport::Events;

// The recorder is told to listen for these names, so an empty result means that none of them
// fired, not that nothing fired at all. Of the ShowPowerupUpgrade events only those for slow, stop
// and wild are listed; a test that expects another rule's event has to add it here.
const std::vector<std::string> STORE_EVENTS = {
    "AddToAnkhCoins", "UIDisplayAnkhCoinCount", "AllPowerupsUpgradedToMax", "DisablePurchaseUpgradeButton",
    "PowerupIsAtMaxLevel", "PowerupCanBeUpgraded", "EnablePurchaseUpgradeButton", "UIDisplayPowerupIcon",
    "UIDisplayPowerupUnderlay", "UIDisplayPowerupLevelBaseTexture", "UIDisplayNextPowerupLevelBaseTexture",
    "UIShowNextPowerupUpgradeIcon", "UIHideNextPowerupUpgradeIcon", "CurrentPowerupCost",
    "UIDisplayCurrentPowerupLevelDescription", "UIDisplayNextPowerupLevelDescription", "UIDisplayPowerupName",
    "UIDisplayPowerupDescription", "ShowPowerupUpgradeslow", "ShowPowerupUpgradestop", "ShowPowerupUpgradewild"};

class PowerupUpgradeTest : public PowerupTestSupport::PowerupFixture
{
protected:
    void SetUp() override
    {
        PowerupFixture::SetUp();
        // The delimiter gives texts such as "1,500", and #FullyUpgraded is the cost text at the
        // last level.
        m_data.Write("locale/strings/English.txt",
                     "#ThousandDelimiter \",\"\n#FullyUpgraded \"Fully upgraded\"\n");
        // Drops a table loaded before the file above was written, which would otherwise answer
        // with its own strings. The pointer is set to null because it is deleted again in
        // TearDown.
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        for (int base = 1; base <= 4; ++base)
            WriteTexture("gfx/powerups/fall/base_0" + std::to_string(base), 8, 8);
        WriteTexture("gfx/powerups/icons/slow", 8, 8);
        thePowerups->Startup();
        // A level's cost is the price of reaching it: going from level 0 to 1 costs 1500, and the
        // leading 0 belongs to the level a rule starts at.
        GiveLevels("slow", {0, 1500, 2500, 4000});
        Powerups::GetPowerupRuleByName("slow")->m_icon = theTextureManager->GetTextureForName(
            QuilPath("GameDataPath", "gfx/powerups/icons/slow"), nullptr, true);
        // Made after Startup, which itself fires CurrentPowerupCost; made earlier, the recorder
        // would hand that event to the first check of each test.
        m_recorder = std::make_unique<ItemShopTestSupport::ShopEventRecorder>(STORE_EVENTS);
        m_log.Take();
    }

    void TearDown() override
    {
        // Released by hand because a member would otherwise live on until the fixture's
        // destructor, after PowerupFixture::TearDown has run.
        m_recorder.reset();
        // Keeps the strings of this test from reaching the next one.
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        PowerupFixture::TearDown();
    }

    static PowerupRule& Rule(const std::string& name) { return *Powerups::GetPowerupRuleByName(name); }

    // Appends one level per cost, so a second call for the same rule adds to its levels and does
    // not replace them. The rule must exist, as Rule dereferences the lookup result unchecked.
    static void GiveLevels(const std::string& name, const std::vector<int>& costs)
    {
        PowerupRule& rule = Rule(name);
        for (int cost : costs) {
            auto* level = new PowerupRuleLevel;
            level->m_cost = cost;
            // The size is read before the push, so descriptions count from 1 while levels count
            // from 0: level 0 of "slow" is described as "slow 1".
            level->m_description = name + " " + std::to_string(rule.m_levels.size() + 1);
            rule.m_levels.push_back(level);
        }
        rule.m_displayName = "#Name_" + name;
        rule.m_description = "About " + name;
    }

    // Every rule without levels counts as at its last; these are the ones
    // the tests give levels to.
    static void MaxOut(const std::vector<std::string>& names)
    {
        // Four levels give level 3. A name whose rule has no levels would pass -1 to SetLevel, so
        // call GiveLevels first.
        for (const std::string& name : names)
            Rule(name).SetLevel(static_cast<int>(Rule(name).m_levels.size()) - 1);
    }

    // Sets an absolute amount through an event that takes a difference: going from 0 to 1499 sends
    // 1499, and from 1499 to 0 sends -1499. The count is cast to int first, since it is unsigned
    // and a negative difference would wrap. The events this causes are thrown away.
    void SetCoins(int coins)
    {
        NamedParams params;
        params.SetParam("AnkhCoins", coins - static_cast<int>(theStats->GetNumAnkhCoins()));
        theEventSystem->Fire("AddToAnkhCoins", &params);
        m_recorder->Take();
    }

    // Goes through the event the store's widgets would use, with the name under the key "Params",
    // rather than calling thePowerups directly.
    static void Select(const std::string& name)
    {
        NamedParams params;
        params.SetParam("Params", name);
        theEventSystem->Fire("SelectWidgetUpgrade", &params);
    }

    // Takes the whole log and returns one colour of it. Lines of other colours are lost with the
    // same call, so asking for "red" and then "yellow" does not show the yellow lines from before
    // the first call.
    std::vector<std::string> Lines(const char* colour)
    {
        std::vector<std::string> lines;
        for (const LogEntry& entry : m_log.Take())
            if (entry.colour == colour)
                lines.push_back(entry.text);
        return lines;
    }

    static std::string Base(int n) { return "gfx/powerups/fall/base_0" + std::to_string(n); }

    // The refresh after the cost events, for "slow" at a level below 3.
    static StoreEvents Refresh(const std::string& cost, int level)
    {
        // The level counts from 0 while textures and descriptions count from 1. Level 0 expects
        // base_01 and "slow 1" as current, base_02 and "slow 2" as next; level 3 would ask for a
        // base_05 that SetUp never writes.
        return {"UIDisplayPowerupIcon:gfx/powerups/icons/slow",
                "UIDisplayPowerupUnderlay:null",
                "UIDisplayPowerupLevelBaseTexture:" + Base(level + 1),
                "UIDisplayNextPowerupLevelBaseTexture:" + Base(level + 2),
                "UIShowNextPowerupUpgradeIcon",
                "CurrentPowerupCost:" + cost + " (localized)",
                "UIDisplayCurrentPowerupLevelDescription:slow " + std::to_string(level + 1),
                "UIDisplayNextPowerupLevelDescription:slow " + std::to_string(level + 2),
                "UIDisplayPowerupName:#Name_slow",
                "UIDisplayPowerupDescription:About slow"};
    }

    static StoreEvents Concat(StoreEvents first, const StoreEvents& second)
    {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    // Records from the fixture's construction, before SetUp runs, which is why SetUp ends by
    // emptying it.
    ConsoleTestSupport::LogRecorder m_log;
    // Held by pointer so that SetUp and TearDown can choose when recording starts and ends.
    std::unique_ptr<ItemShopTestSupport::ShopEventRecorder> m_recorder;
};

// Walks one purchase from selection to refresh with coins equal to the price, the boundary at
// which buying must still succeed.
TEST_F(PowerupUpgradeTest, SelectingRefreshesInOrderAndExactlyEnoughCoinsBuy)
{
    SetCoins(1500);
    Select("SLOW");
    // The selection keeps the spelling it was given, while the rule behind it is found without
    // regard to case.
    EXPECT_EQ(thePowerups->GetSelectedPowerup(), "SLOW");
    EXPECT_EQ(m_recorder->Take(),
              Concat({"PowerupCanBeUpgraded", "EnablePurchaseUpgradeButton"}, Refresh("1,500", 0)));

    theEventSystem->Fire("UpgradeSelectedPowerup", nullptr);
    EXPECT_EQ(Rule("slow").GetLevel(), 1);
    EXPECT_EQ(theStats->GetNumAnkhCoins(), 0u);
    // With 0 coins left and 2500 as the next price the button goes off, yet the power-up still
    // counts as upgradable because level 1 is below 3.
    EXPECT_EQ(m_recorder->Take(),
              Concat({"AddToAnkhCoins:-1500", "UIDisplayAnkhCoinCount:0 (localized)", "PowerupCanBeUpgraded",
                      "DisablePurchaseUpgradeButton"},
                     Refresh("2,500", 1)));
    EXPECT_TRUE(Lines("red").empty());
}

// A refused upgrade must leave level, coins and store display untouched and give its reason in
// red; an unknown name gets a yellow line instead.
TEST_F(PowerupUpgradeTest, RefusesWhatCannotBePaidAndNamesWhatIsUnknown)
{
    struct Case
    {
        const char* what;
        int cost, coins;
        std::vector<std::string> red;
    };
    // Both cases start at level 0, so the price is that of m_levels[1]. The second has 0 coins on
    // purpose: 0 is more than -200, so a plain comparison of coins and cost would let it through,
    // and charging -200 would add 200 coins.
    for (const Case& c :
         {Case{"one coin short", 1500, 1499,
               {"Trying to buy powerup \"slow\" which you can't afford (your coins: 1499, cost: 1500)."}},
          Case{"a negative cost", -200, 0,
               {"Powerup \"slow\" has a negative upgrade cost (-200): the upgrade is refused."}}}) {
        Rule("slow").m_levels[1]->m_cost = c.cost;
        SetCoins(c.coins);
        m_log.Take();
        Powerups::UpgradePowerup("slow");
        EXPECT_EQ(Lines("red"), c.red) << c.what;
        EXPECT_EQ(Rule("slow").GetLevel(), 0) << c.what;
        EXPECT_EQ(static_cast<int>(theStats->GetNumAnkhCoins()), c.coins) << c.what;
        // Not even a refresh is sent after a refusal.
        EXPECT_TRUE(m_recorder->Take().empty()) << c.what;
    }
    // The refresh never offers a negative cost for sale either.
    Select("slow");
    // The cost is still -200 from the last case. Index 1 is the button event, which follows
    // PowerupCanBeUpgraded.
    EXPECT_EQ(m_recorder->Take()[1], "DisablePurchaseUpgradeButton");

    Select("nosuch");
    EXPECT_TRUE(m_recorder->Take().empty());
    theEventSystem->Fire("UpgradeSelectedPowerup", nullptr);
    // One line for selecting and buying together; the selection of an unknown name shows nothing
    // in the store.
    EXPECT_EQ(Lines("yellow"), std::vector<std::string>{"Powerup \"nosuch\" not found."});
    // Without parameters the event clears the selection.
    theEventSystem->Fire("SelectWidgetUpgrade", nullptr);
    EXPECT_EQ(thePowerups->GetSelectedPowerup(), "");
    EXPECT_TRUE(m_recorder->Take().empty());
}

TEST_F(PowerupUpgradeTest, TheLastLevelShowsTheFourthBaseAndBuyingItAgainChargesNothing)
{
    // Leaves "stop" at level 0 of 1, so that the first purchase below does not yet bring
    // AllPowerupsUpgradedToMax.
    GiveLevels("stop", {0, 10});
    Rule("slow").SetLevel(2);
    SetCoins(4000);
    theCommandSystem->ExecuteCommandString("UpgradePowerup slow");
    EXPECT_EQ(Rule("slow").GetLevel(), 3);
    // No next base texture is announced at the last level; the next icon is hidden instead.
    // Nothing has been selected in this test, so the purchase itself refreshes the store for the
    // rule it was given.
    const StoreEvents atMax = {"DisablePurchaseUpgradeButton",
                               "PowerupIsAtMaxLevel",
                               "UIDisplayPowerupIcon:gfx/powerups/icons/slow",
                               "UIDisplayPowerupUnderlay:null",
                               "UIDisplayPowerupLevelBaseTexture:" + Base(4),
                               "UIHideNextPowerupUpgradeIcon",
                               "CurrentPowerupCost:Fully upgraded (localized)",
                               "UIDisplayCurrentPowerupLevelDescription:slow 4",
                               "UIDisplayNextPowerupLevelDescription:#AtMaxLevel",
                               "UIDisplayPowerupName:#Name_slow",
                               "UIDisplayPowerupDescription:About slow"};
    // "stop" is still below its last level.
    EXPECT_EQ(m_recorder->Take(), Concat({"AddToAnkhCoins:-4000", "UIDisplayAnkhCoinCount:0 (localized)"}, atMax));

    MaxOut({"stop"});
    // Run twice because the announcement is repeated at every purchase attempt at the top, after
    // the refresh. The charge event is still sent, with 0, and the level stays at 3.
    for (int i = 0; i < 2; ++i) {
        Powerups::UpgradePowerup("slow");
        EXPECT_EQ(Rule("slow").GetLevel(), 3);
        EXPECT_EQ(m_recorder->Take(), Concat(Concat({"AddToAnkhCoins:0", "UIDisplayAnkhCoinCount:0 (localized)"}, atMax),
                                             {"AllPowerupsUpgradedToMax"}));
    }
}

TEST_F(PowerupUpgradeTest, AColourShowsTheUpgradesOfItsRulesInRegistryOrder)
{
    // Assigned with "stop" first, so that the expected order, slow before stop, can only come from
    // the registry.
    for (const char* name : {"stop", "slow"})
        Rule(name).m_associatedFlavor = Flavor("blue");
    Rule("wild").m_associatedFlavor = Flavor("wild");
    Powerups::EnablePowerupUpgradesForColor("BLUE");
    // The wild rule matches every colour.
    EXPECT_EQ(m_recorder->Take(),
              (StoreEvents{"ShowPowerupUpgradeslow", "ShowPowerupUpgradestop", "ShowPowerupUpgradewild"}));
    // The wild rule's match with any colour does not reach as far as these two names: neither
    // brings up one of the recorded events.
    for (const char* color : {"wild", "purple"}) {
        Powerups::EnablePowerupUpgradesForColor(color);
        EXPECT_TRUE(m_recorder->Take().empty()) << color;
    }
}

// Adds byte-level helpers for the profile chunk. With four levels on each rule, 0 to 3 are valid
// for all sixteen, and a value outside that range is out of range for whichever rule it lands on.
class PowerupsProfileChunkTest : public PowerupUpgradeTest
{
protected:
    static std::string Write()
    {
        // The QuilFileBinary is given the pointer and nothing here deletes it; the bytes are
        // fetched while the file object is still in scope.
        auto* memory = new MemoryQuilFile(QuilPath("SavePath", "Profile"), std::ios_base::out | std::ios_base::binary);
        QuilFileBinary file(memory);
        PowerupsProfileChunk().Write(*thePowerups, file);
        EXPECT_FALSE(file.GetStream().fail());
        return memory->GetBytes();
    }

    // Initialize, then Read, as the profile system loads; the stream's state
    // after the read.
    static bool Read(const std::string& bytes)
    {
        QuilFileBinary file(
            new MemoryQuilFile(QuilPath("SavePath", "Profile"), std::ios_base::in | std::ios_base::binary, bytes));
        PowerupsProfileChunk chunk;
        // Puts the levels back to zero first, so that a rule which a short payload does not reach
        // ends at 0 and not at its earlier level.
        chunk.Initialize(*thePowerups);
        chunk.Read(*thePowerups, file);
        return !file.GetStream().fail();
    }

    // Four bytes per level, highest byte first: 1 becomes 00 00 00 01 and -1 becomes FF FF FF FF.
    // Sixteen levels make 64 bytes.
    static std::string Levels(const std::vector<int32_t>& levels)
    {
        std::string bytes;
        for (int32_t level : levels)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<char>(static_cast<uint32_t>(level) >> shift));
        return bytes;
    }

    // The levels the rules play at, which differ from what Write saves after an out-of-range level
    // was read.
    static std::vector<int> Stored()
    {
        std::vector<int> levels;
        for (const PowerupRule* rule : Powerups::GetRules())
            levels.push_back(rule->GetLevel());
        return levels;
    }

    void SetUp() override
    {
        PowerupUpgradeTest::SetUp();
        // "slow" has its levels from the base SetUp and is skipped; a second GiveLevels would take
        // it to eight.
        for (PowerupRule* rule : Powerups::GetRules())
            if (rule->m_levels.empty())
                GiveLevels(rule->GetTypeName(), {0, 10, 20, 30});
    }
};

TEST_F(PowerupsProfileChunkTest, SixteenBigEndianLevelsRoundTripInRegistryOrder)
{
    EXPECT_EQ(PowerupsProfileChunk().GetVersionNumber(), 1u);
    const std::vector<int> levels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2, 3, 0, 0, 3};
    for (std::size_t i = 0; i < levels.size(); ++i)
        Powerups::GetRules()[i]->SetLevel(levels[i]);
    const std::string bytes = Write();
    EXPECT_EQ(bytes, Levels({0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2, 3, 0, 0, 3}));

    // Sixteen zero levels wipe the rules first, so that the next read has to restore the values
    // itself.
    EXPECT_TRUE(Read(std::string(64, '\0')));
    EXPECT_EQ(Stored(), std::vector<int>(16, 0));
    EXPECT_TRUE(Read(bytes));
    EXPECT_EQ(Stored(), levels);
    EXPECT_TRUE(Lines("yellow").empty());
}

// A level the rules do not have plays as level 0 and is saved back as it
// was read, until the game sets that rule's level or resets the profile.
TEST_F(PowerupsProfileChunkTest, LevelsOutOfRangeLoadAsZeroAndACutPayloadLeavesTheRestAtZero)
{
    std::vector<int32_t> stored(16, 2);
    // Both lie outside 0 to 3, one on each side. The expected warning names the two in a single
    // line.
    stored[1] = -1;
    stored[2] = 99;
    EXPECT_TRUE(Read(Levels(stored)));
    std::vector<int> expected(16, 2);
    expected[1] = expected[2] = 0;
    EXPECT_EQ(Stored(), expected);
    const std::string second = Powerups::GetRules()[1]->GetTypeName();
    const std::string third = Powerups::GetRules()[2]->GetTypeName();
    EXPECT_EQ(Lines("yellow"),
              std::vector<std::string>{"Profile Profile, chunk Powerups: levels that the power-up rules do not have (" +
                                       second + " -1, " + third + " 99); those power-ups play at their first level "
                                       "and the profile keeps the levels as they are.\n"});
    EXPECT_EQ(Write(), Levels(stored));
    // Counts up from the 0 the rule plays at, not from the stored 99, so 1 is saved from now on.
    // The untouched -1 of the second rule is still written back.
    Rule(third).IncrementPowerupLevel();
    stored[2] = 1;
    EXPECT_EQ(Write(), Levels(stored));
    // The reset also forgets the kept -1; otherwise it would appear again in the bytes.
    PowerupsProfileChunk().Initialize(*thePowerups);
    EXPECT_EQ(Write(), Levels(std::vector<int32_t>(16, 0)));

    // Five whole levels and two bytes of the sixth.
    EXPECT_TRUE(Read(Levels({3, 3, 3, 3, 3, 3}).substr(0, 22)));
    // 22 bytes are 5 * 4 + 2. The two odd bytes are not used, and the read still leaves the stream
    // unfailed, so the warning is the only sign of the cut.
    expected.assign(16, 0);
    for (int i = 0; i < 5; ++i)
        expected[i] = 3;
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Lines("yellow"), std::vector<std::string>{"Profile Profile, chunk Powerups: the levels stop "
                                                        "after 5 of 16 power-ups; the rest stay at their first "
                                                        "level.\n"});
}

TEST_F(PowerupsProfileChunkTest, AResetGivesLevelZeroAndNoSelectionAndAFailedWriteStaysFailed)
{
    MaxOut({"slow", "stop"});
    Select("slow");
    m_recorder->Take();
    PowerupsProfileChunk().Initialize(*thePowerups);
    EXPECT_EQ(Stored(), std::vector<int>(16, 0));
    // The reset announces the text for no selection, while the selected name itself stays as it
    // was.
    EXPECT_EQ(m_recorder->Take(), StoreEvents{"CurrentPowerupCost:No Powerup Selected"});
    EXPECT_EQ(thePowerups->GetSelectedPowerup(), "slow");

    // A storage that stops taking bytes.
    QuilFileBinary file(new MemoryQuilFile(QuilPath("SavePath", "Profile"), std::ios_base::out));
    // Set before the write, so the chunk starts on a failed stream; it has to report that and must
    // not clear the state.
    file.GetStream().setstate(std::ios_base::badbit);
    PowerupsProfileChunk().Write(*thePowerups, file);
    EXPECT_TRUE(file.GetStream().fail());
    EXPECT_EQ(Lines("red"),
              std::vector<std::string>{"Profile Profile, chunk Powerups: writing the power-up levels "
                                       "failed.\n"});
}

TEST_F(PowerupsProfileChunkTest, AResetOnTheLoadingThreadShowsItsTextOnTheMainThread)
{
    // The thread system may already exist from elsewhere in the test program. It is created only
    // when absent, and only then taken down at the end.
    const bool madeThreads = theThreadSystem.operator->() == nullptr;
    if (madeThreads) {
        theThreadSystem.DoCreate();
        theThreadSystem->Startup();
    }
    MaxOut({"slow"});
    // Joined at once, so the level is already reset at the next line and no two threads touch the
    // rules together.
    std::thread([] { thePowerups->ResetProfile(); }).join();
    EXPECT_EQ(Rule("slow").GetLevel(), 0);
    // An event fired off the main thread waits in the queue; the level change does not wait.
    EXPECT_TRUE(m_recorder->Take().empty());
    theEventSystem->FireQueuedEvents();
    EXPECT_EQ(m_recorder->Take(), StoreEvents{"CurrentPowerupCost:No Powerup Selected"});
    if (madeThreads) {
        theThreadSystem->Shutdown();
        theThreadSystem.DoDestroy();
    }
}
}
