#include "core/QuilException.h"
#include "game/scenes/Map.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::Data;
using SceneTestSupport::TestLevelData;

namespace
{
// A flat colour over the whole region in one pass, at a depth.
class FillCommand : public RenderQueue::RenderCommand
{
public:
    FillCommand(SceneRenderPass pass, float depth, Rgba colour) : m_pass(pass), m_depth(depth), m_colour(colour) {}

    void Draw() const override { theRenderer->DrawAABB2d(Vector2(0, 0), Vector2(800, 600), m_colour, true); }
    SceneRenderPass GetPass() const override { return m_pass; }
    float GetDepth() const override { return m_depth; }

private:
    SceneRenderPass m_pass;
    float m_depth;
    Rgba m_colour;
};

// A map folder "maps/Test01" of a green picture whose masks are written per
// test, a straight track and the given placeables file.
class MapTest : public SceneTestSupport::SceneDataTest
{
protected:
    // Textures are kept by name: masks that differ need a folder of their own.
    void WriteMap(uint8_t foregroundMask, uint8_t backgroundMask, const std::string& placeables = "",
                  const std::string& folder = "maps/Test01")
    {
        m_data.Write(folder + "/BACK_01.tpl", TextureTestSupport::MakeTextureFile(4, 4, 0, 160, 0));
        m_data.Write(folder + "/BACK_01_fgmask.tpl",
                     TextureTestSupport::MakeTextureFile(4, 4, foregroundMask, foregroundMask, foregroundMask));
        m_data.Write(folder + "/BACK_01_bgmask.tpl",
                     TextureTestSupport::MakeTextureFile(4, 4, backgroundMask, backgroundMask, backgroundMask));
        m_data.Write(folder + "/path.zr3trk", TrackTestSupport::Chain({100.0f}));
        m_data.Write(folder + "/Placeables.txt", placeables);
        m_data.Write("levels/Test.lvl", "MapPath " + folder + "\n");
    }

    std::unique_ptr<Map> Load(const std::string& level = "levels/Test.lvl")
    {
        m_levelData = std::make_unique<TestLevelData>(Data(level));
        theTextureManager->BeginRegistration(1);
        auto map = std::make_unique<Map>(*m_levelData, m_collideables);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        return map;
    }

    // The map's drawing in the game's viewport, with a red fill in the pass
    // given at the least depth, as bytes R, G, B and one unused.
    static std::vector<uint32_t> DrawFrame(const Map& map, std::optional<SceneRenderPass> redFillPass = std::nullopt)
    {
        theGameRenderWindow->RestoreViewport();
        theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
        RenderQueue queue;
        map.Draw(queue);
        if (redFillPass)
            queue.Enqueue<FillCommand>(*redFillPass, -3.0e38f, Rgba::RED);
        queue.Sort();
        queue.Render();
        queue.Clear();
        return std::vector<uint32_t>(theGX->GetFrameBuffer(),
                                     theGX->GetFrameBuffer() + SoftwareGX::EFB_WIDTH * SoftwareGX::EFB_HEIGHT);
    }

    // The centre pixel of the map's drawing, with a red fill as DrawFrame.
    static uint32_t DrawCentre(const Map& map, std::optional<SceneRenderPass> redFillPass = std::nullopt)
    {
        const std::vector<uint32_t> frame = DrawFrame(map, redFillPass);
        const IntVector2 centre = theGameRenderWindow->ConvertVirtualCoordsToClientCoords(Vector2(400, 300));
        return frame[size_t(centre.y) * SoftwareGX::EFB_WIDTH + size_t(centre.x)] & 0xFFFFFF;
    }

    static constexpr uint32_t GREEN = 0x00A000;
    static constexpr uint32_t BLUE = 0xFF0000;
    static constexpr uint32_t RED = 0x0000FF;

