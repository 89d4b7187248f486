#include "game/flow/GameDifficulty.h"

#include "console/GameVarStreamableType.h"
#include "core/StringUtils.h"

namespace
{
const char* const DIFFICULTY_NAMES[] = {"Easy", "Medium", "Hard", "Insane"};

GameVarFloat gv_easyScoreMultiplier("EasyScoreMultiplier", 1.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_mediumScoreMultiplier("MediumScoreMultiplier", 1.5f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_hardScoreMultiplier("HardScoreMultiplier", 2.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_insaneScoreMultiplier("InsaneScoreMultiplier", 3.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_easySpawnStreakOddsMultiplier("EasySpawnStreakOddsMultiplier", 1.1f, GameVar::ARCHIVE,
                                               "(No description)");
GameVarFloat gv_mediumSpawnStreakOddsMultiplier("MediumSpawnStreakOddsMultiplier", 1.0f, GameVar::ARCHIVE,
                                                "(No description)");
GameVarFloat gv_hardSpawnStreakOddsMultiplier("HardSpawnStreakOddsMultiplier", 0.9f, GameVar::ARCHIVE,
                                              "(No description)");
GameVarFloat gv_insaneSpawnStreakOddsMultiplier("InsaneSpawnStreakOddsMultiplier", 0.8f, GameVar::ARCHIVE,
                                                "(No description)");
GameVarInt gv_extraTrainsEasy("ExtraTrainsToSpawnInFreePlayClassicEasy", -1, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_extraTrainsMedium("ExtraTrainsToSpawnInFreePlayClassicMedium", 2, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_extraTrainsHard("ExtraTrainsToSpawnInFreePlayClassicHard", 5, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_extraTrainsInsane("ExtraTrainsToSpawnInFreePlayClassicInsane", 8, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_easyTrainSpeedMultiplier("EasyTrainSpeedMultiplier", 0.9f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_mediumTrainSpeedMultiplier("MediumTrainSpeedMultiplier", 1.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_hardTrainSpeedMultiplier("HardTrainSpeedMultiplier", 1.15f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_insaneTrainSpeedMultiplier("InsaneTrainSpeedMultiplier", 1.3f, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_goldenScarabNumCoinsEasy("GoldenScarabNumCoinsEasy", 3, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_goldenScarabNumCoinsMedium("GoldenScarabNumCoinsMedium", 4, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_goldenScarabNumCoinsHard("GoldenScarabNumCoinsHard", 5, GameVar::ARCHIVE, "(No description)");
GameVarInt gv_goldenScarabNumCoinsInsane("GoldenScarabNumCoinsInsane", 6, GameVar::ARCHIVE, "(No description)");

const int UNDEFINED_EXTRA_TRAINS = 1000;
} // namespace

std::string GameDifficulty::GetLevelName() const
{
    if (m_level == -1)
        return "UNDEFINED";
    if (m_level < EASY || m_level > INSANE)
        return std::string();
    return DIFFICULTY_NAMES[m_level];
}

float GameDifficulty::GetScoreMultiplierForCurrentDifficulty() const
{
    switch (m_level) {
    case EASY:
        return gv_easyScoreMultiplier.Get();
    case MEDIUM:
        return gv_mediumScoreMultiplier.Get();
    case HARD:
        return gv_hardScoreMultiplier.Get();
    case INSANE:
        return gv_insaneScoreMultiplier.Get();
    default:
        return 0.0f;
    }
}

int GameDifficulty::GetLevelForName(const std::string& name)
{
    for (int level = EASY; level <= INSANE; ++level)
        if (stricmp(name, DIFFICULTY_NAMES[level]) == 0)
            return level;
    return -1;
}

float GameDifficulty::GetSpawnStreakOddsMultiplierForCurrentDifficulty() const
{
    switch (m_level) {
    case EASY:
        return gv_easySpawnStreakOddsMultiplier.Get();
    case MEDIUM:
        return gv_mediumSpawnStreakOddsMultiplier.Get();
    case HARD:
        return gv_hardSpawnStreakOddsMultiplier.Get();
    case INSANE:
        return gv_insaneSpawnStreakOddsMultiplier.Get();
    default:
        return 0.0f;
    }
}

int GameDifficulty::GetExtraTrainsToSpawnInFreePlayClassicForCurrentDifficulty() const
{
    switch (m_level) {
    case EASY:
        return gv_extraTrainsEasy.Get();
    case MEDIUM:
        return gv_extraTrainsMedium.Get();
    case HARD:
        return gv_extraTrainsHard.Get();
    case INSANE:
        return gv_extraTrainsInsane.Get();
    default:
        return UNDEFINED_EXTRA_TRAINS;
    }
}

float GameDifficulty::GetTrainSpeedMultiplierForCurrentDifficulty() const
{
    switch (m_level) {
    case EASY:
        return gv_easyTrainSpeedMultiplier.Get();
    case MEDIUM:
        return gv_mediumTrainSpeedMultiplier.Get();
    case HARD:
        return gv_hardTrainSpeedMultiplier.Get();
    case INSANE:
        return gv_insaneTrainSpeedMultiplier.Get();
    default:
        return 10.0f;
    }
}

int GameDifficulty::GetGoldenScarabSpawnCoinsForDifficulty() const
{
    switch (m_level) {
    case EASY:
        return gv_goldenScarabNumCoinsEasy.Get();
    case MEDIUM:
        return gv_goldenScarabNumCoinsMedium.Get();
    case HARD:
        return gv_goldenScarabNumCoinsHard.Get();
    case INSANE:
        return gv_goldenScarabNumCoinsInsane.Get();
    default:
        return 1;
    }
}
