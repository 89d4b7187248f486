#pragma once
// The catalogue of shooters read from "ShooterDefs.txt" and the shooter
// shop. The list is written once during start-up loading and only read
// afterwards; the shop's requests come from the UI on the main thread.
//
// The current shooter is not held here: the profile data keeps it (and the
// owned ones) and follows "ChangeShooter", so every GetCurrentShooterData
// asks the profile. The shop's selection starts as "Normal" and is not saved.
#include "core/EventConnection.h"
#include "game/shooter/ShooterData.h"

#include <string>
#include <vector>

class NamedParams;

class ShooterStore
{
public:
    // Hooks up the shop's requests, then reads the file; errors of the file
    // are raised on after the reader has logged them.
    void LoadShooterData(const std::string& fileName);
    // The first record of that name in any case; null when there is none.
    const ShooterData* FindShooterData(const std::string& name) const;
    // The profile's current shooter, or the first record (with a warning)
    // when the profile names none the file has. The list must not be empty.
    const ShooterData& GetCurrentShooterData() const;
    // Records, not names: two records of one name count twice.
    int GetNumberOfUnlockedShootersAtScore(int score) const;

    void OnSelectShooterForPurchase(const NamedParams& params);
    void OnPurchaseSelectedShooter(const NamedParams& params);
    void OnUseSelectedShooter(const NamedParams& params);

    // Forgets the records, the selection and the event hooks, so that a test
    // can load another file.
    void UnloadForTesting();

private:
    static constexpr const char* FIRST_SELECTED_SHOOTER = "Normal";

    // Logs the warning when the selected name has no record.
    const ShooterData* FindSelectedShooter() const;

    std::vector<ShooterData> m_shooters;
    std::string m_selectedShooterName = FIRST_SELECTED_SHOOTER;
    std::vector<EventConnection> m_eventConnections;
};

extern ShooterStore theShooterStore;
