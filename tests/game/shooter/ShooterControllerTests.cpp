/*
 * Drives a Shooter through ShooterController from scripted input and checks movement, vibration,
 * the device lock and pausing. Raw channel values go into test gamepads held by an input system
 * installed in the global holder; an Update of the controller turns them into a shift of the
 * shooter and writes the motors, which the gamepad notes. Which gamepad counts is settled by
 * events: the UI sees an input, then the lock event makes the controller follow that device. The
 * last test swaps in the game's remote input system, fed by a timed script.
 */
#include "console/CommandSubsystem.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterController.h"
#include "platform/host/HostInputScript.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostTimeBase.h"
#include "platform/wii/WiiInputSystem.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/input/InputTestSupport.h"
#include "ui/GameUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShooterTestSupport;
using InputTestSupport::InputHolderAccess;

namespace
{
// A gamepad of the test's: the pointer's x, a stick of raw -1000 ... 1000,
// triggers and motors of 0 ... 1000; every motor write is noted as
// "<code>:<raw value>".
class Gamepad : public InputTestSupport::ScriptedDevice
{
public:
    Gamepad()
    {
        SetInputChannelSupportFor(MouseX);
        SetInputChannelSupportFor(LeftStickXAxis);
        SetInputChannelRange(LeftStickXAxis, -1000, 1000);
        for (InputDescription trigger : {LeftTrigger, RightTrigger}) {
            SetInputChannelSupportFor(trigger);
            SetInputChannelRange(trigger, 0, 1000);
        }
        for (InputDescription motor : {RumbleMotor0, RumbleMotor1}) {
            SetInputChannelSupportFor(motor, [this, motor](int value) {
                motorWrites.push_back(std::to_string(motor) + ":" + std::to_string(value));
            });
            SetInputChannelRange(motor, 0, 1000);
        }
    }

    // Empties the list as it returns it, so the next check sees just the writes made since.
    std::vector<std::string> TakeMotorWrites() { return std::exchange(motorWrites, {}); }

    std::vector<std::string> motorWrites;
};

// The Pause command's handler captures nothing and counts here; SetUp zeroes it, since a global
// would carry counts from one test to the next.
int g_pauses = 0;

// The shooter of the shooter tests, driven by a controller over the test's
// two gamepads, with the UI recording which device was used last.
class ControllerTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        // A shown cursor blocks movement, so it is hidden for the tests that move the shooter.
        m_cursor.ShowCursor(false);
        WriteTexture("anims/below0001", 40, 30);
        theAnimSystem->AddAnimSequence(MakeInfo("Below", {{"anims/below", false}}));
        Load(ShooterBlock("normal"));
        ChangeShooter("normal");
        theGameUI.DoCreate();
        theGameUI->Startup();
        theCommandSystem->RegisterCommand("Pause", [](const std::string&) { ++g_pauses; }, "", "");
        g_pauses = 0;
        m_input.Add(&m_pad);
        m_input.Add(&m_otherPad);
        InputHolderAccess::Install(&m_input);
        m_controller = std::make_unique<ShooterController>();
        NewShooter();
    }

    void TearDown() override
    {
        // The controller goes before the shooter it was given by reference, and the holder is
        // cleared before m_input dies with the fixture.
        m_controller.reset();
        m_shooter.reset();
        InputHolderAccess::Install(nullptr);
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    void NewShooter()
    {
        // Replacing the shooter destroys the old one, so the controller must be given the new one
        // before its next Update.
        m_shooter = std::make_unique<Shooter>();
        m_controller->SetShooter(*m_shooter);
    }

    // How far the shooter moved over the frames.
    float Move(int frames, double seconds = 0.05)
    {
        const float start = m_shooter->GetPosition().x;
        for (int frame = 0; frame < frames; ++frame)
            m_controller->Update(seconds);
        return m_shooter->GetPosition().x - start;
    }

    // The UI sees an input of the device, then the game locks onto it.
    void UseDevice(const InputDevice& device)
    {
        theGameUI->ProcessInputEvent(InputEvent(InputEvent::PRESSED, KeyA, device.GetDeviceId()));
        theEventSystem->Fire("LockControllerForPlay", nullptr);
    }

    static void FireDeviceLost(NamedParams params) { theEventSystem->Fire("InputDeviceLost", &params); }

    // Owns the pads.
    InputTestSupport::TestInputSystem m_input;
    Gamepad& m_pad = *new Gamepad;
    Gamepad& m_otherPad = *new Gamepad;
    std::unique_ptr<Shooter> m_shooter;
    std::unique_ptr<ShooterController> m_controller;
};

