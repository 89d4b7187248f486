#pragma once
// One level file in memory: what every mode shares (name, display name, map
// folder, track file, music candidates). Each mode derives its own level
// data, whose constructor reads the file with the mode's parser (a
// LevelDataParser) right after this base has set the defaults. Complete when
// its constructor returns; from then on only read, by the loading thread and
// the main thread alike.
//
// A file that cannot be read leaves the name empty and says why: the
// readers report such a level with its file and the fault.
#include "files/QuilPath.h"

#include <string>
#include <vector>

class GameCampaignBehavior;
class ParseBuffer;
class Scene;

class LevelData
{
public:
    static constexpr const char* DEFAULT_TRACK_FILE_NAME = "path.zr3trk";

    explicit LevelData(const QuilPath& levelFile);
    virtual ~LevelData();
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    virtual const char* GetModeName() const = 0;
    virtual std::vector<std::string> GetAvailableGamePieceFlavors() const = 0;
    virtual std::vector<std::string> GetAvailableTreasureFlavors() const = 0;
    // The caller owns the scene.
    virtual Scene* CreateScene(const GameCampaignBehavior& campaignBehavior) const = 0;

    const std::string& GetName() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    const QuilPath& GetPathToMapFolder() const { return m_mapPath; }
    const std::string& GetTrackFileName() const { return m_trackFileName; }
    const std::vector<std::string>& GetLevelMusic() const { return m_levelMusic; }
    const QuilPath& GetLevelFile() const { return m_levelFile; }

    // Empty without candidates; the only one without drawing a number.
    std::string PickLevelMusic() const;

    // The values of the common keys, read by the mode parsers. A map folder
    // or track file that would leave the game's data is refused with a red
    // line and left as it was.
    void ParseMapPath(ParseBuffer& buffer);
    void ParseLevelMusic(ParseBuffer& buffer);
    void ParseTrackFileName(ParseBuffer& buffer);
    void ParseDisplayName(ParseBuffer& buffer);
    // A stage's music replaces the level's own.
    void SetLevelMusic(const std::vector<std::string>& levelMusic) { m_levelMusic = levelMusic; }
    // Marks the level as unreadable, for the reason given (where in the
    // file, and what is wrong).
    void Refuse(const std::string& why);
    // Why the file could not be read; empty for a level read.
    const std::string& GetRefusal() const { return m_refusal; }
    // Set by the list that names the level, when the level is the mods'
    // (StagesParser): what is made of it is kept in the mods' part of the
    // memory (DataFileMemory), as its reading was.
    void SetIsModsLevel(bool isModsLevel) { m_isModsLevel = isModsLevel; }
    bool IsModsLevel() const { return m_isModsLevel; }

private:
    QuilPath m_levelFile;
    std::string m_name;
    std::string m_displayName;
    QuilPath m_mapPath;
    std::string m_trackFileName = DEFAULT_TRACK_FILE_NAME;
    std::vector<std::string> m_levelMusic;
    std::string m_refusal;
    bool m_isModsLevel = false;
};

// One word, or a braced block of words: the names as written, in order.
// The stage files' "LevelMusic" uses it too.
std::vector<std::string> ParseLevelMusicBlock(ParseBuffer& buffer);
