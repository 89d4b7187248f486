/*
 * Keeps the registry of ball sets, answers flavour lookups from the current one and handles the
 * shop's ball-set events. LoadFlavors connects the events, has the parser fill the registry and
 * only then makes a set current. Lookups go through that one pointer, which "ChangeBallSet" moves.
 * Selecting a set for purchase only remembers its name; the purchase and use events then act on
 * that name.
 */
#include "game/trains/GamePieceFlavor.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "game/trains/GamePieceFlavorParser.h"
#include "game/trains/ItemShop.h"
#include "profiles/Zarel3ProfileData.h"

#include <algorithm>
#include <utility>

std::atomic<int> GamePieceFlavor::GamePieceFlavorDef::s_lastOrder = 0;
std::map<std::string, GamePieceFlavor::BallSet> GamePieceFlavor::s_ballSets;
std::atomic<const GamePieceFlavor::BallSet*> GamePieceFlavor::s_currentBallSet = nullptr;
std::set<std::string> GamePieceFlavor::s_fullFlavorList;

namespace
{
const char* const FIRST_SELECTED_BALL_SET = "normal";

// The set the shop's purchase and use act on; lower case.
std::string s_selectedBallSetName = FIRST_SELECTED_BALL_SET;
// Kept so that UnloadForTesting can disconnect the handlers.
std::vector<EventConnection> s_ballSetEventConnections;

std::string ReadBallSetParam(const NamedParams& params, const std::string& name)
{
    std::string value;
    params.GetParam(name, &value);
    return value;
}

// The comparison is case-sensitive. Callers pass the set's own lower-case name, the same form a
// purchase hands to the profile.
bool IsBallSetOwned(const std::string& name)
{
    const std::vector<std::string>& owned = theZarel3ProfileData->GetOwnedBallSetList();
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}
}

bool GamePieceFlavor::DoesMatch(const GamePieceFlavor& other) const
{
    // Two invalid flavours do not match each other, but an invalid one does match a wild one.
    // Matching does not carry over either: red matches wild and wild matches blue, yet red does
    // not match blue.
    if (IsValid() && other.IsValid() && stricmp(m_def->m_name, other.m_def->m_name) == 0)
        return true;
    return IsWild() || other.IsWild();
}

std::string GamePieceFlavor::GetName() const
{
    return m_def ? m_def->m_name : std::string();
}

Rgba GamePieceFlavor::GetTint() const
{
    return m_def ? m_def->m_tint : Rgba::WHITE;
}

std::string GamePieceFlavor::GetAnimName(Animation_t kind) const
{
    if (!m_def)
        return std::string();
    const auto found = m_def->m_animNames.find(kind);
    return found == m_def->m_animNames.end() ? std::string() : found->second;
}

GamePieceFlavor GamePieceFlavor::GetSpecificFlavor(const std::string& name)
{
    // The atomic pointer is read once into a local, so the null test and the search use the same
    // set even if the main thread switches sets in between.
    const BallSet* current = s_currentBallSet;
    if (!current)
        return GamePieceFlavor();
    const auto found = current->m_flavors.find(LowerCase(name));
    return found == current->m_flavors.end() ? GamePieceFlavor() : GamePieceFlavor(&found->second);
}

