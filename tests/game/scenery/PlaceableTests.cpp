/*
 * Checks what a placeable settles while it is built, and what it draws, scrolls, animates and
 * emits afterwards. Positions on screen are tested by comparison: the quads a placeable draws are
 * recorded and held against those the renderer draws for a centre, size, rotation and scale worked
 * out by hand. Drawing goes either straight through the placeable or through a render queue that
 * is sorted first. The effect test reads a log that its test components write, so there the order
 * of the calls is checked as well.
 */
#include "core/EngineGameVars.h"
#include "game/scenery/Placeable.h"
#include "game/scenery/PlaceableDrawRenderCommand.h"
#include "game/tracks/RenderQueue.h"
#include "tests/animation/EffectTestSupport.h"
#include "tests/game/scenery/PlaceableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using PlaceableTestSupport::DrawnQuad;
using PlaceableTestSupport::ExpectSameQuads;

namespace
{
// Adds a running renderer to the placeable fixture. It starts after the base fixture is up and
// shuts down before the base is torn down.
class PlaceableDrawTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    void SetUp() override
    {
        PlaceableTest::SetUp();
        theRenderer->Startup();
    }

    void TearDown() override
    {
        // The detail level is global and would carry over into the next test. Resetting it here
        // also covers a test that a failed ASSERT ends early.
        gv_detailLevel.Set(1.0f);
        theRenderer->Shutdown();
        PlaceableTest::TearDown();
    }

    // What the renderer draws for a 4x2 texture given the drawing's own terms.
    std::vector<DrawnQuad> Reference(const Vector2& centre, const Vector2& size, float rotation, float scale)
    {
        // Looks the sequence up by name, so a test must have added "Sprite" before it asks for a
        // reference.
        const Texture& texture = *theAnimSystem->PickSequence("Sprite")->GetTexture(0.0);
        return Drawn([&] {
            theRenderer->DrawTexturedRectCentered2d(texture, centre, size, rotation, Vector2(scale, scale),
                                                    Rgba::WHITE);
        });
    }

    // Enqueues the placeables in order, then sorts and renders the queue.
    std::vector<DrawnQuad> Rendered(const std::vector<const Placeable*>& placeables)
    {
        return Drawn([&] {
            // The queue lives and is emptied inside the recorded call, so the recorder is attached
            // when the drawing happens. Quads come back in sorted order, which may differ from the
            // order of the list passed in.
            RenderQueue queue;
            for (const Placeable* placeable : placeables)
                placeable->EnqueueDraw(queue);
            queue.Sort();
            queue.Render();
            queue.Clear();
        });
    }
};
}

TEST_F(PlaceableDrawTest, SizeLayerAndTilingAreSettledAtConstruction)
{
    AddSprite("Sprite", 4, 2);
    struct Case
    {
        const char* label;
        Vector2 size;
        bool tile;
        Vector2 expectedSize;
        Vector2 expectedBottomRight;
    };
    // The texture is 4x2. Tiling over 8x6 therefore maps 8/4 = 2 by 6/2 = 3 repeats, while a
    // sprite left at the texture's own size maps just one. A size is filled in from the texture
    // when both components are zero; {0, 5} stays as given.
    const Case cases[] = {
        {"no size takes the texture's", {0, 0}, false, {4, 2}, {1, 1}},
        {"one zero component is kept", {0, 5}, false, {0, 5}, {1, 1}},
        {"tiling repeats at the texture's size", {8, 6}, true, {8, 6}, {2, 3}},
        {"tiling a texture-sized sprite", {0, 0}, true, {4, 2}, {1, 1}},
    };
    for (const Case& c : cases) {
        Placeable::Data data = WithAnim("Sprite");
        data.m_size = c.size;
        data.m_textureParameters.m_tile = c.tile;
        const Placeable placeable(data, {}, "");
        EXPECT_EQ(placeable.GetData().m_size, c.expectedSize) << c.label;
        EXPECT_EQ(placeable.GetData().m_textureParameters.m_bottomRight, c.expectedBottomRight) << c.label;
        // The longer side of the texture, 4 of 4x2, whatever size the placeable itself was given.
        EXPECT_EQ(placeable.GetEstimatedSizeFromTexture(), 4.0f) << c.label;
    }

    // With no animation there is no texture size to divide by, so the mapping stays at a single
    // repeat although tiling is on. A single disc is enough for the placeable to count as having
    // collision.
    Placeable::Data bare;
    bare.m_size = Vector2(3, 3);
    bare.m_textureParameters.m_tile = true;
    const Placeable withoutAnim(bare, {GameObjectCollideable::Disc(Vector2(1, 0), 5)}, "");
    EXPECT_EQ(withoutAnim.GetData().m_textureParameters.m_bottomRight, Vector2(1, 1));
    EXPECT_EQ(withoutAnim.GetEstimatedSizeFromTexture(), 0.0f);
    EXPECT_TRUE(withoutAnim.HasCollision());
    // The layer a placeable has when its data names none.
    EXPECT_EQ(withoutAnim.GetData().m_drawLayer, 12);

    Placeable::Data parentData;
    parentData.m_drawLayer = 3;
    const Placeable parent(parentData, {}, "");
    Placeable::Data childData;
    // The data wants a pointer to a non-const parent, hence the cast. The child's own layer 9
    // gives way to its parent's 3 during construction.
    childData.m_parent = const_cast<Placeable*>(&parent);
    childData.m_drawLayer = 9;
    EXPECT_EQ(Placeable(childData, {}, "").GetData().m_drawLayer, 3);
}

