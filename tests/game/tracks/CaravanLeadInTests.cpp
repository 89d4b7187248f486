#include "files/FileSystem.h"
#include "game/flow/GameDifficulty.h"
#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackVert.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/RororuruVezuzuTrainBuildingStrategy.h"
#include "game/trains/SpecificTrainBuildingStrategy.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSave.h"
#include "graphics/TextureManager.h"
#include "platform/host/TPLFile.h"
#include "tests/game/scenes/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The gameplay region the map's picture fills.
constexpr float FIELD_WIDTH = 800.0f;
constexpr float FIELD_HEIGHT = 600.0f;
// A mask texel at least this opaque hides what lies under it.
constexpr uint8_t OPAQUE_MASK = 250;
// A mask texel at most this opaque lets what lies under it show as drawn.
constexpr uint8_t CLEAR_MASK = 8;
// The texels along the mask's edges that fade out.
constexpr int RIM_TEXELS = 3;
// A ball's shadow on the ground: its picture mirrored, as large as the ball,
// this many diameters below it ("BallReflectionOffset").
constexpr float SHADOW_OFFSET_DIAMETERS = 0.333f;

// The two masks through which the map's picture is drawn over the balls:
// the background mask over those under water, the foreground mask over
// those under water or shadowed.
constexpr const char* BACKGROUND_MASK = "BACK_01_bgmask";
constexpr const char* FOREGROUND_MASK = "BACK_01_fgmask";

