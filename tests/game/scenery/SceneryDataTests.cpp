#include "core/Random.h"
#include "files/FileSystem.h"
#include "files/QuilPath.h"
#include "game/scenery/Mushroom.h"
#include "game/scenery/PlaceablesParser.h"
#include "game/scenery/Pyramid.h"
#include "game/scenery/ScriptedPlaceable.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/LevelSubsystems.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
// A map of the game's own data loaded as a level does: the track, then the
// placeables, their textures and frames in one registration batch.
class SceneryDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theFileSystem->AddFileTree("TestDataPath", new HostFolderTree("TestDataPath", QUIL_TEST_DATA_DIR, false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        LevelSubsystems::StartAnimationsAndEffects();
        theFontSystem.Create();
        theFontSystem->Startup();
    }

    void TearDown() override
    {
        m_placeables.clear();
        m_track.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        LevelSubsystems::StopAnimationsAndEffects();
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // The red lines of the load of a map's track and scenery, if any.
    std::vector<std::string> Load(const std::string& map)
    {
        return Load(map, QuilPath("GameDataPath", "maps/" + map + "/Placeables.txt"));
    }

    // The red lines of the load of a map's track and another scenery file.
    std::vector<std::string> Load(const std::string& map, const QuilPath& placeables)
    {
        LogRecorder log;
        Random::Seed(20261214);
        theTextureManager->BeginRegistration(1);
        TrackParser trackParser(QuilPath("GameDataPath", "maps/" + map + "/path.zr3trk"));
        m_track = std::make_unique<Track>(trackParser, Track::CREATION_MODE_NORMAL);
        PlaceablesParser parser(*m_track, trackParser.GetNamedPoints());
        EXPECT_TRUE(parser.Parse(placeables));
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        for (GameObjectCollideable* placeable : parser.GetPlaceables())
            m_placeables.emplace_back(static_cast<Placeable*>(placeable));
        m_jarSpawnPoints = parser.GetCanopicJarSpawnPoints().size();
        std::vector<std::string> red;
        for (const LogEntry& entry : log.Take())
            if (entry.colour == "red")
                red.push_back(entry.text);
        return red;
    }

    // A mushroom on a merge's leg would hold the merge against the caravans
    // sent down that leg, and they would wait there until it was shot: an
    // idle player would never lose. On a fork's leg it only turns them.
    bool StandsOnAForksLeg(const Mushroom& mushroom) const
    {
        const TrackSection* section = m_track->GetTrackSectionByName(mushroom.GetLinkedTrackSectionName());
        return section && section->GetTrackSwitch() && section->GetTrackSwitch()->IsFork();
    }

    template <class Kind>
    std::vector<Kind*> All() const
    {
        std::vector<Kind*> found;
        for (const std::unique_ptr<Placeable>& placeable : m_placeables)
            if (Kind* kind = dynamic_cast<Kind*>(placeable.get()))
                found.push_back(kind);
        return found;
    }

    std::unique_ptr<Track> m_track;
    std::vector<std::unique_ptr<Placeable>> m_placeables;
    std::size_t m_jarSpawnPoints = 0;
};
}

// Every kind of placeable on the palm oasis's track.
TEST_F(SceneryDataTest, ThePalmOasisFixtureSceneryLoadsCleanlyAndDrawsAsItsGoldenFrameShows)
{
    EXPECT_EQ(Load("geb", QuilPath("TestDataPath", "scenery/PalmOasisPlaceables.txt")), std::vector<std::string>());
    EXPECT_EQ(m_placeables.size(), 18u);
    EXPECT_EQ(m_jarSpawnPoints, 4u);
    const std::vector<Pyramid*> pyramids = All<Pyramid>();
    ASSERT_EQ(pyramids.size(), 2u);
    for (const Pyramid* pyramid : pyramids)
        EXPECT_NE(pyramid->GetLinkedSection(), nullptr);
    EXPECT_EQ(All<ScriptedPlaceable>().size(), 3u);  // the ibis and the two tips

    // A train endangers the northern sinkhole: only that pyramid warns.
    for (Pyramid* pyramid : pyramids)
        if (pyramid->IsLinkedTo("LegA"))
            pyramid->TrainDetectedInDangerZone();
    for (int step = 0; step < 90; ++step)
        for (const std::unique_ptr<Placeable>& placeable : m_placeables)
            placeable->Update(1.0 / 60.0);

    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 640, 480, 0, 1);
    theGX->SetScissor(0, 0, 640, 480);
    theGX->FillFrameBuffer(GXColor{214, 180, 112, 255});
    RenderQueue queue;
    m_track->Draw(queue);
    for (const std::unique_ptr<Placeable>& placeable : m_placeables)
        placeable->EnqueueDraw(queue);
    queue.Sort();
    queue.Render();
    queue.Clear();
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = theGX->GetPixel(x, y);
            rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
        }
    EXPECT_TRUE(GoldenImage::Matches("oasis_placeables", rgb, 640, 480));
}

TEST_F(SceneryDataTest, ThePalmOasisSceneryLoadsCleanly)
{
    EXPECT_EQ(Load("geb"), std::vector<std::string>());
    EXPECT_EQ(m_placeables.size(), 13u);
    EXPECT_EQ(All<Pyramid>().size(), 2u);
    EXPECT_EQ(m_jarSpawnPoints, 3u);
}

