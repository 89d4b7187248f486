#pragma once
// Reads a campaign's stage file: "Stage" blocks, each holding level lines
// ("<mode> <level file>", or "bonus <mode> <level file>") and the stage's
// "TransitionTextureNameRoot", "Story", "Title" and "LevelMusic", words
// compared ignoring case. A level line makes the mode's level data, which
// reads its level file at once, from the folder named after the mode beside
// the stage file.
//
// A bad entry is reported in red and costs only itself: an unknown mode or
// an unreadable level file its line, a stage without levels the stage. A
// file that breaks the format's syntax is reported with its line and read
// no further; the stages before it stay. A file that is missing, cannot be
// read or holds no stage gives no stages and a red line naming it.
//
// Every level line reads its level file at once, and the campaign keeps
// what it read: a file naming more than MOST_LEVELS levels is read up to the
// line that names one more, which is reported with its line, as a syntax
// error is; the stages before that line stay.
#include <memory>
#include <string>
#include <vector>

#include "files/QuilPath.h"

class LevelData;
class ParseFile;
class StageData;

class StagesParser
{
public:
    // The most levels one stage file may name, bonus levels included: the
    // level data of many more would take the heap the game needs in play.
    static constexpr int MOST_LEVELS = 1000;

    explicit StagesParser(std::vector<std::unique_ptr<StageData>>& stages);
    ~StagesParser();
    StagesParser(const StagesParser&) = delete;
    StagesParser& operator=(const StagesParser&) = delete;

    // The path is relative to the game's data. Appends each valid stage;
    // false when the file is missing or had an error.
    bool Parse(const std::string& path);

private:
    bool ParseStage();
    // The level of a line whose first word was read; null when it cannot be
    // made.
    std::unique_ptr<LevelData> ParseLevelDataLine(const std::string& firstWord, bool& isBonus);
    unsigned int LineNumber() const;

    std::unique_ptr<ParseFile> m_file;
    std::string m_pathText;
    QuilPath m_folder;
    // Level lines read so far, those that could not be made included.
    int m_levelLines = 0;
    std::vector<std::unique_ptr<StageData>>& m_stages;
};
