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
//
// A level is the game's where the game's own lists would have it: one of
// the game's level files (PlatformFileSystem::IsModFile), named once in the
// file. Any other (a mod's level file, a file that is not there, or one of
// the game's named again by a mod's stage file) is the mods' level: its
// reading and what is made of it are the mods' part's of the memory
// (DataFileMemory). A mod's level that the part refuses is left out and
// named in a red line that says why; the mods' levels after it are left out
// unread and counted in one line more, and the game's levels are read on.
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/BasicCaseInsensitiveString.h"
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
    // Whether the level of that file, named on the line being read, is the
    // mods'; notes a game's file named.
    bool IsModsLevel(const QuilPath& levelFile);

    std::unique_ptr<ParseFile> m_file;
    std::string m_pathText;
    QuilPath m_folder;
    // Level lines read so far, those that could not be made included.
    int m_levelLines = 0;
    // The game's level files a mod's stage file has named so far.
    std::set<BasicCaseInsensitiveString<>> m_gameLevelsNamed;
    // The mods' levels left out for want of memory, and the line of the
    // first, which is named.
    std::size_t m_modsLevelsLeftOut = 0;
    unsigned int m_firstLeftOutLine = 0;
    std::vector<std::unique_ptr<StageData>>& m_stages;
};
