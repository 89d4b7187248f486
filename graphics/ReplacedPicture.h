#pragma once
// One of the game's pictures whose texture file a mod's file replaces (in
// the data folder, or from a pack over it), as the game's list of its files
// gives it. Drawn, a texture file keeps its bytes (its texture points into
// them) and its decoded texels: a replacement that keeps no more than the
// game's picture did takes its place, read and decoded as the game's own,
// for the game no longer keeps its own picture and what it kept for it is
// there. One that keeps more is a mod's like any other; where the mods'
// part refuses it, the game's own picture is drawn in its place if the data
// folder still holds it, else the stand-in, at the game's picture's size.
#include "files/DataSetManifest.h"
#include "files/QuilPath.h"

#include <cstdint>
#include <optional>

class ImageData;

class ReplacedPicture
{
public:
    // Nothing for a file the list gives no pixel size for: one that
    // replaces none of the game's texture files.
    static std::optional<ReplacedPicture> Find(const QuilPath& file);

    // Whether the file found at the path keeps no more drawn than the
    // game's picture did, give or take one part in 64: a file's end padded
    // (a modder's tool that adds a byte) takes the game's place, a picture
    // of more pixels or with levels the game's has not does not. The part
    // of the second region kept for the game leaves 4.7 MiB over all it
    // takes at its busiest (31.3 MiB, its pictures among it): a 64th of
    // that is under half a MiB.
    bool TakesGamesPlace() const;
    // Reads the game's own file where the data folder still holds it under
    // the mod's; false when it does not.
    bool ReadGamesOwn(ImageData& out) const;

    const QuilPath& GetFile() const { return m_file; }
    uint16_t GetWidth() const { return m_games.m_width; }
    uint16_t GetHeight() const { return m_games.m_height; }

private:
    ReplacedPicture(const QuilPath& file, const DataSetManifest::Picture& games) : m_file(file), m_games(games) {}

    static uint64_t GetDrawnBytes(uint64_t fileBytes, uint16_t width, uint16_t height);

    QuilPath m_file;
    DataSetManifest::Picture m_games;
};
