#pragma once
// The adventure plays with every feature the switches guard.
#include "game/flow/GameCampaignBehavior.h"

class AdventureGameCampaignBehavior : public GameCampaignBehavior
{
public:
    using GameCampaignBehavior::GameCampaignBehavior;

    bool ShouldSpawnCanopicJars() const override { return true; }
    bool ShouldSpawnAnkhCoins() const override { return true; }
    bool ShouldUseSurvivalTimer() const override { return true; }
    bool ShouldUnlockMaps() const override { return true; }
};
