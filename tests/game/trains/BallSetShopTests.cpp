/*
 * Fires the shop's select, purchase and use events at the ball-set code and compares the events
 * that come back, the coins, the owned sets and the log. A test seeds score and coins, selects a
 * set, empties the recorder with Take() and then fires the event it is about, so leftovers of
 * earlier steps do not count. The last test leaves the shop out and counts unlocked sets by score.
 */
#include "BallSetTestSupport.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/trains/ItemShopTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BallSetTestSupport;
using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Yellow;

namespace
{
using namespace ItemShopTestSupport;

class BallSetShopTest : public BallSetTest
{
protected:
    void SetUp() override
    {
        BallSetTest::SetUp();
        // Must be in place before the strings are read again: the commas in the expected "25,000"
        // and "2,500" come from this delimiter.
        m_data.Write("locale/strings/English.txt", "#ThousandDelimiter \",\"\n");
        // The statistics' reset showed the coins already: read the strings again.
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        LoadFixture();
        // Made last, so that the events of resetting and loading are not in the first Take().
        m_recorder = std::make_unique<ShopEventRecorder>("ChangeBallSet");
    }

    void TearDown() override
    {
        m_recorder.reset();
        delete LocalizedStringTable::s_localeStringTable;
        // Null, because the next SetUp deletes this pointer again.
        LocalizedStringTable::s_localeStringTable = nullptr;
        BallSetTest::TearDown();
    }

    Events Take() { return m_recorder->Take(); }

    std::unique_ptr<ShopEventRecorder> m_recorder;
};

const Events TREASURE_TEXTS = {"UIDisplayItemName:#TreasureName", "UIDisplayItemDescription:Cut gems"};

TEST_F(BallSetShopTest, SelectShowsTheItemInTheProtocolsOrder)
{
    const Events owned = {"UIDisplayItemPointRequirement: ", "UIDisplayItemCost: ", "DisablePurchaseItemButton",
                          "EnableUseItemButton"};
    const Events forSale = {"UIDisplayItemPointRequirement:25,000 (localized)", "UIDisplayItemCost:2,500 (localized)",
                            "DisableUseItemButton"};
    struct Case
    {
        const char* what;
        int levelScore, totalScore, coins;
        bool ownsTreasure;
        Events expected;
    };
    // The treasure needs 25,000 points and 2,500 coins. Level and total score add up: 20000 + 5000
    // just reaches the requirement, and both limits are inclusive. With 2499 coins the set is
    // unlocked but cannot be bought; with 24999 points it stays locked, even with 99999 coins.
    const Case cases[] = {
        {"owned and in use", 0, 0, 0, true,
         Concat(Concat(TREASURE_TEXTS, owned), {"UISetItemIsInUse"})},
        {"score and coins exactly enough", 20000, 5000, 2500, false,
         Concat(Concat(TREASURE_TEXTS, forSale), {"EnablePurchaseItemButton", "UISetItemIsUnlocked"})},
        {"one coin short", 25000, 0, 2499, false,
         Concat(Concat(TREASURE_TEXTS, forSale), {"DisablePurchaseItemButton", "UISetItemIsUnlocked"})},
        {"one point short", 0, 24999, 99999, false,
         Concat(Concat(TREASURE_TEXTS, forSale), {"DisablePurchaseItemButton", "UISetItemIsLocked"})},
    };
    for (const Case& c : cases) {
        // gtest has run SetUp once already, so tear down first; each case then starts without the
        // ownership that the first one leaves behind.
        TearDown();
        SetUp();
        SetScoreAndCoins(c.levelScore, c.totalScore, c.coins);
        if (c.ownsTreasure)
            Fire("ChangeBallSet", "treasure");
        Take();
        // The set is found whatever the case of the name.
        Fire("SelectBallSetForPurchase", "TREASURE");
        EXPECT_EQ(Take(), c.expected) << c.what;
    }

    // Owned but not in use.
    Fire("ChangeBallSet", "treasure");
    // Going back to normal leaves the treasure owned, although the last case had one point too few
    // to buy it: here ownership comes from ChangeBallSet alone.
    Fire("ChangeBallSet", "normal");
    Take();
    Fire("SelectBallSetForPurchase", "treasure");
    EXPECT_EQ(Take(), Concat(Concat(TREASURE_TEXTS, owned), {"UISetItemIsOwned"}));
}

TEST_F(BallSetShopTest, AFailedSelectLogsTheNameAsGivenAndKeepsTheSelection)
{
    SetScoreAndCoins(0, 30000, 3000);
    Fire("SelectBallSetForPurchase", "treasure");
    Take();
    LogRecorder log;
    Fire("SelectBallSetForPurchase", "Rubies");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Yellow("Requested an unknown set name 'Rubies'\n")});
    EXPECT_EQ(Take(), Events{});

    // The event names no set, so the coins taken show which selection survived: 3000 - 2500 = 500,
    // the treasure's price.
    Fire("PurchaseSelectedBallSet");
    EXPECT_EQ(Take(), (Events{"AddToAnkhCoins:-2500", "UIDisplayAnkhCoinCount:500 (localized)"}));
}

