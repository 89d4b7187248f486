/*
 * Runs the real map data of the game through the track code and checks what comes out. The shared
 * fixture mounts the data folder, starts the services that drawing needs and stops them again
 * after each test. One map is examined closely: its sections and switches are counted, its picture
 * is compared with a golden image, and a tracer and blockers are run along it. The parameterised
 * test at the end then loads nine more maps and compares each with a row of expected counts.
 * Loading goes through a texture registration batch, so a track must be built inside that batch
 * before anything is drawn.
 */
#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "console/GameVarBool.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "files/FileSystem.h"
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/TrackBlocker.h"
#include "game/tracks/TrackTracer.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackReflector.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/LevelSubsystems.h"
#include "tests/game/tracks/TrackTestSupport.h"
#include "tests/game/tracks/MoverTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
// The game's own data folder, with every service the track draws through.
class TrackDataTest : public testing::Test
{
protected:
    // The folder tree is mounted first because the later loads name their files by the
    // "GameDataPath" tree. TearDown goes the other way round: fonts, then animations and effects,
    // then the renderer, and the file system last.
    void SetUp() override
    {
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theAnimSystem->RegisterAnims();
        // The animations were registered directly on this thread, so the load is marked as done by
        // hand.
        theAnimSystem.SetDoneWithThreadedLoad(true);
        theEffectSystem.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
    }

    void TearDown() override
    {
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        LevelSubsystems::StopAnimationsAndEffects();
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
    }

    // Loads as a level does: the track's textures in one registration batch.
    std::unique_ptr<Track> Load(const std::string& path)
    {
        // The track's constructor has to run between BeginRegistration and EndRegistration for its
        // textures to belong to the batch, and the commit follows once the batch is closed.
        theTextureManager->BeginRegistration(1);
        TrackParser parser(QuilPath("GameDataPath", path));
        auto track = std::make_unique<Track>(parser, Track::CREATION_MODE_NORMAL);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        return track;
    }

    // The frame buffer as three bytes a pixel.
    static std::vector<uint8_t> FrameRGB()
    {
        // The lowest byte of a pixel goes first and the highest is dropped: 0x44332211 becomes 11,
        // 22, 33. Rows run from the top of the loop's y, giving 640 x 480 x 3 = 921600 bytes, the
        // layout handed to GoldenImage::Matches.
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }

    // The log's red lines, but for the switch gates' effects, which the
    // effect files of the data do not hold yet.
    static std::vector<std::string> RedLines(LogRecorder& log)
    {
        // The comparison with 0 drops a line only when it begins with the effect message. A red
        // line that holds the same words further in, or not at all, is kept and makes the test
        // fail.
        std::vector<std::string> red;
        for (const LogEntry& entry : log.Take())
            if (entry.colour == "red" && entry.text.find("Unknown effect definition 'SwitchGate_") != 0)
                red.push_back(entry.text);
        return red;
    }
};

TEST_F(TrackDataTest, ThePalmOasisTrackLoadsWithItsGameplayData)
{
    // The recorder has to exist before the load, since the messages of interest are written while
    // the track is parsed and built.
    LogRecorder log;
    const std::unique_ptr<Track> track = Load("maps/geb/path.zr3trk");
    EXPECT_TRUE(RedLines(log).empty());

    EXPECT_EQ(track->GetTrackSections().size(), 13u);
    EXPECT_EQ(track->GetStartingTrackSections().size(), 2u);
    EXPECT_EQ(track->GetEndingTrackSections().size(), 2u);
    // An ASSERT, because the indexing below would run past the end of a shorter list. The tests
    // further down rely on the order too: switch 0 is a merge and switch 1 a fork.
    ASSERT_EQ(track->GetTrackSwitches().size(), 4u);
    EXPECT_EQ(track->GetTrackReflectors().size(), 2u);
    const TrackSwitch& merge = *track->GetTrackSwitches()[0];
    const TrackSwitch& fork = *track->GetTrackSwitches()[1];
    EXPECT_FALSE(merge.IsFork());
    EXPECT_FALSE(merge.IsVisible());
    EXPECT_TRUE(fork.IsFork());
    EXPECT_EQ(fork.GetCurrentLeg(), 1);
    EXPECT_EQ(fork.GetGate().m_pivot, Vector2(340, 335));
    EXPECT_TRUE(track->GetTrackSectionByName("Ford")->IsUnderwater());
    EXPECT_TRUE(track->GetTrackSectionByName("NorthTunnel")->IsOccluded());
    EXPECT_TRUE(track->GetTrackSectionByName("NorthTunnelMouth")->IsOccluded());
    EXPECT_FALSE(track->GetTrackSectionByName("NorthIn")->IsOccluded());
    EXPECT_TRUE(track->GetTrackSectionByName("LegA")->IsDangerous());
    EXPECT_GT(track->GetMaxLengthFromStartOfDangerTrackToEnd(), 100.0f);
    // Every vertex has a speed, and the sections slow down towards the sinkholes.
    for (const TrackSection* section : track->GetTrackSections())
        for (const TrackVert* vert : section->GetTrackVerts())
            EXPECT_GT(vert->GetSpeed(), 0.0f) << section->GetName();
}

