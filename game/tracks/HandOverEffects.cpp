#include "game/tracks/HandOverEffects.h"

#include "animation/EffectEmitter.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"

void HandOverEffects(EffectEmitter& emitter)
{
    emitter.StopEmitting();
    NamedParams params;
    params.SetParam("EffectEmitter", &emitter);
    theEventSystem->Fire("TakeEffect", &params);
}
