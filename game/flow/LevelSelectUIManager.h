#pragma once
// The game's half of a level-select screen: the campaign's levels with
// their display names, thumbnails and locks, shown two to a page. The
// screen's buttons fire events that page through the levels or pick one
// ("OnSelectedCampaignLevel" with its name); the manager pushes each page to
// the screen's widgets as events. Paging wraps at both ends and moves by
// one level. The lock is the screen's business: a thumbnail event is
// answered whether its level is locked or not.
//
// Main thread only. Deleting a manager ends its handlers.
#include "core/EventTrackable.h"
#include "files/LocalizedString.h"
#include "game/flow/GameCampaign.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NamedParams;
class Texture;

class LevelSelectUIManager : public EventTrackable
{
public:
    // What a manager shows.
    struct Levels
    {
        // Shared with the campaign, never copied: what a copy took would be
        // the game's, whoever's levels it held.
        std::shared_ptr<const GameCampaign::LevelList> m_levelList;
        GameCampaign::UnlockTable m_unlocked;
        std::map<std::string, const Texture*> m_thumbnails;
    };

    // The factories make no manager for a campaign without levels.
    // Free play with every level unlocked.
    static std::unique_ptr<LevelSelectUIManager> Create(const GameCampaign* campaign);
    // Free play with the levels on the unlocked maps unlocked.
    static std::unique_ptr<LevelSelectUIManager> CreateWithUnlockedMaps(GameCampaign* campaign,
                                                                        const std::vector<std::string>& unlockedMaps);
    // The puzzle campaign, unlocked up to the stage and level, its first page
    // starting at the level.
    static std::unique_ptr<LevelSelectUIManager> CreateAndFillUpTo(GameCampaign* campaign, unsigned int stage,
                                                                   unsigned int level);

    virtual ~LevelSelectUIManager();
    LevelSelectUIManager(const LevelSelectUIManager&) = delete;
    LevelSelectUIManager& operator=(const LevelSelectUIManager&) = delete;

    std::string GetCampaignName() const { return m_campaignName; }
    LocalizedString GetCampaignDisplayName() const { return m_campaignDisplayName; }
    std::string GetLeftLevelName() const;
    std::string GetRightLevelName() const;

protected:
    // The screen word names the events: "Freeplay" or "Puzzle". A start
    // past the last level wraps.
    LevelSelectUIManager(const std::string& campaignName, const std::string& displayText, Levels levels,
                         unsigned int leftPosition, const std::string& screen);

    // The thumbnail and arrow events of the screen.
    void RegisterPageEvents();
    virtual void PushNewPageUIData();
    const std::string& GetScreen() const { return m_screen; }

private:
    void PushThumbnail(const std::string& side, const std::string& levelName);
    void SelectLevel(const std::string& levelName) const;
    void OnLeftThumbnailSelected(const NamedParams& params);
    void OnRightThumbnailSelected(const NamedParams& params);
    void OnLeftArrowPressed(const NamedParams& params);
    void OnRightArrowPressed(const NamedParams& params);

    LocalizedString m_campaignDisplayName;
    std::string m_campaignName;
    Levels m_levels;
    int m_numLevels;
    int m_leftPosition;
    std::string m_screen;
};
