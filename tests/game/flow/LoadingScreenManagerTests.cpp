/*
 * Checks the timing and drawing of the loading screen manager: splash pictures in turn, a
 * cross-fade after each, the loading screen, then a fade on request. Each test writes its pictures
 * first, builds a manager with Make and moves it on with Update, reading back its state, its fade
 * value or the quads its Draw leaves in the recording renderer. Two clocks matter: Step advances
 * the application's, which drives the walking pusher, and Update the manager's own, which drives
 * states and fades.
 */
#include "game/flow/LoadingScreenManager.h"

#include "files/LocalizedString.h"
#include "graphics/FontSystem.h"
#include "tests/game/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Provides the loading background and the pusher's frames but no splashes, so a test that writes
// none goes straight to the loading screen.
class LoadingScreenTest : public FlowTestSupport::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteTexture("gfx/UI/loading/loading_bg_01", 640, 480);
        // Four frames, walk_00 to walk_03, with widths 32 to 35 and a common height of 16, the
        // height the drawing test expects of the pusher.
        for (int i = 0; i < 4; ++i)
            WriteTexture("gfx/pusher/grunt/walk_0" + std::to_string(i), 32 + i, 16);
    }

    std::unique_ptr<LoadingScreenManager> Make(float secondsPerSplash = 8.0f)
    {
        return std::make_unique<LoadingScreenManager>(secondsPerSplash);
    }

    // Frames of the application clock and the manager together; the time in
    // seconds at which the manager reached the state, or -1.
    static double RunUntil(LoadingScreenManager& manager, LoadingScreenManager::State state, double limit)
    {
        // The time counts from this call, not from the manager's creation. The state is checked
        // only after an update, so even a state already held is reported one frame in at the
        // earliest.
        for (int frame = 1; frame * FRAME <= limit; ++frame) {
            Step();
            manager.Update(FRAME);
            if (manager.GetState() == state)
                return frame * FRAME;
        }
        return -1.0;
    }

    // Tests compare this pointer with the texture of each recorded quad to tell the background
    // from the rest.
    const Texture* Background() const
    {
        return theTextureManager->GetTextureForName(TextureTestSupport::Data("gfx/UI/loading/loading_bg_01"), nullptr,
                                                    false);
    }
};

TEST_F(LoadingScreenTest, ThreeSplashesCrossFadeIntoTheLoadingScreenAfterTwentySevenSeconds)
{
    for (const char* name : {"splash/one.tpl", "splash/two.tpl", "splash/three.tpl"})
        WritePicture(name);
    // The pictures have to be written before this, as the splash list is expected to be complete
    // once the manager exists.
    const auto manager = Make();
    ASSERT_EQ(manager->GetSplashScreens().size(), 3u);
    // Path order: one, three, two.
    EXPECT_EQ(NameOf(manager->GetSplashScreens()[1]), "splash/three");
    EXPECT_EQ(manager->GetState(), LoadingScreenManager::STATE_SHOWING_SPLASH_SCREENS);
    EXPECT_NEAR(RunUntil(*manager, LoadingScreenManager::STATE_SCREEN_TRANSITION, 30.0), 8.0, 0.05);
    EXPECT_NEAR(RunUntil(*manager, LoadingScreenManager::STATE_SHOWING_SPLASH_SCREENS, 30.0), 1.0, 0.05);
    // From the second splash on: 8 + 1 + 8 + 1 = 18 seconds, passing through another transition
    // unreported. With the 8 and 1 before, that makes 27.
    EXPECT_NEAR(RunUntil(*manager, LoadingScreenManager::STATE_LOADING_SCREEN, 30.0), 18.0, 0.1);
    // A fade asked for while splashes show was ignored; now it is taken.
    manager->FadeOut();
    EXPECT_EQ(manager->GetState(), LoadingScreenManager::STATE_FADE_LOADING_SCREEN);
    // STATE_COUNT is not reached, so this just runs the clock for half a second and gives -1.
    EXPECT_NEAR(RunUntil(*manager, LoadingScreenManager::STATE_COUNT, 0.5), -1.0, 0.0);
    EXPECT_NEAR(manager->GetFadeValue(), 0.5f, 0.02f);
    // About 1.1 seconds into a fade of one second: the value has to stop at 0 rather than go
    // below, and the state stays.
    RunUntil(*manager, LoadingScreenManager::STATE_COUNT, 0.6);
    EXPECT_EQ(manager->GetFadeValue(), 0.0f);
    EXPECT_EQ(manager->GetState(), LoadingScreenManager::STATE_FADE_LOADING_SCREEN);
}