TEST_F(TrackDataTest, ThePalmOasisTrackDrawsItsSwitchesReflectorsAndDebugLines)
{
    const std::unique_ptr<Track> track = Load("maps/geb/path.zr3trk");
    // The reflectors are spawned by an event and not by the load, so it is fired before the track
    // is drawn.
    theEventSystem->Fire("SpawnReflectors", nullptr);
    // The variable is global and outlives the test, so it is put back to false once the picture is
    // drawn. Otherwise the tests that run later would draw the debug lines too.
    gv_showSwitchDebug.Set(true);

    // The 800 x 600 units of the game are mapped onto a 640 x 480 frame, a factor of 0.8 both
    // ways: the fork's pivot at (340, 335) lands on pixel (272, 268).
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 640, 480, 0, 1);
    theGX->SetScissor(0, 0, 640, 480);
    // Filling the whole frame first keeps the golden image independent of what an earlier test
    // left in the buffer.
    theGX->FillFrameBuffer(GXColor{190, 160, 110, 255});
    track->DebugDraw();
    RenderQueue queue;
    track->Draw(queue);
    // The queue is sorted before it is rendered, so the picture follows the render order of the
    // commands and not the order in which the track enqueued them.
    queue.Sort();
    queue.Render();
    queue.Clear();
    gv_showSwitchDebug.Set(false);

    std::vector<uint8_t> rgb;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = theGX->GetPixel(x, y);
            rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
        }
    }
    EXPECT_TRUE(GoldenImage::Matches("geb_track", rgb, 640, 480));
}

TEST_F(TrackDataTest, OnThePalmOasisTrackATracerRunsToTheEndsAndBlockersRollToTheirLimits)
{
    // As a level loads: the registration blocker marks its frames for the batch.
    theTextureManager->BeginRegistration(1);
    // Load() is not used here, because it closes the batch before it returns and the blocker below
    // has to be built inside the same batch.
    TrackParser parser(QuilPath("GameDataPath", "maps/geb/path.zr3trk"));
    const auto track = std::make_unique<Track>(parser, Track::CREATION_MODE_NORMAL);
    // Only the side effect of the constructor is wanted, so the blocker gets neither a section nor
    // trains and is deleted at once.
    delete new TrackBlocker(nullptr, nullptr);
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();

    LogRecorder log;
    TrackTestSupport::EventRecorder handovers({"TakeEffect"});
    TrackTracer tracer(track.get());
    int steps = 0;
    // The limit of 200 steps, 10 seconds at 0.05 each, keeps a tracer that never finishes from
    // hanging the test. The check after the loop tells the two ways out apart.
    for (; !tracer.IsDone() && steps < 200; ++steps)
        tracer.Update(0.05);
    EXPECT_TRUE(tracer.IsDone());
    // Both starts merge and then fork into two ending legs: four trails.
    EXPECT_EQ(handovers.Take().size(), 4u);
    for (const LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "yellow") << entry.text;

    // The blockers are given the address of this list, so it is declared before them and destroyed
    // after them. It stays empty: no train is on the track.
    std::vector<Train*> trains;
    std::vector<std::unique_ptr<TrackBlocker>> blockers;
    Random::Seed(1);  // each blocker starts on a random frame
    for (TrackSection* section : track->GetEndingTrackSections())
        blockers.push_back(std::make_unique<TrackBlocker>(section, &trains));
    ASSERT_EQ(blockers.size(), 2u);
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 640, 480, 0, 1);
    theGX->SetScissor(0, 0, 640, 480);
    // At their start, halfway and at rest (28 units take 19 steps): both legs
    // of the fork end the track, so both blockers come to rest on the
    // junction, 8 units before the fork.
    for (int step = 0; step <= 20; ++step) {
        if (step == 0 || step == 10 || step == 20) {
            theGX->FillFrameBuffer(GXColor{190, 160, 110, 255});
            track->DebugDraw();
            RenderQueue queue;
            track->Draw(queue);
            for (const auto& blocker : blockers)
                blocker->EnqueueDraw(queue);
            queue.Sort();
            queue.Render();
            // The queue is emptied before it goes out of scope at the end of this block; each
            // picture starts with a new one.
            queue.Clear();
            EXPECT_TRUE(GoldenImage::Matches("geb_blockers_" + std::to_string(step), FrameRGB(), 640, 480));
        }
        for (const auto& blocker : blockers)
            blocker->Update(0.05);
    }
    // The loop made 21 updates in all. The comparison is exact because a blocker at rest stands on
    // its limit and not merely near it.
    for (const auto& blocker : blockers)
        EXPECT_EQ(blocker->GetPos(), blocker->GetLimitPos().GetPosition());
}
}

