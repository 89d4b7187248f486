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
    static std::string GetNameFromDifficulty(GameDifficulty difficulty) { return difficulty.GetLevelName(); }
    // "Easy" to "Insane" in any case give 0 to 3; any other name -1.
    static int GetLevelForName(const std::string& name);

    // "EasySpawnStreakOddsMultiplier" ...; 0.0 when undefined.
    float GetSpawnStreakOddsMultiplierForCurrentDifficulty() const;
    // "ExtraTrainsToSpawnInFreePlayClassicEasy" ...; 1000 when undefined.
    int GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty() const;

    // "EasyTrainSpeedMultiplier" ...; 10.0 when undefined.
    float GetTrainSpeedMultiplierForCurrentDifficulty() const;
    // "GoldenScarabNumCoinsEasy" ...; 1 when undefined.
    int GetGoldenScarabSpawnCoinsForDifficulty() const;

    // "EasyScoreMultiplier" ... "InsaneScoreMultiplier"; 0.0 when undefined.
    float GetScoreMultiplierForCurrentDifficulty() const;

private:
    int m_level = -1;
};
