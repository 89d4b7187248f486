#include "game/flow/GameDifficulty.h"

#include "console/GameVarStreamableType.h"

namespace
{
const char* const DIFFICULTY_NAMES[] = {"Easy", "Medium", "Hard", "Insane"};

GameVarFloat gv_easyScoreMultiplier("EasyScoreMultiplier", 1.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_mediumScoreMultiplier("MediumScoreMultiplier", 1.5f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_hardScoreMultiplier("HardScoreMultiplier", 2.0f, GameVar::ARCHIVE, "(No description)");
GameVarFloat gv_insaneScoreMultiplier("InsaneScoreMultiplier", 3.0f, GameVar::ARCHIVE, "(No description)");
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
