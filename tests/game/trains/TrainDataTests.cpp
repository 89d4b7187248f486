/*
 * Runs pushers, balls, effects and whole trains on the game's real data and compares the drawn
 * result with golden images. The fixture brings up the global services, mounts the data folder and
 * a temporary one under the same name, and loads the ball flavours last. The drawing tests build
 * their pieces inside a texture registration batch, place or move them, then enqueue, sort and
 * render them into the software frame buffer, from which FrameRgb reads a box of pixels. Sound,
 * fonts and event handlers are set up only by the tests that need them, and these must take them
 * down again before their local objects go.
 */
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectSystem.h"
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "files/FileSystem.h"
#include "game/results/StatsManager.h"
#include "game/shooter/BallProjectile.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/Track.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainBall.h"
#include "game/trains/TrainBuildingStrategy.h"
#include "game/trains/TrainPusher.h"
#include "game/trains/TrainPusherThatHovers.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/HostFolderTree.h"
#include "platform/host/SoftwareGX.h"
#include "profiles/Zarel3ProfileData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/scenes/LevelSubsystems.h"
#include "tests/game/tracks/MoverTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using SoundHolder = MoverTestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>;

namespace
{
// The game's own data folder, with a fixture track beside it, the ball sets
// and every service a train's pieces draw through.
class TrainDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every draw gives 0, so whatever is picked at random comes out the same in each run; the
        // golden images depend on that.
        Random::SetSourceForTesting([] { return 0; });
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        // Mounted under the same name as the real data, so a track written by a test is opened
        // through the same path as a shipped one.
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_fixtures.Path(), false));
        theRenderer.DoCreate();
        theRenderer->Startup();
        theTextureManager.DoCreate();
        theAnimSystem.DoCreate();
        theAnimSystem->RegisterAnims();
        theAnimSystem.SetDoneWithThreadedLoad(true);
        theEffectSystem.DoCreate();
        theStats.DoCreate();
        theStats->Startup();
        theStats->Reset();
        theZarel3ProfileData.DoCreate();
        theZarel3ProfileData->Startup();
        // Comes last because it reads its file through the file system, with the texture,
        // animation and effect services already up.
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
    }

    void TearDown() override
    {
        // Undoes SetUp roughly backwards: flavours and profile first, then animations and effects,
        // and the renderer and file system at the end.
        GamePieceFlavor::UnloadForTesting();
        theZarel3ProfileData->Shutdown();
        theZarel3ProfileData.DoDestroy();
        theStats->Shutdown();
        theStats.DoDestroy();
        LevelSubsystems::StopAnimationsAndEffects();
        theRenderer->Shutdown();
        theRenderer.DoDestroy();
        theFileSystem->Shutdown();
        theFileSystem.DoDestroy();
        // The random source is global, so the fixed one must not stay behind for other tests.
        Random::SetSourceForTesting(nullptr);
    }

    // Keeps the text of the red log entries in their order. Tests start a recorder just before a
    // load and expect an empty list after it.
    static std::vector<std::string> RedLines(LogRecorder& log)
    {
        std::vector<std::string> red;
        for (const LogEntry& entry : log.Take())
            if (entry.colour == "red")
                red.push_back(entry.text);
        return red;
    }

    // A box of the frame buffer, three bytes a pixel.
    static std::vector<uint8_t> FrameRgb(int width, int height, int left = 0, int top = 0)
    {
        std::vector<uint8_t> rgb;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                const uint32_t pixel = theGX->GetPixel(x, y);
                // The lowest byte comes first and the top byte is dropped: a pixel of 0x00332211
                // is stored as 0x11, 0x22, 0x33. Rows follow each other from the top, so the
                // result holds width * height * 3 bytes.
                rgb.insert(rgb.end(), {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16)});
            }
        }
        return rgb;
    }

    FileTestSupport::TempFolder m_fixtures;
};

