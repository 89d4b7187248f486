#include "files/FileSystem.h"
#include "game/flow/GameDifficulty.h"
#include "game/flow/StageData.h"
#include "game/flow/StagesParser.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/RororuruVezuzuLevelData.h"
#include "game/scenes/SurvivalLevelData.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackSection.h"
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

#include <cmath>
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
// A foreground mask texel at least this opaque hides what lies under it.
constexpr uint8_t OPAQUE_MASK = 250;
// The texels along the mask's edges that fade out.
constexpr int RIM_TEXELS = 3;

// Where the map's picture stands over the balls, from its foreground mask.
class ForegroundMask
{
public:
    explicit ForegroundMask(const QuilPath& mapFolder)
    {
        ImageData file;
        TPLFile tpl;
        std::vector<uint8_t> rgba;
        if (!LoadImageData(file, mapFolder / BasicPath<>("BACK_01_fgmask"), "tpl") ||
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
    bool Covers(Vector2 centre, float radius) const
    {
        if (m_width == 0)
            return false;
        const float texelsPerUnit = static_cast<float>(m_width) / FIELD_WIDTH;
        const Vector2 c = centre * texelsPerUnit;
        const float r = radius * texelsPerUnit;
        const int x0 = std::max(RIM_TEXELS, static_cast<int>(std::floor(c.x - r)));
        const int x1 = std::min(static_cast<int>(m_width) - 1 - RIM_TEXELS, static_cast<int>(std::ceil(c.x + r)));
        const int y0 = std::max(RIM_TEXELS, static_cast<int>(std::floor(c.y - r)));
        const int y1 = std::min(static_cast<int>(m_height) - 1 - RIM_TEXELS, static_cast<int>(std::ceil(c.y + r)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - c.x;
                const float dy = static_cast<float>(y) + 0.5f - c.y;
                if (dx * dx + dy * dy <= r * r && m_opacity[static_cast<size_t>(y) * m_width + x] < OPAQUE_MASK)
                    return false;
            }
        return true;
    }

private:
    std::vector<uint8_t> m_opacity;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

// A thing of that radius there cannot be seen: it lies wholly beyond the
// picture's edge, or on a shadowed section where the picture stands over it.
bool IsOutOfSight(const ForegroundMask& mask, const TrackPos& pos, float radius)
{
    const Vector2 centre = pos.GetPosition();
    if (centre.x + radius <= 0.0f || centre.x - radius >= FIELD_WIDTH || centre.y + radius <= 0.0f ||
        centre.y - radius >= FIELD_HEIGHT)
        return true;
    return pos.GetTrackSection()->IsOccluded() && mask.Covers(centre, radius);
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

    const ForegroundMask& MaskOf(const QuilPath& mapFolder)
    {
        auto found = m_masks.find(mapFolder.GetStringVersion());
        if (found == m_masks.end())
            found = m_masks.emplace(mapFolder.GetStringVersion(), std::make_unique<ForegroundMask>(mapFolder)).first;
        return *found->second;
    }

    std::map<std::string, std::unique_ptr<ForegroundMask>> m_masks;
};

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
            const ForegroundMask& mask = MaskOf(folder);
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