TEST_F(PlaceableDrawTest, AChildIsDrawnWithOneLevelOfItsParentAndTurnsAboutItsOrigin)
{
    AddSprite("Sprite", 4, 2);
    // Its large position, scale and angle would show plainly in the child's quad if more than one
    // level of parent were applied.
    Placeable::Data grandparentData;
    grandparentData.m_position = Vector2(1000, 1000);
    grandparentData.m_scale = 10.0f;
    grandparentData.m_rotationDegrees = 45.0f;
    Placeable grandparent(grandparentData, {}, "");
    Placeable::Data parentData;
    parentData.m_parent = &grandparent;
    parentData.m_position = Vector2(100, 50);
    parentData.m_scale = 2.0f;
    parentData.m_rotationDegrees = 30.0f;
    Placeable parent(parentData, {}, "");

    Placeable::Data childData = WithAnim("Sprite");
    childData.m_parent = &parent;
    childData.m_position = Vector2(10, 0);
    const Placeable child(childData, {}, "");
    // The parent's position is added to the child's, giving 100 + 10 = 110, and its scale and
    // rotation apply to the quad. The child's offset of 10 is neither scaled nor turned: scaling
    // alone would have put the centre at 120.
    ExpectSameQuads(Drawn([&] { child.DrawAnim(); }), Reference({110, 50}, {4, 2}, 30.0f, 2.0f), "child");
    EXPECT_EQ(child.GetPosition(), Vector2(10, 0));

    Placeable::Data pivoting = WithAnim("Sprite");
    pivoting.m_position = Vector2(50, 50);
    pivoting.m_originOffset = Vector2(10, 0);
    pivoting.m_rotationDegrees = 90.0f;
    const Placeable turned(pivoting, {}, "");
    // The turn is about the position plus the origin offset, here (60, 50). The centre lies 10 to
    // the left of that point, and a quarter turn takes (-10, 0) to (0, -10), which gives (60, 40).
    const Vector2 centre = turned.GetRotatedCenterPos(90.0f, Vector2(50, 50));
    EXPECT_NEAR(centre.x, 60.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 40.0f, 1e-4f);
    ExpectSameQuads(Drawn([&] { turned.DrawAnim(); }), Reference({60, 40}, {4, 2}, 90.0f, 1.0f), "origin offset");

    // The placeable above was built with the earlier instance, so this one gets its own. Without
    // rotation the origin offset cancels out and the centre is the plain position.
    pivoting.m_animInstance = theAnimSystem->Play("Sprite", nullptr);
    pivoting.m_rotationDegrees = 0.0f;
    const Placeable unturned(pivoting, {}, "");
    ExpectSameQuads(Drawn([&] { unturned.DrawAnim(); }), Reference({50, 50}, {4, 2}, 0.0f, 1.0f), "no rotation");

    Placeable::Data additiveData = WithAnim("Sprite");
    additiveData.m_destinationBlend = BLEND_ONE;
    const Placeable additive(additiveData, {}, "");
    GXRecorder recorder;
    // Attached by hand because Drawn returns quads and not blend calls. It is detached before the
    // first ASSERT, which could leave the test while the renderer still pointed at a local
    // recorder.
    theGX->SetRecorder(&recorder);
    additive.Draw();
    theGX->SetRecorder(nullptr);
    // The third argument is the destination factor. Drawing sets One for the additive sprite and
    // then puts InvSrcAlpha back, without which whatever is drawn next would be added too.
    const std::vector<GXRecorder::Call> blends = recorder.GetCalls("SetBlendMode");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].args[2], double(GXBlendFactor::One));
    EXPECT_EQ(blends[1].args[2], double(GXBlendFactor::InvSrcAlpha));
}

