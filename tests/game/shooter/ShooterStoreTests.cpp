/*
 * Checks how shooter records are read from a text file, looked up by name and sold in the shop.
 * The first tests drive the parser and theShooterStore directly; those on ShooterShopTest fire the
 * shop's events and compare the recorded replies, in order, along with the profile, the coins and
 * the log. The store, profile, statistics and string table are global, so the fixture sets them up
 * per test, and table tests that need a fresh profile call TearDown and SetUp between cases.
 * Taking events or log entries drains them, so a comparison covers just the steps since the last
 * drain.
 */
#include "files/LocalizedStringTable.h"
#include "game/shooter/ShooterDataParser.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/ItemShopTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;
using namespace ItemShopTestSupport;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Yellow;

namespace
{
using ShooterDataTest = ShooterStoreFixture;

TEST_F(ShooterDataTest, EveryBlockIsARecordInFileOrderWithTheOptionalDefaults)
{
    // The four optional keys come in mixed, upper and lower case, and the getters below still find
    // their values, so key matching has to ignore case. The plain "normal" block leaves them out
    // and shows the defaults: empty strings and a zero offset.
    const std::string full = "  aboveSpheresAnim Above\n  ABOVEEVERYTHINGTINTEDANIM Tinted\n"
                             "  shadowtexture gfx/shadow\n  ShadowOffset (4, 6)\n";
    std::vector<ShooterData> shooters;
    std::string quoted = ShooterBlock("Scarab", 1, 2);
    // Swaps the first line up to, but not including, its newline, so the rest of the block stays
    // as ShooterBlock wrote it. The name must come out without the quotes, and the cost of 2 tells
    // this record from the first Scarab at 2500.
    quoted.replace(0, quoted.find('\n'), "Shooter \"Scarab\"");
    m_data.Write("Defs.txt", ShooterBlock("Scarab", 25000, 2500, full) + ShooterBlock("normal") + quoted);
    ShooterDataParser(shooters).Parse("Defs.txt");

    // ASSERT ends the test on a wrong count; the indexing up to shooters[2] would otherwise run
    // past the end of the vector.
    ASSERT_EQ(shooters.size(), 3u);
    const ShooterData& scarab = shooters[0];
    EXPECT_EQ(scarab.m_name, "Scarab");
    EXPECT_EQ(scarab.GetDisplayName(), "#ScarabName");
    EXPECT_EQ(scarab.GetDescription(), "The Scarab");
    EXPECT_EQ(scarab.GetCost(), 2500);
    EXPECT_EQ(scarab.GetPointsRequired(), 25000);
    EXPECT_EQ(scarab.GetBelowSpheresAnim(), "Below");
    EXPECT_EQ(scarab.GetAboveSpheresAnim(), "Above");
    EXPECT_EQ(scarab.GetAboveEverythingTintedAnim(), "Tinted");
    EXPECT_EQ(scarab.GetShadowTexture(), "gfx/shadow");
    EXPECT_EQ(scarab.GetShadowOffset(), Vector2(4, 6));
    EXPECT_EQ(scarab.GetPrimaryAmmoOffset(), Vector2(0, -10));
    EXPECT_EQ(scarab.GetSecondaryAmmoOffsetOne(), Vector2(-20, 12));
    EXPECT_EQ(scarab.GetSecondaryAmmoOffsetTwo(), Vector2(20, 12));

    const ShooterData& normal = shooters[1];
    EXPECT_EQ(normal.m_name, "normal");
    EXPECT_EQ(normal.GetAboveSpheresAnim(), "");
    EXPECT_EQ(normal.GetAboveEverythingTintedAnim(), "");
    EXPECT_EQ(normal.GetShadowTexture(), "");
    EXPECT_EQ(normal.GetShadowOffset(), Vector2::ZERO);

    // A repeated name is a record of its own; lookups find the first.
    EXPECT_EQ(shooters[2].m_name, "Scarab");
    EXPECT_EQ(shooters[2].GetCost(), 2);
}

TEST_F(ShooterDataTest, BrokenFilesRaiseTheReadersErrorAndKeepTheRecordsBeforeIt)
{
    struct Case
    {
        std::string text;
        std::string message;
        // Records finished before the faulty block. The block that fails is not kept itself, so a
        // bad first block leaves 0 and a good "normal" before a broken one leaves 1.
        size_t kept;
    };
    const Case cases[] = {
        {"", "Required key 'Shooter' has not been set!", 0},
        {ShooterBlock("normal") + "Shooter broken { belowSpheresAnim B }\n", "has not been set!", 1},
        {ShooterBlock("normal", 0, 0, "  Weight 3\n"), "Unknown key 'Weight' with value '3'.", 0},
        {ShooterBlock("normal", 0, 0, "  Cost 5\n"), "Tried to set key 'Cost' more than once", 0},
    };
    for (const Case& c : cases) {
        LogRecorder log;
        // The message must turn up both in the raised error and in the log, so the recorder has to
        // exist before LoadError runs.
        EXPECT_NE(LoadError(c.text).find(c.message), std::string::npos) << c.text;
        EXPECT_NE(log.TakeText().find(c.message), std::string::npos) << c.text;
        EXPECT_EQ(theShooterStore.GetNumberOfUnlockedShootersAtScore(0), static_cast<int>(c.kept)) << c.text;
        // Kept records stay in the global store after an error. Without this, the "normal" of the
        // second case would turn the third case's 0 into 1.
        theShooterStore.UnloadForTesting();
    }
}

TEST_F(ShooterDataTest, LookupsIgnoreCaseAndFindTheFirstAndUnlocksCountRecords)
{
    Load(ShooterBlock("normal") + ShooterBlock("Scarab", 100, 7) + ShooterBlock("SCARAB", 100, 8) +
         ShooterBlock("Idol", 101));
    EXPECT_EQ(theShooterStore.FindShooterData("sCaRaB")->GetCost(), 7);
    EXPECT_EQ(theShooterStore.FindShooterData("Scarabs"), nullptr);
    // The score must be at least the points required, and records are counted, not distinct names:
    // 100 gives normal and both Scarabs, 3, and 101 adds Idol for 4.
    EXPECT_EQ(theShooterStore.GetNumberOfUnlockedShootersAtScore(-1), 0);
    EXPECT_EQ(theShooterStore.GetNumberOfUnlockedShootersAtScore(100), 3);
    EXPECT_EQ(theShooterStore.GetNumberOfUnlockedShootersAtScore(101), 4);
}

TEST_F(ShooterDataTest, TheCurrentShooterIsAskedOfTheProfileEveryTime)
{
    Load(ShooterBlock("normal") + ShooterBlock("Scarab", 100, 7));
    LogRecorder log;
    ChangeShooter("SCARAB");
    // The profile holds the current name in lower case, while its owned list, checked at the end,
    // keeps each name as it was sent.
    EXPECT_EQ(theZarel3ProfileData->GetCurrentShooter(), "scarab");
    EXPECT_EQ(theShooterStore.GetCurrentShooterData().GetCost(), 7);
    ChangeShooter("Lost");
    // Comparing addresses shows that the fallback is the store's own first record. The log then
    // holds one line, because the earlier lookup of Scarab succeeded.
    EXPECT_EQ(&theShooterStore.GetCurrentShooterData(), theShooterStore.FindShooterData("normal"));
    EXPECT_EQ(log.Take(),
              std::vector<LogEntry>{Yellow("Cannot find shooter set name lost, defaulting to the first one\n")});
    EXPECT_EQ(theZarel3ProfileData->GetOwnedShooterList(), (std::vector<std::string>{"SCARAB", "Lost"}));
}

class ShooterShopTest : public ShooterStoreFixture
{
protected:
    // The base fixture must be up before the files and the store are used. The recorder comes
    // last, so events fired during set-up are not in it. The delimiter written here is what makes
    // 25000 show as "25,000".
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_data.Write("locale/strings/English.txt", "#ThousandDelimiter \",\"\n");
        // The statistics' reset showed the coins already: read the strings again.
        delete LocalizedStringTable::s_localeStringTable;
        // TearDown deletes this pointer too, so leaving the old address in it could delete the
        // table twice.
        LocalizedStringTable::s_localeStringTable = nullptr;
        Load(ShooterBlock("normal") + ShooterBlock("Scarab", 25000, 2500));
        m_recorder = std::make_unique<ShopEventRecorder>("ChangeShooter");
    }

