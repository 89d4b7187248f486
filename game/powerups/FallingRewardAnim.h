#pragma once
// The animation a falling coin or treasure shows over its effects. It runs
// on the application clock from a random frame, and its frames join the
// textures of the level being loaded. A name the animation sets lack is
// logged and leaves the reward without a picture, caught by a disc of
// MISSING_ANIM_RADIUS instead.
#include <string>

class AnimInstance;
class GameObjectCollideable;
class Vector2;

namespace FallingRewardAnim
{
constexpr float MISSING_ANIM_RADIUS = 16.0f;

// Gives the object a disc from the starting frame when it has none yet.
// Null for an unknown name; hand a non-null result back to the animation
// system.
AnimInstance* Start(const std::string& name, GameObjectCollideable& object);
// Unscaled and unrotated, centred on the position; nothing without an
// animation.
void Draw(const AnimInstance* anim, const Vector2& position);
}
