/*
 * Drives a HUD display of running powerups through the events it listens for and checks which of
 * its five indicators are claimed, freed and drawn. A push claims a free indicator, later ticks
 * set its remaining time or free it at 0, and a renewal replays the catch effect. The fixture's
 * helpers wrap those events, and the tests then read the indicators directly or record what
 * DrawBody sends to the renderer. A powerup has to be pushed before ticks or renewals for its name
 * have an effect, so the table tests push, tick, check and free again in every round.
 */
#include "game/results/UIPowerupDurationDisplay.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "tests/game/results/HudWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Display = UIPowerupDurationDisplay;

namespace
{
// The start angles are indexed by level, 360 for level 0 down to 90 for level 3. The renewal event
// has no key here: the display answers to "RenewPowerupEffect" without being told its name.
const char* const DISPLAY_BLOCK = "PowerupDurationDisplay W { mins 100 50 EventToAddNewPowerupOn UIPushNewPowerupEffect "
                                  "EventToUpdatePowerupsOn UIUpdateCurrentPowerups "
                                  "EventToClearOn UIClearAllPowerupDurations "
                                  "IndicatorBackgroundTexture gfx/ringBack IndicatorRingTexture gfx/ring "
                                  "RingRadius 12 LevelStartAngles 360 270 180 90 }";

class PowerupDisplayTest : public HudWidgetTestSupport::HudWidgetTest
{
protected:
    // The base set-up comes first because it provides the data folder; the textures must be there
    // before a test shows the HUD.
    void SetUp() override
    {
        HudWidgetTest::SetUp();
        WriteTexture("gfx/ringBack", 48, 48);
        WriteTexture("gfx/ring", 48, 48);
    }

    // The record travels as one typed parameter, "NewData". The display has handled it by the time
    // Fire returns, so callers can check the indicators straight away.
    static void Push(const std::string& name, double duration, int level = 0)
    {
        Display::NewPowerupData data;
        data.m_powerupName = name;
        data.m_duration = duration;
        data.m_level = level;
        NamedParams params;
        params.SetParam("NewData", data);
        theEventSystem->Fire("UIPushNewPowerupEffect", &params);
    }

    // A time of 0 frees the indicator of that name, which the table tests use to clean up between
    // rounds.
    static void Tick(const std::string& name, double timeRemaining)
    {
        Display::ExistingPowerupTickData data;
        data.m_powerupName = name;
        data.m_timeRemaining = timeRemaining;
        NamedParams params;
        params.SetParam("UpdateData", data);
        theEventSystem->Fire("UIUpdateCurrentPowerups", &params);
    }

    static void Renew(const std::string& name)
    {
        NamedParams params;
        params.SetParam("Name", name);
        theEventSystem->Fire("RenewPowerupEffect", &params);
    }

    // The names shown by indicators 0 to 4, "-" for a free one.
    static std::vector<std::string> Shown(const Display& display)
    {
        std::vector<std::string> names;
        for (const auto& indicator : display.GetIndicators())
            names.push_back(indicator->IsActive() ? indicator->GetPowerupName() : "-");
        return names;
    }

