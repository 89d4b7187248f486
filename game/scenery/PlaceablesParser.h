#pragma once
// Reads a map's "Placeables.txt": the map's scenery, the points where
// canopic jars may appear, the water colour and whether the map shows
// reflections. The map makes one over its track and the track file's named
// points, parses the file and takes the results. So far the scenery itself
// is not built: "Placeable" blocks are skipped.
#include "core/Rgba.h"
#include "core/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObjectCollideable;
class ParseBuffer;
class ParseFile;
class QuilPath;
class Track;

class PlaceablesParser
{
public:
    PlaceablesParser(Track& track, const std::map<std::string, Vector2>& namedPoints);
    ~PlaceablesParser();
    PlaceablesParser(const PlaceablesParser&) = delete;
    PlaceablesParser& operator=(const PlaceablesParser&) = delete;

    // False when the file cannot be opened and read. A syntax error raises
    // SyntaxErrorException.
    bool Parse(const QuilPath& path);

    // The caller owns the placeables.
    std::vector<GameObjectCollideable*> GetPlaceables() const { return m_placeables; }
    const std::vector<Vector2>& GetCanopicJarSpawnPoints() const { return m_canopicJarSpawnPoints; }
    Rgba GetWaterColor() const { return m_waterColor; }
    bool GetHasReflections() const { return m_hasReflections; }

private:
    void ParseCanopicJarSpawnPoints();
    Vector2 ParsePosition();

    const std::map<std::string, Vector2>& m_namedPoints;
    [[maybe_unused]] Track& m_track;
    std::unique_ptr<ParseFile> m_file;
    std::vector<Vector2> m_canopicJarSpawnPoints;
    std::vector<GameObjectCollideable*> m_placeables;
    Rgba m_waterColor = Rgba(0, 0, 0, 0);
    bool m_hasReflections = true;
};
