#pragma once
// The protocol the ball-set and shooter shops share: the display events of a
// selected item in their fixed order, the score that unlocks items, the
// tests a purchase must pass and the spending of its coins. Each shop keeps
// its own catalogue, selection and ownership; main thread only.
#include <string>

namespace ItemShop
{
// The level being played plus the total score.
int GetUnlockScore();

// Name and description, then for an owned item blank point and cost texts,
// purchase off, use on and in-use or owned; for another item its points and
// cost, use off, purchase on only when unlocked and affordable, and unlocked
// or locked.
void ShowSelectedItem(const std::string& displayName, const std::string& description, int pointsRequired, int cost,
                      bool isOwned, bool isInUse);

// Null when the item may be bought; otherwise why not. The purchase button
// is only a hint: the console's "Event" or a button left enabled can ask
// for any item, and the coins must never go negative.
const char* GetPurchaseRefusal(bool isOwned, int pointsRequired, int cost);

// Fires "AddToAnkhCoins" with minus the cost and shows the new count.
void SpendAnkhCoins(int cost);
}
