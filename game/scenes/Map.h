#pragma once
// The ground of a level: the background picture "BACK_01" drawn three times
// through its masks, the track the trains run on, and the placed scenery,
// read from the map folder the level data names. The scene makes the map
// in its Load (on the loading thread) and owns it for the level.
//
// The picture enters the frame opaque at the back ("BackgroundBalls"),
// through "BACK_01_bgmask" over the water ("MidgroundBalls") and through
// "BACK_01_fgmask" ("ForegroundBalls"): whatever the passes between draw is
// covered where the mask above it is opaque.
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/tracks/SceneRenderPass.h"

#include <memory>
#include <string>
#include <vector>

class GameObjectCollideable;
class LevelData;
class MaskCover;
class RenderQueue;
class Texture;
class Track;

class Map
{
public:
    // The placeables are appended to the given collideables, which the
    // scene owns. A level without a map folder, or whose track file does
    // not exist, raises a QuilException naming the path.
    Map(const LevelData& levelData, std::vector<GameObjectCollideable*>& collideables);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void Draw(RenderQueue& queue) const;
    void DrawBackground(RenderQueue& queue, SceneRenderPass pass, MaskCover* underMask = nullptr) const;
    void DebugDraw() const;

    Track& GetTrack() const { return *m_track; }
    bool HasReflections() const { return m_hasReflections; }
    const std::vector<Vector2>& GetCanopicJarSpawnPoints() const { return m_canopicJarSpawnPoints; }
    Rgba GetWaterColor() const { return m_waterColor; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetId() const { return m_id; }

    // The map info file's reader fills it.
    void SetName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
    std::string m_id;
    const Texture* m_foregroundTexture = nullptr;
    const Texture* m_backgroundTexture = nullptr;
    Rgba m_waterColor = Rgba(0, 0, 0, 0);
    bool m_hasReflections = true;
    std::vector<Vector2> m_canopicJarSpawnPoints;
    std::unique_ptr<Track> m_track;
    std::unique_ptr<MaskCover> m_underMask;
};
