#pragma once
// Reads a map's info file, a flat list of keys and values beside the map
// folder: "MapName" gives the map's display name. Keys compare without
// regard to case; an unknown key is logged and its value is read as the
// next key. A syntax error (a line end inside quotes) is logged with file
// and line and ends the reading; the map then keeps its folder's name.
#include <memory>
#include <string>

class Map;
class ParseFile;
class QuilPath;

class MapInfoParser
{
public:
    explicit MapInfoParser(Map& map);
    ~MapInfoParser();
    MapInfoParser(const MapInfoParser&) = delete;
    MapInfoParser& operator=(const MapInfoParser&) = delete;

    // False when no file exists at the path, or it could not be read: the
    // map is then not changed.
    bool Parse(const QuilPath& path);

private:
    void ParseKey(std::string key);

    Map& m_map;
    std::unique_ptr<ParseFile> m_file;
};
