/*
 * Holds the shop's common rules for showing an item, deciding whether it may be bought and taking
 * the payment. It talks to the interface by firing events, and reads score and coins from the
 * statistics each time, keeping no state.
 */
#include "game/trains/ItemShop.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "game/results/StatsManager.h"

namespace
{
void Fire(const char* event)
{
    theEventSystem->Fire(event, nullptr);
}
}

int ItemShop::GetUnlockScore()
{
    // Both stats count together: 300 in one and 1200 in the other unlock an item that needs 1500.
    return static_cast<int>(theStats->GetTempLevelStat(0) + theStats->GetGlobalStat(2));
}

void ItemShop::ShowSelectedItem(const std::string& displayName, const std::string& description, int pointsRequired,
                                int cost, bool isOwned, bool isInUse)
{
    // One parameter object serves all the display events, so "Text" must be set anew before an
    // event that shows something else.
    NamedParams display;
    display.SetParam("Text", displayName);
    theEventSystem->Fire("UIDisplayItemName", &display);
    display.SetParam("Text", description);
    theEventSystem->Fire("UIDisplayItemDescription", &display);

    if (isOwned) {
        // An owned item has no price to show, so a blank replaces both the requirement and the
        // cost.
        display.SetParam<std::string>("Text", " ");
        theEventSystem->Fire("UIDisplayItemPointRequirement", &display);
        theEventSystem->Fire("UIDisplayItemCost", &display);
        Fire("DisablePurchaseItemButton");
        Fire("EnableUseItemButton");
        Fire(isInUse ? "UISetItemIsInUse" : "UISetItemIsOwned");
        return;
    }
    display.SetParam("Text", LocalizedString(pointsRequired, "%d"));
    theEventSystem->Fire("UIDisplayItemPointRequirement", &display);
    display.SetParam("Text", LocalizedString(cost, "%d"));
    theEventSystem->Fire("UIDisplayItemCost", &display);
    Fire("DisableUseItemButton");
    const bool isUnlocked = GetUnlockScore() >= pointsRequired;
    // An item can be unlocked yet too dear: with a cost of 50 and 40 coins it shows as unlocked
    // while the purchase button stays disabled.
    const bool canBuy = isUnlocked && static_cast<int>(theStats->GetNumAnkhCoins()) >= cost;
    Fire(canBuy ? "EnablePurchaseItemButton" : "DisablePurchaseItemButton");
    Fire(isUnlocked ? "UISetItemIsUnlocked" : "UISetItemIsLocked");
}

// Returns null when the purchase may go ahead. The first failing test gives the reason, so an
// owned item is reported as owned even if it is also locked.
const char* ItemShop::GetPurchaseRefusal(bool isOwned, int pointsRequired, int cost)
{
    if (isOwned)
        return "it is owned already";
    if (GetUnlockScore() < pointsRequired)
        return "it is still locked";
    if (static_cast<int>(theStats->GetNumAnkhCoins()) < cost)
        return "there are too few coins";
    return nullptr;
}

void ItemShop::SpendAnkhCoins(int cost)
{
    NamedParams coins;
    // The cost is negated because the event adds: 50 goes out as -50. The count is pushed to the
    // interface only after that.
    coins.SetParam("AnkhCoins", -cost);
    theEventSystem->Fire("AddToAnkhCoins", &coins);
    theStats->PushAnkhCoinsToUI();
}