    // Drops the string table as well, so that a later test does not go on using this one's
    // thousands delimiter.
    void TearDown() override
    {
        m_recorder.reset();
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        ShooterStoreFixture::TearDown();
    }

    Events TakeEvents() { return m_recorder->Take(); }

    std::unique_ptr<ShopEventRecorder> m_recorder;
};

TEST_F(ShooterShopTest, SelectShowsTheItemInTheProtocolsOrder)
{
    const Events texts = {"UIDisplayItemName:#ScarabName", "UIDisplayItemDescription:The Scarab"};
    // An owned item shows a blank for both numbers and offers use instead of purchase. Each case
    // adds the closing event, which tells "in use" from merely owned.
    const Events owned = {"UIDisplayItemPointRequirement: ", "UIDisplayItemCost: ", "DisablePurchaseItemButton",
                          "EnableUseItemButton"};
    const Events forSale = {"UIDisplayItemPointRequirement:25,000 (localized)",
                            "UIDisplayItemCost:2,500 (localized)", "DisableUseItemButton"};
    struct Case
    {
        const char* what;
        int levelScore, totalScore, coins;
        std::vector<std::string> changes;
        Events expected;
    };
    // The two scores are added: 20000 + 5000 just meets 25000, while 24999 stays locked even with
    // 99999 coins. Being a coin short only disables the purchase button; the item still shows as
    // unlocked. Ownership compares the lower-case name exactly, so a list with "Scarab" does not
    // own it.
    const Case cases[] = {
        {"owned and in use", 0, 0, 0, {"scarab"}, Concat(Concat(texts, owned), {"UISetItemIsInUse"})},
        {"owned, in use in other capitals", 0, 0, 0, {"normal", "scarab", "SCARAB"},
         Concat(Concat(texts, owned), {"UISetItemIsInUse"})},
        {"owned", 0, 0, 0, {"scarab", "normal"}, Concat(Concat(texts, owned), {"UISetItemIsOwned"})},
        {"owned only in other capitals", 0, 0, 0, {"Scarab", "normal"},
         Concat(Concat(texts, forSale), {"DisablePurchaseItemButton", "UISetItemIsLocked"})},
        {"score and coins exactly enough", 20000, 5000, 2500, {},
         Concat(Concat(texts, forSale), {"EnablePurchaseItemButton", "UISetItemIsUnlocked"})},
        {"one coin short", 25000, 0, 2499, {},
         Concat(Concat(texts, forSale), {"DisablePurchaseItemButton", "UISetItemIsUnlocked"})},
        {"one point short", 0, 24999, 99999, {},
         Concat(Concat(texts, forSale), {"DisablePurchaseItemButton", "UISetItemIsLocked"})},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp and will run TearDown after the last case, so this
        // order keeps the two in pairs.
        TearDown();
        SetUp();
        SetScoreAndCoins(c.levelScore, c.totalScore, c.coins);
        for (const std::string& change : c.changes)
            ChangeShooter(change);
        // Drops what the coins and the shooter changes fired, leaving just the reply to the
        // selection.
        TakeEvents();
        Fire("SelectShooterForPurchase", "SCARAB");
        EXPECT_EQ(TakeEvents(), c.expected) << c.what;
    }
}