TEST_F(TrainDataTest, EveryPusherAnimationIsInTheDataAndTheDeathsPlayOnce)
{
    for (const char* name :
         {"PusherWalk", "PusherPushBack1", "PusherPushBack2", "PusherPushBack3", "PusherDeath", "PusherFinalWalk",
          "PusherFinalPushBack1", "PusherFinalPushBack2", "PusherFinalPushBack3", "PusherFinalDeath", "PusherHover"}) {
        const AnimSequence* sequence = theAnimSystem->PickSequence(name);
        // Stops the test here, since the next line dereferences the sequence.
        ASSERT_NE(sequence, nullptr) << name;
        EXPECT_TRUE(sequence->IsValidSequence()) << name;
    }
    EXPECT_FALSE(theAnimSystem->PickSequence("PusherDeath")->IsLooping());
    EXPECT_FALSE(theAnimSystem->PickSequence("PusherFinalDeath")->IsLooping());
    // Played backwards from its end and forwards into the walk: a looping
    // one would wrap to its first frame at once.
    EXPECT_FALSE(theAnimSystem->PickSequence("PusherPushBack1")->IsLooping());

    // Started only now, so the red lines counted are those logged while the four pieces below are
    // constructed.
    LogRecorder log;
    TrainPusher pusher(false);
    TrainPusher finalPusher(true);
    TrainPusherThatHovers hoverer;
    TrainBall ball(GamePieceFlavor::GetSpecificFlavor("red"));
    EXPECT_TRUE(RedLines(log).empty());
    EXPECT_NE(theTextureManager->GetTextureForName(TrainPiece::HIGHLIGHT_TEXTURE, nullptr, false), nullptr);
}

TEST_F(TrainDataTest, APusherPushesThreeBallsOneHighlightedOneHidden)
{
    // A gentle bend (the file's y runs up the screen), sinking a little so
    // that each piece draws over the one ahead, whatever the textures'
    // addresses (without a range of scales the height changes no size).
    m_fixtures.Write("bend.zr3trk", TrackTestSupport::Verts({"20 -92 10", "80 -70 8", "140 -60 6", "200 -62 4",
                                                             "260 -76 2", "310 -96 0"}) +
                                        TrackTestSupport::Sections({{"A", "0 1 2 3 4 5"}}));
    // Reads back the file just written, through the mounted temporary folder.
    TrackParser parser(QuilPath("GameDataPath", "bend.zr3trk"));
    Track track(parser, Track::CREATION_MODE_NORMAL);
    const TrackSection* section = track.GetTrackSectionByName("A");
    ASSERT_NE(section, nullptr);
    // Measures the distance along the bend from the section's start, so the spacing follows the
    // curve rather than a straight line.
    const auto place = [section](TrainPiece& piece, float distance) {
        TrackPos pos(section);
        pos.Move(distance);
        piece.SetTrackPos(pos);
    };

    // Built as a level loads them: their textures in one registration batch.
    theTextureManager->BeginRegistration(1);
    TrainPusher pusher(false);
    TrainBall blue(GamePieceFlavor::GetSpecificFlavor("blue"));
    TrainBall green(GamePieceFlavor::GetSpecificFlavor("green"));
    TrainBall red(GamePieceFlavor::GetSpecificFlavor("red"));
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    // The centres lie 32 apart along the track. Hidden green keeps its place at 124, so the
    // picture shows an empty slot between blue at 92 and red at 156.
    place(pusher, 60.0f);
    place(blue, 92.0f);
    place(green, 124.0f);
    place(red, 156.0f);
    blue.SetHighlighted(true);
    green.Hide();

    // Coordinates and viewport have the same size, so one unit is one pixel.
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 320.0f, 128.0f);
    theGX->SetViewport(0, 0, 320, 128, 0, 1);
    theGX->SetScissor(0, 0, 320, 128);
    // Paints over whatever an earlier test left in the frame buffer, so that only this scene
    // reaches the comparison.
    theGX->FillFrameBuffer(GXColor{196, 170, 120, 255});
    RenderQueue queue;
    for (const TrainPiece* piece : std::vector<const TrainPiece*>{&pusher, &blue, &green, &red})
        piece->EnqueueDraw(queue);
    // As on a map without reflections.
    queue.RemovePass(RENDER_PASS_REFLECTIONS);
    // Pieces are enqueued one by one, and sorting settles the drawing order, so it has to come
    // before Render.
    queue.Sort();
    queue.Render();
    queue.Clear();

    EXPECT_TRUE(GoldenImage::Matches("pusher_and_balls", FrameRgb(320, 128), 320, 128));
}

