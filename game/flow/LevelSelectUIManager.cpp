/*
 * Builds level-select managers from a campaign and runs their paging. The factories gather the
 * shared level list, the unlock table and the thumbnails, then hand them to the free-play or
 * puzzle class. Afterwards the state that changes here is m_leftPosition: an arrow moves it and
 * pushes the page again, while a thumbnail turns it into a level name and fires the selection. The
 * list must have at least one level, because positions are taken modulo its length.
 */
#include "game/flow/LevelSelectUIManager.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/flow/FreeplayLevelSelectUIManager.h"
#include "game/flow/PuzzleLevelSelectUIManager.h"

#include <limits>
#include <utility>

namespace
{
// A template because the free-play and puzzle managers each have a Data type of their own; both
// need these three members.
template <class Data>
void FillFromCampaign(Data& data, const GameCampaign& campaign, GameCampaign::UnlockTable unlocked)
{
    data.m_levelList = campaign.ShareLevelList();
    data.m_unlocked = std::move(unlocked);
    data.m_thumbnails = campaign.GetLevelThumbnails();
}

// Every level is at most the last of the last stage.
GameCampaign::UnlockTable AllUnlocked(const GameCampaign& campaign)
{
    // The largest stage and level numbers serve as a limit that no level lies beyond, which saves
    // asking how many there are.
    return campaign.GetLevelListUpTo(std::numeric_limits<unsigned int>::max(),
                                     std::numeric_limits<unsigned int>::max());
}

std::unique_ptr<LevelSelectUIManager> MakeFreeplay(const GameCampaign& campaign, GameCampaign::UnlockTable unlocked)
{
    // The constructor divides by the number of levels, so an empty campaign has to be turned away
    // before a manager is made.
    if (campaign.GetLevelList().empty())
        return nullptr;
    FreeplayLevelSelectUIManager::Data data;
    FillFromCampaign(data, campaign, std::move(unlocked));
    return std::make_unique<FreeplayLevelSelectUIManager>(std::move(data), campaign.GetName(),
                                                          campaign.GetDisplayName());
}
} // namespace

std::unique_ptr<LevelSelectUIManager> LevelSelectUIManager::Create(const GameCampaign* campaign)
{
    return MakeFreeplay(*campaign, AllUnlocked(*campaign));
}

std::unique_ptr<LevelSelectUIManager>
LevelSelectUIManager::CreateWithUnlockedMaps(GameCampaign* campaign, const std::vector<std::string>& unlockedMaps)
{
    return MakeFreeplay(*campaign, campaign->GetLevelListUsingMaps(unlockedMaps));
}

std::unique_ptr<LevelSelectUIManager> LevelSelectUIManager::CreateAndFillUpTo(GameCampaign* campaign,
                                                                              unsigned int stage, unsigned int level)
{
    if (campaign->GetLevelList().empty())
        return nullptr;
    PuzzleLevelSelectUIManager::Data data;
    FillFromCampaign(data, *campaign, campaign->GetLevelListUpTo(stage, level));
    // The same level number serves as the limit of the unlocked levels above and as the start of
    // the first page.
    data.m_startingPosition = level;
    return std::make_unique<PuzzleLevelSelectUIManager>(std::move(data));
}

// Members are initialised in the order the class declares them, so m_levels is filled before the
// count and the position read it. They must read m_levels and not the parameter, which has been
// moved from by then. The modulo brings any start into the list: with 5 levels, a start of 7
// becomes 2. Registering events and pushing the first page are not done here but left to the
// derived classes.
LevelSelectUIManager::LevelSelectUIManager(const std::string& campaignName, const std::string& displayText,
                                           Levels levels, unsigned int leftPosition, const std::string& screen)
    : m_campaignName(campaignName), m_levels(std::move(levels)),
      m_numLevels(static_cast<int>(m_levels.m_levelList->size())),
      m_leftPosition(static_cast<int>(leftPosition % m_levels.m_levelList->size())), m_screen(screen)
{
    m_campaignDisplayName.LocalizeAndSet(displayText);
}

LevelSelectUIManager::~LevelSelectUIManager() = default;