// Where the map's picture stands over the balls, from one of its masks; a
// map without that mask has the picture over no ball.
class MapMask
{
public:
    MapMask(const QuilPath& mapFolder, const char* name)
    {
        ImageData file;
        TPLFile tpl;
        std::vector<uint8_t> rgba;
        if (!LoadImageData(file, mapFolder / BasicPath<>(name), "tpl") ||
            !tpl.Bind(file.GetPixels(), file.GetByteCount()) || !tpl.DecodeLevel(0, 0, rgba, m_width, m_height))
            return;
        // The mask is grey: one channel is all of it.
        m_opacity.reserve(rgba.size() / 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            m_opacity.push_back(rgba[i]);
    }

    // Every texel inside the disc is opaque, but for the picture's outer
    // rim, where the mask fades out over its last texels: a ball under it
    // shows as no more than a faint line along the screen's edge.
    bool Covers(Vector2 centre, float radius, int rim = RIM_TEXELS) const
    {
        if (m_width == 0)
            return false;
        const float texelsPerUnit = static_cast<float>(m_width) / FIELD_WIDTH;
        const Vector2 c = centre * texelsPerUnit;
        const float r = radius * texelsPerUnit;
        const int x0 = std::max(rim, static_cast<int>(std::floor(c.x - r)));
        const int x1 = std::min(static_cast<int>(m_width) - 1 - rim, static_cast<int>(std::ceil(c.x + r)));
        const int y0 = std::max(rim, static_cast<int>(std::floor(c.y - r)));
        const int y1 = std::min(static_cast<int>(m_height) - 1 - rim, static_cast<int>(std::ceil(c.y + r)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - c.x;
                const float dy = static_cast<float>(y) + 0.5f - c.y;
                if (dx * dx + dy * dy <= r * r && m_opacity[static_cast<size_t>(y) * m_width + x] < OPAQUE_MASK)
                    return false;
            }
        return true;
    }

    // No texel of the picture inside the disc hides anything: a ball there
    // looks the same drawn under the picture or over it.
    bool IsClearUnder(Vector2 centre, float radius) const
    {
        if (m_width == 0)
            return true;
        const float texelsPerUnit = static_cast<float>(m_width) / FIELD_WIDTH;
        const Vector2 c = centre * texelsPerUnit;
        const float r = radius * texelsPerUnit;
        const int x0 = std::max(0, static_cast<int>(std::floor(c.x - r)));
        const int x1 = std::min(static_cast<int>(m_width) - 1, static_cast<int>(std::ceil(c.x + r)));
        const int y0 = std::max(0, static_cast<int>(std::floor(c.y - r)));
        const int y1 = std::min(static_cast<int>(m_height) - 1, static_cast<int>(std::ceil(c.y + r)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // A texel the disc touches at all counts.
                const float dx = std::max(std::fabs(static_cast<float>(x) + 0.5f - c.x) - 0.5f, 0.0f);
                const float dy = std::max(std::fabs(static_cast<float>(y) + 0.5f - c.y) - 0.5f, 0.0f);
                if (dx * dx + dy * dy < r * r && m_opacity[static_cast<size_t>(y) * m_width + x] > CLEAR_MASK)
                    return false;
            }
        return true;
    }

    // How much of a ball drawn under the picture there shows: the share of
    // its disc's texels the mask lets through, those beyond the picture
    // counting as hidden.
    float ShownShare(Vector2 centre, float radius) const
    {
        const float texelsPerUnit = static_cast<float>(m_width) / FIELD_WIDTH;
        const Vector2 c = centre * texelsPerUnit;
        const float r = radius * texelsPerUnit;
        float shown = 0.0f;
        int texels = 0;
        for (int y = static_cast<int>(std::floor(c.y - r)); y <= static_cast<int>(std::ceil(c.y + r)); ++y)
            for (int x = static_cast<int>(std::floor(c.x - r)); x <= static_cast<int>(std::ceil(c.x + r)); ++x) {
                const float dx = static_cast<float>(x) + 0.5f - c.x;
                const float dy = static_cast<float>(y) + 0.5f - c.y;
                if (dx * dx + dy * dy > r * r)
                    continue;
                ++texels;
                if (x >= 0 && y >= 0 && x < static_cast<int>(m_width) && y < static_cast<int>(m_height))
                    shown += 1.0f - static_cast<float>(m_opacity[static_cast<size_t>(y) * m_width + x]) / 255.0f;
            }
        return texels == 0 ? 0.0f : shown / static_cast<float>(texels);
    }

private:
    std::vector<uint8_t> m_opacity;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

// A thing of that radius there cannot be seen: it lies wholly beyond the
// picture's edge, or on a shadowed section where the picture stands over it.
bool IsOutOfSight(const MapMask& mask, const TrackPos& pos, float radius)
{
    const Vector2 centre = pos.GetPosition();
    if (centre.x + radius <= 0.0f || centre.x - radius >= FIELD_WIDTH || centre.y + radius <= 0.0f ||
        centre.y - radius >= FIELD_HEIGHT)
        return true;
    return pos.GetTrackSection()->IsOccluded() && mask.Covers(centre, radius);
}

// A disc of that radius there touches no pixel of the picture.
bool IsBeyondPicture(Vector2 centre, float radius)
{
    const float dx = std::max({0.0f - centre.x, centre.x - FIELD_WIDTH, 0.0f});
    const float dy = std::max({0.0f - centre.y, centre.y - FIELD_HEIGHT, 0.0f});
    return dx * dx + dy * dy >= radius * radius;
}

// One caravan a level may lay during play: how many balls on which start.
struct Caravan
{
    std::string section;
    int balls;
    bool hovers;  // Rororuru Vezuzu's pusher
};

std::vector<std::string> StartNames(Track& track, const std::vector<std::string>& order)
{
    track.SetTrackSectionStartingOrder(order);
    std::vector<std::string> names;
    for (const TrackSection* section : track.GetStartingTrackSectionList())
        names.push_back(section->GetName());
    return names;
}

// The caravans each mode lays from a starting section once play is under
// way; puzzle trains and the Radiraze ror Idur treasure caravan stand in
// sight from the start and are not among them.
std::vector<Caravan> CaravansOf(const LevelData& level, const GameDifficulty& difficulty, Track& track)
{
    std::vector<Caravan> caravans;
    if (const auto* classic = dynamic_cast<const ClassicLevelData*>(&level)) {
        const int balls = classic->GetTrainConstructionData(difficulty).m_numSpheresToSpawnWith;
        for (const std::string& name : StartNames(track, classic->GetStartingTrackSectionSpawnOrder()))
            caravans.push_back({name, balls, false});
    } else if (const auto* survival = dynamic_cast<const SurvivalLevelData*>(&level)) {
        const int balls = survival->GetTrainConstructionData(difficulty).m_numSpheresToSpawnWith;
        for (const std::string& name : StartNames(track, {}))
            caravans.push_back({name, balls, false});
    } else if (const auto* razi = dynamic_cast<const RadirazeRorIdurLevelData*>(&level)) {
        for (const RadirazeRorIdurLevelData::TrainTravelTrack& road : razi->GetTrainTracks())
            caravans.push_back({road.m_trackSection, road.m_numSpheresToSpawnWith, false});
    } else if (dynamic_cast<const RororuruVezuzuLevelData*>(&level)) {
        for (const std::string& name : StartNames(track, {}))
            caravans.push_back({name, 2, true});
    }
    return caravans;
}

class CaravanLeadInTest : public SceneTestSupport::GameDataTest
{
protected:
    // Every level of every stage file, each once.
    static std::vector<std::unique_ptr<StageData>> Stages()
    {
        std::vector<std::unique_ptr<StageData>> stages;
        for (const std::string& file : StageFiles())
            StagesParser(stages).Parse(file);
        return stages;
    }

    const MapMask& MaskOf(const QuilPath& mapFolder, const char* name = FOREGROUND_MASK)
    {
        const std::string key = (mapFolder / BasicPath<>(name)).GetStringVersion();
        auto found = m_masks.find(key);
        if (found == m_masks.end())
            found = m_masks.emplace(key, std::make_unique<MapMask>(mapFolder, name)).first;
        return *found->second;
    }

    // Every track file of every map with a picture, the bonus tracks among
    // them, as "map/file.zr3trk".
    static std::vector<std::string> TrackFiles()
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIL_SOURCE_DIR "/data/maps")) {
            const std::filesystem::path& path = entry.path();
            if (path.extension() == ".zr3trk" &&
                std::filesystem::exists(path.parent_path() / "BACK_01_fgmask.tpl"))
                files.push_back(path.parent_path().filename().string() + "/" + path.filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Each track of TrackFiles() loaded, with its map's mask and the radius
    // of a ball drawn at the largest scale the track's heights give.
    template <typename Check>
    void ForEachTrack(const Check& check)
    {
        for (const std::string& file : TrackFiles()) {
            const std::string map = file.substr(0, file.find('/'));
            const QuilPath folder("GameDataPath", BasicPath<>("maps/" + map));
            const MapMask& mask = MaskOf(folder);
            theTextureManager->BeginRegistration(1);
            const TrackParser parser(folder / BasicPath<>(file.substr(file.find('/') + 1)));
            Track track(parser, Track::CREATION_MODE_NORMAL);
            ASSERT_FALSE(track.GetStartingTrackSections().empty()) << file;
            const SpecificTrainBuildingStrategy strategy({"red"}, track.GetStartingTrackSections().front()->GetName());
            const Train train(track, strategy);
            // The pusher comes first; the ball leads.
            const TrainPiece& ball = *train.GetPieces().back();
            float largest = 0.0f;
            for (const TrackSection* section : track.GetTrackSections())
                for (const TrackVert* vert : section->GetTrackVerts())
                    largest = std::max(largest, track.ConvertVertZIntoScale(vert->GetPosition().z));
            check(file, track, mask, ball.GetRadius() / ball.GetScale() * largest);
            theTextureManager->EndRegistration();
        }
    }

    std::map<std::string, std::unique_ptr<MapMask>> m_masks;
};

std::string Where(const std::string& file, Vector2 at)
{
    std::ostringstream where;
    where << file << " at (" << std::lround(at.x) << ", " << std::lround(at.y) << ")";
    return where.str();
}

// The pass a ball there is drawn in, as a track mover chooses it: under the
// water when its centre's section is, shadowed when its centre or the point
// a radius behind or ahead of it is, else over everything. The radius is
// the largest a ball has on the track: a smaller ball changes over nearer
// the stretch's end, inside the disc checked here.
SceneRenderPass PassAt(const TrackPos& pos, float radius)
{
    if (pos.GetTrackSection()->IsUnderwater())
        return RENDER_PASS_BACKGROUND_BALLS;
    for (const TrackSection* sample :
         {pos.GetTrackSectionAfterMove(-radius), pos.GetTrackSection(), pos.GetTrackSectionAfterMove(radius)})
        if (sample && sample->IsOccluded())
            return RENDER_PASS_MIDGROUND_BALLS;
    return RENDER_PASS_FOREGROUND_BALLS;
}

// The map's picture is drawn through the background mask before the shadowed
// balls and through the foreground mask before the balls over everything:
// a ball changing passes changes which of the two stand over it. Where it
// changes, if either stood over any of it, that much of the ball would show
// (or vanish) at once: wherever a ball's pass changes along a track (into or
// out of the water, a shadowed stretch, or both), its whole disc lies where
// every mask drawn between the two passes is clear, or beyond the picture.
TEST_F(CaravanLeadInTest, EveryBallChangesLayersWhereNoArtCoversIt)
{
    int changes = 0;
    std::set<SceneRenderPass> passesMet;
    std::string report;
    ForEachTrack([&](const std::string& file, const Track& track, const MapMask& foreground, float radius) {
        const QuilPath folder("GameDataPath", BasicPath<>("maps/" + file.substr(0, file.find('/'))));
        const MapMask& background = MaskOf(folder, BACKGROUND_MASK);
        auto change = [&](const TrackPos& from, const TrackPos& to) {
            const SceneRenderPass a = PassAt(from, radius);
            const SceneRenderPass b = PassAt(to, radius);
            passesMet.insert(a);
            if (a == b)
                return;
            ++changes;
            const SceneRenderPass low = std::min(a, b);
            const SceneRenderPass high = std::max(a, b);
            std::string covers;
            for (const TrackPos* pos : {&from, &to}) {
                const Vector2 at = pos->GetPosition();
                if (IsBeyondPicture(at, radius))
                    continue;
                if (low < RENDER_PASS_MIDGROUND_BALLS && high >= RENDER_PASS_MIDGROUND_BALLS &&
                    !background.IsClearUnder(at, radius))
                    covers = "the background mask";
                if (low < RENDER_PASS_FOREGROUND_BALLS && high >= RENDER_PASS_FOREGROUND_BALLS &&
                    !foreground.IsClearUnder(at, radius))
                    covers = covers.empty() ? "the foreground mask" : covers + " and the foreground mask";
            }
            if (!covers.empty())
                report += "\n  " + Where(file, to.GetPosition()) + ": a ball going from " +
                          from.GetTrackSection()->GetName() + " (pass " + std::to_string(a) + ") to " +
                          to.GetTrackSection()->GetName() + " (pass " + std::to_string(b) + ") is partly under " +
                          covers;
        };
        for (const TrackSection* section : track.GetTrackSections()) {
            // Along the section, a unit at a time.
            TrackPos pos(section);
            for (float along = 1.0f; along < section->GetLength() + 1.0f; along += 1.0f) {
                TrackPos next(section);
                next.MoveAlongSection(std::min(along, section->GetLength()));
                change(pos, next);
                pos = next;
            }
            // Across its end onto each section that goes on from there.
            for (const TrackSection* other : track.GetTrackSections())
                if (other->GetStartTrackVert() == section->GetEndTrackVert())
                    change(pos, TrackPos(other));
        }
    });
    EXPECT_GT(changes, 30);
    // Under water, shadowed and over everything all occur.
    EXPECT_EQ(passesMet.size(), 3u);
    if (!report.empty())
        ADD_FAILURE() << "balls change layers under the picture:" << report;
}

// A switch (a merge's gate, an exit's blocker) holds a caravan with its
// first ball's centre at the end of the section before the switch's own,
// and the balls behind it touching. Held there, each of its balls is hidden
// or in sight, never half out of a door: at a door the first ball stands
// just outside it and the next just inside.
TEST_F(CaravanLeadInTest, NoCaravanIsHeldHalfUnderThePicture)
{
    // The share of a ball that may show of one hidden, or be hidden of one
    // in sight: what the mask's soft edge leaves of a ball touching it.
    constexpr float SLIVER = 0.05f;
    constexpr int BALLS_NEAR_THE_DOOR = 4;
    int holds = 0;
    std::string report;
    ForEachTrack([&](const std::string& file, const Track& track, const MapMask& mask, float radius) {
        for (const TrackSection* before : track.GetTrackSections())
            for (const TrackSection* gated : track.GetTrackSections()) {
                if (gated->GetStartTrackVert() != before->GetEndTrackVert() || gated->GetTrackSwitch() == nullptr ||
                    gated->GetTrackSwitch() == before->GetTrackSwitch())
                    continue;
                ++holds;
                TrackPos ball(before);
                ball.MoveAlongSection(before->GetLength());
                for (int index = 0; index < BALLS_NEAR_THE_DOOR; ++index, ball.Move(-2.0f * radius)) {
                    const Vector2 at = ball.GetPosition();
                    // Drawn under the picture when any of its samples is shadowed.
                    const bool under = ball.GetTrackSection()->IsOccluded() ||
                                       ball.GetTrackSectionAfterMove(-radius)->IsOccluded() ||
                                       (index == 0 ? gated : ball.GetTrackSectionAfterMove(radius))->IsOccluded();
                    if (!under)
                        continue;
                    const float shown = mask.ShownShare(at, radius);
                    if (shown <= SLIVER || shown >= 1.0f - SLIVER)
                        continue;
                    report += "\n  " + Where(file, at) + ": ball " + std::to_string(index + 1) +
                              " of a caravan held at the end of " + before->GetName() + " before " +
                              gated->GetName() + "'s switch stands " + std::to_string(std::lround(100.0f * shown)) +
                              "% in sight";
                }
            }
    });
    EXPECT_GT(holds, 10);
    if (!report.empty())
        ADD_FAILURE() << "caravans held half in sight:" << report;
}

// A ball on its way in, beyond the picture's edge, shows in the picture's
// outer columns or rows once it or its shadow reaches them; unless it is
// then coming straight in, it shows there as a strip before it comes into
// sight. Every way in runs far enough out that a ball at the largest scale
// and its shadow touch the picture only where the track heads into it; and
// one that goes in under the picture goes in where the mask is opaque to the
// picture's last texel, so that it does not show through a faded rim.
TEST_F(CaravanLeadInTest, EveryWayInKeepsItsBallsOffThePictureUntilTheyComeIn)
{
    int ways = 0;
    std::string report;
    ForEachTrack([&](const std::string& file, const Track& track, const MapMask& mask, float radius) {
        const Vector2 shadow(0.0f, SHADOW_OFFSET_DIAMETERS * 2.0f * radius);
        for (const TrackSection* start : track.GetStartingTrackSections()) {
            ++ways;
            TrackPos pos(start);
            float travelled = 0.0f;
            for (; travelled < 4000.0f; pos.Move(1.0f), travelled += 1.0f) {
                const Vector2 at = pos.GetPosition();
                if (at.x >= 0.0f && at.x <= FIELD_WIDTH && at.y >= 0.0f && at.y <= FIELD_HEIGHT)
                    break;
                if (!IsBeyondPicture(at, radius) || !IsBeyondPicture(at + shadow, radius)) {
                    // Heading into the picture across the edge it lies beyond,
                    // at 45 degrees or steeper.
                    const Vector2 heading = pos.GetOrientationDirection();
                    float inward = 0.0f;
                    if (at.x < 0.0f)
                        inward = std::max(inward, heading.x);
                    if (at.x > FIELD_WIDTH)
                        inward = std::max(inward, -heading.x);
                    if (at.y < 0.0f)
                        inward = std::max(inward, heading.y);
                    if (at.y > FIELD_HEIGHT)
                        inward = std::max(inward, -heading.y);
                    const bool under = pos.GetTrackSection()->IsOccluded() ||
                                       pos.GetTrackSectionAfterMove(radius)->IsOccluded();
                    if (under && !mask.Covers(at, radius, 0)) {
                        report += "\n  " + Where(file, at) + ": a ball on " + pos.GetTrackSection()->GetName() +
                                  ", the way in from " + start->GetName() +
                                  ", shows through the picture's rim as it goes in under it";
                        break;
                    }
                    if (inward < 0.7f) {
                        report += "\n  " + Where(file, at) + ": a ball on " + pos.GetTrackSection()->GetName() +
                                  ", the way in from " + start->GetName() +
                                  ", touches the picture while it runs along its edge";
                        break;
                    }
                }
            }
        }
    });
    EXPECT_GT(ways, 20);
    if (!report.empty())
        ADD_FAILURE() << "ways in that show their balls early:" << report;
}
// A caravan is laid whole at once from the start of its section forward;
// for it to roll into sight rather than appear, each of its pieces must be
// out of sight when it is made.
TEST_F(CaravanLeadInTest, EveryCaravanIsLaidOutOfSight)
{
    std::set<std::string> checked;
    // Each caravan laid in sight, with the difficulties it is laid at.
    std::map<std::string, std::string> inSight;
    std::vector<std::string> order;
    int caravans = 0;
    for (const std::unique_ptr<StageData>& stage : Stages()) {
        std::vector<const LevelData*> levels;
        for (unsigned int i = 0; i < stage->GetNumLevels(); ++i)
            levels.push_back(&stage->GetLevelData(i));
        if (stage->GetBonusLevel())
            levels.push_back(stage->GetBonusLevel());
        for (const LevelData* level : levels) {
            if (!checked.insert(level->GetLevelFile().GetStringVersion()).second)
                continue;
            const QuilPath& folder = level->GetPathToMapFolder();
            const MapMask& mask = MaskOf(folder);
            theTextureManager->BeginRegistration(1);
            const TrackParser parser(folder / BasicPath<>(level->GetTrackFileName()));
            Track track(parser, Track::CREATION_MODE_NORMAL);
            const std::vector<std::string> flavors = level->GetAvailableGamePieceFlavors();
            const std::string flavor = flavors.empty() ? "red" : flavors.front();
            for (int d = GameDifficulty::EASY; d <= GameDifficulty::INSANE; ++d) {
                const GameDifficulty difficulty(d);
                for (const Caravan& caravan : CaravansOf(*level, difficulty, track)) {
                    const TrackSection* start = track.GetTrackSectionByName(caravan.section);
                    ASSERT_NE(start, nullptr) << level->GetName() << " " << caravan.section;
                    std::unique_ptr<TrainBuildingStrategy> strategy;
                    if (caravan.hovers) {
                        RororuruVezuzuLevelData::TrainConstructionData data;
                        data.m_flavors = {flavor};
                        data.m_startSection = start;
                        strategy = std::make_unique<RororuruVezuzuTrainBuildingStrategy>(data);
                    } else {
                        strategy = std::make_unique<SpecificTrainBuildingStrategy>(
                            std::vector<std::string>(static_cast<size_t>(std::max(caravan.balls, 0)), flavor),
                            caravan.section);
                    }
                    const Train train(track, *strategy);
                    ++caravans;
                    bool hidden = true;
                    for (const TrainPiece* piece : train.GetPieces())
                        hidden = hidden && IsOutOfSight(mask, piece->GetTrackPos(), piece->GetRadius());
                    if (hidden)
                        continue;
                    // How far ahead of its start the caravan reaches, against
                    // how far a ball of its size stays out of sight.
                    const TrainPiece& head = *train.GetPieces().back();
                    const TrackPos from(start);
                    const float length = from.GetLengthFrom(head.GetTrackPos(), TrackPos::SEARCH_HINT_AHEAD,
                                                            TrackPos::SEARCH_IGNORE_SWITCHES) +
                                         head.GetRadius();
                    const float ballRadius = head.GetRadius() / head.GetTrackPos().GetScale();
                    TrackPos probe(start);
                    float leadIn = 0.0f;
                    while (leadIn < length && !probe.IsOffEnd() &&
                           IsOutOfSight(mask, probe, ballRadius * probe.GetScale())) {
                        probe.Move(1.0f);
                        leadIn += 1.0f;
                    }
                    std::ostringstream what;
                    what << level->GetModeName() << " " << level->GetName() << " (" << folder.GetStringVersion()
                         << "/" << level->GetTrackFileName() << ") " << caravan.section << ": " << caravan.balls
                         << " balls reach " << std::lround(length) << " units, hidden lead-in " << std::lround(leadIn)
                         << " at";
                    if (inSight.count(what.str()) == 0)
                        order.push_back(what.str());
                    inSight[what.str()] += " " + difficulty.GetLevelName();
                }
            }
            theTextureManager->EndRegistration();
        }
    }
    EXPECT_GT(caravans, 100);
    std::string report;
    for (const std::string& what : order)
        report += "\n  " + what + inSight[what];
    if (!report.empty())
        ADD_FAILURE() << order.size() << " caravans laid in sight:" << report;
}
}
