/*
 * Turns difficulty names into levels and back, and gives the tuning values that belong to a level.
 * Each tuning value has four console variables, one per level, and its getter lists them from Easy
 * to Insane and lets ReadTuning pick by index. The order of the constants, the names and those
 * lists must therefore agree. An undefined level is not an error here: each getter has its own
 * fixed answer for it.
 */
#include "game/flow/GameDifficulty.h"

#include "console/GameVarStreamableType.h"
#include "core/StringUtils.h"

namespace
{
// Indexed by level, so the order must follow the constants from EASY to INSANE.
const char* const DIFFICULTY_NAMES[] = {"Easy", "Medium", "Hard", "Insane"};

const char* const NO_DESCRIPTION = "(No description)";

GameVarFloat gv_easyScoreMultiplier("EasyScoreMultiplier", 1.0f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_mediumScoreMultiplier("MediumScoreMultiplier", 1.5f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_hardScoreMultiplier("HardScoreMultiplier", 2.0f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_insaneScoreMultiplier("InsaneScoreMultiplier", 3.0f, GameVar::ARCHIVE, NO_DESCRIPTION);

// Medium is the neutral 1.0 by default; Easy slows to 0.9, Hard and Insane rise to 1.15 and 1.3.
GameVarFloat gv_easyTrainSpeed("EasyTrainSpeedMultiplier", 0.9f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_mediumTrainSpeed("MediumTrainSpeedMultiplier", 1.0f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_hardTrainSpeed("HardTrainSpeedMultiplier", 1.15f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_insaneTrainSpeed("InsaneTrainSpeedMultiplier", 1.3f, GameVar::ARCHIVE, NO_DESCRIPTION);

// Survival has its own set: by default the same as above for Easy and Medium, but lower for Hard
// (1.1 against 1.15) and Insane (1.25 against 1.3).
GameVarFloat gv_easySurvivalTrainSpeed("EasySurvivalTrainSpeedMultiplier", 0.9f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_mediumSurvivalTrainSpeed("MediumSurvivalTrainSpeedMultiplier", 1.0f, GameVar::ARCHIVE,
                                         NO_DESCRIPTION);
GameVarFloat gv_hardSurvivalTrainSpeed("HardSurvivalTrainSpeedMultiplier", 1.1f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_insaneSurvivalTrainSpeed("InsaneSurvivalTrainSpeedMultiplier", 1.25f, GameVar::ARCHIVE,
                                         NO_DESCRIPTION);

// Small because they are rates per second: over 100 seconds Medium's 0.00085 comes to 0.085 and
// Insane's 0.0015 to 0.15.
GameVarFloat gv_easySpeedIncrease("EasySurvivalTrainSpeedIncreasePerSecond", 0.0007f, GameVar::ARCHIVE,
                                  NO_DESCRIPTION);
GameVarFloat gv_mediumSpeedIncrease("MediumSurvivalTrainSpeedIncreasePerSecond", 0.00085f, GameVar::ARCHIVE,
                                    NO_DESCRIPTION);
GameVarFloat gv_hardSpeedIncrease("HardSurvivalTrainSpeedIncreasePerSecond", 0.001f, GameVar::ARCHIVE,
                                  NO_DESCRIPTION);
GameVarFloat gv_insaneSpeedIncrease("InsaneSurvivalTrainSpeedIncreasePerSecond", 0.0015f, GameVar::ARCHIVE,
                                    NO_DESCRIPTION);

// These fall as the difficulty rises, from 1.1 to 0.8, unlike the other groups.
GameVarFloat gv_easySpawnStreakOdds("EasySpawnStreakOddsMultiplier", 1.1f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_mediumSpawnStreakOdds("MediumSpawnStreakOddsMultiplier", 1.0f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_hardSpawnStreakOdds("HardSpawnStreakOddsMultiplier", 0.9f, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarFloat gv_insaneSpawnStreakOdds("InsaneSpawnStreakOddsMultiplier", 0.8f, GameVar::ARCHIVE, NO_DESCRIPTION);

// Easy's default is negative, so code using this count must accept a value below zero.
GameVarInt gv_extraTrainsEasy("ExtraTrainsToSpawnInFreePlayClassicEasy", -1, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_extraTrainsMedium("ExtraTrainsToSpawnInFreePlayClassicMedium", 2, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_extraTrainsHard("ExtraTrainsToSpawnInFreePlayClassicHard", 5, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_extraTrainsInsane("ExtraTrainsToSpawnInFreePlayClassicInsane", 8, GameVar::ARCHIVE, NO_DESCRIPTION);

GameVarInt gv_goldenScarabCoinsEasy("GoldenScarabNumCoinsEasy", 3, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_goldenScarabCoinsMedium("GoldenScarabNumCoinsMedium", 4, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_goldenScarabCoinsHard("GoldenScarabNumCoinsHard", 5, GameVar::ARCHIVE, NO_DESCRIPTION);
GameVarInt gv_goldenScarabCoinsInsane("GoldenScarabNumCoinsInsane", 6, GameVar::ARCHIVE, NO_DESCRIPTION);

// The variable of the level, read afresh; outside Easy to Insane the fixed
// value of the undefined level.
template <class T>
T ReadTuning(int level, GameVarStreamableType<T>* const (&variables)[4], T undefined)
{
    // Keeps the index within the four entries; the undefined level would otherwise read outside
    // the array.
    if (level < GameDifficulty::EASY || level > GameDifficulty::INSANE)
        return undefined;
    return variables[level]->Get();
}
} // namespace

std::string GameDifficulty::GetLevelName() const
{
    // Neither "UNDEFINED" nor the empty text is in the name table, so GetLevelForName turns both
    // back into the undefined level.
    if (m_level == UNDEFINED)
        return "UNDEFINED";
    if (m_level < EASY || m_level > INSANE)
        return std::string();
    return DIFFICULTY_NAMES[m_level];
}

int GameDifficulty::GetLevelForName(const std::string& name)
{
    // The whole name must match, in any case: "hard" gives Hard, while "Med" gives UNDEFINED.
    for (int level = EASY; level <= INSANE; ++level)
        if (stricmp(name, DIFFICULTY_NAMES[level]) == 0)
            return level;
    return UNDEFINED;
}

float GameDifficulty::GetScoreMultiplierForCurrentDifficulty() const
{
    // The static array holds only addresses and is set up once; the value is read at each call, so
    // a changed variable counts from the next call on. The other getters work the same way.
    static GameVarFloat* const variables[] = {&gv_easyScoreMultiplier, &gv_mediumScoreMultiplier,
                                              &gv_hardScoreMultiplier, &gv_insaneScoreMultiplier};
    // A score multiplied by the undefined level's 0 comes to nothing.
    return ReadTuning(m_level, variables, 0.0f);
}

float GameDifficulty::GetTrainSpeedMultiplierForCurrentDifficulty() const
{
    static GameVarFloat* const variables[] = {&gv_easyTrainSpeed, &gv_mediumTrainSpeed, &gv_hardTrainSpeed,
                                              &gv_insaneTrainSpeed};
    // The undefined level answers 10, far above Insane's default of 1.3.
    return ReadTuning(m_level, variables, 10.0f);
}

float GameDifficulty::GetTrainSpeedMultiplierForCurrentSurvivalDifficulty() const
{
    static GameVarFloat* const variables[] = {&gv_easySurvivalTrainSpeed, &gv_mediumSurvivalTrainSpeed,
                                              &gv_hardSurvivalTrainSpeed, &gv_insaneSurvivalTrainSpeed};
    // The same 10 as for the ordinary train speed when the level is undefined.
    return ReadTuning(m_level, variables, 10.0f);
}

float GameDifficulty::GetTrainSpeedIncreasePerSecond() const
{
    static GameVarFloat* const variables[] = {&gv_easySpeedIncrease, &gv_mediumSpeedIncrease, &gv_hardSpeedIncrease,
                                              &gv_insaneSpeedIncrease};
    // The undefined level's 0.5 is over 300 times Insane's default of 0.0015.
    return ReadTuning(m_level, variables, 0.5f);
}

float GameDifficulty::GetSpawnStreakOddsMultiplierForCurrentDifficulty() const
{
    static GameVarFloat* const variables[] = {&gv_easySpawnStreakOdds, &gv_mediumSpawnStreakOdds,
                                              &gv_hardSpawnStreakOdds, &gv_insaneSpawnStreakOdds};
    // Zero for the undefined level, so odds multiplied by it vanish.
    return ReadTuning(m_level, variables, 0.0f);
}

int GameDifficulty::GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty() const
{
    static GameVarInt* const variables[] = {&gv_extraTrainsEasy, &gv_extraTrainsMedium, &gv_extraTrainsHard,
                                            &gv_extraTrainsInsane};
    // An undefined level asks for 1000 extra trains, against 8 for Insane by default.
    return ReadTuning(m_level, variables, 1000);
}

int GameDifficulty::GetGoldenScarabSpawnCoinsForDifficulty() const
{
    static GameVarInt* const variables[] = {&gv_goldenScarabCoinsEasy, &gv_goldenScarabCoinsMedium,
                                            &gv_goldenScarabCoinsHard, &gv_goldenScarabCoinsInsane};
    // The undefined level gives 1, below Easy's default of 3.
    return ReadTuning(m_level, variables, 1);
}
