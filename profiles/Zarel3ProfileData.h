#pragma once
#include "core/EventConnection.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <string>
#include <vector>

class NamedParams;

// The game's own per-profile data. So far the owned ball sets and the
// current one, which follow "ChangeBallSet".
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

private:
    std::vector<std::string> m_ownedBallSets;
    std::string m_currentBallSet;
    EventConnection m_changeBallSetConnection;
};

extern Subsystem<Zarel3ProfileData> theZarel3ProfileData;
