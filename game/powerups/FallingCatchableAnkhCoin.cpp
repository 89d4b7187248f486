/*
 * Adds the coin's animation, catch text and catch announcement to the common falling behaviour.
 * The animation instance is started at construction, drawn at the coin's current position and
 * destroyed with the coin. On a catch, the base calls OnCatch, which tells listeners where the
 * coin was and plays a sound.
 */
#include "game/powerups/FallingCatchableAnkhCoin.h"

#include "animation/AnimSystem.h"
#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "game/powerups/FallingRewardAnim.h"
#include "sound/SoundSystem2D.h"

namespace
{
// The name's spelling is what the saved settings and data already use.
GameVarInt gv_ankhCounPointValue("AnkhCounPointValue", 250, GameVar::ARCHIVE, "(No description)");
// Smaller than the default for power-ups, so with these defaults a coin stays up longer after an
// equal launch.
GameVarFloat gv_coinFallingAcceleration("CoinFallingAcceleration", 300.0f, GameVar::ARCHIVE, "(No description)");

const Rgba COIN_CATCH_TEXT_COLOR(192, 192, 192, 255);
}

FallingCatchableAnkhCoin::FallingCatchableAnkhCoin(const Vector2& position, const Vector2& velocity)
    : FallingCatchable(position, velocity, "FallingAnkhCoin_OnSpawn", "FallingAnkhCoin_WhileFalling",
                       "FallingAnkhCoin_OnCatch"),
      m_anim(FallingRewardAnim::Start("AnkhCoin", *this))
{
    SetCatchText(LocalizedString(gv_ankhCounPointValue.Get(), "%d"));
    SetCatchTextColor(COIN_CATCH_TEXT_COLOR);
}

FallingCatchableAnkhCoin::~FallingCatchableAnkhCoin()
{
    // The coin holds the instance by plain pointer and must give it back here, before the base
    // destructor hands over the effects.
    theAnimSystem->DestroyInstance(m_anim);
}

void FallingCatchableAnkhCoin::RenderQueueCallback() const
{
    // The base draws the effects first, so that the coin appears over them.
    FallingCatchable::RenderQueueCallback();
    FallingRewardAnim::Draw(m_anim, GetPosition());
}

float FallingCatchableAnkhCoin::GetFallingAcceleration() const
{
    return gv_coinFallingAcceleration.Get();
}

void FallingCatchableAnkhCoin::OnCatch()
{
    NamedParams params;
    params.SetParam("Position", GetPosition());
    theEventSystem->Fire("OnCatchAnkhCoin", &params);
    theSoundSystem2D->Play("CatchCoin");
}
