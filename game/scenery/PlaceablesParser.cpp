/*
 * Turns the text of a placeables file into scenery objects and a few map settings. Parse opens the
 * file and picks a reader by top-level keyword; ParsePlaceable gathers one block's keys in a
 * PlaceableBlock, and FinishPlaceable chooses the class to build once the closing brace is read.
 * The reading helpers share the open file in m_file, which exists only while Parse runs, so they
 * must not be called outside it. Finished placeables wait as raw pointers until the caller takes
 * them, and a map by name lets later blocks find them as parents.
 */
#include "game/scenery/PlaceablesParser.h"

#include "animation/AnimSequence.h"
#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/LogSystem.h"
#include "core/QuilException.h"
#include "core/StringUtils.h"
#include "files/ParseFile.h"
#include "files/SyntaxErrorException.h"
#include "files/QuilPath.h"
#include "game/scenery/PlaceableActionsParser.h"
#include "game/scenery/Pyramid.h"
#include "game/scenery/ScriptedPlaceable.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/TextureConfiguration.h"
#include "graphics/TextureManager.h"

#include <cstdarg>

namespace
{
bool Matches(const std::string& word, const char* expected)
{
    return stricmp(word, expected) == 0;
}

// Asked before the renderer's lookup, so that an unknown mode is reported by the parser rather
// than handed on.
bool IsBlendModeName(const std::string& name)
{
    return Matches(name, "Normal") || Matches(name, "Add") || Matches(name, "Multiply");
}
}

// Holds the keys until the block closes, because the class to build depends on all of them: the
// name or the mushroom data may come last. Only "Actions" builds its object earlier.
struct PlaceablesParser::PlaceableBlock
{
    Placeable::Data data;
    std::vector<GameObjectCollideable::Disc> discs;
    std::string effectName;
    Mushroom::MushroomData mushroomData;
    // Both flags are set but not cleared again: a block with "name mushroom" and later "name Palm"
    // is called Palm yet still counts as a mushroom.
    bool isMushroom = false;
    bool isPyramid = false;
    // Registered for loading when the block closes.
    std::vector<const AnimSequence*> sequences;
    // Built by "Actions"; later keys no longer reach it.
    std::unique_ptr<ScriptedPlaceable> scripted;
    int firstLine = 0;
    int linkLine = 0;
};

PlaceablesParser::PlaceablesParser(Track& track, const std::map<std::string, Vector2>& namedPoints)
    : m_namedPoints(namedPoints), m_track(track)
{
}

// Defaulted here, where ParseFile is a complete type, as the unique_ptr needs. It deletes no
// placeables, since they belong to whoever took them from GetPlaceables.
PlaceablesParser::~PlaceablesParser() = default;

