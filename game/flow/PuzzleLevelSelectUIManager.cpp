#include "game/flow/PuzzleLevelSelectUIManager.h"

PuzzleLevelSelectUIManager::PuzzleLevelSelectUIManager(Data& data)
    : LevelSelectUIManager("", "", data, data.m_startingPosition, "Puzzle")
{
    RegisterPageEvents();
    PushNewPageUIData();
}
