/*
 * Sets up a falling treasure from its flavour, draws it, and turns its catch into points by event
 * and a sound. The flavour is kept by pointer and read again at the catch.
 */
#include "game/powerups/FallingCatchableTreasure.h"

#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "game/powerups/FallingRewardAnim.h"
#include "game/powerups/TreasureFlavor.h"
#include "sound/SoundSystem2D.h"

namespace
{
GameVarFloat gv_gemFallingAcceleration("GemFallingAcceleration", 350.0f, GameVar::ARCHIVE, "(No description)");

const Rgba TREASURE_CATCH_TEXT_COLOR(192, 192, 192, 255);
// Negative y is up: a treasure caught at (300, 200) sends the position (300, 190).
const Vector2 TREASURE_SCORE_OFFSET(0.0f, -10.0f);
}

FallingCatchableTreasure::FallingCatchableTreasure(const Vector2& position, const Vector2& velocity,
                                                   const TreasureFlavor& flavor)
    : FallingCatchable(position, velocity, "FallingTreasure_OnSpawn", "FallingTreasure_WhileFalling",
                       "FallingTreasure_OnCatch"),
      m_anim(nullptr),
      m_flavor(&flavor)
{
    SetCollision(flavor.GetCollisionData());
    // Comes after SetCollision because Start adds a disc of its own when the object has no
    // collision yet; the other way round, that disc would be made even for a flavour with its own
    // shape.
    m_anim = FallingRewardAnim::Start(flavor.GetAnimName(TreasureFlavor::ANIM_TREASURE), *this);
    SetCatchText(LocalizedString(flavor.GetPointValue(), "%d"));
    SetCatchTextColor(TREASURE_CATCH_TEXT_COLOR);
}

FallingCatchableTreasure::~FallingCatchableTreasure()
{
    // Hands back what Start returned, which is null when the animation name was unknown.
    theAnimSystem->DestroyInstance(m_anim);
}

void FallingCatchableTreasure::RenderQueueCallback() const
{
    FallingCatchable::RenderQueueCallback();
    FallingRewardAnim::Draw(m_anim, GetPosition());
}

float FallingCatchableTreasure::GetFallingAcceleration() const
{
    return gv_gemFallingAcceleration.Get();
}

void FallingCatchableTreasure::OnCatch()
{
    NamedParams params;
    params.SetParam("Points", m_flavor->GetPointValue());
    params.SetParam("Position", GetPosition() + TREASURE_SCORE_OFFSET);
    theEventSystem->Fire("OnCatchTreasure", &params);
    theSoundSystem2D->Play("CatchTreasure");
}
