/*
 * Holds the values all level modes share and the rules for accepting them from a file. The parser
 * calls the Parse methods as it meets their keys; names that lead to files are checked before they
 * are stored, and a refused one leaves the earlier value in place. Refuse marks the whole level as
 * unreadable by emptying its name.
 */
#include "game/scenes/LevelData.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "files/ParseBuffer.h"
#include "files/RelativeName.h"

namespace
{
bool IsRefusedName(const std::string& name, const char* key, const QuilPath& levelFile)
{
    if (IsConfinedRelativeName(name))
        return false;
    theLog->Printf(Rgba::RED, "Error in level file '%s': %s '%s' leaves the game's data; ignored.",
                   levelFile.GetTextForm().c_str(), key, name.c_str());
    return true;
}
} // namespace

// Both names start as the file's name without its extension. The display name copies m_name, so
// m_name must stay declared before it.
LevelData::LevelData(const QuilPath& levelFile)
    : m_levelFile(levelFile), m_name(levelFile.GetFileNameWithoutExtension()), m_displayName(m_name)
{
}

LevelData::~LevelData() = default;

void LevelData::Refuse(const std::string& why)
{
    m_name.clear();
    m_refusal = "The level file '" + m_levelFile.GetStringVersion() + "' could not be read: " + why;
}

std::string LevelData::PickLevelMusic() const
{
    if (m_levelMusic.empty())
        return std::string();
    if (m_levelMusic.size() == 1)
        return m_levelMusic.front();
    // The empty case has to be gone by now, as the remainder would divide by zero. With three
    // candidates, a drawn 7 gives index 1, the second name.
    return m_levelMusic[static_cast<std::size_t>(Random::Next()) % m_levelMusic.size()];
}

void LevelData::ParseMapPath(ParseBuffer& buffer)
{
    // The slashes are groomed before the check so that the text checked is the text the path is
    // built from.
    const std::string groomed = BasicPath<>::GroomSlashes(buffer.ParseWord());
    if (IsRefusedName(groomed, "MapPath", m_levelFile))
        return;
    m_mapPath = QuilPath("GameDataPath", BasicPath<>(groomed));
}

void LevelData::ParseLevelMusic(ParseBuffer& buffer)
{
    m_levelMusic = ParseLevelMusicBlock(buffer);
}

void LevelData::ParseTrackFileName(ParseBuffer& buffer)
{
    const std::string word = buffer.ParseWord();
    if (IsRefusedName(BasicPath<>::GroomSlashes(word), "TrackFile", m_levelFile))
        return;
    // The groomed form served the check alone; the name is kept as the file wrote it.
    m_trackFileName = word;
}

void LevelData::ParseDisplayName(ParseBuffer& buffer)
{
    m_displayName = buffer.ParseWord();
}

std::vector<std::string> ParseLevelMusicBlock(ParseBuffer& buffer)
{
    std::vector<std::string> names;
    if (buffer.AdvanceToNextToken() != '{') {
        names.push_back(buffer.ParseWord());
        return names;
    }
    buffer.ParseExpectedToken('{');
    for (char next = buffer.AdvanceToNextToken(); next != '\0' && next != '}'; next = buffer.AdvanceToNextToken())
        names.push_back(buffer.ParseWord());
    // This also runs when the file ended inside the block, which leaves the missing '}' for
    // ParseExpectedToken to deal with.
    buffer.ParseExpectedToken('}');
    return names;
}
