#pragma once
#include "core/EventConnection.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class NamedParams;

// The game's own per-profile data. So far the owned ball sets and shooters
// and the current ones, which follow "ChangeBallSet" and "ChangeShooter".
class Zarel3ProfileData : public SubsystemImplementation
{
public:
    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override;
    void Update() override {}

    const std::vector<std::string>& GetOwnedBallSetList() const { return m_ownedBallSets; }
    // Lower case.
    const std::string& GetCurrentBallSet() const { return m_currentBallSet; }
    // Appends the name unless the list holds exactly that string.
    void AddBallSet(const std::string& name);

    // The current set becomes the lower-cased "Params"; "Params" as given
    // joins the owned sets.
    void OnChangeBallSet(const NamedParams& params);

    const std::vector<std::string>& GetOwnedShooterList() const { return m_ownedShooters; }
    // Lower case.
    const std::string& GetCurrentShooter() const { return m_currentShooter; }
    // Appends the name unless the list holds exactly that string.
    void AddShooter(const std::string& name);
    // The current shooter becomes the lower-cased "Params"; "Params" as
    // given joins the owned shooters.
    void OnChangeShooter(const NamedParams& params);

private:
    std::vector<std::string> m_ownedBallSets;
    std::string m_currentBallSet;
    std::vector<std::string> m_ownedShooters;
    std::string m_currentShooter;
    EventConnection m_changeBallSetConnection;
    EventConnection m_changeShooterConnection;
};

extern Subsystem<Zarel3ProfileData> theZarel3ProfileData;
