#pragma once
// Turns the player's input into the shooter's sideways moves and drives the
// controller's vibration from game events. The game makes one when its
// loading completes and keeps it for the whole run; each new level hands it
// its scene, and the scene hands over its shooter (RegisterController).
//
// The controller follows one device: the one of the latest input the UI
// saw. The pointer's change since the last poll moves the shooter unit for
// unit; the stick and the two triggers move it at the game variables'
// speeds, a whole number of units a frame (a fraction of a unit is lost,
// not carried over). Fire and swap buttons reach DoShoot and DoSwap through
// the game's key handling, before the frame's Update: a shot made while the
// pointer moves follows the move of that poll first, and Update then does
// not make the move again. Channels the device lacks read 0 and ignore
// writes, so on the remote only the pointer counts.
//
// Main thread only. Its event handlers end with it.
#include "core/EventTrackable.h"
#include "game/shooter/RumbleInstance.h"
#include "input/VirtualInputChannel.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class InputChannel;
class NamedParams;
class Scene;
class Shooter;

class ShooterController : public EventTrackable
{
public:
    ShooterController();
    ShooterController(const ShooterController&) = delete;
    ShooterController& operator=(const ShooterController&) = delete;

    // Remembers the scene and registers with it, which hands over its shooter.
    void SetScene(Scene& scene);
    // The scene's side of SetScene.
    void SetShooter(Shooter& shooter) { m_shooter = &shooter; }
    // Nothing before the first scene.
    void DoShoot();
    // Nothing before the first shooter.
    void DoSwap();
    // Once per frame of play, with the game clock's step.
    void Update(double deltaSeconds);
    // Overlapping vibrations run side by side; the device gets the strongest.
    void Rumble(float strength, double seconds);
    void LockControllerForPlay();
    // Runs "pause" when the lost device is the locked one.
    void InputDeviceLost(const NamedParams& params);

    // PlatformInputSystem::DEVICEID_UNKNOWN until the first lock.
    unsigned int GetDeviceId() const { return m_deviceId; }

private:
    void WriteRumbleStrength() const;
    // The pointer channel's previous and current value: each poll moves it
    // from where the last one left it, so the pair names the poll's move.
    std::pair<int, int> GetPointerMove() const;

    Scene* m_scene = nullptr;
    Shooter* m_shooter = nullptr;
    std::shared_ptr<InputChannel> m_pointerXChannel;
    // The pointer's move a shot followed since the last Update.
    std::optional<std::pair<int, int>> m_moveFollowedByShot;
    VirtualInputChannel m_stickXChannel;
    VirtualInputChannel m_leftTriggerChannel;
    VirtualInputChannel m_rightTriggerChannel;
    unsigned int m_deviceId;
    // Max-heap by strength.
    std::vector<RumbleInstance> m_rumbles;
};
