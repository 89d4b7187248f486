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
    m_changeShooterConnection = theEventSystem->Register(
        "ChangeShooter", [this](const NamedParams& params) { OnChangeShooter(params); });
}

void Zarel3ProfileData::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}

void Zarel3ProfileData::Shutdown()
{
    m_changeBallSetConnection.Disconnect();
    m_changeShooterConnection.Disconnect();
}

namespace
{
void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::string ReadChangedName(const NamedParams& params)
{
    std::string name;
    params.GetParam("Params", &name);
    return name;
}
}

void Zarel3ProfileData::AddBallSet(const std::string& name)
{
    AddOnce(m_ownedBallSets, name);
}

void Zarel3ProfileData::AddShooter(const std::string& name)
{
    AddOnce(m_ownedShooters, name);
}

void Zarel3ProfileData::OnChangeBallSet(const NamedParams& params)
{
    const std::string name = ReadChangedName(params);
    m_currentBallSet = LowerCase(name);
    AddBallSet(name);
}

void Zarel3ProfileData::OnChangeShooter(const NamedParams& params)
{
    const std::string name = ReadChangedName(params);
    m_currentShooter = LowerCase(name);
    AddShooter(name);
}