TEST_F(LoadingScreenTest, AFadeRequestDuringTheSplashesChangesNothing)
{
    WritePicture("splash/one.tpl");
    const auto manager = Make();
    manager->FadeOut();
    EXPECT_EQ(manager->GetState(), LoadingScreenManager::STATE_SHOWING_SPLASH_SCREENS);
    // The value is 0 both before a fade and after a finished one, so only the state tells the two
    // apart.
    EXPECT_EQ(manager->GetFadeValue(), 0.0f);
}

// "_alpha" files are alpha planes and a second file of one name adds nothing.
TEST_F(LoadingScreenTest, OnlyColourPicturesOfNewNamesBecomeSplashes)
{
    WritePicture("splash/a.tpl");
    WritePicture("splash/a_alpha.tpl");
    m_disc.Write("splash/a.png", "not read: the texture file is found first");
    m_disc.Write("splash/b.png", "unreadable: the placeholder shows in its place");
    const auto manager = Make();
    // Four files give two splashes: a.png shares its name with a.tpl, and a_alpha serves as the
    // alpha plane of a.
    ASSERT_EQ(manager->GetSplashScreens().size(), 2u);
    EXPECT_EQ(NameOf(manager->GetSplashScreens()[0]), "splash/a");
    EXPECT_EQ(manager->GetSplashScreens()[0]->GetAlphaPath().GetStringVersion(), "splash/a_alpha");
    EXPECT_EQ(NameOf(manager->GetSplashScreens()[1]), "splash/b");
}

TEST_F(LoadingScreenTest, WithoutSplashesTheLoadingScreenShowsAtOnceAndItsStateASecondLater)
{
    const auto manager = Make();
    Step();
    manager->Update(FRAME);
    EXPECT_EQ(manager->GetState(), LoadingScreenManager::STATE_SCREEN_TRANSITION);
    manager->Draw();
    const auto background = QuadsOf(Background());
    ASSERT_EQ(background.size(), 1u);
    // No splash precedes it, so the background is opaque from the first frame of the transition.
    EXPECT_EQ(background[0].colour, Rgba::WHITE);
    // As high as the viewport, centred on it, keeping the picture's 4:3.
    const AABB2& viewport = theGameRenderWindow->GetViewportBounds();
    EXPECT_NEAR(background[0].maxs.y - background[0].mins.y, viewport.CalcSize().y, 0.01f);
    EXPECT_NEAR(background[0].maxs.x - background[0].mins.x, viewport.CalcSize().y * 4.0f / 3.0f, 0.01f);
    EXPECT_NEAR((background[0].mins.x + background[0].maxs.x) / 2.0f, viewport.CalcCenter().x, 0.01f);
    EXPECT_NEAR(RunUntil(*manager, LoadingScreenManager::STATE_LOADING_SCREEN, 2.0), 1.0, 0.05);
}