GamePieceFlavor GamePieceFlavor::GetRandomFlavor(const std::vector<std::string>& names)
{
    const BallSet* current = s_currentBallSet;
    if (!current)
        return GamePieceFlavor();
    // An empty list is turned away here too, since none_of is true for an empty range; the modulo
    // below would otherwise divide by zero.
    const auto isInSet = [current](const std::string& name) { return current->m_flavors.count(LowerCase(name)) != 0; };
    if (std::none_of(names.begin(), names.end(), isInSet)) {
        theLog->Printf(Rgba::RED, "None of the %zu flavors asked for is in the ball set '%s'.\n", names.size(),
                       current->m_name.c_str());
        return GamePieceFlavor();
    }

    // A name the set lacks is dropped once it has been drawn, so that the
    // draws end even with a generator that keeps hitting it.
    std::vector<std::string> candidates = names;
    for (;;) {
        // With three candidates, a random value of 7 picks index 1. A name listed twice is twice
        // as likely to be drawn.
        const std::size_t index = static_cast<std::size_t>(Random::Next()) % candidates.size();
        const GamePieceFlavor flavor = GetSpecificFlavor(candidates[index]);
        if (flavor.IsValid())
            return flavor;
        theLog->Printf(Rgba::RED, "Could not find flavor named %s.\n", candidates[index].c_str());
        // Erases only the entry that was drawn; another entry with the same name stays in the
        // list.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

const std::string& GamePieceFlavor::GetCurrentSetSoundPostfix()
{
    // A static, because the function returns a reference that must outlive the call.
    static const std::string s_none;
    const BallSet* current = s_currentBallSet;
    return current ? current->m_soundPostfix : s_none;
}

// Each call adds another set of event connections, so a second load needs UnloadForTesting first,
// or every handler would run twice for one event.
void GamePieceFlavor::LoadFlavors(const std::string& fileName)
{
    const std::pair<const char*, void (*)(const NamedParams&)> handlers[] = {
        {"SelectBallSetForPurchase", OnSelectBallSetForPurchase},
        {"ChangeBallSet", OnChangeBallSet},
        {"PurchaseSelectedBallSet", OnPurchaseSelectedBallSet},
        {"UseSelectedBallSet", OnUseSelectedBallSet},
    };
    for (const auto& [event, handler] : handlers)
        s_ballSetEventConnections.push_back(theEventSystem->Register(event, handler));

    GamePieceFlavorParser::Parse(fileName);
    // Set only after the whole file has parsed. The pointer leads into the map itself, which is
    // sound because a std::map does not move its entries when others are added.
    if (!s_ballSets.empty())
        s_currentBallSet = &s_ballSets.begin()->second;
}

// The registry's keys are lower case, so the name asked for is lowered to match, and "Normal"
// finds "normal".
const GamePieceFlavor::BallSet* GamePieceFlavor::FindBallSet(const std::string& name)
{
    const auto found = s_ballSets.find(LowerCase(name));
    return found == s_ballSets.end() ? nullptr : &found->second;
}

void GamePieceFlavor::OnChangeBallSet(const NamedParams& params)
{
    const std::string name = ReadBallSetParam(params, "Params");
    // An unknown name is only logged, and the current set stays in use.
    if (const BallSet* ballSet = FindBallSet(name))
        s_currentBallSet = ballSet;
    else
        theLog->Printf(Rgba::YELLOW, "Tried to set the ball set to use an unknown set name '%s'\n", name.c_str());
}

void GamePieceFlavor::OnSelectBallSetForPurchase(const NamedParams& params)
{
    const std::string requested = ReadBallSetParam(params, "Params");
    const BallSet* ballSet = FindBallSet(requested);
    if (!ballSet) {
        theLog->Printf(Rgba::YELLOW, "Requested an unknown set name '%s'\n", requested.c_str());
        return;
    }

    const bool isOwned = IsBallSetOwned(ballSet->m_name);
    const bool isInUse = stricmp(theZarel3ProfileData->GetCurrentBallSet(), ballSet->m_name) == 0;
    ItemShop::ShowSelectedItem(ballSet->m_displayName, ballSet->m_description, ballSet->m_pointsRequired,
                               ballSet->m_cost, isOwned, isInUse);
    // Reached only for a known set, so a bad request leaves the earlier selection standing.
    s_selectedBallSetName = ballSet->m_name;
}

void GamePieceFlavor::OnPurchaseSelectedBallSet(const NamedParams&)
{
    // The selection is kept as a name and looked up afresh. The lookup can fail if nothing has
    // been selected yet and the loaded file has no set with the starting name.
    const BallSet* ballSet = FindBallSet(s_selectedBallSetName);
    if (!ballSet) {
        theLog->Printf(Rgba::YELLOW, "Requested an unknown set name '%s'\n", s_selectedBallSetName.c_str());
        return;
    }
    // The conditions are checked again here, so the purchase does not rely on the state of the
    // shop's buttons.
    const char* refusal =
        ItemShop::GetPurchaseRefusal(IsBallSetOwned(ballSet->m_name), ballSet->m_pointsRequired, ballSet->m_cost);
    if (refusal) {
        theLog->Printf(Rgba::YELLOW, "Did not purchase the ball set '%s': %s\n", ballSet->m_name.c_str(), refusal);
        return;
    }

    theZarel3ProfileData->AddBallSet(ballSet->m_name);
    ItemShop::SpendAnkhCoins(ballSet->m_cost);
}

// Goes through the event instead of setting the pointer, so other listeners to "ChangeBallSet"
// hear of the choice too.
void GamePieceFlavor::OnUseSelectedBallSet(const NamedParams&)
{
    NamedParams params;
    params.SetParam("Params", s_selectedBallSetName);
    theEventSystem->Fire("ChangeBallSet", &params);
}

int GamePieceFlavor::GetNumberOfUnlockedBallSetsAtScore(int score)
{
    // A set that needs exactly this score counts as unlocked: with requirements of 0, 500 and
    // 1000, a score of 500 gives 2.
    return static_cast<int>(std::count_if(s_ballSets.begin(), s_ballSets.end(), [score](const auto& entry) {
        return entry.second.m_pointsRequired <= score;
    }));
}

void GamePieceFlavor::UnloadForTesting()
{
    // The current-set pointer is cleared before the map it points into. The definition counter is
    // not reset, so definitions loaded later continue the numbering.
    for (const EventConnection& connection : s_ballSetEventConnections)
        connection.Disconnect();
    s_ballSetEventConnections.clear();
    s_currentBallSet = nullptr;
    s_ballSets.clear();
    s_fullFlavorList.clear();
    s_selectedBallSetName = FIRST_SELECTED_BALL_SET;
}
