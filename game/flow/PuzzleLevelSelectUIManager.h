#pragma once
// The puzzle campaign's levels, unlocked up to the furthest level played.
#include "game/flow/LevelSelectUIManager.h"

class PuzzleLevelSelectUIManager : public LevelSelectUIManager
{
public:
    struct Data : Levels
    {
        // The level on the left of the first page.
        unsigned int m_startingPosition = 0;
    };

    explicit PuzzleLevelSelectUIManager(Data data);
};