    std::unique_ptr<TestLevelData> m_levelData;
    std::vector<GameObjectCollideable*> m_collideables;
};

TEST_F(MapTest, TheBackgroundIsTheFirstCommandOfItsThreePasses)
{
    // Anything else in those passes draws after the picture, even at the
    // next lowest depth, so it shows where no mask above it is opaque; what
    // lies below an opaque mask is covered.
    const struct
    {
        SceneRenderPass pass;
        uint8_t foregroundMask;
        uint8_t backgroundMask;
        uint32_t centre;
    } cases[] = {
        {RENDER_PASS_BACKGROUND_BALLS, 0, 0, RED},
        {RENDER_PASS_MIDGROUND_BALLS, 0, 255, RED},
        {RENDER_PASS_FOREGROUND_BALLS, 255, 255, RED},
        {RENDER_PASS_BACKGROUND_ABOVE_BALLS, 0, 255, GREEN},
        {RENDER_PASS_MIDGROUND_ABOVE_BALLS, 255, 0, GREEN},
        {RENDER_PASS_MIDGROUND_ABOVE_BALLS, 0, 255, RED},
    };
    for (const auto& test : cases) {
        WriteMap(test.foregroundMask, test.backgroundMask, "",
                 "maps/Masks" + std::to_string(test.foregroundMask) + "_" + std::to_string(test.backgroundMask));
        const std::unique_ptr<Map> map = Load();
        EXPECT_EQ(DrawCentre(*map), GREEN);
        EXPECT_EQ(DrawCentre(*map, test.pass), test.centre)
            << test.pass << " " << int(test.foregroundMask) << " " << int(test.backgroundMask);
    }
}

TEST_F(MapTest, WaterFillsTheRegionUnderTheBackgroundMaskUnlessItsAlphaIsZero)
{
    const struct
    {
        const char* placeables;
        uint32_t centre;
    } cases[] = {
        {"", GREEN},
        {"Water 0 0 255 0\n", GREEN},
        {"Water 0 0 255 255\n", BLUE},
    };
    for (const auto& test : cases) {
        WriteMap(0, 0, test.placeables);
        const std::unique_ptr<Map> map = Load();
        EXPECT_EQ(DrawCentre(*map), test.centre) << test.placeables;
    }
}

TEST_F(MapTest, TheGroundUnderAnOpaqueBackgroundMaskIsDrawnOnlyWhereTheMaskLetsItShow)
{
    // A picture of sharply different texels; the background mask opaque but
    // for one half-clear texel, everywhere, or nowhere. The picture through
    // the mask over the ground picture gives the picture wherever the ground
    // was drawn, so each frame equals the frame under a mask that is clear
    // everywhere, which draws the ground in full.
    constexpr int WIDTH = 256, HEIGHT = 32, HOLE_X = 160, HOLE_Y = 12;
    std::vector<uint8_t> picture;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            picture.insert(picture.end(), {uint8_t(x * 7 + y * 13), uint8_t((x + y) % 2 ? 250 : 5), uint8_t(x), 255});
    const auto writeMap = [&](const std::string& folder, uint8_t mask, bool hole) {
        std::vector<uint8_t> alpha;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t a = hole && x == HOLE_X && y == HOLE_Y ? 128 : mask;
                alpha.insert(alpha.end(), {a, a, a, 255});
            }
        const TPLFormatInfo& format = *FindTPLFormatInfo(TPL_FORMAT_RGBA8);
        m_data.Write(folder + "/BACK_01.tpl", TPLWriter::Write(format, picture.data(), WIDTH, HEIGHT));
        m_data.Write(folder + "/BACK_01_fgmask.tpl", TextureTestSupport::MakeTextureFile(WIDTH, HEIGHT, 0, 0, 0));
        m_data.Write(folder + "/BACK_01_bgmask.tpl", TPLWriter::Write(format, alpha.data(), WIDTH, HEIGHT));
        m_data.Write(folder + "/path.zr3trk", TrackTestSupport::Chain({100.0f}));
        m_data.Write(folder + "/Placeables.txt", "");
        m_data.Write("levels/" + folder.substr(5) + ".lvl", "MapPath " + folder + "\n");
    };
    // A frame first, as the cover is only known once the mask has been drawn.
    const auto framesOf = [&](const std::string& folder, GXRecorder& recorder) {
        const std::unique_ptr<Map> map = Load("levels/" + folder.substr(5) + ".lvl");
        DrawFrame(*map);
        theGX->SetRecorder(&recorder);
        std::vector<uint32_t> frame = DrawFrame(*map);
        theGX->SetRecorder(nullptr);
        return frame;
    };
    writeMap("maps/Clear", 0, false);
    GXRecorder clearCalls;
    const std::vector<uint32_t> expected = framesOf("maps/Clear", clearCalls);

    const struct
    {
        const char* folder;
        uint8_t mask;
        bool hole;
        size_t primitives; // of the frame; three when the ground is drawn
        size_t scissors;   // two to begin the frame, two around the ground when cut
    } cases[] = {{"maps/Holed", 255, true, 3, 4}, {"maps/Opaque", 255, false, 2, 2}};
    IntVector2 viewportTopLeft, viewportSize;
    theGameRenderWindow->GetViewportScreenXYAndSize(viewportTopLeft, viewportSize);
    const IntVector2 regionTopLeft = theGameRenderWindow->ConvertVirtualCoordsToClientCoords(Vector2(0, 0));
    for (const auto& test : cases) {
        writeMap(test.folder, test.mask, test.hole);
        GXRecorder recorder;
        EXPECT_TRUE(framesOf(test.folder, recorder) == expected) << test.folder;
        EXPECT_EQ(recorder.CountCalls("Begin"), test.primitives) << test.folder;
        // Cut to the rows of the texel and two more on each side, from the
        // picture's left edge to two texels right of the hole; then back.
        const std::vector<GXRecorder::Call> scissors = recorder.GetCalls("SetScissor");
        ASSERT_EQ(scissors.size(), test.scissors) << test.folder;
        if (test.hole) {
            const std::vector<double>& cut = scissors[2].args;
            EXPECT_LE(cut[0], regionTopLeft.x) << test.folder; // the region may start at the edge
            EXPECT_LT(cut[0] + cut[2], viewportTopLeft.x + viewportSize.x * 0.7) << test.folder;
            EXPECT_LT(cut[3], viewportSize.y * 0.25) << test.folder;
        }
        EXPECT_EQ(scissors.back().args, (std::vector<double>{double(viewportTopLeft.x), double(viewportTopLeft.y),
                                                             double(viewportSize.x), double(viewportSize.y)}))
            << test.folder;
    }
}

