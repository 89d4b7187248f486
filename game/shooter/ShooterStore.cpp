/*
 * Answers lookups in the loaded records and serves the shop through three events that share one
 * selected name. Selecting shows an item and stores its name; purchasing and using then look that
 * name up again, so they act on whatever was selected last. Purchases and the current shooter are
 * kept by the profile, which is asked afresh each time.
 */
#include "game/shooter/ShooterStore.h"

#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "game/shooter/ShooterDataParser.h"
#include "game/trains/ItemShop.h"
#include "profiles/Zarel3ProfileData.h"

#include <algorithm>
#include <utility>

ShooterStore theShooterStore;

namespace
{
// Compares letter case exactly, unlike FindShooterData, so the name must be spelt as it was when
// it was added.
bool IsShooterOwned(const std::string& name)
{
    const std::vector<std::string>& owned = theZarel3ProfileData->GetOwnedShooterList();
    return std::find(owned.begin(), owned.end(), name) != owned.end();
}

void LogUnknownShooter(const std::string& name)
{
    theLog->Printf(Rgba::YELLOW, "Cannot find shooter named %s\n", name.c_str());
}
}

// Nothing is cleared first: a second load without UnloadForTesting would put its records behind
// the old ones and add another set of connections.
void ShooterStore::LoadShooterData(const std::string& fileName)
{
    const std::pair<const char*, void (ShooterStore::*)(const NamedParams&)> handlers[] = {
        {"SelectShooterForPurchase", &ShooterStore::OnSelectShooterForPurchase},
        {"PurchaseSelectedShooter", &ShooterStore::OnPurchaseSelectedShooter},
        {"UseSelectedShooter", &ShooterStore::OnUseSelectedShooter},
    };
    for (const auto& entry : handlers) {
        // A local copy, so that the lambda keeps the method pointer itself and nothing of the
        // table, which is gone when the function returns.
        const auto handler = entry.second;
        m_eventConnections.push_back(theEventSystem->Register(
            entry.first, [this, handler](const NamedParams& params) { (this->*handler)(params); }));
    }

    ShooterDataParser(m_shooters).Parse(fileName);
}

// The pointer leads into the list itself, so it holds only while the list is neither reloaded nor
// cleared.
const ShooterData* ShooterStore::FindShooterData(const std::string& name) const
{
    const auto found = std::find_if(m_shooters.begin(), m_shooters.end(),
                                    [&name](const ShooterData& shooter) { return stricmp(shooter.m_name, name) == 0; });
    return found == m_shooters.end() ? nullptr : &*found;
}

const ShooterData& ShooterStore::GetCurrentShooterData() const
{
    const std::string& current = theZarel3ProfileData->GetCurrentShooter();
    if (const ShooterData* shooter = FindShooterData(current))
        return *shooter;
    theLog->Printf(Rgba::YELLOW, "Cannot find shooter set name %s, defaulting to the first one\n", current.c_str());
    // The file's required "Shooter" key keeps a loaded list from being empty.
    QUIL_ASSERT(!m_shooters.empty(), "ShooterStore", "No shooter definitions are loaded");
    return m_shooters.front();
}

// The limit is inclusive: with records that need 0, 500 and 501 points, a score of 500 counts two.
int ShooterStore::GetNumberOfUnlockedShootersAtScore(int score) const
{
    return static_cast<int>(std::count_if(m_shooters.begin(), m_shooters.end(), [score](const ShooterData& shooter) {
        return shooter.m_pointsRequired <= score;
    }));
}

void ShooterStore::OnSelectShooterForPurchase(const NamedParams& params)
{
    std::string requested;
    params.GetParam("Params", &requested);
    // One lower-case spelling serves the ownership test, the stored selection and a later
    // AddShooter, so a shooter bought this way is found as owned again.
    const std::string name = LowerCase(requested);
    const ShooterData* shooter = FindShooterData(name);
    // An unknown name leaves the earlier selection standing.
    if (!shooter) {
        LogUnknownShooter(requested);
        return;
    }
    const bool isInUse = stricmp(theZarel3ProfileData->GetCurrentShooter(), name) == 0;
    ItemShop::ShowSelectedItem(shooter->m_displayName, shooter->m_description, shooter->m_pointsRequired,
                               shooter->m_cost, IsShooterOwned(name), isInUse);
    m_selectedShooterName = name;
}

const ShooterData* ShooterStore::FindSelectedShooter() const
{
    const ShooterData* shooter = FindShooterData(m_selectedShooterName);
    if (!shooter)
        LogUnknownShooter(m_selectedShooterName);
    return shooter;
}

void ShooterStore::OnPurchaseSelectedShooter(const NamedParams&)
{
    const ShooterData* shooter = FindSelectedShooter();
    if (!shooter)
        return;
    // Null means the purchase may go ahead. The test comes before both changes to the profile, so
    // a refused purchase neither adds the shooter nor takes coins.
    const char* refusal =
        ItemShop::GetPurchaseRefusal(IsShooterOwned(m_selectedShooterName), shooter->m_pointsRequired, shooter->m_cost);
    if (refusal) {
        theLog->Printf(Rgba::YELLOW, "Did not purchase the shooter '%s': %s\n", m_selectedShooterName.c_str(),
                       refusal);
        return;
    }
    theZarel3ProfileData->AddShooter(m_selectedShooterName);
    ItemShop::SpendAnkhCoins(shooter->m_cost);
}

void ShooterStore::OnUseSelectedShooter(const NamedParams&)
{
    // The lookup only guards the event: ChangeShooter is not fired for a name without a record.
    if (!FindSelectedShooter())
        return;
    NamedParams params;
    params.SetParam("Params", m_selectedShooterName);
    theEventSystem->Fire("ChangeShooter", &params);
}

void ShooterStore::UnloadForTesting()
{
    // The hooks capture this store, and the connections are the means to remove them, so they are
    // cut before the list is cleared.
    for (const EventConnection& connection : m_eventConnections)
        connection.Disconnect();
    m_eventConnections.clear();
    m_shooters.clear();
    m_selectedShooterName = FIRST_SELECTED_SHOOTER;
}
