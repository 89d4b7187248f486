#pragma once
// Reads a map's "Placeables.txt": the map's scenery, the points where
// canopic jars may appear, the water colour and whether the map has
// reflections. The map makes one reader per load over the level's track and
// the track file's named points, parses the file and takes the results.
//
//     CanopicJarSpawnPoints { pos "JarLeft"  pos (320, 200) }
//     Placeable
//     {
//         name Palm
//         texture images/scenery/palm
//         pos "PalmSpot"
//         drawLayer BackgroundAboveBalls
//         parent inFront Dune          // one less than Dune's depth
//         Actions { Main { Wait time=2 } }   // always the last key
//     }
//     Water 20 60 90 255
//     Reflections 0
//
// A placeable becomes a scripted placeable when it has "Actions", else a
// mushroom when it carries mushroom data or is named "mushroom", else the
// pyramid when it is named "pyramid_tip", else a plain placeable. Keys and
// keywords are compared in any case; named points (a word in double quotes)
// with exact case.
//
// The reader is forgiving: each problem is logged with its line and file
// (red for an error, orange for a warning) and reading goes on. Malformed
// text (a missing brace, a number that is not one) raises
// SyntaxErrorException, which ends the reading.
#include "core/BasicCaseInsensitiveString.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/scenery/Mushroom.h"
#include "game/scenery/Placeable.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimSequence;
class GameObjectCollideable;
class ParseFile;
class QuilPath;
class Track;

class PlaceablesParser
{
public:
    // Every placeable is drawn in every frame from the first heap; past this
    // many the heap runs out in play.
    static constexpr std::size_t MOST_PLACEABLES = 16384;

    PlaceablesParser(Track& track, const std::map<std::string, Vector2>& namedPoints);
    ~PlaceablesParser();
    PlaceablesParser(const PlaceablesParser&) = delete;
    PlaceablesParser& operator=(const PlaceablesParser&) = delete;

    // False, reading nothing, when the file cannot be opened and read.
    bool Parse(const QuilPath& path);

    // In file order; the caller becomes their owner.
    std::vector<GameObjectCollideable*> GetPlaceables() const;
    const std::vector<Vector2>& GetCanopicJarSpawnPoints() const { return m_canopicJarSpawnPoints; }
    Rgba GetWaterColor() const { return m_waterColor; }
    bool GetHasReflections() const { return m_hasReflections; }

private:
    // What one "Placeable" block has gathered so far.
    struct PlaceableBlock;

    void ParseCanopicJarSpawnPoints();
    // The line of its keyword.
    void ParsePlaceable(int line);
    void ParsePlaceableKey(PlaceableBlock& block, const std::string& key, int line);
    void ParseTextureParameters(Placeable::TextureParameters& parameters);
    void ParseMushroomData(Mushroom::MushroomData& mushroomData);
    void SetAnim(PlaceableBlock& block, AnimInstance* instance, const char* warning, const std::string& name, int line);
    Placeable* FinishPlaceable(PlaceableBlock& block);
    // Those built so far, when the reading ends in an error.
    void DeletePlaceables();
    void CheckMushroom(const PlaceableBlock& block);
    // A named point in double quotes, or a vector.
    Vector2 ParsePosition();
    void Report(const Rgba& colour, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const std::map<std::string, Vector2>& m_namedPoints;
    Track& m_track;
    std::unique_ptr<ParseFile> m_file;
    std::vector<Vector2> m_canopicJarSpawnPoints;
    std::vector<Placeable*> m_placeables;
    // The first placeable of each name, for the parents later ones name.
    std::map<BasicCaseInsensitiveString<>, Placeable*, CaseInsensitiveLess> m_placeablesByName;
    Rgba m_waterColor = Rgba(0, 0, 0, 0);
    bool m_hasReflections = true;
    int m_unnamedPlaceableCount = 0;
};