TEST_F(ControllerTest, StickAndTriggersMoveWholeUnitsEachFrameAndLoseTheRest)
{
    struct Case
    {
        const char* what;
        int stick, leftTrigger, rightTrigger, frames;
        float move;
    };
    // Moves are cut to whole units toward zero: 8.75 gives 8 and -8.75 gives -8. A full trigger is
    // worth 2000 units a second, so raw 9 makes 0.009 x 2000 x 0.05 = 0.9, which is lost in each
    // of the ten frames. Stick and trigger add up: (35 + 100) x 2 frames = 270.
    const Case cases[] = {
        {"a quarter stick: 0.25 x 700 x 0.05 = 8.75", 250, 0, 0, 1, 8.0f},
        {"the dead zone's right edge", 240, 0, 0, 1, 0.0f},
        {"the dead zone's left edge", -240, 0, 0, 1, 0.0f},
        {"a quarter stick left", -250, 0, 0, 1, -8.0f},
        {"full stick", 1000, 0, 0, 1, 35.0f},
        {"full right trigger", 0, 0, 1000, 1, 100.0f},
        {"full left trigger", 0, 1000, 0, 1, -100.0f},
        {"both triggers", 0, 1000, 1000, 1, 0.0f},
        {"a trigger worth 0.9 units a frame, never carried over", 0, 0, 9, 10, 0.0f},
        {"stick and trigger together", 1000, 0, 1000, 2, 270.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh shooter begins at its starting place, so earlier cases cannot push it against an
        // edge and shorten this move.
        NewShooter();
        m_pad.SetInputChannelValue(LeftStickXAxis, c.stick);
        m_pad.SetInputChannelValue(LeftTrigger, c.leftTrigger);
        m_pad.SetInputChannelValue(RightTrigger, c.rightTrigger);
        EXPECT_EQ(Move(c.frames), c.move);
    }
}

TEST_F(ControllerTest, ThePointerMovesByItsChangeAndTheShooterStopsAtTheEdges)
{
    m_pad.SetInputChannelValue(MouseX, 300);
    // Two values are needed, as the move is their difference: 350 - 300 = 50.
    m_pad.SetInputChannelValue(MouseX, 350);
    EXPECT_EQ(Move(1), 50.0f);
    // A change of -1350 would carry the shooter far past the left edge; it is held at 16.
    m_pad.SetInputChannelValue(MouseX, -1000);
    Move(1);
    EXPECT_EQ(m_shooter->GetPosition().x, 16.0f);
}

TEST_F(ControllerTest, UnderAShownCursorNothingMovesWhileVibrationsCountDown)
{
    m_cursor.ShowCursor(true);
    m_pad.SetInputChannelValue(MouseX, 100);
    m_pad.SetInputChannelValue(LeftStickXAxis, 1000);
    m_pad.SetInputChannelValue(RightTrigger, 1000);
    m_controller->Rumble(0.5f, 0.08);
    EXPECT_EQ(Move(2), 0.0f);
    // Three pairs of writes: Rumble itself, the first frame with 0.03 s left, and the second,
    // which ends the 0.08 s and writes 0.
    EXPECT_EQ(m_pad.TakeMotorWrites(),
              (std::vector<std::string>{"129:500", "128:500", "129:500", "128:500", "129:0", "128:0"}));
}

TEST_F(ControllerTest, TheStrongestVibrationWithTimeLeftReachesTheDevice)
{
    struct Step
    {
        double seconds;
        int expected;
    };
    // A bolt (1.0 for 0.3 s) and at once a match (0.25 for 0.4 s).
    theEventSystem->Fire("OnShootLightningBolt", nullptr);
    theEventSystem->Fire("OnShotMatch", nullptr);
    EXPECT_EQ(m_pad.TakeMotorWrites(), (std::vector<std::string>{"129:1000", "128:1000", "129:1000", "128:1000"}));
    // Time since the start runs 0.29, 0.31, 0.39, 0.41, 1.41. The bolt ends at 0.3, leaving the
    // match's 250 until 0.4, and after that Update goes on writing 0.
    for (const Step& step : {Step{0.29, 1000}, Step{0.02, 250}, Step{0.08, 250}, Step{0.02, 0}, Step{1.0, 0}}) {
        m_controller->Update(step.seconds);
        const std::string value = std::to_string(step.expected);
        EXPECT_EQ(m_pad.TakeMotorWrites(), (std::vector<std::string>{"129:" + value, "128:" + value}));
    }

    // Two of equal strength hold until the longer ends.
    m_controller->Rumble(0.5f, 0.2);
    m_controller->Rumble(0.5f, 0.5);
    // Drops the writes made by Rumble itself, so that front() below comes from Update.
    m_pad.TakeMotorWrites();
    // After 0.3 s the shorter has ended and the longer has 0.2 s left; at 0.45 it still holds, at
    // 0.55 both are over.
    for (const Step& step : {Step{0.3, 500}, Step{0.15, 500}, Step{0.1, 0}}) {
        m_controller->Update(step.seconds);
        EXPECT_EQ(m_pad.TakeMotorWrites().front(), "129:" + std::to_string(step.expected));
    }

    // The other two triggers, and every vibration starts after the event's
    // default-group handlers.
    std::vector<size_t> writesSeenByTheDefaultGroup;
    struct : EventTrackable {
    } recorder;
    for (const char* name : {"OnPowerupFireballHit", "CatchableCaught"})
        theEventSystem->Register(name, EventSlot(recorder, [this, &writesSeenByTheDefaultGroup](const NamedParams&) {
                                     writesSeenByTheDefaultGroup.push_back(m_pad.motorWrites.size());
                                 }));
    theEventSystem->Fire("CatchableCaught", nullptr);
    m_controller->Update(0.29);
    theEventSystem->Fire("OnPowerupFireballHit", nullptr);
    m_controller->Update(0.74);
    // The catch's handler ran before any write. The 4 counted at the fireball are two from the
    // catch itself and two from the Update after it; the fireball's own come later.
    EXPECT_EQ(writesSeenByTheDefaultGroup, (std::vector<size_t>{0, 4}));
    EXPECT_EQ(m_pad.TakeMotorWrites(), (std::vector<std::string>{"129:400", "128:400", "129:400", "128:400",
                                                                 "129:1000", "128:1000", "129:1000", "128:1000"}));
    m_controller->Update(0.02);
    EXPECT_EQ(m_pad.TakeMotorWrites().front(), "129:0");
}

TEST_F(ControllerTest, TheLockFollowsTheDeviceTheUISawLastAndOnlyItsLossPauses)
{
    EXPECT_EQ(m_controller->GetDeviceId(), PlatformInputSystem::DEVICEID_UNKNOWN);
    FireDeviceLost(NamedParams());
    UseDevice(m_otherPad);
    EXPECT_EQ(m_controller->GetDeviceId(), m_otherPad.GetDeviceId());

    // Only the locked device's channels count, and only it vibrates.
    m_pad.SetInputChannelValue(LeftStickXAxis, 1000);
    m_otherPad.SetInputChannelValue(RightTrigger, 1000);
    // The unlocked pad's full stick would have added 35.
    EXPECT_EQ(Move(1), 100.0f);
    EXPECT_TRUE(m_pad.TakeMotorWrites().empty());
    EXPECT_EQ(m_otherPad.TakeMotorWrites().size(), 2u);

    NamedParams other;
    other.SetParam<unsigned int>("DeviceID", m_pad.GetDeviceId());
    // Carries the locked device's id, but as int; the parameter has to be unsigned int to be
    // recognised, so this must not pause.
    NamedParams wrongType;
    wrongType.SetParam<int>("DeviceID", static_cast<int>(m_otherPad.GetDeviceId()));
    for (const NamedParams& params : {NamedParams(), other, wrongType})
        FireDeviceLost(params);
    EXPECT_EQ(g_pauses, 0);

    NamedParams locked;
    locked.SetParam<unsigned int>("DeviceID", m_otherPad.GetDeviceId());
    FireDeviceLost(locked);
    EXPECT_EQ(g_pauses, 1);
    FireDeviceLost(locked);
    EXPECT_EQ(g_pauses, 2);

    // The lock moves, so losing the former device no longer pauses. The 35 units come from the
    // stick left at 1000 on this pad.
    UseDevice(m_pad);
    FireDeviceLost(locked);
    EXPECT_EQ(g_pauses, 2);
    EXPECT_EQ(Move(1), 35.0f);
}

TEST_F(ControllerTest, ShootAndSwapNeedTheirSceneAndShooter)
{
    ShooterController controller;
    // This controller was given no shooter, so the calls must do nothing; the fixture's shooter
    // stays at its start, 400.
    controller.DoShoot();
    controller.DoSwap();
    controller.Update(0.05);
    EXPECT_EQ(m_shooter->GetPosition().x, 400.0f);
}

// The host's scripted remote, read by the game's remote and input system.
TEST_F(ControllerTest, TheScriptedPointerMovesTheShooterByItsChangeAndStandsStillOffThePicture)
{
    HostRemote::Get().Reset();
    WiiInputSystem input;
    input.Startup();
    InputHolderAccess::Install(&input);
    ShooterController controller;
    HostInputScript script;
    // 640 x 480: x = 320 + 240 times the script's x.
    script.LoadText("0    pointer 0 0\n"
                    "0.1  pointer 0.25 0\n"
                    "0.2  pointer 3 0\n"
                    "0.3  pointer 2.5 0\n"
                    "0.31 pointer off\n"
                    "0.6  pointer 2.25 0\n",
                    "aim.txt");
    ASSERT_TRUE(script.GetErrors().empty());
    // The shooter's x after each scripted time, a few frames later.
    std::vector<float> positions;
    // Frames run at 60 a second, so 0.1 s is frame 6. Sampling at frames 4, 10, 16 and so on reads
    // the position before the next tenth begins.
    for (int frame = 0; frame <= 42; ++frame) {
        script.Advance(frame * HostTimeBase::TICKS_PER_SECOND / 60);
        input.Update();
        if (frame == 0)
            controller.SetShooter(*m_shooter);
        else
            controller.Update(1.0 / 60.0);
        if (frame % 6 == 4)
            positions.push_back(m_shooter->GetPosition().x);
    }
    // The pointer goes 320, 380, 1040, 920, off, 860. The shooter follows the changes: +60 gives
    // 460, +660 is held at 784, -120 gives 664. While off it stands still, and the return counts
    // from the last seen 920, so -60 gives 604.
    EXPECT_EQ(positions, (std::vector<float>{400, 460, 784, 664, 664, 664, 604}));
    // Puts the fixture's input back before the local one shuts down and goes out of scope, since
    // the holder was given its address.
    InputHolderAccess::Install(&m_input);
    input.Shutdown();
    HostRemote::Get().Reset();
}
}