// Needs an open m_file, whose name it appends. The arguments must match the placeholders in the
// format, as with printf.
void PlaceablesParser::Report(const Rgba& colour, const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    VSprintf(text, format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in a name
    // from the file is printed as it stands.
    theLog->Printf(colour, "%s In file '%s'.", text.c_str(), m_file->GetName().c_str());
}

bool PlaceablesParser::Parse(const QuilPath& path)
{
    m_file = std::make_unique<ParseFile>(path, ParseBuffer::REPORT_EXCEPTION, ParseFile::PREPROCESS_INCLUDES);
    if (!m_file->IsValid() || !m_file->WasReadInFull()) {
        // A missing file is a map without scenery; one that is there and
        // gave no text is named, or the map just plays without it.
        if (!m_file->GetReadFailure().empty())
            theLog->Printf(Rgba::RED, "ERROR: Placeables file '%s' could not be read: %s; the map has no placeables.\n",
                           path.GetStringVersion().c_str(), m_file->GetReadFailure().c_str());
        m_file.reset();
        return false;
    }
    // The file is closed however the reading ends.
    struct Closer
    {
        // Refers to the member itself. The closer is declared outside the try, so it runs after
        // the handlers, which still ask the file for its name and line.
        std::unique_ptr<ParseFile>& file;
        ~Closer() { file.reset(); }
    } closer{m_file};

    try {
        while (!m_file->IsAtEndOfFile()) {
            const int line = m_file->GetLineNum();
            const std::string keyword = m_file->ParseWord();
            if (Matches(keyword, "CanopicJarSpawnPoints")) {
                ParseCanopicJarSpawnPoints();
            } else if (Matches(keyword, "Placeable")) {
                ParsePlaceable(line);
            } else if (Matches(keyword, "Water")) {
                m_waterColor = m_file->ParseRgbaBytes();
            } else if (Matches(keyword, "Reflections")) {
                m_hasReflections = m_file->ParseInt() != 0;
            } else {
                Report(Rgba::ORANGE, "Error line %u: Unexpected token %s while parsing Placeables map file.",
                       static_cast<unsigned>(line), keyword.c_str());
                m_file->SkipPastBlock();
            }
        }
    } catch (QuilException& error) {
        // The token reader knows neither file nor line; the level's loader
        // refuses the level with this message. The placeables built before
        // the error go with the reading: no one takes them.
        DeletePlaceables();
        error.SetMessage("Error in placeables file '" + m_file->GetName() + "' on line " +
                         std::to_string(m_file->GetLineNumForReport()) + ": " + error.GetMessage());
        error.Show();
    } catch (...) {
        // Errors of other types pass on unchanged. The raw pointers are freed first because the
        // destructor would not do it.
        DeletePlaceables();
        throw;
    }
    // Also reached when a handled error returns from Show: the result tells whether the file could
    // be read, not whether its text was well formed. After such an error the placeable list is
    // empty, while spawn points and settings read earlier remain.
    return true;
}

// The name map points at the same objects without owning them, so it is emptied too and keeps no
// dangling parents.
void PlaceablesParser::DeletePlaceables()
{
    for (Placeable* placeable : m_placeables)
        delete placeable;
    m_placeables.clear();
    m_placeablesByName.clear();
}

// Each call copies the pointers and leaves the parser's own list as it is, so only one caller may
// take ownership of the result.
std::vector<GameObjectCollideable*> PlaceablesParser::GetPlaceables() const
{
    return std::vector<GameObjectCollideable*>(m_placeables.begin(), m_placeables.end());
}

// The first character of the next token decides between a name and a vector. An unknown name is
// logged and gives (0, 0), so reading goes on with a usable position.
Vector2 PlaceablesParser::ParsePosition()
{
    if (m_file->AdvanceToNextToken() != '"')
        return m_file->ParseVector2();
    const int line = m_file->GetLineNum();
    const std::string name = m_file->ParseQuotedString(false);
    const auto found = m_namedPoints.find(name);
    if (found != m_namedPoints.end())
        return found->second;
    Report(Rgba::RED, "Error line %u, could not find named point '%s'.", static_cast<unsigned>(line), name.c_str());
    return Vector2(0.0f, 0.0f);
}

void PlaceablesParser::ParseCanopicJarSpawnPoints()
{
    m_file->ParseExpectedToken('{');
    while (m_file->AdvanceToNextToken() != '}' && !m_file->IsAtEndOfFile()) {
        const int line = m_file->GetLineNum();
        const std::string key = m_file->ParseWord();
        if (Matches(key, "pos"))
            m_canopicJarSpawnPoints.push_back(ParsePosition());
        else
            Report(Rgba::ORANGE, "Error line %u, unexpected key %s found for parseable.", static_cast<unsigned>(line),
                   key.c_str());
    }
    // The loop also stops at the end of the file; a missing brace then raises its error here
    // instead of looping on.
    m_file->ParseExpectedToken('}');
}

void PlaceablesParser::ParsePlaceable(int line)
{
    // Checked before the block is read: with 16383 placeables stored one more is accepted, with
    // 16384 the next one raises the error, and Parse then drops them all.
    if (m_placeables.size() >= MOST_PLACEABLES)
        throw SyntaxErrorException("the map is too big for the game: it has more than the " +
                                   std::to_string(MOST_PLACEABLES) + " placeables a map may have.");
    PlaceableBlock block;
    m_file->ParseExpectedToken('{');
    block.firstLine = line;
    // Stands in until a trackSectionLink is read, so a mushroom without a link is reported at the
    // first line of its block.
    block.linkLine = block.firstLine;
    while (m_file->AdvanceToNextToken() != '}' && !m_file->IsAtEndOfFile()) {
        const int keyLine = m_file->GetLineNum();
        const std::string key = m_file->ParseWord();
        if (block.scripted) {
            Report(Rgba::RED,
                   "The Actions block must come last, move all key/values from %s down above the Actions block.",
                   key.c_str());
            m_file->SkipPastBlock();
        }
        ParsePlaceableKey(block, key, keyLine);
    }
    m_file->ParseExpectedToken('}');
    m_placeables.push_back(FinishPlaceable(block));
    // Done after the block is finished, so a parent must stand earlier in the file and no
    // placeable can name itself. emplace keeps an existing entry: of "Palm" and a later "palm",
    // the first stays the one that is found.
    m_placeablesByName.emplace(m_placeables.back()->GetData().m_name, m_placeables.back());
}

// A block has one animation, so a second one replaces the first with a warning and the old
// instance is destroyed. The warning must take the line, the new name and the placeable's name, in
// that order. A null instance is accepted and leaves the block without an animation.
void PlaceablesParser::SetAnim(PlaceableBlock& block, AnimInstance* instance, const char* warning,
                               const std::string& name, int line)
{
    Placeable::Data& data = block.data;
    if (data.m_animInstance) {
        Report(Rgba::RED, warning, static_cast<unsigned>(line), name.c_str(), data.m_name.c_str());
        theAnimSystem->DestroyInstance(data.m_animInstance);
    }
    data.m_animInstance = instance;
    // Sequences pile up even when their instance is replaced, so FinishPlaceable marks each one
    // that was named.
    if (const AnimSequence* sequence = instance ? instance->GetSequence() : nullptr)
        block.sequences.push_back(sequence);
}

// Stores one key's value in the block; a repeated key mostly overwrites the earlier value.
// Messages quote the name gathered so far, which is empty until "name" has been read.
void PlaceablesParser::ParsePlaceableKey(PlaceableBlock& block, const std::string& key, int line)
{
    Placeable::Data& data = block.data;
    const unsigned lineNumber = static_cast<unsigned>(line);
    if (Matches(key, "name")) {
        data.m_name = m_file->ParseWord();
        block.isMushroom = block.isMushroom || Matches(data.m_name, "mushroom");
        block.isPyramid = block.isPyramid || Matches(data.m_name, "pyramid_tip");
    } else if (Matches(key, "anim")) {
        const std::string name = m_file->ParseWord();
        SetAnim(block, theAnimSystem->Play(name, nullptr),
                "Warning line %u, anim '%s' specified when an anim was already defined for placeable '%s'.", name,
                line);
    } else if (Matches(key, "texture")) {
        const std::string name = m_file->ParseWord();
        const QuilPath path("GameDataPath", name);
        TextureConfiguration repeating;
        repeating.SetIsClamped(false);
        theTextureManager->GetTextureForName(path, &repeating, true);
        // Wraps the still image in a one-frame animation under its path, so textures and
        // animations share SetAnim. It must exist before Play below asks for it by that path.
        theAnimSystem->CreateSingleFrameAnim(path, AnimSystem::LOAD_WITH_REGISTRATION,
                                             theTextureManager->GetDefaultTextureConfiguration(), false);
        SetAnim(block, theAnimSystem->Play(path.GetStringVersion(), nullptr),
                "Warning line %u, texture '%s' specified when an anim was already defined for placeable '%s'.", name,
                line);
    } else if (Matches(key, "effect")) {
        block.effectName = m_file->ParseWord();
    } else if (Matches(key, "pos")) {
        data.m_position = ParsePosition();
    } else if (Matches(key, "offset")) {
        // Writes the same field as "pos", so the later of the two wins, but it takes only a vector
        // and no named point.
        data.m_position = m_file->ParseVector2();
    } else if (Matches(key, "rotationDegrees")) {
        data.m_rotationDegrees = m_file->ParseFloat();
    } else if (Matches(key, "scale")) {
        data.m_scale = m_file->ParseFloat();
    } else if (Matches(key, "originOffset")) {
        data.m_originOffset = m_file->ParseVector2();
    } else if (Matches(key, "size")) {
        data.m_size = m_file->ParseVector2();
    } else if (Matches(key, "tint")) {
        data.m_tint = m_file->ParseRgbaBytes();
    } else if (Matches(key, "blendMode")) {
        const std::string mode = m_file->ParseWord();
        if (IsBlendModeName(mode)) {
            PlatformRenderer::GetBlendFactorsByName(mode, data.m_sourceBlend, data.m_destinationBlend);
        } else {
            Report(Rgba::RED, "Error line %u, unknown blend mode '%s' for placeable '%s', using Normal.", lineNumber,
                   mode.c_str(), data.m_name.c_str());
            data.m_sourceBlend = BLEND_SRC_ALPHA;
            data.m_destinationBlend = BLEND_INV_SRC_ALPHA;
        }
    } else if (Matches(key, "depth")) {
        data.m_depth = m_file->ParseFloat();
    } else if (Matches(key, "drawLayer")) {
        const std::string layer = m_file->ParseWord();
        const int pass = GetRenderPassFromName(layer);
        // A negative pass means an unknown layer name; the layer set before stays.
        if (pass >= 0)
            data.m_drawLayer = pass;
        else
            Report(Rgba::RED, "Error line %u, invalid draw layer '%s' for placeable '%s'.", lineNumber, layer.c_str(),
                   data.m_name.c_str());
    } else if (Matches(key, "parent")) {
        const std::string mode = m_file->ParseWord();
        const std::string name = m_file->ParseWord();
        const auto found = m_placeablesByName.find(name);
        Placeable* parent = found == m_placeablesByName.end() ? nullptr : found->second;
        data.m_parent = parent;
        if (!parent)
            Report(Rgba::RED, "Error line %u, could not find parent '%s' for parseable '%s'.", lineNumber,
                   name.c_str(), data.m_name.c_str());
        else
            data.m_depth = parent->GetDrawDepth() + (Matches(mode, "inFront") ? -1.0f : 1.0f);
    } else if (Matches(key, "trackSectionLink")) {
        if (!data.m_trackSectionLink.empty())
            Report(Rgba::RED, "Error line %u, there are two trackSectionLinks for placeable '%s', overriding with new one.",
                   lineNumber, data.m_name.c_str());
        data.m_trackSectionLink = m_file->ParseWord();
        block.linkLine = line;
    } else if (Matches(key, "TextureParameters")) {
        // Starts from the defaults again, so a second block inherits nothing from the first.
        data.m_textureParameters = Placeable::TextureParameters();
        ParseTextureParameters(data.m_textureParameters);
    } else if (Matches(key, "MushroomData")) {
        // Not reset first: a second block adds to the first and replaces only the keys it repeats.
        ParseMushroomData(block.mushroomData);
        block.isMushroom = true;
    } else if (Matches(key, "Collision")) {
        block.discs = ParseCollisionBlock(*m_file);
    } else if (Matches(key, "HighDetailOnly")) {
        data.m_isHighDetailOnly = true;
    } else if (Matches(key, "Actions")) {
        block.scripted = std::make_unique<ScriptedPlaceable>(data, block.discs, block.effectName);
        // The placeable owns the animation from now on.
        data.m_animInstance = nullptr;
        PlaceableActionsParser(*m_file, m_track, m_namedPoints, *block.scripted);
    } else {
        Report(Rgba::RED, "Error line %u, unexpected key '%s' found for parseable.", lineNumber, key.c_str());
        // Drops the rest of the line, so the unknown key's values are not taken for keys. Other
        // keys on the same line are lost with it.
        m_file->ParseStringToEndOfLine();
    }
}

void PlaceablesParser::ParseTextureParameters(Placeable::TextureParameters& parameters)
{
    m_file->ParseExpectedToken('{');
    while (m_file->AdvanceToNextToken() != '}' && !m_file->IsAtEndOfFile()) {
        const int line = m_file->GetLineNum();
        const std::string key = m_file->ParseWord();
        if (Matches(key, "tile")) {
            // Only "off" turns tiling off, in any case; "tile 0" turns it on.
            parameters.m_tile = !Matches(m_file->ParseWord(), "off");
        } else if (Matches(key, "scrollVelocity")) {
            parameters.m_scrollVelocity = m_file->ParseVector2();
        } else if (Matches(key, "rotationDegrees")) {
            parameters.m_rotationDegrees = m_file->ParseFloat();
        } else if (Matches(key, "scale")) {
            parameters.m_scale = m_file->ParseFloat();
        } else {
            Report(Rgba::ORANGE, "Error line %u, unexpected key '%s' found in texture parameters block for parseable.",
                   static_cast<unsigned>(line), key.c_str());
            m_file->ParseStringToEndOfLine();
        }
    }
    m_file->ParseExpectedToken('}');
}

void PlaceablesParser::ParseMushroomData(Mushroom::MushroomData& mushroomData)
{
    m_file->ParseExpectedToken('{');
    while (m_file->AdvanceToNextToken() != '}' && !m_file->IsAtEndOfFile()) {
        const int line = m_file->GetLineNum();
        const std::string key = m_file->ParseWord();
        if (Matches(key, "fullMushroomTexture")) {
            mushroomData.m_fullMushroomTexture = m_file->ParseWord();
        } else if (Matches(key, "breakingAnimation")) {
            mushroomData.m_breakingAnimation = m_file->ParseWord();
        } else if (Matches(key, "brokenMushroomTexture")) {
            mushroomData.m_brokenMushroomTexture = m_file->ParseWord();
        } else if (Matches(key, "growingAnimation")) {
            mushroomData.m_growingAnimation = m_file->ParseWord();
        } else if (Matches(key, "row")) {
            mushroomData.m_row = m_file->ParseInt();
        } else {
            Report(Rgba::ORANGE, "Error line %u, unexpected key '%s' found in mushroom parameters block for parseable.",
                   static_cast<unsigned>(line), key.c_str());
            m_file->ParseStringToEndOfLine();
        }
    }
    m_file->ParseExpectedToken('}');
}

// Only logs; the mushroom is built whatever is found. The link must name a section that has a
// track switch and is one of its legs. An unknown section or one without a switch ends as a null
// switch and gives the same message.
void PlaceablesParser::CheckMushroom(const PlaceableBlock& block)
{
    const Placeable::Data& data = block.data;
    const TrackSection* section = m_track.GetTrackSectionByName(data.m_trackSectionLink);
    const TrackSwitch* trackSwitch = section ? section->GetTrackSwitch() : nullptr;
    if (!trackSwitch || trackSwitch->FindLegSectionIndex(section) < 0)
        Report(Rgba::RED,
               "Error line %u, mushroom '%s' is linked to '%s', which is no leg of a track switch; it will never block.",
               static_cast<unsigned>(block.linkLine), data.m_name.c_str(), data.m_trackSectionLink.c_str());
    for (const std::string& animation : {block.mushroomData.m_growingAnimation, block.mushroomData.m_breakingAnimation})
        if (!theAnimSystem->HasSequence(animation))
            Report(Rgba::RED, "Error line %u, mushroom '%s' names the animation '%s', which does not exist.",
                   static_cast<unsigned>(block.firstLine), data.m_name.c_str(), animation.c_str());
}

// Returns a new object that the caller must own. The name is settled before the class is chosen,
// because the constructors take it with the data.
Placeable* PlaceablesParser::FinishPlaceable(PlaceableBlock& block)
{
    for (const AnimSequence* sequence : block.sequences)
        sequence->MarkRegistered();
    Placeable::Data& data = block.data;
    if (data.m_name.empty()) {
        // The counter starts at 0 and counts only nameless blocks, giving Placeable0, Placeable1
        // and so on.
        data.m_name = "Placeable" + std::to_string(m_unnamedPlaceableCount++);
        Report(Rgba::RED, "No name specified for placeable, assigning name '%s'.", data.m_name.c_str());
        // It was built at the "Actions" key, when the name was still empty, so it has to be told.
        if (block.scripted)
            block.scripted->SetName(data.m_name);
    }
    if (block.scripted) {
        // An animation named after "Actions" reaches nothing.
        if (data.m_animInstance)
            theAnimSystem->DestroyInstance(data.m_animInstance);
        // Comes before the other classes, so a block named "mushroom" that has actions is scripted
        // and skips the mushroom checks. release keeps the block from deleting the object on its
        // way out.
        return block.scripted.release();
    }
    if (block.isMushroom) {
        CheckMushroom(block);
        return new Mushroom(data, block.mushroomData, block.discs, m_track, block.effectName);
    }
    if (block.isPyramid)
        return new Pyramid(data, block.discs, m_track, block.effectName);
    return new Placeable(data, block.discs, block.effectName);
}