// Two mushrooms on each of the six forks, a fork a row.
TEST_F(SceneryDataTest, TheMushroomTerracesStandTwoMushroomsARow)
{
    EXPECT_EQ(Load("Map02"), std::vector<std::string>());
    std::vector<int> rows;
    for (Mushroom* mushroom : All<Mushroom>()) {
        EXPECT_FALSE(mushroom->IsInert()) << mushroom->GetData().m_name;
        EXPECT_TRUE(mushroom->CanRegrow()) << mushroom->GetData().m_name;
        EXPECT_TRUE(StandsOnAForksLeg(*mushroom)) << mushroom->GetData().m_name;
        rows.push_back(mushroom->GetRow());
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(All<Pyramid>().size(), 1u);
    EXPECT_EQ(m_jarSpawnPoints, 3u);
}

TEST_F(SceneryDataTest, ThePalmGroveMushroomsStandOnTheForksLegs)
{
    EXPECT_EQ(Load("palmgrove"), std::vector<std::string>());
    const std::vector<Mushroom*> mushrooms = All<Mushroom>();
    ASSERT_EQ(mushrooms.size(), 2u);
    std::vector<int> rows;
    for (Mushroom* mushroom : mushrooms) {
        EXPECT_FALSE(mushroom->IsInert()) << mushroom->GetData().m_name;
        EXPECT_TRUE(mushroom->CanRegrow()) << mushroom->GetData().m_name;
        rows.push_back(mushroom->GetRow());
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 0}));
    EXPECT_EQ(All<Pyramid>().size(), 1u);
    EXPECT_EQ(m_jarSpawnPoints, 3u);
}

// Every map of the journey: its scenery loads on its track without a red
// line, its mushrooms each stand on a leg of a fork, every warning tip
// watches a section of the track, and canopic jars have somewhere to rise
// (but on the plazas made for the treasure caravan, which has none).
struct MapScenery
{
    const char* map;
    std::size_t mushrooms;
    std::size_t pyramids;
    std::size_t jarSpawnPoints;
};

class EveryMapScenery : public SceneryDataTest, public testing::WithParamInterface<MapScenery>
{
};

TEST_P(EveryMapScenery, LoadsCleanlyOnItsTrack)
{
    const MapScenery& expected = GetParam();
    EXPECT_EQ(Load(expected.map), std::vector<std::string>());
    const std::vector<Mushroom*> mushrooms = All<Mushroom>();
    EXPECT_EQ(mushrooms.size(), expected.mushrooms);
    for (Mushroom* mushroom : mushrooms) {
        EXPECT_FALSE(mushroom->IsInert()) << mushroom->GetData().m_name;
        EXPECT_TRUE(StandsOnAForksLeg(*mushroom)) << mushroom->GetData().m_name;
    }
    const std::vector<Pyramid*> pyramids = All<Pyramid>();
    EXPECT_EQ(pyramids.size(), expected.pyramids);
    for (const Pyramid* pyramid : pyramids)
        EXPECT_NE(pyramid->GetLinkedSection(), nullptr);
    EXPECT_EQ(m_jarSpawnPoints, expected.jarSpawnPoints);
}

INSTANTIATE_TEST_SUITE_P(Journey, EveryMapScenery,
                         testing::Values(MapScenery{"oasis", 0, 1, 3}, MapScenery{"palmgrove", 2, 1, 3},
                                         MapScenery{"dunes", 0, 2, 3}, MapScenery{"riverbank", 0, 2, 3},
                                         MapScenery{"quarry", 4, 1, 3}, MapScenery{"temple", 0, 3, 3},
                                         MapScenery{"obelisks", 0, 0, 0}, MapScenery{"necropolis", 0, 3, 3},
                                         MapScenery{"pyramid", 0, 1, 3}),
                         [](const testing::TestParamInfo<MapScenery>& info) { return std::string(info.param.map); });

// A level's HUD writes its figures across the top of the field, as its
// screens place them: two rows and the canopic jars down to y 76, or on the
// Radiraze ror Idur maps that mode's one row down to y 46. No placeable of
// any map draws a pixel in that band, so no scenery stands behind the text.
TEST_F(SceneryDataTest, NoMapsSceneryDrawsUnderTheHud)
{
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 640, 480, 0, 1);
    theGX->SetScissor(0, 0, 640, 480);
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUIL_SOURCE_DIR "/data/maps")) {
        const std::string map = entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "Placeables.txt"))
            continue;
        SCOPED_TRACE(map);
        ++maps;
        m_placeables.clear();
        ASSERT_EQ(Load(map), std::vector<std::string>());
        const int bandRows = (map == "Caravanserai" || map == "obelisks" ? 46 : 76) * 480 / 600;
        for (const std::unique_ptr<Placeable>& placeable : m_placeables) {
            theGX->FillFrameBuffer(GXColor{255, 0, 255, 255});
            const uint32_t ground = theGX->GetPixel(0, 0);
            RenderQueue queue;
            placeable->EnqueueDraw(queue);
            queue.Render();
            queue.Clear();
            int drawn = 0;
            for (int y = 0; y < bandRows; ++y)
                for (int x = 0; x < 640; ++x)
                    drawn += theGX->GetPixel(x, y) != ground;
            EXPECT_EQ(drawn, 0) << placeable->GetData().m_name << " draws under the HUD";
        }
    }
    EXPECT_GE(maps, 12);
}
