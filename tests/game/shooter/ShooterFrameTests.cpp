// The default shooter of the game's own data, loaded with a red and a blue
// ball, drawn upright and turned, against golden pictures.
#include "animation/AnimSequence.h"
#include "files/FileSystem.h"
#include "core/Random.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterTargetingIndicator.h"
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
// The picture enlarges a 200 x 150 window by 320 / 200 = 240 / 150 = 1.6 both ways, so nothing is
// stretched; a changed size would need new golden pictures.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

class ShooterFrameTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_cursor.ShowCursor(false);
        // The file tree comes first: animations, flavours and shooter definitions are read through
        // it. ChangeShooter comes last because it picks from the loaded store.
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theAnimSystem->RegisterAnims();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        theShooterStore.LoadShooterData("ShooterDefs.txt");
        ChangeShooter("normal");
    }

    // A 200 x 150 window of the field (by default round the shooter),
    // enlarged, on sand.
    template <class Drawable>
    static std::vector<uint8_t> DrawFrame(const Drawable& drawable, const Vector2& topLeft = Vector2(300.0f, 465.0f))
    {
        // The whole window, not the game's viewport, shows the window.
        theRenderer->ResetViewportAndScissor();
        theRenderer->SetCoordinateSystem2d(topLeft.x, topLeft.y, topLeft.x + 200.0f, topLeft.y + 150.0f);
        theGX->SetViewport(0, 0, WIDTH, HEIGHT, 0, 1);
        theGX->SetScissor(0, 0, WIDTH, HEIGHT);
        // Covers what the previous frame left, so two pictures taken in one test do not mix.
        theGX->FillFrameBuffer(GXColor{214, 182, 126, 255});
        drawable.Draw();
        std::vector<uint8_t> rgb;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                // Lowest byte first, giving red, green and blue; the top byte is dropped, so the
                // result holds 320 x 240 x 3 = 230400 bytes, row by row.
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }
};

TEST_F(ShooterFrameTest, TheGoldenScarabHoldsItsBallsUprightAndTurned)
{
    ConsoleTestSupport::LogRecorder log;
    // The shooter is built and both ball sequences are marked between Begin and End, so that the
    // commit covers them all.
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

    // The window stays where it is, so the picture shows the shift, 25 x 1.6 = 40 pixels, along
    // with the turn.
    shooter.MoveDelta(25);
    EXPECT_TRUE(GoldenImage::Matches("shooter_turned", DrawFrame(shooter), WIDTH, HEIGHT));
}

// The aim over the game's data: a red ball with a blue one next, a path
// that bounces right and then left before it meets its target.
TEST_F(ShooterFrameTest, TheAimShowsItsBouncesAndTargetInTheLoadedColours)
{
    ConsoleTestSupport::LogRecorder log;
    theEffectSystem->ThreadedLoadAfterStartup();
    theTextureManager->BeginRegistration(1);
    Shooter shooter;
    // Declared after the shooter it refers to, so it is destroyed first; both are made inside the
    // registration.
    ShooterTargetingIndicator indicator(shooter);
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();

    Journal asks;
    shooter.LoadAmmo(*new ReticleAmmo(Rgba(230, 40, 40), asks));
    shooter.LoadAmmo(*new ReticleAmmo(Rgba(40, 110, 240), asks));
    indicator.AddBounceIndicator(Vector2(340, 250), 0.0f, true);
    indicator.AddBounceIndicator(Vector2(460, 210), 90.0f, false);
    indicator.SetPosition(Vector2(420, 150));
    indicator.SetRotation(-20.0f);
    // The fixed seed and the 30 equal steps, half a second in all, keep the random part of the
    // effects the same from run to run.
    Random::Seed(20261214);
    for (int frame = 0; frame < 30; ++frame)
        indicator.Update(1.0 / 60.0);
    // The window spans x 300 to 500 and y 120 to 270, which takes in both bounces and the target.
    EXPECT_TRUE(GoldenImage::Matches("shooter_aim", DrawFrame(indicator, Vector2(300.0f, 120.0f)), WIDTH, HEIGHT));
    // Read at the end, so errors from updating and drawing count as well as those from loading.
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}
}
