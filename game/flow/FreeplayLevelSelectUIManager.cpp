/*
 * Drives the free-play level page through events. The constructor subscribes to the two mode
 * arrows and to the refresh request, then pushes the first page. An arrow looks the current
 * campaign up in a fixed ring of modes and fires the neighbour's name; the switch itself is left
 * to whoever listens for that event.
 */
#include "game/flow/FreeplayLevelSelectUIManager.h"

#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <utility>

namespace
{
// The entries form a ring: going right from classic leads through survival, radirazeroridur and
// zivadiduv back to classic, and each left link undoes a right one. A mode added or removed means
// changing both of its neighbours too.
struct FreeplayMode
{
    const char* name;
    const char* left;
    const char* right;
};

// The right neighbour of "survival" is spelt as the menus spell it; campaign
// names are looked up in any case.
constexpr FreeplayMode FREEPLAY_MODES[] = {
    {"classic", "zivadiduv", "survival"},
    {"survival", "classic", "RadirazeRorIdur"},
    {"radirazeroridur", "survival", "zivadiduv"},
    {"zivadiduv", "radirazeroridur", "classic"},
};
} // namespace

FreeplayLevelSelectUIManager::FreeplayLevelSelectUIManager(Data data, const std::string& campaignName,
                                                           const std::string& displayText)
    : LevelSelectUIManager(campaignName, displayText, std::move(data), 0, "Freeplay")
{
    RegisterPageEvents();
    theEventSystem->Register("OnLeftFreeplayModeArrowSelected",
                             EventSlot(*this, [this](const NamedParams&) { SelectNeighbourMode(true); }));
    theEventSystem->Register("OnRightFreeplayModeArrowSelected",
                             EventSlot(*this, [this](const NamedParams&) { SelectNeighbourMode(false); }));
    theEventSystem->Register("ResendFreeplaySelectionDataToUI",
                             EventSlot(this, &FreeplayLevelSelectUIManager::OnRefreshUIDataRequested));
    // Inside the constructor this call reaches the override below, not one in a class derived
    // further.
    PushNewPageUIData();
}

void FreeplayLevelSelectUIManager::PushNewPageUIData()
{
    // The mode's name goes out before the base class pushes the page, on the first push and on a
    // refresh alike.
    NamedParams params;
    params.SetParam<LocalizedString>("Text", GetCampaignDisplayName());
    theEventSystem->Fire("PopulateFreeplayModeSelectedData", &params);
    LevelSelectUIManager::PushNewPageUIData();
}

void FreeplayLevelSelectUIManager::SelectNeighbourMode(bool isLeft) const
{
    const std::string name = GetCampaignName();
    const auto mode =
        std::find_if(std::begin(FREEPLAY_MODES), std::end(FREEPLAY_MODES),
                     [&name](const FreeplayMode& candidate) { return stricmp(name, candidate.name) == 0; });
    if (mode == std::end(FREEPLAY_MODES))
        QUIL_FAIL("FreeplayLevelSelectUIManager", "Unknown current gameplay mode '%s'", name.c_str());
    NamedParams params;
    params.SetParam<std::string>("Params", isLeft ? mode->left : mode->right);
    theEventSystem->Fire("SelectFreeplayCampaign", &params);
}

void FreeplayLevelSelectUIManager::OnRefreshUIDataRequested(const NamedParams&) { PushNewPageUIData(); }
