/*
 * These tests check the widgets of the game's real HUD screens by driving them with the events the
 * game fires. The fixture mounts the data folder, loads the styles and builds the screens, in that
 * order, since each step reads what the one before provides. One test pushes power-ups and
 * ammunition to the HUD and looks at what is drawn or queued; the other runs the end-of-stage jars
 * by hand-stepped clocks until they come to rest.
 */
#include "core/TimeSystem.h"
#include "files/LocalizedStringTable.h"
#include "game/results/EndOfStageCanopicJar.h"
#include "game/results/EndOfStageCanopicJarManager.h"
#include "game/results/UIPowerupDurationDisplay.h"
#include "game/results/UIPuzzleAmmoQueue.h"
#include "game/shooter/BallProjectile.h"
#include "game/trains/Train.h"
#include "platform/host/HostFolderTree.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "tests/game/scenery/ShootableTestSupport.h"
#include "ui/UIStyleManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The game's own screens over the piece fixture.
class HudPlacementDataTest : public HudWidgetTestSupport::HudWidgetTest
{
protected:
    void SetUp() override
    {
        // The base fixture starts the UI and must run first: the calls below use the file system
        // and the UI it leaves ready.
        HudWidgetTest::SetUp();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        UIStyleManager::LoadUIStyles("UIStyles.txt");
        theGameUI->BuildUIScreens();
    }

    void TearDown() override
    {
        // Fired while the screens still exist to hear it; the base teardown below destroys the UI.
        theEventSystem->Fire("BeginLoadingScene", nullptr);
        UIStyleManager::ClearUIStyles();
        HudWidgetTest::TearDown();
        // The screens' texts made a string table the next tests must not see.
        delete LocalizedStringTable::s_localeStringTable;
        // Cleared as well as deleted, since a stale pointer would be used or deleted again by the
        // next test.
        LocalizedStringTable::s_localeStringTable = nullptr;
    }
};

TEST_F(HudPlacementDataTest, EveryHudShowsTheRingsAndThePuzzleHudItsQueue)
{
    for (const char* hud : {"Classic_Hud", "Puzzle_Hud", "Survival_Hud"}) {
        const UIScreen* screen = theGameUI->GetScreenForName(hud);
        ASSERT_NE(screen, nullptr) << hud;
        // The cast gives null both for a missing widget and for one of another type, so the one
        // assertion covers both.
        const auto* rings = dynamic_cast<const UIPowerupDurationDisplay*>(screen->GetWidgetByName("PowerupRings"));
        ASSERT_NE(rings, nullptr) << hud;
        EXPECT_EQ(rings->GetIndicators()[4]->GetPosition(), Vector2(224, 0)) << hud;
    }

    GoTo("Puzzle_Hud");
    UIPowerupDurationDisplay::NewPowerupData data;
    data.m_powerupName = "Fire";
    data.m_duration = 10.0;
    NamedParams pushed;
    pushed.SetParam("NewData", data);
    theEventSystem->Fire("UIPushNewPowerupEffect", &pushed);
    const auto& rings = *dynamic_cast<const UIPowerupDurationDisplay*>(
        theGameUI->GetScreenForName("Puzzle_Hud")->GetWidgetByName("PowerupRings"));
    {
        // Drawing the body alone keeps the rest of the screen out of the record. One power-up was
        // pushed, so the exact counts below also show that the other indicators draw nothing.
        UITestSupport::RecordingScope scope;
        rings.DrawBody(UI_WIDGET_STATE_NORMAL);
        // Background and overlay at the art's size, the ring's arc between.
        ASSERT_EQ(scope.renderer.rects.size(), 2u);
        EXPECT_EQ(scope.renderer.rects[0].maxs - scope.renderer.rects[0].mins, Vector2(64, 64));
        ASSERT_EQ(scope.renderer.arcs.size(), 1u);
        EXPECT_EQ(scope.renderer.arcs[0].texture->GetSize(), Vector2(48, 48));
    }

    // The first vector owns the balls and the second only points at them. The event carries the
    // pointers, so the balls must stay alive while the queue may use them.
    std::vector<std::unique_ptr<ShooterAmmo>> ammo;
    std::vector<ShooterAmmo*> list;
    for (const char* flavor : {"red", "blue", "red"}) {
        ammo.push_back(std::make_unique<BallProjectile>(Flavor(flavor)));
        list.push_back(ammo.back().get());
    }
    NamedParams announced;
    announced.SetParam("AmmoQueue", list);
    theEventSystem->Fire("UIPushAmmoQueue", &announced);
    const auto& queue = *dynamic_cast<const UIPuzzleAmmoQueue*>(
        theGameUI->GetScreenForName("Puzzle_Hud")->GetWidgetByName("AmmoQueue"));
    ASSERT_NE(queue.GetTrain(), nullptr);
    // The train has one piece more than there are balls: three balls give 4 pieces, and taking the
    // front one leaves 3.
    EXPECT_EQ(queue.GetTrain()->GetPieces().size(), 4u);
    theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    EXPECT_EQ(queue.GetTrain()->GetPieces().size(), 3u);
    // Sent here as well as in the teardown, because the balls die at the end of this test, before
    // the teardown runs.
    theEventSystem->Fire("BeginLoadingScene", nullptr);
}
}