TEST_F(TrainDataTest, AnOrphanedBallsDebugDrawingIsAShadowedRedOne)
{
    // Only this test creates the font system, so it is also taken down here and not in TearDown.
    theFontSystem.Create();
    theFontSystem->Startup();
    GXRecorder recorder;
    theGX->SetRecorder(&recorder);
    TrainBall ball(GamePieceFlavor::GetSpecificFlavor("red"));
    ball.DebugDraw();
    // A ball still joined to its pusher draws nothing, so the two primitives found later both come
    // from the second call.
    EXPECT_TRUE(recorder.GetPrimitives().empty());

    ball.OrphanFromPusher();
    ball.DebugDraw();
    // The recorder is a local object and the assertion below can leave the test early, so it is
    // detached before anything can fail.
    theGX->SetRecorder(nullptr);
    theFontSystem->Shutdown();
    theFontSystem.DoDestroy();
    // One glyph in black, one pixel down and right, then in red.
    const std::vector<GXRecorder::Primitive>& glyphs = recorder.GetPrimitives();
    // Guards the two index accesses that follow.
    ASSERT_EQ(glyphs.size(), 2u);
    const GXRecorder::Vertex& shadow = glyphs[0].vertices.at(0);
    const GXRecorder::Vertex& text = glyphs[1].vertices.at(0);
    EXPECT_EQ((std::vector<int>{shadow.colour0.r, shadow.colour0.g, shadow.colour0.b}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{text.colour0.r, text.colour0.g, text.colour0.b}), (std::vector<int>{255, 0, 0}));
    // Shadow minus text is positive on both axes; y grows downwards here, so the black glyph lies
    // to the lower right.
    EXPECT_NEAR(shadow.x - text.x, 1.0f, 1e-4f);
    EXPECT_NEAR(shadow.y - text.y, 1.0f, 1e-4f);
}

TEST_F(TrainDataTest, TheShotAndBurstEffectsOfEveryDefaultFlavourLoadCleanly)
{
    LogRecorder log;
    // Loads the effects while the recorder listens, so a complaint about any definition, not only
    // the nine named below, fails the next check.
    theEffectSystem->ThreadedLoadAfterStartup();
    EXPECT_TRUE(RedLines(log).empty());
    std::vector<std::string> names{"Ball_shoot", "Reflector_hit", "Reflector_hit_tracer"};
    for (const char* flavor : {"red", "green", "blue", "yellow", "purple", "wild"})
        names.push_back(std::string("ball_burst_") + flavor);
    for (const std::string& name : names) {
        const EffectDefinition* effect = theEffectSystem->GetEffectByName(name);
        ASSERT_NE(effect, nullptr) << name;
        // A definition may be found and still be empty, which would play nothing, so its
        // components are checked as well.
        EXPECT_FALSE(effect->GetComponents().empty()) << name;
    }
}

// A walking pusher and the named balls from the start of a section.
class WalkingStrategy : public TrainBuildingStrategy
{
public:
    // Keeps only a reference to the section, so the track that owns it must outlive the strategy.
    // The tests pass a temporary that is used up in the Train constructor.
    WalkingStrategy(std::vector<std::string> flavors, const TrackSection& start)
        : m_flavors(std::move(flavors)), m_start(start)
    {
    }

    std::vector<TrainPiece*> CreatePieces(Track& track) const override
    {
        // The pusher goes in first because the list runs from the tail to the head. With it at
        // index 0, the balls are numbered from 1 in the order of their names.
        m_scratchPieces.push_back(new TrainPusher(IsTrainFinal()));
        for (const std::string& name : m_flavors)
            m_scratchPieces.push_back(new TrainBall(GamePieceFlavor::GetSpecificFlavor(name)));
        // Places what was collected above along the track, with the section's start as the
        // starting position.
        return PlaceScratchPieces(track, TrackPos(&m_start));
    }

private:
    std::vector<std::string> m_flavors;
    const TrackSection& m_start;
};

