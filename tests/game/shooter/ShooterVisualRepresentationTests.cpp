/*
 * Checks how a shooter is drawn and moves, by giving each layer a picture of its own size and
 * reading the recorded graphics calls back as text. The fixture writes the pictures and registers
 * the animations; the tilt and recoil tests drive a bare ShooterVisualRepresentation through Move,
 * OnShot and Update, while the drawing test goes through a whole Shooter. Because a quad's size
 * tells its layer and frame, the expected boxes check position, order and animation frame at once.
 * The drawing test clears the recorder before each Draw, so that earlier calls do not shift the
 * steps.
 */
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterData.h"
#include "game/shooter/ShooterVisualRepresentation.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
using Looks = ShooterVisualRepresentation;

// Layers told apart by their sizes: the lower layer's frame k is (40 + 2k)
// x 30 (eleven frames at ten a second), the upper 30 x 20, the tinted 26 x
// 26, the shadow 50 x 10 and a ball 16 x 16.
class LooksTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_cursor.ShowCursor(false);
        // The file numbers keep four digits, so the padding shrinks at k = 9: k = 8 writes
        // below0009, k = 9 writes below0010.
        for (int k = 0; k < 11; ++k)
            WriteTexture("anims/below" + std::string(k < 9 ? "000" : "00") + std::to_string(k + 1),
                         static_cast<uint16_t>(40 + 2 * k), 30);
        theAnimSystem->AddAnimSequence(MakeInfo("Below", {{"anims/below", false}}, 10.0f));
        WriteTexture("anims/above0001", 30, 20);
        theAnimSystem->AddAnimSequence(MakeInfo("Above", {{"anims/above", false}}));
        WriteTexture("anims/tinted0001", 26, 26);
        theAnimSystem->AddAnimSequence(MakeInfo("Tinted", {{"anims/tinted", false}}));
        WriteTexture("anims/ball0001", 16, 16);
        theAnimSystem->AddAnimSequence(MakeInfo("Ball", {{"anims/ball", false}}));
        WriteTexture("gfx/shadow", 50, 10);
    }

    static ShooterData Data(const std::string& below, const std::string& above, const std::string& tinted)
    {
        ShooterData data;
        data.m_belowSpheresAnim = below;
        data.m_aboveSpheresAnim = above;
        data.m_aboveEverythingTintedAnim = tinted;
        return data;
    }

    // The blend changes and the quads drawn, in order: "blend <source>
    // <destination>" in the graphics layer's numbers (4 source alpha, 1 one,
    // 5 inverse source alpha) and "<box> <red>,<green>,<blue>".
    std::vector<std::string> DrawnSteps() const
    {
        std::vector<std::string> steps;
        // The nth Begin call belongs to the nth recorded primitive, so this index moves on only at
        // a Begin.
        size_t primitive = 0;
        for (const GXRecorder::Call& call : m_recorder.GetCalls()) {
            if (call.name == "SetBlendMode") {
                steps.push_back("blend " + std::to_string(int(call.args[1])) + " " + std::to_string(int(call.args[2])));
            } else if (call.name == "Begin") {
                const GXRecorder::Primitive& drawn = m_recorder.GetPrimitives()[primitive++];
                const GXRecorder::Vertex& first = drawn.vertices[0];
                const GXRecorder::Vertex& third = drawn.vertices[2];
                // Vertex 0 is the quad's right top corner and vertex 2 its left bottom one, so x
                // and y are taken crosswise to print the left top corner first. The colour is read
                // from vertex 0 alone.
                steps.push_back(Point(Vector2(third.x, first.y)) + "-" + Point(Vector2(first.x, third.y)) + " " +
                                std::to_string(first.colour0.r) + "," + std::to_string(first.colour0.g) + "," +
                                std::to_string(first.colour0.b));
            }
        }
        return steps;
    }
};

TEST_F(LooksTest, TheBoxTakesTheLowestPresentLayersSize)
{
    Load(ShooterBlock("normal"));
    const Shooter shooter;
    struct Case
    {
        const char *below, *above, *tinted;
        Vector2 size;
    };
    // The lower layer counts with its first frame, 40 x 30, not with the 50 wide frame drawn when
    // upright. A name without an animation passes the choice to the next layer up, so Missing with
    // Above gives 30 x 20.
    const Case cases[] = {
        {"Below", "Above", "Tinted", {40, 30}}, {"Missing", "Above", "Tinted", {30, 20}},
        {"", "", "Tinted", {26, 26}},           {"Missing", "", "", {0, 0}},
    };
    for (const Case& c : cases) {
        const Looks looks(Data(c.below, c.above, c.tinted));
        const AABB2 box = looks.GetBounds(shooter);
        EXPECT_EQ(box.CalcSize(), c.size) << c.below << c.above << c.tinted;
        EXPECT_EQ(box.mins + box.CalcSize() * 0.5f, Vector2(400, 540));
    }
}

