#include "game/results/StatsManager.h"

#include "core/AssertionFailure.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "ui/GameUI.h"

template <>
void SubsystemBase<StatsManager>::SetDependencies()
{
    AddStartupRequirement(theGameUI);
}

Subsystem<StatsManager> theStats("Stats system", UPDATE_QUEUE_SERVICES);

namespace
{
// A stat that adds the event's int parameter, wrapping as unsigned.
EventConnection RegisterStatAdd(const std::string& event, const std::string& param, unsigned int& stat)
{
    return theEventSystem->Register(event, [param, &stat](const NamedParams& params) {
        int value = 0;
        if (params.GetParam(param, &value) == NamedParams::PARAM_FOUND)
            stat += static_cast<unsigned int>(value);
    });
}
}

void StatsManager::Startup()
{
    m_connections.push_back(RegisterStatAdd("AddToAnkhCoins", "AnkhCoins", m_globalStats[0]));
    m_connections.push_back(RegisterStatAdd("AddToScore", "Score", m_globalStats[2]));
    m_connections.push_back(RegisterStatAdd("AddToLevelScore", "Score", m_tempLevelStats[0]));
}

void StatsManager::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}

void StatsManager::Shutdown()
{
    for (const EventConnection& connection : m_connections)
        connection.Disconnect();
    m_connections.clear();
}

unsigned int StatsManager::GetGlobalStat(int index) const
{
    QUIL_ASSERT(index >= 0 && index < static_cast<int>(m_globalStats.size()), "StatsManager", "No global stat %d",
                index);
    return m_globalStats[index];
}

unsigned int StatsManager::GetTempLevelStat(int index) const
{
    QUIL_ASSERT(index >= 0 && index < static_cast<int>(m_tempLevelStats.size()), "StatsManager", "No level stat %d",
                index);
    return m_tempLevelStats[index];
}

int StatsManager::GetScore(const std::string&) const
{
    return static_cast<int>(m_tempLevelStats[0]);
}

unsigned int StatsManager::GetNumAnkhCoins() const
{
    return m_globalStats[0] + m_tempLevelStats[1];
}

void StatsManager::PushAnkhCoinsToUI() const
{
    NamedParams params;
    params.SetParam("Text", LocalizedString(GetNumAnkhCoins(), "%u"));
    theEventSystem->Fire("UIDisplayAnkhCoinCount", &params);
}