TEST_F(ShooterShopTest, AnUnknownNameLogsTheNameAsGivenAndKeepsTheSelection)
{
    Fire("SelectShooterForPurchase", "Scarab");
    TakeEvents();
    LogRecorder log;
    Fire("SelectShooterForPurchase", "Sphinx");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Yellow("Cannot find shooter named Sphinx\n")});
    EXPECT_EQ(TakeEvents(), Events{});
    // Once this change is drained, "ChangeShooter:scarab" can only come from the use event, which
    // shows that the failed selection left Scarab selected.
    ChangeShooter("normal");
    TakeEvents();
    Fire("UseSelectedShooter");
    EXPECT_EQ(TakeEvents(), Events{"ChangeShooter:scarab"});
}

TEST_F(ShooterShopTest, UseStartsWithNormalAndTestsTheNameBeforeFiring)
{
    // Nothing has been selected yet, so the starting name goes out as "Normal", capital included,
    // and the profile stores it in lower case.
    Fire("UseSelectedShooter");
    EXPECT_EQ(TakeEvents(), Events{"ChangeShooter:Normal"});
    EXPECT_EQ(theZarel3ProfileData->GetCurrentShooter(), "normal");

    theShooterStore.UnloadForTesting();
    // The starting selection now has no record. Use and purchase each log their own line and fire
    // nothing.
    Load(ShooterBlock("Scarab"));
    LogRecorder log;
    Fire("UseSelectedShooter");
    Fire("PurchaseSelectedShooter");
    EXPECT_EQ(TakeEvents(), Events{});
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{Yellow("Cannot find shooter named Normal\n"),
                                                 Yellow("Cannot find shooter named Normal\n")}));
}

