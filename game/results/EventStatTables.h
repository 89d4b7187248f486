#pragma once
#include "game/results/EventStat.h"

// The builders of every stat list. Each appends its stats, new, unregistered
// and at 0, in its table's order; the order is part of the profile format.
void AddGameGlobalStats(EventStatList& list);            // 15
void AddAchievements(EventStatList& list);               // 12
void AddGameLevelStats(EventStatList& list);             // 12
void AddGameAdventureCampaignStats(EventStatList& list); // 12
void AddGamePuzzleCampaignStats(EventStatList& list);    // 3
void AddPerMapStats(EventStatList& list);                // 3

// The UI event that shows achievement `index` (0 to 11) as earned.
const char* GetAchievementUIShowEvent(int index);