// The splash before fades out over the one after; the text has its shadow
// and the pusher walks after the text; in the final fade all fade together
// and the shadow stays black.
TEST_F(LoadingScreenTest, DrawsCrossFadesThenTheLoadingScreenWhichFadesAsAWhole)
{
    WritePicture("splash/one.tpl");
    WritePicture("splash/two.tpl");
    const auto manager = Make(1.0f);
    RunUntil(*manager, LoadingScreenManager::STATE_SCREEN_TRANSITION, 2.0);
    // 15 frames are a quarter of the one-second fade, which leaves the old splash at 0.75 * 255,
    // about 191. It is drawn second, over the opaque new one.
    for (int i = 0; i < 15; ++i)
        manager->Update(FRAME);
    manager->Draw();
    const auto& splashes = manager->GetSplashScreens();
    ASSERT_EQ(m_renderer.m_quads.size(), 2u);
    EXPECT_EQ(m_renderer.m_quads[0].texture, splashes[1]);
    EXPECT_EQ(m_renderer.m_quads[0].colour, Rgba::WHITE);
    EXPECT_EQ(m_renderer.m_quads[1].texture, splashes[0]);
    EXPECT_NEAR(m_renderer.m_quads[1].colour.a, 191, 2);

    // What remains is 0.75 of this fade, 1 second of the second splash and 1 of its fade: 2.75,
    // within the limit of 3.
    RunUntil(*manager, LoadingScreenManager::STATE_LOADING_SCREEN, 3.0);
    manager->FadeOut();
    for (int i = 0; i < 45; ++i)
        manager->Update(FRAME);
    m_renderer.m_quads.clear();
    manager->Draw();
    // After 45 frames the fade value is about 0.25, giving 63. The exact colour checks below reuse
    // this computed alpha, so rounding cannot upset them.
    const uint8_t alpha = static_cast<uint8_t>(255.0f * manager->GetFadeValue());
    EXPECT_NEAR(alpha, 63, 2);
    ASSERT_EQ(QuadsOf(Background()).size(), 1u);
    EXPECT_EQ(QuadsOf(Background())[0].colour, Rgba(255, 255, 255, alpha));
    const FontBitmap* font = theFontSystem->GetDefaultFont();
    const LocalizedString text("#Loading");
    const float width = theFontSystem->CalcStringRenderSize(text, font, 52.0f).x;
    std::vector<FontTestSupport::GlyphRecordingRenderer::Quad> glyphs;
    const FontTestSupport::GlyphRecordingRenderer::Quad* pusher = nullptr;
    for (const auto& quad : m_renderer.m_quads) {
        // rfind from position 0 tests for a prefix. Whatever is neither pusher nor background
        // counts as a glyph.
        if (NameOf(quad.texture).rfind("gfx/pusher/grunt/walk_", 0) == 0)
            pusher = &quad;
        else if (quad.texture != Background())
            glyphs.push_back(quad);
    }
    // The shadow's glyphs all come before the text's, in equal number. With ten quads, 0 to 4 are
    // shadow and index 5 is the first letter, the partner of index 0.
    ASSERT_EQ(glyphs.size() % 2, 0u);
    // Zero is even too, and front() needs an element.
    ASSERT_FALSE(glyphs.empty());
    const auto& shadow = glyphs.front();
    const auto& letter = glyphs[glyphs.size() / 2];
    EXPECT_EQ(shadow.colour, Rgba(0, 0, 0, alpha));
    EXPECT_EQ(letter.colour, Rgba(255, 255, 255, alpha));
    EXPECT_NEAR(shadow.mins.x - letter.mins.x, 2.0f, 0.01f);
    EXPECT_NEAR(shadow.mins.y - letter.mins.y, 2.0f, 0.01f);
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->colour, Rgba(255, 255, 255, alpha));
    EXPECT_NEAR((pusher->mins.x + pusher->maxs.x) / 2.0f, 60.0f + width + 30.0f, 0.01f);
    EXPECT_NEAR((pusher->mins.y + pusher->maxs.y) / 2.0f, 515.0f, 0.01f);
    EXPECT_NEAR(pusher->maxs.y - pusher->mins.y, 16.0f, 0.01f);
}

// 18 frames a second of application time, from the cross-fade into the
// loading screen on, looping over the four frames.
TEST_F(LoadingScreenTest, ThePusherWalksOnTheApplicationClockAndLoops)
{
    const auto manager = Make();
    // Total seconds, not steps. The frame is the whole part of seconds * 18, modulo 4: 0.14 gives
    // 2.52, so walk_02; 0.25 gives 4.5, so walk_00 again.
    const struct
    {
        double seconds;
        const char* frame;
    } cases[] = {{0.03, "walk_00"}, {0.08, "walk_01"}, {0.14, "walk_02"}, {0.2, "walk_03"}, {0.25, "walk_00"}};
    // Into the cross-fade towards the loading screen, which never ends here.
    manager->Update(0.0);
    double elapsed = 0.0;
    for (const auto& c : cases) {
        // The manager's own step does not move the pusher, the clock's does.
        Step(c.seconds - elapsed);
        manager->Update(0.0);
        elapsed = c.seconds;
        m_renderer.m_quads.clear();
        manager->Draw();
        // The pusher is drawn last, so its quad is at the back; the last seven characters of its
        // name are the frame, such as "walk_01".
        const std::string last = NameOf(m_renderer.m_quads.back().texture);
        EXPECT_EQ(last.substr(last.size() - 7), c.frame) << c.seconds;
    }
}
}