TEST_F(TrainDataTest, ATrainOfTheDefaultBallsRollsAlongThePalmOasisTrackForTwoSeconds)
{
    // Declared before the train, and installed as the global sound system for as long as the train
    // exists.
    TrainTestSupport::RecordingSound sound;
    SoundHolder::Install(theSoundSystem2D, &sound);
    MoverTestSupport::SetGameStep(1.0 / 60.0);
    theTextureManager->BeginRegistration(1);
    TrackParser parser(QuilPath("GameDataPath", "maps/geb/path.zr3trk"));
    Track track(parser, Track::CREATION_MODE_NORMAL);
    const std::vector<std::string> colours{"red", "red", "green", "blue", "blue", "blue", "yellow",
                                           "purple", "purple", "green", "wild", "red"};
    auto train = std::make_unique<Train>(track, WalkingStrategy(colours, *track.GetTrackSectionByName("NorthTunnel")));
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    // 120 steps of 1/60 make the two seconds. The fixed step keeps the picture independent of how
    // fast the test runs.
    for (int step = 0; step < 120; ++step)
        train->Move(1.0f / 60.0f);

    // The 800 by 600 map is drawn into 640 by 480 pixels, a scale of 0.8 on both axes.
    theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
    theGX->SetViewport(0, 0, 640, 480, 0, 1);
    theGX->SetScissor(0, 0, 640, 480);
    theGX->FillFrameBuffer(GXColor{190, 160, 110, 255});
    RenderQueue queue;
    // Track and train share one queue, so the sort orders their parts against each other, not just
    // within each.
    track.Draw(queue);
    train->Draw(queue, Vector2::ZERO);
    queue.RemovePass(RENDER_PASS_REFLECTIONS);
    queue.Sort();
    queue.Render();
    queue.Clear();
    // The train must go while the recording sound is still installed and the track it refers to
    // still exists.
    train.reset();
    SoundHolder::Install(theSoundSystem2D, nullptr);

    EXPECT_TRUE(GoldenImage::Matches("train_on_oasis", FrameRgb(640, 480), 640, 480));
}

// A shot ball placed where the test wants it.
struct Flight : BallProjectile
{
    using BallProjectile::BallProjectile;
    // Sets the position directly, without any flight or collision on the way.
    void Place(const Vector2& position) { m_position = position; }
};

