#include "game/flow/PuzzleLevelSelectUIManager.h"

#include <utility>

// The starting position is no part of the levels moved from the data.
PuzzleLevelSelectUIManager::PuzzleLevelSelectUIManager(Data data)
    : LevelSelectUIManager("", "", std::move(data), data.m_startingPosition, "Puzzle")
{
    RegisterPageEvents();
    PushNewPageUIData();
}
