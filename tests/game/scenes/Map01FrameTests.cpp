/*
 * Loads a tiny level on the shipped geb map, then checks what the map holds and what one frame of
 * it looks like. The video system lives for the whole suite, while each test gets its own file
 * trees, subsystems and scene. LoadScene turns the level file written in SetUp into a loaded
 * scene; the frame test adds balls in chosen render passes, steps time once, draws at 400 x 300
 * and compares the pixels with a golden image.
 */
#include "animation/EffectSystem.h"
#include "files/LocalizedStringTable.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/Map.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackSection.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/HostTimeBase.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/SceneTestScene.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SceneTestSupport::TestLevelData;
using SceneTestSupport::TestScene;

namespace
{
// A shaded ball in one pass.
class Ball : public GameObject
{
public:
    Ball(const Vector2& centre, Rgba colour, SceneRenderPass pass) : m_centre(centre), m_colour(colour), m_pass(pass) {}

    // The command refers back to this ball rather than copying it, so the ball has to stay alive
    // until the queue has been drawn.
    void EnqueueDraw(RenderQueue& queue) const override { queue.Enqueue<Command>(*this); }
                                                                                 // The ball stays where the test put it, whatever
                                                                                 // time step the scene runs.
                                                                                 void Update(double) override {}
                                                                                 
                                                                                 private:
                                                                                 class Command : public RenderQueue::RenderCommand
                                                                                 {
    public:
        explicit Command(const Ball& ball) : m_ball(ball) {}
        void Draw() const override
        {
            theRenderer->DrawGradientCircle2d(m_ball.m_centre, 15.0f, Rgba(255, 255, 255), m_ball.m_colour, 24);
        }
        // The pass comes from the ball, which lets a test choose the map layers that are drawn
        // before and after it.
        SceneRenderPass GetPass() const override { return m_ball.m_pass; }
        // Balls of one pass all share this depth. The two midground balls below lie about 244
        // units apart, so their order cannot show in the picture.
        float GetDepth() const override { return 0.0f; }

    private:
        const Ball& m_ball;
    };

    Vector2 m_centre;
    Rgba m_colour;
    SceneRenderPass m_pass;
};

// The game's own data over the fixture's folder, which holds the shooter.
class Map01Test : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    // The display's frame buffer, which the drawing fills.
    static void SetUpTestSuite()
    {
        // Runs once before the first test, not before each, and is static, so no fixture member
        // can be used here.
        HostTimeBase::SetVirtualTime(true);
        theVideoSystem.Create();
        theVideoSystem.Startup();
    }
    static void TearDownTestSuite()
    {
        theVideoSystem.Shutdown();
        theVideoSystem.DoDestroy();
    }

    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        // The base set-up has to run first: from here on theFileSystem and theEffectSystem are
        // used without being created in this method.
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        theEffectSystem->ThreadedLoadAfterStartup();
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        // The smallest level these tests need: a map and a display name, both read back by the
        // first test. It must be written before LoadScene opens it.
        m_data.Write("levels/Oasis.lvl", "MapPath maps/geb\nLevelDisplayName \"The Palm Oasis\"\n");
    }

    void TearDown() override
    {
        // The scene goes before the fonts, the powerups and the base fixture's systems that were
        // up while it was loaded.
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    // Loads as a level does: the scene's textures in one registration batch.
    TestScene& LoadScene()
    {
        // Kept in a member because the scene is built from a reference to it.
        m_levelData = std::make_unique<TestLevelData>(SceneTestSupport::Data("levels/Oasis.lvl"));
        // Opened before the scene is constructed, so textures registered by the constructor fall
        // into the same batch as those of Load. The batch is committed only after it is closed.
        theTextureManager->BeginRegistration(1);
        m_scene = std::make_unique<TestScene>(*m_levelData, m_campaign, m_journal);
        m_scene->Load(*m_levelData);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        return *m_scene;
    }

    // Keeps the text of the red entries and drops the rest, so ordinary log lines do not fail a
    // test.
    static std::vector<std::string> RedLines(LogRecorder& log)
    {
        std::vector<std::string> red;
        for (const LogEntry& entry : log.Take())
            if (entry.colour == "red")
                red.push_back(entry.text);
        return red;
    }

    // Members are destroyed in reverse order, so the scene, declared last, goes before the level
    // data and the campaign it was given.
    GameCampaignBehavior m_campaign{"Adventure", GameDifficulty(GameDifficulty::EASY)};
    std::unique_ptr<TestLevelData> m_levelData;
    std::unique_ptr<TestScene> m_scene;
};

