#pragma once
// What the Rororuru Vezuzu trains are built from. The level data around it
// comes with the mode's scene; until then this is the recipe alone.
#include <string>
#include <vector>

class TrackSection;

class RororuruVezuzuLevelData
{
public:
    struct TrainConstructionData
    {
        std::vector<std::string> m_flavorNames;
        // Chosen by the scene for each train.
        const TrackSection* m_startSection = nullptr;
    };
};
