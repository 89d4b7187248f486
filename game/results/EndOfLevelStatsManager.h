#pragma once
// The end-of-level tally of one level, owned by the level's viewport: turns
// the level's statistics into the lines of the result dialog, adds the
// end-of-level bonuses to the level score, pushes the dialog for the campaign
// and mode (after the rank-up dialog when the rank rose) and counts the shown
// level and total scores up when the dialog's data asks for it.
//
// Main thread only. Its handlers live as long as it does, so a power-up
// unlocked during play is remembered for the end.
#include "core/EventTrackable.h"

#include <string>

class NamedParams;
class Scene;

class EndOfLevelStatsManager : public EventTrackable
{
public:
    enum GameMode
    {
        Classic,
        Survival,
        Zivadiduv,
        RadirazeRorIdur,
        Puzzle,
        RororuruVezuzu,
    };

    EndOfLevelStatsManager();

    // Once, when the level ends with a result. The bag holds "Campaign" and
    // "Mode" (strings; the scene's own when absent) and "SecondsLasted"
    // (unsigned int); an unknown mode name is fatal. The scene is not owned.
    void ShowStats(const NamedParams& params, const Scene* scene);
    void AdvanceTime(double seconds);
    // ShowStats has run.
    bool IsGameWon() const { return m_isGameWon; }

private:
    void RegisterEvents();
    void DetermineGameMode(const std::string& modeName);
    void GetInitialDisplayStats();
    void CheckForNewUnlock() const;
    void UpdateDisplayedStats() const;
    void PushDialogForGameType();

    unsigned int m_coins = 0;
    int m_coinPointsPer = 0;
    unsigned int m_coinsScore = 0;
    unsigned int m_treasures = 0;
    unsigned int m_treasuresScore = 0;
    unsigned int m_accuracy = 0;
    int m_accuracyPointsPer = 0;
    unsigned int m_accuracyScore = 0;
    unsigned int m_combos = 0;
    int m_comboPointsPer = 0;
    unsigned int m_combosScore = 0;
    unsigned int m_chains = 0;
    int m_chainPointsPer = 0;
    unsigned int m_chainsScore = 0;
    unsigned int m_scarabs = 0;
    unsigned int m_scarabPointsPer = 0;
    unsigned int m_scarabsScore = 0;
    unsigned int m_balls = 0;
    unsigned int m_ballsScore = 0;
    unsigned int m_secondsLasted = 0;
    int m_timePointsPer = 0;
    unsigned int m_timeScore = 0;
    unsigned int m_shotsFired = 0;
    unsigned int m_jarsCollected = 0;
    bool m_jarCaughtInLevel = false;
    unsigned int m_levelScore = 0;
    unsigned int m_displayedLevelScore = 0;
    unsigned int m_scoreWithoutLevel = 0;
    unsigned int m_totalScore = 0;
    unsigned int m_displayedTotalScore = 0;
    unsigned int m_totalAnkhCoins = 0;
    GameMode m_gameMode = Classic;
    bool m_isAdventure = false;
    const Scene* m_scene = nullptr;
    double m_levelTallyTime = 0.0;
    double m_totalTallyTime = 0.0;
    bool m_tallyingLevelScore = false;
    bool m_tallyingTotalScore = false;
    bool m_isGameWon = false;
    bool m_newPowerupUnlocked = false;
    bool m_isFinalAdventureLevel = false;
};
