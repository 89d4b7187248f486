#pragma once
// What the Survival trains are built from. The level data around it comes
// with the Survival scene; until then this is the recipe alone.
#include <map>
#include <string>
#include <vector>

class SurvivalLevelData
{
public:
    struct TrainConstructionData
    {
        int m_numSpheresToSpawnWith = 0;
        float m_colorSpawnStreak = 0.0f;
        // By train number: the names that join the pool from that train on,
        // for the current difficulty.
        std::map<int, std::vector<std::string>> m_flavorsByTrain;
    };
};
