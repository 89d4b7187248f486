/*
 * Starts and draws the picture of a falling reward, and makes sure the reward can be caught even
 * when its flavour gives no shape or its animation is missing.
 */
#include "game/powerups/FallingRewardAnim.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/LogSystem.h"
#include "game/tracks/GameObjectCollideable.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"

#include <algorithm>

namespace FallingRewardAnim
{
AnimInstance* Start(const std::string& name, GameObjectCollideable& object)
{
    AnimInstance* anim = theAnimSystem->Play(name, nullptr);
    if (!anim) {
        theLog->Printf(Rgba::RED, "Could not find the falling reward animation '%s'.\n", name.c_str());
        // A shape set beforehand wins over the fallback disc.
        if (!object.HasCollision())
            object.AddCollisionDisc(MISSING_ANIM_RADIUS, Vector2::ZERO);
        return nullptr;
    }
    anim->MarkRegistered();
    // Must come before GetTexture below, since the disc is sized from the frame picked here.
    anim->PickRandomFrame();
    if (!object.HasCollision()) {
        const Texture* frame = anim->GetTexture();
        const float size = frame ? std::max<float>(frame->GetWidth(), frame->GetHeight()) : 0.0f;
        // Slightly under half the longer side: a 40 by 64 frame gives 0.48 * 64 = 30.72. Without a
        // texture the radius is 0.
        object.AddCollisionDisc(0.48f * size, Vector2::ZERO);
    }
    return anim;
}

void Draw(const AnimInstance* anim, const Vector2& position)
{
    const Texture* frame = anim ? anim->GetTexture() : nullptr;
    if (frame)
        theRenderer->DrawTexturedRectCentered2d(*frame, position, frame->GetSize(), 0.0f, Vector2::ONE, Rgba::WHITE);
}
}
