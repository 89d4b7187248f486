#pragma once
// The reading protocol every mode's level-file parser shares. The parser is
// made on the stack by its level data's constructor and reads the file's
// keys, each followed by its value, in any order, keys compared without
// regard to case. A syntax error (a missing brace, a line end inside quotes)
// ends the reading with a red line naming file and line and empties the
// level's name; the program goes on.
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
    explicit LevelDataParser(LevelData& levelData);
    virtual ~LevelDataParser();
    LevelDataParser(const LevelDataParser&) = delete;
    LevelDataParser& operator=(const LevelDataParser&) = delete;

    // True when the whole file was read without error. A file that cannot
    // be read empties the name, silently.
    bool Parse(const QuilPath& levelFile);

protected:
    // One key of the mode's; false when it failed.
    virtual bool ParseKey(const std::string& key, ParseBuffer& buffer) = 0;
    // The four keys every level file knows; false for any other key.
    bool ParseCommonKey(const std::string& key, ParseBuffer& buffer);
    // A braced flat list of words appended to the target. Without its "{"
    // or its "}" the message (given the level file's name) goes out in red
    // and the answer is false.
    bool ParseWordListBlock(ParseBuffer& buffer, std::vector<std::string>& target, const char* beginningMessage,
                            const char* endingMessage);

    LevelData& m_levelData;

private:
    std::unique_ptr<ParseFile> m_file;
};