    // Draws the body directly, so it works for a hidden screen too. The arcs are copied out before
    // the recording scope ends.
    static std::vector<RecordingRenderer::Arc> DrawnArcs(const Display& display)
    {
        UITestSupport::RecordingScope scope;
        display.DrawBody(UI_WIDGET_STATE_NORMAL);
        return scope.renderer.arcs;
    }
};

TEST_F(PowerupDisplayTest, NewPowerupsFillTheMiddleFirstAndAFreedSlotIsTakenFirst)
{
    // No positions, textures or angles are given, so the indicators stand at their default places
    // (0, 0) to (4, 4).
    Display& display = ShowHud<Display>("PowerupDurationDisplay W { EventToAddNewPowerupOn UIPushNewPowerupEffect "
                                        "EventToUpdatePowerupsOn UIUpdateCurrentPowerups }");
    ASSERT_EQ(display.GetIndicators().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(display.GetIndicators()[i]->GetPosition(), Vector2(i, i));

    // The slots are claimed in the order 2, 1, 3, 0, 4: A goes to 2, B to 1, C to 3, D to 0 and E
    // to 4. F finds none free and is dropped.
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        Push(name, 10.0);
    EXPECT_EQ(Shown(display), (std::vector<std::string>{"D", "B", "A", "C", "E"}));
    EXPECT_EQ(display.GetIndicatorToUseForNewPowerup(), -1);

    // A time of 0 frees the slot for good; the next push takes it before 0
    // and 4 would have been.
    Tick("b", 0.0);
    // The lower-case tick above has already freed B, as names match whatever their case; a later
    // tick with time left must not bring it back.
    Tick("B", 5.0);
    EXPECT_EQ(Shown(display), (std::vector<std::string>{"D", "-", "A", "C", "E"}));
    Push("G", 10.0);
    EXPECT_EQ(Shown(display)[1], "G");

    // A push without its record, or of no time, claims nothing.
    Tick("G", 0.0);
    theEventSystem->Fire("UIPushNewPowerupEffect", nullptr);
    Push("H", 0.0);
    EXPECT_EQ(Shown(display)[1], "-");
}

TEST_F(PowerupDisplayTest, TheRingSweepsTheLevelsStartAngleNegatedFromTheTop)
{
    Display& display = ShowHud<Display>(DISPLAY_BLOCK);
    const struct
    {
        // The sweep is minus the level's angle times the share of time left. Level 1 with 2 of 8
        // seconds gives 270 x 0.25 = 67.5. Levels outside the list use its nearest end: 7 takes 90
        // and -1 takes 360.
        int level;
        double timeRemaining;
        float sweep;
    } cases[] = {{0, 8.0, -360.0f}, {2, 8.0, -180.0f}, {2, 4.0, -90.0f}, {1, 2.0, -67.5f}, {7, 8.0, -90.0f},
                 {-1, 8.0, -360.0f}};
    for (const auto& c : cases) {
        Push("Fire", 8.0, c.level);
        Tick("Fire", c.timeRemaining);
        const auto arcs = DrawnArcs(display);
        ASSERT_EQ(arcs.size(), 1u) << c.level;
        EXPECT_FLOAT_EQ(arcs[0].sweepDegrees, c.sweep) << c.level << " " << c.timeRemaining;
        EXPECT_EQ(arcs[0].startDegrees, -90.0f);
        EXPECT_EQ(arcs[0].radius, 12.0f);
        // Indicator 2 at (2, 2) from the widget; the ring 5 x 0.5 lower,
        // and the catch effect in its middle.
        EXPECT_EQ(arcs[0].centre, Vector2(102.0f, 54.5f));
        EXPECT_EQ(display.GetIndicators()[2]->GetEffectEmitter().GetPosition(), Vector2(102.0f, 54.5f));
        // Frees indicator 2, so that the next round's push lands there again and the expected
        // centre holds.
        Tick("Fire", 0.0);
    }
    EXPECT_TRUE(DrawnArcs(display).empty());
}

TEST_F(PowerupDisplayTest, BelowThreeSecondsItBlinksFasterFromFullOpacity)
{
    Display& display = ShowHud<Display>(DISPLAY_BLOCK);
    const double step = 0.05;
    const struct
    {
        double timeRemaining;
        // The rate is 3 divided by the seconds left, at most 5: 3 / 2.5 = 1.2, 3 / 0.6 = 5, and
        // 0.3 would give 10 but stays at 5. Exactly 3 seconds does not blink yet.
        double blinksPerSecond;
    } cases[] = {{5.0, 0.0}, {3.0, 0.0}, {2.5, 1.2}, {1.5, 2.0}, {0.6, 5.0}, {0.3, 5.0}};
    for (const auto& c : cases) {
        Push("Fire", 10.0);
        Tick("Fire", c.timeRemaining);
        MoverTestSupport::SetGameStep(step);
        display.Update();
        UITestSupport::RecordingScope scope;
        display.DrawBody(UI_WIDGET_STATE_NORMAL);
        ASSERT_FALSE(scope.renderer.rects.empty());
        // One step after the push, the cosine has moved by rate x 0.05 turns from full opacity. At
        // 5 blinks that is a quarter turn, so 255 x 0.5 is cut to 127; without blinking it stays
        // 255.
        const auto expected =
            static_cast<uint8_t>(255.0 * (0.5 + 0.5 * std::cos(2.0 * M_PI * c.blinksPerSecond * step)));
        EXPECT_EQ(scope.renderer.rects[0].colour, Rgba(255, 255, 255, expected)) << c.timeRemaining;
        Tick("Fire", 0.0);
    }
}

TEST_F(PowerupDisplayTest, AHiddenScreenIgnoresPushesTicksAndRenewalsButClears)
{
    Display& display = ShowHud<Display>(DISPLAY_BLOCK);
    Push("Fire", 8.0);
    // Indicator 2 is the first to be claimed, so it holds "Fire"; the push itself has already
    // played the catch effect once.
    const EffectEmitter& emitter = display.GetIndicators()[2]->GetEffectEmitter();
    EXPECT_EQ(emitter.GetEffectCount(), 1u);
    // A renewal plays the catch again and leaves the ring for the next tick.
    Renew("FIRE");
    EXPECT_EQ(emitter.GetEffectCount(), 2u);
    EXPECT_FLOAT_EQ(DrawnArcs(display)[0].sweepDegrees, -360.0f);

    GoTo("Other");
    Push("Ice", 8.0);
    Tick("Fire", 4.0);
    Renew("Fire");
    EXPECT_EQ(emitter.GetEffectCount(), 2u);
    EXPECT_EQ(Shown(display), (std::vector<std::string>{"-", "-", "Fire", "-", "-"}));
    EXPECT_FLOAT_EQ(DrawnArcs(display)[0].sweepDegrees, -360.0f);

    // The clear is obeyed while the other screen is still showing, so no old powerup waits there
    // when the HUD comes back.
    theEventSystem->Fire("UIClearAllPowerupDurations", nullptr);
    EXPECT_EQ(Shown(display), (std::vector<std::string>(5, "-")));
    EXPECT_TRUE(DrawnArcs(display).empty());
}
}
