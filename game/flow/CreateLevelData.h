#pragma once
// Makes the level data of a mode, named in any case, which reads its file
// (folder / mode / file name) before it returns.
#include <memory>
#include <string>

class LevelData;
class QuilPath;

// Null for a mode that has no level data.
std::unique_ptr<LevelData> CreateLevelData(const QuilPath& folder, const std::string& modeName,
                                           const std::string& fileName);
// The file the level data of that mode and file name reads.
QuilPath LevelFilePath(const QuilPath& folder, const std::string& modeName, const std::string& fileName);