namespace
{
// At a stage's end the game's end-of-stage screen lies over the HUD of a
// classic-type level (Classic, Survival, Zivadiduv): each jar leaves its
// HUD slot (which empties as it goes) and comes to rest in its niche on the
// screen.
TEST_F(HudPlacementDataTest, TheEndOfStageJarsFlyFromEachClassicHudIntoTheirNiches)
{
    // The same names serve as animation sequences, as parts of picture paths and as endings of the
    // "UIShow" events.
    const std::vector<std::string> jars = {"CanopicJar01", "CanopicJar02", "CanopicJar03", "CanopicJar04"};
    ShootableTestSupport::Journal sounds;
    ShootableTestSupport::RecordingSound sound(sounds);
    MoverTestSupport::SoundHolder::Install(theSoundSystem2D, &sound);
    for (const std::string& name : jars)
        theAnimSystem->AddAnimSequence(MakeInfo(name, {{"gfx/shootables/" + name + "_", false}}, 8.0f, true));
    for (const char* hud : {"Classic_Hud", "Survival_Hud", "Zivadiduv_Hud"}) {
        // The order of the calls is the stacking order: the HUD lies over "Playing", and the
        // end-of-stage screen over the HUD.
        theGameUI->GotoScreen("Playing", "", {}, true);
        theGameUI->PushDialog(hud);
        theGameUI->PushDialog("EndOfStageCanopicJars");
        // Five steps of 0.1 s give the pushed screens half a second to become ready before
        // anything asks for their widgets.
        for (int i = 0; i < 5; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
        ASSERT_EQ(theGameUI->GetCurrentReadyScreen(), theGameUI->GetScreenForName("EndOfStageCanopicJars")) << hud;
        const UIScreen& hudScreen = *theGameUI->GetScreenForName(hud);
        // The slots are filled first, so that finding them hidden at the end shows that the jars
        // emptied them.
        for (const std::string& name : jars)
            theEventSystem->Fire("UIShow" + name, nullptr);

        TrackTestSupport::EventRecorder effects({"PlayEffect"});
        EndOfStageCanopicJarManager manager(jars, jars);
        // At most 200 steps of 0.05 s, or 10 s: a jar that never comes to rest fails the check
        // below instead of hanging the test.
        for (int step = 0; step < 200 && !manager.CanGameProgress(); ++step) {
            theTimeSystem->GetApplicationClock()->AdvanceTime(0.05);
            theAnimSystem->Update();
            manager.Update(0.05);
        }
        EXPECT_TRUE(manager.CanGameProgress()) << hud;
        const std::vector<std::string> played = effects.Take();
        ASSERT_EQ(manager.GetJars().size(), 4u) << hud;
        ASSERT_EQ(played.size(), 4u) << hud;
        for (int i = 0; i < 4; ++i) {
            const UIWidget& slot = *hudScreen.GetWidgetByName("CanopicJarCaught" + std::to_string(i + 1));
            EXPECT_TRUE(slot.IsHidden()) << hud << i;
            // Each slot plays its effect once, at its own centre, in the order of the jars.
            EXPECT_EQ(played[i], "PlayEffect Canopic_HUD_disappear at " + TrackTestSupport::Point(slot.GetCenter()))
                << hud;
            // The niches are 90 apart on one line: x is 265, 355, 445 and 535.
            EXPECT_EQ(manager.GetJars()[i]->GetPosition(), Vector2(265.0f + 90.0f * i, 286.0f)) << hud;
        }
    }
    // The sound is a local object, so the holder must let go of it before the test returns.
    MoverTestSupport::SoundHolder::Install(theSoundSystem2D, nullptr);
}
}
