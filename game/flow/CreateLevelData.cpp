/*
 * Turns a mode's name into the level data object for it. CreateLevelData first has LevelFilePath
 * build the path, then compares the name, ignoring case, with each class's NAME and constructs the
 * one that matches on that path. A new mode needs a branch here, or its levels come back as null.
 */
#include "game/flow/CreateLevelData.h"

#include "core/StringUtils.h"
#include "files/QuilPath.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/PuzzleLevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/scenes/ZivadiduvLevelData.h"

std::unique_ptr<LevelData> CreateLevelData(const QuilPath& folder, const std::string& modeName,
                                           const std::string& fileName)
{
    const QuilPath levelFile = LevelFilePath(folder, modeName, fileName);
    if (stricmp(modeName, ClassicLevelData::NAME) == 0)
        return std::make_unique<ClassicLevelData>(levelFile, true);
    if (stricmp(modeName, PuzzleLevelData::NAME) == 0)
        return std::make_unique<PuzzleLevelData>(levelFile);
    if (stricmp(modeName, RadirazeRorIdurLevelData::NAME) == 0)
        return std::make_unique<RadirazeRorIdurLevelData>(levelFile);
    if (stricmp(modeName, SurvivalLevelData::NAME) == 0)
        return std::make_unique<SurvivalLevelData>(levelFile);
    if (stricmp(modeName, RororuruVezuzuLevelData::NAME) == 0)
        return std::make_unique<RororuruVezuzuLevelData>(levelFile);
    if (stricmp(modeName, ZivadiduvLevelData::NAME) == 0)
        return std::make_unique<ZivadiduvLevelData>(levelFile);
    return nullptr;
}

QuilPath LevelFilePath(const QuilPath& folder, const std::string& modeName, const std::string& fileName)
{
    // The mode's folder is spelt as the caller spelt it, not as NAME does: "levels", "Classic" and
    // "a.txt" are joined as levels/Classic/a.txt.
    return folder / BasicPath<>(modeName) / BasicPath<>(fileName);
}