TEST_F(BallSetShopTest, APurchaseSpendsOnceAndShowsAsOwnedNextTime)
{
    // Enough coins for two purchases: 3500 are left after the first, still above 2500, so only
    // ownership can refuse the second.
    SetScoreAndCoins(0, 25000, 6000);
    Fire("SelectBallSetForPurchase", "treasure");
    Take();
    Fire("PurchaseSelectedBallSet");
    EXPECT_EQ(Take(), (Events{"AddToAnkhCoins:-2500", "UIDisplayAnkhCoinCount:3,500 (localized)"}));
    EXPECT_EQ(theStats->GetNumAnkhCoins(), 3500u);
    EXPECT_EQ(theZarel3ProfileData->GetOwnedBallSetList(), std::vector<std::string>{"treasure"});

    LogRecorder log;
    Fire("PurchaseSelectedBallSet");
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(theStats->GetNumAnkhCoins(), 3500u);
    EXPECT_EQ(log.Take(),
              std::vector<LogEntry>{Yellow("Did not purchase the ball set 'treasure': it is owned already\n")});

    Fire("SelectBallSetForPurchase", "treasure");
    EXPECT_EQ(Take().back(), "UISetItemIsOwned");
}

TEST_F(BallSetShopTest, APurchaseTheButtonWouldNotAllowChangesNothing)
{
    struct Case
    {
        int score, coins;
        const char* reason;
    };
    // Each case misses one limit by one and meets the other exactly, so just one reason applies.
    const Case cases[] = {
        {24999, 2500, "it is still locked"},
        {25000, 2499, "there are too few coins"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        SetScoreAndCoins(0, c.score, c.coins);
        Fire("SelectBallSetForPurchase", "treasure");
        Take();
        LogRecorder log;
        Fire("PurchaseSelectedBallSet");
        EXPECT_EQ(Take(), Events{}) << c.reason;
        EXPECT_EQ(theStats->GetNumAnkhCoins(), static_cast<unsigned>(c.coins));
        EXPECT_TRUE(theZarel3ProfileData->GetOwnedBallSetList().empty());
        EXPECT_EQ(log.Take(), std::vector<LogEntry>{Yellow(std::string("Did not purchase the ball set 'treasure': ") +
                                                           c.reason + "\n")});
    }
}

TEST_F(BallSetShopTest, UseSwitchesToTheSelectionWhichStartsAsNormal)
{
    // Makes the treasure current without selecting it; the "normal" used below is therefore the
    // selection's starting value, not the current set.
    Fire("ChangeBallSet", "treasure");
    Take();
    Fire("UseSelectedBallSet");
    EXPECT_EQ(Take(), Events{"ChangeBallSet:normal"});
    EXPECT_EQ(GamePieceFlavor::GetSpecificFlavor("red").GetTint(), Rgba(200, 0, 0));
    EXPECT_EQ(theZarel3ProfileData->GetCurrentBallSet(), "normal");

    Fire("SelectBallSetForPurchase", "Treasure");
    Fire("UseSelectedBallSet");
    EXPECT_EQ(Take().back(), "ChangeBallSet:treasure");
    EXPECT_EQ(theZarel3ProfileData->GetCurrentBallSet(), "treasure");
    EXPECT_EQ(GamePieceFlavor::GetCurrentSetSoundPostfix(), "_Gem");
}

TEST_F(BallSetTest, TheUnlockCountTakesEverySetAtOrBelowTheScore)
{
    // Builds the sets s0, s5 and s6 for -5, 0 and 1 points. A score of -6 is below them all, 0
    // takes the first two because a set exactly at the score counts, and 1 takes all three.
    std::string text = "AvailableFlavors { red }\n";
    for (const int points : {-5, 0, 1})
        text += "Set \"s" + std::to_string(points + 5) + "\" { DisplayName a Description b Cost 0 PointsRequired " +
                std::to_string(points) + " Flavor red { Tint 1 1 1 255 BallRollAnim BallRoll_red } }\n";
    Load(text);
    EXPECT_EQ(GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(-6), 0);
    EXPECT_EQ(GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(0), 2);
    EXPECT_EQ(GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(1), 3);
}
}
