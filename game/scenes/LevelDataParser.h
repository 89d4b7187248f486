#pragma once
// The reading protocol every mode's level-file parser shares. The parser is
// made on the stack by its level data's constructor and reads the file's
// keys, each followed by its value, in any order, keys compared without
// regard to case. A syntax error (a missing brace, a line end inside quotes)
// ends the reading with a red line naming file and line and empties the
// level's name; the program goes on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelData;
class ParseBuffer;
class ParseFile;
class QuilPath;

class LevelDataParser
{
public:
    // What a flat word list logs, with the level file's name, when its "{"
    // or its "}" is missing.
    struct WordListMessages
    {
        const char* beginning;
        const char* ending;
    };
    static constexpr WordListMessages ALLOWABLE_TREASURE_FLAVORS_MESSAGES{
        "Error parsing level data file %s, allowable treasure flavors block missing beginning '{'.",
        "Error parsing level data file %s, allowable treasure flavors block missing ending '}'."};
    static constexpr WordListMessages SPAWN_ORDER_MESSAGES{
        "Error parsing level data file %s, spawn order block missing beginning '{'.",
        "Error parsing level data file %s, spawn order block missing ending '}'."};
    static constexpr WordListMessages AVAILABLE_POWERUPS_MESSAGES{
        "Error parsing level data file %s, available powerups block missing beginning '{'.",
        "Error parsing level data file %s, available powerups block missing ending '}'."};

    // What a key that fails does to the rest of the read.
    enum class FailedKey
    {
        GO_ON,
        // Empties the level's name and reads no further.
        STOP,
    };

    explicit LevelDataParser(LevelData& levelData, FailedKey failedKey = FailedKey::GO_ON);
    virtual ~LevelDataParser();
    LevelDataParser(const LevelDataParser&) = delete;
    LevelDataParser& operator=(const LevelDataParser&) = delete;

    // A level file holds a few hundred bytes; one far larger is damaged,
    // and its lists would take the heap the level needs in play.
    static constexpr int64_t MAXIMUM_LEVEL_FILE_SIZE = 64 * 1024;

    // True when the whole file was read without error. A file that cannot
    // be read, or whose include cannot be, refuses the level
    // (LevelData::Refuse) with where and why.
    bool Parse(const QuilPath& levelFile);

    // The balls of one new train, read as any whole number is. A count
    // beyond the most the game holds in play refuses the level, as a syntax
    // error does, naming the line and the bound: such a train could never be
    // made, and building it would run the game out of its heap.
    int ReadBallCount(ParseBuffer& buffer);

protected:
    // Refuses the level, as ReadBallCount does, when the balls are more than
    // the game holds in play; `whose` begins the message ("A train of 4001
    // balls is").
    void CheckBallsInPlay(ParseBuffer& buffer, int line, int balls, const std::string& whose);

    // One key of the mode's; false when it failed.
    virtual bool ParseKey(const std::string& key, ParseBuffer& buffer) = 0;
    // The four keys every level file knows; false for any other key.
    bool ParseCommonKey(const std::string& key, ParseBuffer& buffer);
    // A braced flat list of words appended to the target, looked up
    // nowhere. Without its "{" or its "}" the message goes out in red and
    // the answer is false.
    bool ParseWordListBlock(ParseBuffer& buffer, std::vector<std::string>& target, const WordListMessages& messages);
    // A brace block of difficulty names, each with a brace block of flavour
    // names appended to that difficulty's list. A missing brace or an
    // unknown difficulty is reported in red and answers false.
    bool ParseFlavorsByDifficultyBlock(ParseBuffer& buffer, std::map<int, std::vector<std::string>>& target);
    // Reports the key in orange and skips the rest of its line; true, so the
    // read goes on.
    bool SkipUnknownKey(const std::string& key, ParseBuffer& buffer);
    // No key after the current one is read; the name stays.
    void StopReading() { m_isStopped = true; }

    LevelData& m_levelData;

private:
    std::unique_ptr<ParseFile> m_file;
    FailedKey m_failedKey;
    bool m_isStopped = false;
    // The line of a number refused: by the time it is refused, the read
    // stands on the next line.
    int m_refusedNumberLine = 0;
};