TEST_F(Map01Test, TheOasisLoadsCleanlyWithItsInfoWaterAndTwoStartingSections)
{
    // Must exist before LoadScene, or lines logged during loading would be missed.
    LogRecorder log;
    TestScene& scene = LoadScene();
    EXPECT_EQ(RedLines(log), std::vector<std::string>{});
    const Map& map = scene.GetMap();
    EXPECT_EQ(map.GetName(), "The Palm Oasis");
    EXPECT_EQ(scene.GetMapNameID(), "maps/geb");
    EXPECT_EQ(map.GetWaterColor(), Rgba(40, 128, 150, 150));
    EXPECT_TRUE(map.HasReflections());
    EXPECT_EQ(map.GetCanopicJarSpawnPoints().size(), 3u);
    EXPECT_EQ(map.GetTrack().GetStartingTrackSections().size(), 2u);
    for (const TrackSection* ending : map.GetTrack().GetEndingTrackSections())
        EXPECT_TRUE(ending->IsDangerous()) << ending->GetName();
    EXPECT_GT(map.GetTrack().GetMaxLengthFromStartOfDangerTrackToEnd(), 100.0f);

    LocalizedStringTable strings;
    strings.LoadStringTables("English", "GameDataPath");
    EXPECT_EQ(strings.GetString("#xCombo"), UnicodeString("x Combo"));
    EXPECT_EQ(strings.GetString("#xReflectBonus"), UnicodeString("x Mirror Bonus"));
    EXPECT_TRUE(theEffectSystem->GetEffectByName("AchievementUnlocked") != nullptr);
}

// The opaque picture; the pond's water over a ball that fords it; a ball
// under a palm's crown hidden by the foreground mask; one on the open track.
TEST_F(Map01Test, TheOasisFrameShowsWaterUnderTheBackgroundMaskAndPalmsOverTheBalls)
{
    TestScene& scene = LoadScene();
    // The pass differs as well as the place: this ball is drawn with the background balls, the
    // next two with the midground ones.
    scene.AddGameObject(*new Ball(Vector2(520, 510), Rgba(220, 40, 40), RENDER_PASS_BACKGROUND_BALLS));
    scene.AddGameObject(*new Ball(Vector2(160, 250), Rgba(220, 40, 40), RENDER_PASS_MIDGROUND_BALLS));
    scene.AddGameObject(*new Ball(Vector2(300, 450), Rgba(40, 80, 220), RENDER_PASS_MIDGROUND_BALLS));
    scene.AdvanceTime(0.0, 1.0 / 60.0);
    // Hides the shooter for this picture only; the variable is set back to 0 after the draw so
    // that it does not carry over into other tests.
    ShooterTestSupport::SetGameVar("DebugHideShooter", 1.0f);
    theGX->SetRecorder(nullptr);
    m_window.SetupViewport(Vector2(800, 600), Vector2(800, 600));
    // The renderer's viewport too: the map turns its rectangles into pixels by it.
    theRenderer->SetViewport(IntVector2(0, 0), IntVector2(400, 300));
    // The scene's 800 x 600 units fall on 400 x 300 pixels, so a pixel covers 2 x 2 units and a
    // ball of radius 15 comes out 7.5 pixels in radius.
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 400, 300, 0, 1);
    theGX->SetScissor(0, 0, 400, 300);
    // The frame buffer is shared by the suite, so it is cleared to opaque black before the draw.
    theGX->FillFrameBuffer(GXColor{0, 0, 0, 255});
    scene.Draw();
    ShooterTestSupport::SetGameVar("DebugHideShooter", 0.0f);
    std::vector<uint8_t> rgb;
    // Row by row with three bytes a pixel, 360,000 bytes in all, matching the width and height
    // given to the comparison.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint32_t pixel = theGX->GetPixel(x, y);
            // Red is the lowest byte, then green, then blue, and the top byte is dropped:
            // 0xFF102030 gives 0x30, 0x20, 0x10.
            rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
        }
    EXPECT_TRUE(GoldenImage::Matches("scene_map01", rgb, 400, 300));
}
}