// Every map of the journey: its track loads with its gameplay data without
// a red line, with the sections, forks and reflectors its source's header
// promises; each end of a Classic track lies beyond a danger
// stretch long enough to warn, and every stretch has a speed.
struct MapTrack
{
    // The name of the folder below maps/, which also becomes the name of the test case.
    const char* map;
    // The forks leave out the merges: a switch counts only if IsFork() holds, so a map with two
    // starts and no fork has 0 here even if its starts merge.
    std::size_t starts, ends, forks, reflectors;
    bool hasDanger;
};

class EveryMapTrack : public TrackDataTest, public testing::WithParamInterface<MapTrack>
{
};

TEST_P(EveryMapTrack, LoadsWithItsGameplayData)
{
    const MapTrack& expected = GetParam();
    LogRecorder log;
    const std::unique_ptr<Track> track = Load("maps/" + std::string(expected.map) + "/path.zr3trk");
    EXPECT_TRUE(RedLines(log).empty());
    EXPECT_EQ(track->GetStartingTrackSections().size(), expected.starts);
    EXPECT_EQ(track->GetEndingTrackSections().size(), expected.ends);
    const auto& switches = track->GetTrackSwitches();
    // std::count_if returns a signed number, so the unsigned expectation is cast to compare like
    // with like.
    EXPECT_EQ(std::count_if(switches.begin(), switches.end(), [](const TrackSwitch* s) { return s->IsFork(); }),
              static_cast<std::ptrdiff_t>(expected.forks));
    EXPECT_EQ(track->GetTrackReflectors().size(), expected.reflectors);
    // A map without danger, such as "obelisks", has no warning length to check. For the others the
    // stretch must be longer than 70 units.
    if (expected.hasDanger) {
        EXPECT_GT(track->GetMaxLengthFromStartOfDangerTrackToEnd(), 70.0f);
    }
    const auto& ends = track->GetEndingTrackSections();
    for (const TrackSection* section : track->GetTrackSections()) {
        const bool isEnd = std::find(ends.begin(), ends.end(), section) != ends.end();
        // Checks both directions at once: where the map has danger, each ending section must be
        // dangerous and no other section may be; without danger, none may be.
        EXPECT_EQ(section->IsDangerous(), expected.hasDanger && isEnd) << section->GetName();
        for (const TrackVert* vert : section->GetTrackVerts())
            EXPECT_GT(vert->GetSpeed(), 0.0f) << section->GetName();
    }
}

// A row reads map, starts, ends, forks, reflectors, danger: "temple" has 2 starts, 3 ends, 1 fork,
// 2 reflectors and danger. The lambda names each case after its map, so a failure shows up as
// ".../temple". googletest wants these names unique and made of letters, digits and underscores,
// which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Journey, EveryMapTrack,
                         testing::Values(MapTrack{"oasis", 1, 1, 0, 0, true}, MapTrack{"palmgrove", 1, 1, 1, 1, true},
                                         MapTrack{"dunes", 2, 2, 0, 0, true}, MapTrack{"riverbank", 1, 2, 1, 1, true},
                                         MapTrack{"quarry", 1, 1, 2, 0, true}, MapTrack{"temple", 2, 3, 1, 2, true},
                                         MapTrack{"obelisks", 2, 2, 0, 0, false},
                                         MapTrack{"necropolis", 2, 3, 1, 1, true}, MapTrack{"pyramid", 2, 1, 0, 2, true}),
                         [](const testing::TestParamInfo<MapTrack>& info) { return std::string(info.param.map); });