TEST_F(ShooterShopTest, APurchaseSpendsOnceAndShowsAsOwnedNextTime)
{
    SetScoreAndCoins(0, 25000, 6000);
    Fire("SelectShooterForPurchase", "Scarab");
    TakeEvents();
    Fire("PurchaseSelectedShooter");
    // 6000 - 2500 leaves 3500. No button event is among the replies, so the item's display changes
    // only when it is selected again.
    EXPECT_EQ(TakeEvents(), (Events{"AddToAnkhCoins:-2500", "UIDisplayAnkhCoinCount:3,500 (localized)"}));
    EXPECT_EQ(theZarel3ProfileData->GetOwnedShooterList(), std::vector<std::string>{"scarab"});

    LogRecorder log;
    // The score and the remaining 3500 coins would still pay for it, so ownership alone has to
    // stop the second purchase.
    Fire("PurchaseSelectedShooter");
    EXPECT_EQ(TakeEvents(), Events{});
    EXPECT_EQ(theStats->GetNumAnkhCoins(), 3500u);
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Yellow("Did not purchase the shooter 'scarab': it is owned already\n")});

    Fire("SelectShooterForPurchase", "scarab");
    EXPECT_EQ(TakeEvents().back(), "UISetItemIsOwned");
}

TEST_F(ShooterShopTest, APurchaseTheButtonWouldNotAllowChangesNothing)
{
    struct Case
    {
        int score, coins;
        const char* reason;
    };
    // Each case misses a single condition by one, with the other met exactly, so each reason is
    // tied to its own check.
    const Case cases[] = {
        {24999, 2500, "it is still locked"},
        {25000, 2499, "there are too few coins"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        SetScoreAndCoins(0, c.score, c.coins);
        Fire("SelectShooterForPurchase", "scarab");
        TakeEvents();
        LogRecorder log;
        Fire("PurchaseSelectedShooter");
        EXPECT_EQ(TakeEvents(), Events{}) << c.reason;
        EXPECT_EQ(theStats->GetNumAnkhCoins(), static_cast<unsigned>(c.coins));
        EXPECT_TRUE(theZarel3ProfileData->GetOwnedShooterList().empty());
        EXPECT_EQ(log.Take(), std::vector<LogEntry>{Yellow(std::string("Did not purchase the shooter 'scarab': ") +
                                                           c.reason + "\n")});
    }
}
}