std::string LevelSelectUIManager::GetLeftLevelName() const { return (*m_levels.m_levelList)[m_leftPosition].first; }

std::string LevelSelectUIManager::GetRightLevelName() const
{
    // With 5 levels and the left one at 4, the right one is 0. A campaign of a single level shows
    // it on both sides.
    return (*m_levels.m_levelList)[(m_leftPosition + 1) % m_numLevels].first;
}

// The screen word sits inside each name, so the free-play screen listens to
// "OnLeftFreeplayArrowSelected" and the puzzle screen to "OnLeftPuzzleArrowSelected". Neither
// reacts to the other's buttons.
void LevelSelectUIManager::RegisterPageEvents()
{
    const std::string& screen = m_screen;
    theEventSystem->Register("OnLeft" + screen + "ThumbnailSelected",
                             EventSlot(this, &LevelSelectUIManager::OnLeftThumbnailSelected));
    theEventSystem->Register("OnRight" + screen + "ThumbnailSelected",
                             EventSlot(this, &LevelSelectUIManager::OnRightThumbnailSelected));
    theEventSystem->Register("OnLeft" + screen + "ArrowSelected",
                             EventSlot(this, &LevelSelectUIManager::OnLeftArrowPressed));
    theEventSystem->Register("OnRight" + screen + "ArrowSelected",
                             EventSlot(this, &LevelSelectUIManager::OnRightArrowPressed));
}

void LevelSelectUIManager::PushNewPageUIData()
{
    PushThumbnail("Left", GetLeftLevelName());
    PushThumbnail("Right", GetRightLevelName());
}

// Sends one side of the page as two events: first the title and picture, as in
// "PopulateLeftFreeplayThumbnailData", then the lock, as in "ShowLeftFreeplayThumbnailLock". The
// title is searched without regard to case, but the picture and the lock are looked up by the
// exact name.
void LevelSelectUIManager::PushThumbnail(const std::string& side, const std::string& levelName)
{
    NamedParams params;
    for (const auto& [name, displayName] : *m_levels.m_levelList) {
        if (stricmp(name, levelName) == 0) {
            params.SetParam<LocalizedString>("Text", displayName);
            break;
        }
    }
    // A level the thumbnails or the unlocked levels left out (a mod's, for
    // want of memory) is shown without them, locked; looking it up adds
    // nothing to them.
    const auto thumbnail = m_levels.m_thumbnails.find(levelName);
    params.SetParam<const Texture*>("Texture", thumbnail == m_levels.m_thumbnails.end() ? nullptr : thumbnail->second);
    theEventSystem->Fire("Populate" + side + m_screen + "ThumbnailData", &params);
    const auto unlocked = m_levels.m_unlocked.find(levelName);
    const bool isUnlocked = unlocked != m_levels.m_unlocked.end() && unlocked->second;
    // One of the two events goes out at every push, because the same widget shows another level
    // after paging and must not keep the last one's lock.
    theEventSystem->Fire((isUnlocked ? "Hide" : "Show") + side + m_screen + "ThumbnailLock", nullptr);
}

void LevelSelectUIManager::SelectLevel(const std::string& levelName) const
{
    NamedParams params;
    params.SetParam<std::string>("LevelName", levelName);
    theEventSystem->Fire("OnSelectedCampaignLevel", &params);
}

void LevelSelectUIManager::OnLeftThumbnailSelected(const NamedParams&) { SelectLevel(GetLeftLevelName()); }

void LevelSelectUIManager::OnRightThumbnailSelected(const NamedParams&) { SelectLevel(GetRightLevelName()); }

void LevelSelectUIManager::OnLeftArrowPressed(const NamedParams&)
{
    // The length is added before the modulo because -1 % 5 is -1 in C++, which would index before
    // the list. With 5 levels, going left from 0 gives (0 - 1 + 5) % 5 = 4.
    m_leftPosition = (m_leftPosition - 1 + m_numLevels) % m_numLevels;
    PushNewPageUIData();
}

void LevelSelectUIManager::OnRightArrowPressed(const NamedParams&)
{
    m_leftPosition = (m_leftPosition + 1) % m_numLevels;
    PushNewPageUIData();
}