TEST_F(PlaceableDrawTest, TheQueueSkipsLowDetailAndPutsUnnamedLayersLast)
{
    AddSprite("Sprite", 4, 2);
    Placeable::Data unnamedData = WithAnim("Sprite");
    // The two tints tell the quads apart in the recorded output.
    unnamedData.m_tint = Rgba(255, 0, 0, 255);
    const Placeable unnamed(unnamedData, {}, "");
    Placeable::Data topData = WithAnim("Sprite");
    topData.m_drawLayer = 11;
    topData.m_depth = 100.0f;
    topData.m_tint = Rgba(0, 255, 0, 255);
    topData.m_isHighDetailOnly = true;
    const Placeable top(topData, {}, "");

    std::vector<DrawnQuad> quads = Rendered({&unnamed, &top});
    // The green placeable was enqueued second yet is drawn first: its layer 11 comes before the
    // layer of a placeable that names none.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colour.g, 255);
    EXPECT_EQ(quads[1].colour.r, 255);

    gv_detailLevel.Set(0.5f);
    quads = Rendered({&unnamed, &top});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colour.r, 255);
    gv_detailLevel.Set(1.0f);
    // The same placeable is queued again once detail is back, so the flag is weighed at each
    // enqueue and not settled at construction.
    EXPECT_EQ(Rendered({&top}).size(), 1u);

    const PlaceableDrawRenderCommand command(top, 11, 100.0f);
    EXPECT_STREQ(command.GetGroup(), "Placeables");
    // Null although the placeable behind the command does have a texture.
    EXPECT_EQ(command.GetTexture(), nullptr);
}

TEST_F(PlaceableDrawTest, ScrollingMovesBothCornersAndKeepsTheMappedArea)
{
    Placeable::Data data;
    data.m_textureParameters.m_scrollVelocity = Vector2(0.5f, -0.25f);
    Placeable placeable(data, {}, "");
    placeable.Update(2.0);
    const Placeable::TextureParameters& mapping = placeable.GetData().m_textureParameters;
    // Two seconds at (0.5, -0.25) shift both corners by (1, -0.5), from (0, 0) and (1, 1). The
    // corners stay one unit apart, so the picture slides without stretching, and they are not
    // wrapped back into 0 to 1.
    EXPECT_EQ(mapping.m_topLeft, Vector2(1.0f, -0.5f));
    EXPECT_EQ(mapping.m_bottomRight, Vector2(2.0f, 0.5f));
}

TEST_F(PlaceableDrawTest, AnimationsStartSwitchAndEndThroughTheirSequence)
{
    const AnimSequence& once = AddSprite("Once", 4, 2, 2, 10.0f);
    const AnimSequence& loop = AddSprite("Loop", 6, 8, 2, 10.0f, true);
    Placeable placeable(Placeable::Data(), {}, "");
    // With no animation there is nothing left to play, which counts as finished.
    EXPECT_TRUE(placeable.IsAnimFinishedPlaying());
    EXPECT_EQ(placeable.GetAnimSequence(), nullptr);

    placeable.SetAnimSequence(&once);
    EXPECT_EQ(placeable.GetAnimSequence(), &once);
    EXPECT_FALSE(placeable.IsAnimFinishedPlaying());
    EXPECT_EQ(placeable.GetEstimatedSizeFromTexture(), 4.0f);

    // Switching does not wait for "Once" to end, and the estimated size follows the new texture at
    // once: the longer side of 6x8.
    placeable.SetAnimSequence(&loop);
    EXPECT_EQ(placeable.GetAnimSequence(), &loop);
    EXPECT_EQ(placeable.GetEstimatedSizeFromTexture(), 8.0f);
    EXPECT_FALSE(placeable.IsAnimFinishedPlaying());

    // Null takes the animation away and brings back the answers the placeable gave when it was
    // new.
    placeable.SetAnimSequence(nullptr);
    EXPECT_EQ(placeable.GetAnimSequence(), nullptr);
    EXPECT_TRUE(placeable.IsAnimFinishedPlaying());
    EXPECT_EQ(placeable.GetEstimatedSizeFromTexture(), 0.0f);
    EXPECT_TRUE(Drawn([&] { placeable.Draw(); }).empty());
}

TEST_F(PlaceableDrawTest, TheEffectStartsWhereThePlaceableIsBuiltAndMovesOnlyWhenPlayedAgain)
{
    using EffectTestSupport::g_sparkCalls;
    // The component kind is registered before the definitions are loaded, so that it is known by
    // the time they are read.
    EffectDefinition::RegisterComponentKind("TestSpark", [](EffectDefinition& owner, ParseFile& file) {
        return new EffectTestSupport::TestSparkDefinition(owner, file);
    });
    theEffectSystem->ThreadedLoadAfterStartup();
    // The log is global, so it is emptied of anything written before the placeable exists.
    g_sparkCalls.clear();

    Placeable::Data data;
    data.m_position = Vector2(30, 40);
    Placeable placeable(data, {}, "Sparkle");
    placeable.SetPosition(Vector2(50, 50));
    placeable.Update(0.25);
    // Without an animation only the particles are drawn.
    EXPECT_TRUE(Drawn([&] { placeable.Draw(); }).empty());
    placeable.PlayEffect("Sparkle");
    // A step tells the effects where the emitter is: still where it began.
    EXPECT_EQ(g_sparkCalls, (std::vector<std::string>{
                                "core create", "trail create", "core move (30,40)>(30,40)",
                                "trail move (30,40)>(30,40)", "core rotate 0>0", "trail rotate 0>0",
                                "core advance 0.25", "trail advance 0.25", "core draw", "trail draw",
                                "core move (30,40)>(50,50)", "trail move (30,40)>(50,50)", "core create",
                                "trail create"}));
    g_sparkCalls.clear();
}
