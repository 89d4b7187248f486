#pragma once
// How hard a campaign is played: Easy, Medium, Hard, Insane, or undefined
// (-1, and every value outside 0 to 3). Its getters read the tuning game
// variables of the level at every call, so the console retunes at once.
#include <string>

class GameDifficulty
{
public:
    enum Level
    {
        UNDEFINED = -1,
        EASY = 0,
        MEDIUM = 1,
        HARD = 2,
        INSANE = 3,
    };

    GameDifficulty() = default;
    explicit GameDifficulty(int level) : m_level(level) {}

    int GetLevel() const { return m_level; }
    // "Easy" to "Insane"; "UNDEFINED" for -1; empty for any other value.
    std::string GetLevelName() const;
    // As GetLevelName: the undefined level has a name so that a campaign
    // finished without one still reports something readable.
    static std::string GetNameFromDifficulty(GameDifficulty difficulty) { return difficulty.GetLevelName(); }
    // "Easy" to "Insane" in any case give 0 to 3; any other name -1.
    static int GetLevelForName(const std::string& name);
    static GameDifficulty GetDifficultyForName(const std::string& name) { return GameDifficulty(GetLevelForName(name)); }
    static bool IsValid(const std::string& name) { return GetLevelForName(name) != UNDEFINED; }

    // The tuning of the level; an undefined level gets fixed values that no
    // game variable holds: 0.0, 10.0, 10.0, 0.5, 0.0, 1000 and 1.
    float GetScoreMultiplierForCurrentDifficulty() const;
    float GetTrainSpeedMultiplierForCurrentDifficulty() const;
    float GetTrainSpeedMultiplierForCurrentSurvivalDifficulty() const;
    float GetTrainSpeedIncreasePerSecond() const;
    float GetSpawnStreakOddsMultiplierForCurrentDifficulty() const;
    int GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty() const;
    int GetGoldenScarabSpawnCoinsForDifficulty() const;

private:
    int m_level = UNDEFINED;
};
