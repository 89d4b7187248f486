#include "game/scenes/Map.h"

#include "core/AssertionFailure.h"
#include "core/IntVector2.h"
#include "core/QuilException.h"
#include "files/FileSystem.h"
#include "game/scenery/PlaceablesParser.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/MapInfoParser.h"
#include "game/tracks/MaskCover.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"

#include <limits>
#include <new>

namespace
{
constexpr const char* MAP_SOURCE = "Map";

class SceneBkgRenderCommand : public RenderQueue::RenderCommand
{
public:
    // underMask: the cover of the passes under the picture through the
    // background mask, begun by the back picture and ended before that
    // picture; null when it is not drawn.
    SceneBkgRenderCommand(const Texture& texture, SceneRenderPass pass, Rgba waterColor, MaskCover* underMask)
        : m_texture(texture), m_pass(pass), m_waterColor(waterColor), m_underMask(underMask)
    {
    }

    void Draw() const override
    {
        const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
        if (m_underMask && m_pass == RENDER_PASS_BACKGROUND_BALLS)
            m_underMask->Begin(region);
        if (m_pass == RENDER_PASS_MIDGROUND_BALLS && m_waterColor.a != 0) {
            // The water's colour only shows where the mask lets it.
            AABB2 water = region;
            const bool covered = m_underMask && MaskCover::GetActive() == m_underMask &&
                                 !m_underMask->FindSeeThrough(water);
            if (!covered)
                theRenderer->DrawAABB2d(water.mins, water.maxs, m_waterColor, true);
        }
        if (m_underMask && m_pass == RENDER_PASS_MIDGROUND_BALLS)
            m_underMask->End();
        if (m_pass == RENDER_PASS_BACKGROUND_BALLS) {
            DrawUnderMask(region);
            return;
        }
        DrawPicture(region);
    }
    SceneRenderPass GetPass() const override { return m_pass; }
    // The background is the first command of its pass.
    float GetDepth() const override { return std::numeric_limits<float>::lowest(); }
    const Texture* GetTexture() const override { return &m_texture; }

private:
    void DrawPicture(const AABB2& region) const
    {
        theRenderer->DrawTexturedRect2d(m_texture, region.mins, region.maxs, Vector2(0.0f, 0.0f),
                                        Vector2(1.0f, 1.0f), 0.0f, Vector2(1.0f, 1.0f), Rgba::WHITE);
    }

    // Stored, not blended. Where the picture through the background mask
    // is opaque it overwrites this one, so with the cover active only the
    // rows that show through are drawn, and those only as far right as they
    // do: a scissor cuts them. The rows keep their left ends, where their
    // texture coordinates start and are stepped from, so each pixel drawn
    // samples the picture exactly as the whole rectangle would.
    void DrawUnderMask(const AABB2& region) const
    {
        const bool covered = m_underMask && MaskCover::GetActive() == m_underMask;
        AABB2 part;
        if (covered && !m_underMask->FindSeeThrough(part))
            return;
        theRenderer->SetBlendMode(BLEND_ONE, BLEND_ZERO);
        IntVector2 viewportTopLeft, viewportSize;
        if (covered) {
            theGameRenderWindow->GetViewportScreenXYAndSize(viewportTopLeft, viewportSize);
            // Whole pixels around the part, a pixel wider for rounding, from
            // left of the picture's left edge.
            const IntVector2 topLeft(
                theGameRenderWindow->ConvertVirtualCoordsToClientCoords(region.mins).x - 1,
                theGameRenderWindow->ConvertVirtualCoordsToClientCoords(part.mins).y - 1);
            const IntVector2 bottomRight =
                theGameRenderWindow->ConvertVirtualCoordsToClientCoords(part.maxs) + IntVector2(2, 2);
            theRenderer->SetScissor(topLeft, bottomRight - topLeft);
        }
        DrawPicture(region);
        if (covered)
            theRenderer->SetScissor(viewportTopLeft, viewportSize);
        theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    }

    const Texture& m_texture;
    SceneRenderPass m_pass;
    Rgba m_waterColor;
    MaskCover* m_underMask;
};

// Memory running out while one of the map's files is read refuses the level
// naming that file, where the allocator's exception would name nothing.
template <class Read>
auto ReadMapFile(const QuilPath& file, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw QuilException("The map file '" + file.GetStringVersion() +
                                "' is too big for the game: there is not enough memory to read it.",
                            "Map");
    }
}

const Texture* GetBackgroundTexture(const QuilPath& folder, const char* mask)
{
    return theTextureManager->GetTextureForName(folder / BasicPath<>("BACK_01"), folder / BasicPath<>(mask), nullptr,
                                                true);
}
} // namespace

