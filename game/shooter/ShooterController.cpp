/*
 * Turns pointer, stick and trigger input into sideways moves of the shooter, and passes shots and
 * swaps on to it. A shot may apply the pointer's move early, and Update then leaves that move out.
 * Separately, game events add vibrations to a heap, which Update ages and whose strongest entry
 * goes to both motors. Input comes from any device until LockControllerForPlay ties the channels
 * and the motors to one.
 */
#include "game/shooter/ShooterController.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarStreamableType.h"
#include "core/ClampedInt.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/scenes/Scene.h"
#include "game/shooter/Shooter.h"
#include "input/InputChannel.h"
#include "input/InputDescription.h"
#include "input/InputSubsystem.h"
#include "ui/GameUI.h"

#include <algorithm>

namespace
{
GameVarFloat gv_gamepadVelocity("GamepadVelocity", 700.0f, GameVar::DONT_ARCHIVE, "(No description)");
GameVarFloat gv_gamepadTriggerSpeedModifier("GamepadTriggerSpeedModifier", 2000.0f, GameVar::DONT_ARCHIVE,
                                            "(No description)");

constexpr unsigned int ANY_DEVICE = PlatformInputSystem::DEVICEID_UNKNOWN;

// A speed times the step, in whole units: what a frame loses below one unit
// is not carried over.
int WholeUnits(float unitsPerSecond, double deltaSeconds)
{
    return ClampedInt(unitsPerSecond * deltaSeconds);
}
}

ShooterController::ShooterController()
    : m_stickXChannel(LeftStickXAxis, -1.0f, 1.0f, ANY_DEVICE),
      m_leftTriggerChannel(LeftTrigger, 0.0f, -1.0f, ANY_DEVICE),
      m_rightTriggerChannel(RightTrigger, 0.0f, 1.0f, ANY_DEVICE), m_deviceId(ANY_DEVICE)
{
    m_pointerXChannel = theInputSystem->GetInputChannel(MouseX, ANY_DEVICE);
    // Keeps a stick that rests slightly off centre from moving the shooter.
    m_stickXChannel.SetDeadZone(-0.24f, 0.24f);

    // The vibrations start after each event's default-group handlers.
    theEventSystem->Register("OnShotMatch", 1, EventSlot(*this, [this](const NamedParams&) { Rumble(0.25f, 0.4); }));
    theEventSystem->Register("OnPowerupFireballHit", 1,
                             EventSlot(*this, [this](const NamedParams&) { Rumble(1.0f, 0.75); }));
    theEventSystem->Register("OnShootLightningBolt", 1,
                             EventSlot(*this, [this](const NamedParams&) { Rumble(1.0f, 0.3); }));
    theEventSystem->Register("CatchableCaught", 1, EventSlot(*this, [this](const NamedParams&) { Rumble(0.4f, 0.3); }));
    theEventSystem->Register("LockControllerForPlay",
                             EventSlot(*this, [this](const NamedParams&) { LockControllerForPlay(); }));
    theEventSystem->Register("InputDeviceLost", EventSlot(this, &ShooterController::InputDeviceLost));
}

void ShooterController::SetScene(Scene& scene)
{
    // Only the address is kept, so the scene must stay alive for as long as shots can be asked
    // for.
    m_scene = &scene;
    scene.RegisterController(*this);
}

void ShooterController::DoShoot()
{
    if (!m_scene || !m_shooter)
        return;
    // A shot fired on the move goes from where the pointer now is: its
    // move of this poll would otherwise come only with the frame's update.
    if (m_pointerXChannel && GetPointerMove() != m_moveFollowedByShot) {
        // Remembered so that this move counts once. With the pointer going from 100 to 130, the
        // shot moves the shooter by 30; a second shot or the Update that sees the same pair adds
        // nothing. An empty record differs from every pair, so the first shot of a frame applies
        // the move.
        m_moveFollowedByShot = GetPointerMove();
        m_shooter->MoveDelta(m_moveFollowedByShot->second - m_moveFollowedByShot->first);
    }
    m_shooter->ShootAmmo(*m_scene);
}

void ShooterController::DoSwap()
{
    if (m_shooter)
        m_shooter->SwapAmmo();
}

void ShooterController::Update(double deltaSeconds)
{
    if (m_shooter) {
        if (m_pointerXChannel && GetPointerMove() != m_moveFollowedByShot)
            m_shooter->MoveDelta(m_pointerXChannel->GetValue() - m_pointerXChannel->GetPreviousValue());
        // The record holds for one frame; kept longer, it would swallow a later move that happened
        // to have the same two values.
        m_moveFollowedByShot.reset();
        // A full stick at the default 700 over a step of 0.016 seconds gives 11.2, moved as 11
        // units.
        m_shooter->MoveDelta(WholeUnits(m_stickXChannel.GetValue() * gv_gamepadVelocity.Get(), deltaSeconds));
        // The left trigger's range is negative, so the sum carries the direction: left alone moves
        // left, and both pressed equally cancel out.
        const float triggers = m_rightTriggerChannel.GetValue() + m_leftTriggerChannel.GetValue();
        m_shooter->MoveDelta(WholeUnits(triggers * gv_gamepadTriggerSpeedModifier.Get(), deltaSeconds));
    }

    for (RumbleInstance& rumble : m_rumbles)
        rumble.Update(deltaSeconds);
    std::erase_if(m_rumbles, [](const RumbleInstance& rumble) { return rumble.IsDoneRumbling(); });
    // Erasing can break the heap order, and the front must be the strongest again before it is
    // read.
    std::make_heap(m_rumbles.begin(), m_rumbles.end());
    // Written every frame, even with no vibration left, as that zero is what stops the motors.
    WriteRumbleStrength();
}

std::pair<int, int> ShooterController::GetPointerMove() const
{
    return {m_pointerXChannel->GetPreviousValue(), m_pointerXChannel->GetValue()};
}

void ShooterController::Rumble(float strength, double seconds)
{
    // Overlapping vibrations do not add up. If 0.25 for 0.4 seconds and 1.0 for 0.3 seconds start
    // together, the motors run at 1.0 and then at 0.25 for the last 0.1 seconds.
    m_rumbles.emplace_back(strength, seconds);
    std::make_heap(m_rumbles.begin(), m_rumbles.end());
    WriteRumbleStrength();
}

void ShooterController::WriteRumbleStrength() const
{
    // An empty list has no front to read, and stands for motors at rest.
    const float strength = m_rumbles.empty() ? 0.0f : m_rumbles.front().GetStrength();
    for (InputDescription motor : {RumbleMotor1, RumbleMotor0})
        VirtualInputChannel(motor, 0.0f, 1.0f, m_deviceId).SetValue(strength);
}

void ShooterController::LockControllerForPlay()
{
    // Kept as a member because later vibrations and the lost-device check use it as well.
    m_deviceId = theGameUI->GetLastInputDevice();
    m_pointerXChannel = theInputSystem->GetInputChannel(MouseX, m_deviceId);
    for (VirtualInputChannel* channel : {&m_stickXChannel, &m_leftTriggerChannel, &m_rightTriggerChannel})
        channel->SetNewDevice(m_deviceId);
}

void ShooterController::InputDeviceLost(const NamedParams& params)
{
    // The zero is used only if the event carries an id. Losing some other device does not pause
    // the game.
    unsigned int deviceId = 0;
    if (params.GetParam("DeviceID", &deviceId) == NamedParams::PARAM_FOUND && deviceId == m_deviceId)
        theCommandSystem->ExecuteCommand("pause", "");
}