TEST_F(LooksTest, TheTiltFollowsMovesAndDecaysWithoutCrossingZero)
{
    struct Case
    {
        float move;
        float fullTilt;
        float tiltAfterMove;
        float tiltAfterUpdate;
    };
    // The tilt after a move is the distance over the full tilt amount and is not held to 1: 100 /
    // 50 gives 2. The update of 0.1 s takes 1 off a tilt of 2 but 0.25 off one of 0.5, and -0.1
    // ends at exactly 0 instead of changing sign.
    const Case cases[] = {
        {25, 50, 0.5f, 0.25f}, {100, 50, 2.0f, 1.0f},  {-5, 50, -0.1f, 0.0f},
        {-100, 50, -2.0f, -1.0f}, {25, 100, 0.25f, 0.0f}, {0, 50, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SetGameVar("ShooterFullTiltAmount", c.fullTilt);
        Looks looks(Data("Below", "", ""));
        looks.Move(Vector2(100, 540), Vector2(100 + c.move, 540));
        EXPECT_FLOAT_EQ(looks.GetTilt(), c.tiltAfterMove) << c.move;
        looks.Update(0.1);
        EXPECT_FLOAT_EQ(looks.GetTilt(), c.tiltAfterUpdate) << c.move;
    }
    SetGameVar("ShooterFullTiltAmount", 50);
}

TEST_F(LooksTest, ARecoilGoesDownAndBackAndAShotDuringItChangesNothing)
{
    Looks looks(Data("Below", "", ""));
    looks.OnShot();
    EXPECT_EQ(looks.GetState(), Looks::Shooting);
    EXPECT_EQ(looks.GetRecoilOffset(), 0.0f);
    // The recoil runs at 200 units a second, so 0.2 s would reach 40, but the offset stops at 10.
    // The time left over is not spent on the way back, hence the state is still Shooting.
    looks.Update(0.2);
    EXPECT_EQ(looks.GetRecoilOffset(), 10.0f);
    EXPECT_EQ(looks.GetState(), Looks::Shooting);
    looks.Update(0.2);
    EXPECT_EQ(looks.GetRecoilOffset(), 0.0f);
    EXPECT_EQ(looks.GetState(), Looks::Idle);
    looks.Update(0.2);
    EXPECT_EQ(looks.GetRecoilOffset(), 0.0f);

    looks.OnShot();
    looks.Update(0.02);
    EXPECT_FLOAT_EQ(looks.GetRecoilOffset(), 4.0f);
    looks.OnShot();
    // Going on from 4 to 8 shows that the second shot did not restart the recoil.
    looks.Update(0.02);
    EXPECT_FLOAT_EQ(looks.GetRecoilOffset(), 8.0f);
    // The first of these steps would reach 12 and stops at 10; the second takes 4 back, which
    // leaves 6.
    looks.Update(0.02);
    looks.Update(0.02);
    EXPECT_FLOAT_EQ(looks.GetRecoilOffset(), 6.0f);
}

TEST_F(LooksTest, LayersBallsAndTheAddedTintDrawInOrderAtTheRecoiledPosition)
{
    Load(ShooterBlock("normal", 0, 0,
                      "  aboveSpheresAnim Above\n  aboveEverythingTintedAnim Tinted\n"
                      "  shadowTexture gfx/shadow\n  shadowOffset (4, 6)\n"));
    Shooter shooter;
    shooter.LoadAmmo(*new JournalAmmo("A", m_journal, GamePieceFlavor(), "Ball"));
    shooter.LoadAmmo(*new JournalAmmo("B", m_journal, GamePieceFlavor(), "Ball"));
    m_recorder.Clear();
    shooter.Draw();
    // The shooter stands at (400, 540). The shadow offset moves that centre to (404, 546), and
    // half of 50 x 10 on each side gives (379,541)-(429,551). The last step puts the usual
    // blending back, so the adding mode stays with the tinted layer.
    const std::vector<std::string> loaded = {
        "(379,541)-(429,551) 255,255,255",  // shadow
        "(375,525)-(425,555) 255,255,255",  // lower layer, frame 5 upright
        "(392,522)-(408,538) 255,255,255",  // primary
        "(376,548)-(384,556) 255,255,255",  // secondary, twice at half size
        "(416,548)-(424,556) 255,255,255",
        "(385,530)-(415,550) 255,255,255",  // upper layer
        "blend 4 1",
        "(387,527)-(413,553) 255,0,0",      // tinted layer in the primary's tint
        "blend 4 5",
    };
    EXPECT_EQ(DrawnSteps(), loaded);

    // After a shot: 10 down at the recoil's depth, no primary, the tint white.
    alignas(16) static char sceneStandIn[16];
    // The pointer is taken before the shot, which empties the primary place; the test then frees
    // the fired ball itself.
    ShooterAmmo* fired = shooter.GetPrimaryAmmo();
    shooter.ShootAmmo(*reinterpret_cast<Scene*>(sceneStandIn));
    delete fired;
    shooter.Update(0.05);
    m_recorder.Clear();
    shooter.Draw();
    const std::vector<std::string> reloading = {
        "(379,551)-(429,561) 255,255,255", "(375,535)-(425,565) 255,255,255", "(376,558)-(384,566) 255,255,255",
        "(416,558)-(424,566) 255,255,255", "(385,540)-(415,560) 255,255,255", "blend 4 1",
        "(387,537)-(413,563) 255,255,255", "blend 4 5",
    };
    EXPECT_EQ(DrawnSteps(), reloading);
    // The box follows once it is refreshed.
    EXPECT_EQ(shooter.GetBounds().mins, Vector2(380, 525));
    shooter.CalcBounds();
    // The top is 540 + 10 - 15. The left stays 400 - 20, from the first frame's width.
    EXPECT_EQ(shooter.GetBounds().mins, Vector2(380, 535));

    // Tilted right by a move of 25: the frame at 0.75 s.
    shooter.MoveDelta(25);
    m_recorder.Clear();
    shooter.Draw();
    // Step 0 is the shadow, step 1 the lower layer. At ten frames a second 0.75 s falls in frame
    // 7, which is 40 + 14 = 54 wide, centred on x = 425.
    EXPECT_EQ(DrawnSteps()[1], "(398,535)-(452,565) 255,255,255");
}
}