Map::Map(const LevelData& levelData, std::vector<GameObjectCollideable*>& collideables)
    : m_id(levelData.GetPathToMapFolder().GetStringVersion())
{
    const QuilPath& folder = levelData.GetPathToMapFolder();
    if (folder.IsEmpty())
        throw QuilException("Level '" + levelData.GetLevelFile().GetTextForm() + "' names no map folder.",
                            "Map");
    const QuilPath trackFile = folder / BasicPath<>(levelData.GetTrackFileName());
    if (!theFileSystem->DoesFileExist(trackFile))
        throw QuilException("Track file '" + trackFile.GetTextForm() + "' of map '" + folder.GetTextForm() +
                                "' does not exist.",
                            "Map");

    m_foregroundTexture = GetBackgroundTexture(folder, "BACK_01_fgmask");
    m_backgroundTexture = GetBackgroundTexture(folder, "BACK_01_bgmask");
    if (m_backgroundTexture)
        m_underMask = std::make_unique<MaskCover>(*m_backgroundTexture);
    if (!m_foregroundTexture)
        throw QuilException("Could not find background image for map '" + folder.GetTextForm() + "'.", "Map");

    const QuilPath mapInfoFile = folder + "MapInfo.txt";
    MapInfoParser mapInfo(*this);
    if (!ReadMapFile(mapInfoFile, [&] { return mapInfo.Parse(mapInfoFile); }))
        m_name = folder.GetStringVersion();

    const TrackParser trackParser(trackFile);
    // Without its sections the track would be refused for what the gameplay
    // data beside it then names: the file at fault is this one.
    if (!trackParser.IsRead()) {
        const std::string& why = trackParser.GetReadFailure();
        throw QuilException("Track file '" + trackFile.GetStringVersion() + "' of map '" + folder.GetStringVersion() +
                                "' could not be read: " + (why.empty() ? std::string("it could not be read") : why) +
                                ".",
                            "Map");
    }
    m_track = ReadMapFile(trackFile, [&] { return std::make_unique<Track>(trackParser, Track::CREATION_MODE_NORMAL); });

    const QuilPath placeablesFile = folder / BasicPath<>("Placeables.txt");
    PlaceablesParser placeables(*m_track, trackParser.GetNamedPoints());
    ReadMapFile(placeablesFile, [&] { return placeables.Parse(placeablesFile); });
    for (GameObjectCollideable* placeable : placeables.GetPlaceables())
        collideables.push_back(placeable);
    m_canopicJarSpawnPoints = placeables.GetCanopicJarSpawnPoints();
    m_waterColor = placeables.GetWaterColor();
    m_hasReflections = placeables.GetHasReflections();
}

Map::~Map() = default;

void Map::Draw(RenderQueue& queue) const
{
    // With the mask's pass switched off, nothing covers the passes below.
    MaskCover* underMask = IsRenderPassEnabled(RENDER_PASS_MIDGROUND_BALLS) ? m_underMask.get() : nullptr;
    DrawBackground(queue, RENDER_PASS_BACKGROUND_BALLS, underMask);
    if (m_backgroundTexture)
        DrawBackground(queue, RENDER_PASS_MIDGROUND_BALLS, underMask);
    DrawBackground(queue, RENDER_PASS_FOREGROUND_BALLS);
    m_track->Draw(queue);
}

void Map::DrawBackground(RenderQueue& queue, SceneRenderPass pass, MaskCover* underMask) const
{
    QUIL_ASSERT(pass != RENDER_PASS_REFLECTIONS, MAP_SOURCE, "Shouldn't DrawBackground() in reflection pass!");
    const Texture* texture = nullptr;
    if (pass == RENDER_PASS_BACKGROUND_BALLS || pass == RENDER_PASS_FOREGROUND_BALLS)
        texture = m_foregroundTexture;
    else if (pass == RENDER_PASS_MIDGROUND_BALLS)
        texture = m_backgroundTexture;
    else
        QUIL_FAIL(MAP_SOURCE, "Map::DrawBackground : Couldn't determine which background to draw");
    queue.Enqueue<SceneBkgRenderCommand>(*texture, pass, m_waterColor, underMask);
}

void Map::DebugDraw() const
{
    if (m_canopicJarSpawnPoints.empty())
        return;
    theRenderer->DrawPoints(m_canopicJarSpawnPoints.data(), static_cast<int>(m_canopicJarSpawnPoints.size()), 10.0f,
                            Rgba::YELLOW);
}
