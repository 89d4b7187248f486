#include "profiles/Zarel3ProfileData.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "graphics/RendererSubsystem.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"

#include <algorithm>

template <>
void SubsystemBase<Zarel3ProfileData>::SetDependencies()
{
    AddStartupRequirement(theSoundSystem2D);
    AddStartupRequirement(theGameUI);
    AddStartupRequirement(theRenderer);
}

Subsystem<Zarel3ProfileData> theZarel3ProfileData("Zarel3 Profile Data", UPDATE_QUEUE_SERVICES);

void Zarel3ProfileData::Startup()
{
    m_changeBallSetConnection = theEventSystem->Register(
        "ChangeBallSet", [this](const NamedParams& params) { OnChangeBallSet(params); });
}

void Zarel3ProfileData::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}

void Zarel3ProfileData::Shutdown()
{
    m_changeBallSetConnection.Disconnect();
}

void Zarel3ProfileData::AddBallSet(const std::string& name)
{
    if (std::find(m_ownedBallSets.begin(), m_ownedBallSets.end(), name) == m_ownedBallSets.end())
        m_ownedBallSets.push_back(name);
}

void Zarel3ProfileData::OnChangeBallSet(const NamedParams& params)
{
    std::string name;
    params.GetParam("Params", &name);
    m_currentBallSet = LowerCase(name);
    AddBallSet(name);
}
