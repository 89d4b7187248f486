// The default shooter of the game's own data, loaded with a red and a blue
// ball, drawn upright and turned, against golden pictures.
#include "animation/AnimSequence.h"
#include "files/FileSystem.h"
#include "game/shooter/Shooter.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

class ShooterFrameTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_cursor.ShowCursor(false);
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theAnimSystem->RegisterAnims();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        theShooterStore.LoadShooterData("ShooterDefs.txt");
        ChangeShooter("normal");
    }

    // A 200 x 150 window of the field round the shooter, three times
    // enlarged, on sand.
    static std::vector<uint8_t> DrawFrame(const Shooter& shooter)
    {
        // The whole window, not the game's viewport, shows the window.
        theRenderer->ResetViewportAndScissor();
        theRenderer->SetCoordinateSystem2d(300.0f, 465.0f, 500.0f, 615.0f);
        theGX->SetViewport(0, 0, WIDTH, HEIGHT, 0, 1);
        theGX->SetScissor(0, 0, WIDTH, HEIGHT);
        theGX->FillFrameBuffer(GXColor{214, 182, 126, 255});
        shooter.Draw();
        std::vector<uint8_t> rgb;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }
};

TEST_F(ShooterFrameTest, TheGoldenScarabHoldsItsBallsUprightAndTurned)
{
    ConsoleTestSupport::LogRecorder log;
    theTextureManager->BeginRegistration(1);
    Shooter shooter;
    for (const char* ball : {"BallRoll_red", "BallRoll_blue"})
        theAnimSystem->PickSequence(ball)->MarkRegistered();
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;

    shooter.LoadAmmo(*new JournalAmmo("A", m_journal, GamePieceFlavor::GetSpecificFlavor("red"), "BallRoll_red"));
    shooter.LoadAmmo(*new JournalAmmo("B", m_journal, GamePieceFlavor::GetSpecificFlavor("blue"), "BallRoll_blue"));
    EXPECT_TRUE(GoldenImage::Matches("shooter_upright", DrawFrame(shooter), WIDTH, HEIGHT));

    shooter.MoveDelta(25);
    EXPECT_TRUE(GoldenImage::Matches("shooter_turned", DrawFrame(shooter), WIDTH, HEIGHT));
}
}