TEST_F(MapTest, ThePlaceablesFileGivesSpawnPointsWaterAndReflections)
{
    WriteMap(0, 0,
             "CanopicJarSpawnPoints\n{\n    pos 10 20\n    pos 30 40\n}\nWater 1 2 3 4\nReflections 0\n");
    const std::unique_ptr<Map> map = Load();
    EXPECT_EQ(map->GetCanopicJarSpawnPoints(), (std::vector<Vector2>{Vector2(10, 20), Vector2(30, 40)}));
    EXPECT_EQ(map->GetWaterColor(), Rgba(1, 2, 3, 4));
    EXPECT_FALSE(map->HasReflections());
    EXPECT_EQ(map->GetId(), "maps/Test01");
    EXPECT_EQ(map->GetTrack().GetTrackSections().size(), 1u);

    WriteMap(0, 0);
    EXPECT_TRUE(Load()->HasReflections());
}

TEST_F(MapTest, TheMapInfoFileLiesBesideTheFolderUnderItsNameRunTogether)
{
    WriteMap(0, 0);
    const struct
    {
        const char* info;
        const char* name;
        std::vector<std::string> red;
    } cases[] = {
        {nullptr, "maps/Test01", {}},
        {"MapName \"Palm Oasis\"\n", "Palm Oasis", {}},
        {"mapname Palm Oasis\n", "Palm", {"Unknown map info parameter Oasis"}},
        {"Author Me\n", "", {"Unknown map info parameter Author", "Unknown map info parameter Me"}},
        {"MapName \"Palm\nOasis\"\n", "maps/Test01",
         {"Error in map info file 'GameDataPath:/maps/Test01MapInfo.txt' on line 2: Illegal EOL found inside "
          "quoted string."}},
    };
    LogRecorder log;
    for (const auto& test : cases) {
        if (test.info)
            m_data.Write("maps/Test01MapInfo.txt", test.info);
        const std::unique_ptr<Map> map = Load();
        EXPECT_EQ(map->GetName(), test.name) << (test.info ? test.info : "(none)");
        std::vector<std::string> red;
        for (const LogEntry& entry : log.Take())
            if (entry.colour == "red" && entry.text.find("map info") != std::string::npos)
                red.push_back(entry.text);
        EXPECT_EQ(red, test.red) << (test.info ? test.info : "(none)");
    }
}

TEST_F(MapTest, ALevelWithoutAMapFolderOrTrackFileRaisesTheEngineException)
{
    WriteMap(0, 0);
    m_data.Write("levels/NoMap.lvl", "LevelDisplayName Nothing\n");
    m_data.Write("levels/NoTrack.lvl", "MapPath maps/Test01\nTrackFile missing.zr3trk\n");
    for (const char* level : {"levels/NoMap.lvl", "levels/NoTrack.lvl"}) {
        try {
            Load(level);
            ADD_FAILURE() << level;
        } catch (const QuilException& error) {
            EXPECT_NE(error.GetMessage().find(level == std::string("levels/NoMap.lvl") ? "NoMap.lvl"
                                                                                        : "maps/Test01/missing.zr3trk"),
                      std::string::npos)
                << error.GetMessage();
        }
        theTextureManager->EndRegistration();
    }
}

// A track file that is there but cannot be read refuses the map in its own
// name, not through the faults its empty track then finds in the gameplay
// data beside it.
TEST_F(MapTest, ATrackFileThatCannotBeReadRefusesTheMapNamingIt)
{
    WriteMap(0, 0);
    m_data.WriteOfSize("maps/Test01/path.zr3trk", 3'000'000);
    m_data.Write("maps/Test01/pathGamePlayData.txt", "Danger \"s0\"\n");
    try {
        Load();
        ADD_FAILURE();
    } catch (const QuilException& error) {
        EXPECT_EQ(error.GetMessage(), "Track file 'maps/Test01/path.zr3trk' of map 'maps/Test01' could not be read: it "
                                      "holds 3000000 bytes, more than the 2097152 a text file may hold.");
    }
    theTextureManager->EndRegistration();
}
}
