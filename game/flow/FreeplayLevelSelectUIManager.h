#pragma once
// Free play: the page also shows the mode's name, and two mode arrows switch
// among the four free-play campaigns.
#include "game/flow/LevelSelectUIManager.h"

#include <string>

class NamedParams;

class FreeplayLevelSelectUIManager : public LevelSelectUIManager
{
public:
    using Data = Levels;

    FreeplayLevelSelectUIManager(Data data, const std::string& campaignName, const std::string& displayText);

protected:
    void PushNewPageUIData() override;

private:
    // The neighbour of the current campaign in the mode cycle; a campaign
    // outside the cycle is a programming error.
    void SelectNeighbourMode(bool isLeft) const;
    void OnRefreshUIDataRequested(const NamedParams& params);
};