TEST_F(TrainDataTest, ABlueShotSlidesIntoTheBluesOfThePalmOasisTrainAndBurstsThem)
{
    TrainTestSupport::RecordingSound sound;
    SoundHolder::Install(theSoundSystem2D, &sound);
    MoverTestSupport::SetGameStep(1.0 / 60.0);
    theEffectSystem->ThreadedLoadAfterStartup();
    // The scene's part: effects fired at a place play there.
    std::vector<std::unique_ptr<EffectEmitter>> effects;
    // Gives the event slot an owner. Being declared after the effects list that the slot captures,
    // it is destroyed before that list.
    struct Handlers : EventTrackable
    {
    } handlers;
    theEventSystem->Register("PlayEffect", EventSlot(handlers, [&effects](const NamedParams& params) {
                                 std::string name;
                                 Vector2 position;
                                 NamedParams variables;
                                 // Name, place and variables all come from the fired event. The
                                 // emitter is kept in the list because it has to be advanced and
                                 // drawn over many later steps.
                                 params.GetParam("EffectName", &name);
                                 params.GetParam("Position", &position);
                                 params.GetParam("EffectVariables", &variables);
                                 effects.push_back(std::make_unique<EffectEmitter>(position, 0.0));
                                 effects.back()->PlayEffect(name, &variables);
                             }));

    theTextureManager->BeginRegistration(1);
    TrackParser parser(QuilPath("GameDataPath", "maps/geb/path.zr3trk"));
    Track track(parser, Track::CREATION_MODE_NORMAL);
    const std::vector<std::string> colours{"red", "red", "green", "blue", "blue", "yellow", "purple", "purple", "red"};
    auto train = std::make_unique<Train>(track, WalkingStrategy(colours, *track.GetTrackSectionByName("NorthTunnel")));
    Flight ball(GamePieceFlavor::GetSpecificFlavor("blue"));
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    for (int step = 0; step < 120; ++step)
        train->Move(1.0f / 60.0f);

    // From the side of the track, 80 away, straight at the second blue.
    const Vector2 target = train->GetPieces()[5]->GetPos();
    const Vector2 across(-0.7071f, 0.7071f);
    // The direction has length 1 to within rounding, so the ball starts 80 from its target and
    // flies back along the same line at 800.
    ball.Place(target + across * 80.0f);
    ball.SetVelocity(across * -800.0f);
    // At 800 the ball could cover 160 in this time, twice the way to the target, so the hit must
    // fall inside the step. The step is passed by address, and the ball is then moved by whatever
    // value the collision test leaves in it.
    float step = 0.2f;
    const TrainPiece* hit = train->TestCollision(&ball, &step);
    // The hit piece is handed to the insertion below, so a miss must end the test here.
    ASSERT_EQ(hit, train->GetPieces()[5]);
    ball.Update(step);
    train->InsertBallFromProjectile(&ball, hit);

    // The burst's box leaves out the pusher, whose walk follows the
    // application's clock and so the tests run before.
    const auto frame = [&](int width, int height, int left, int top) {
        theRenderer->SetCoordinateSystem2d(0.0f, 0.0f, 800.0f, 600.0f);
        theGX->SetViewport(0, 0, 640, 480, 0, 1);
        theGX->SetScissor(0, 0, 640, 480);
        theGX->FillFrameBuffer(GXColor{190, 160, 110, 255});
        RenderQueue queue;
        track.Draw(queue);
        train->Draw(queue, Vector2::ZERO);
        queue.RemovePass(RENDER_PASS_REFLECTIONS);
        queue.Sort();
        queue.Render();
        queue.Clear();
        for (const std::unique_ptr<EffectEmitter>& effect : effects)
            effect->DrawVisibleAspects();
        return FrameRgb(width, height, left, top);
    };
    const auto advance = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            train->Move(1.0f / 60.0f);
            // Runs after the train has moved, so an effect fired during that move is already
            // advanced by the same step.
            for (const std::unique_ptr<EffectEmitter>& effect : effects)
                effect->AdvanceTime(1.0 / 60.0);
        }
    };

    // Four steps are about 0.07 seconds, short enough for the shot to be still on its way into the
    // chain.
    advance(4);
    ASSERT_TRUE(train->AreAnyBallsInserting());
    // The box is 160 by 128 pixels with its corner at 120, 220, so it covers x 120 to 279 and y
    // 220 to 347.
    EXPECT_TRUE(GoldenImage::Matches("shot_slides_in", frame(160, 128, 120, 220), 160, 128));
    int steps = 0;
    // The limit of 60 steps keeps a ball that never settles from hanging the test; the piece count
    // below would then fail instead.
    for (; train->AreAnyBallsInserting() && steps < 60; ++steps)
        advance(1);
    // Nine balls and the pusher make 10 pieces, the shot makes 11, and the burst of three blues
    // leaves 8. The formula says the same with the shot left out on both sides.
    ASSERT_EQ(train->GetPieces().size(), colours.size() + 1 - 2);
    // One effect for each of the three blues that burst.
    ASSERT_EQ(effects.size(), 3u);
    // Ten more steps let the burst unfold before its picture is taken.
    advance(10);
    EXPECT_TRUE(GoldenImage::Matches("shot_burst", frame(160, 128, 120, 220), 160, 128));
    train.reset();
    effects.clear();
    SoundHolder::Install(theSoundSystem2D, nullptr);
}
}
