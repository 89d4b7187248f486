/*
 * Passes an emitter's effects to the scene by firing an event that carries the emitter's address.
 */
#include "game/tracks/HandOverEffects.h"

#include "animation/EffectEmitter.h"
#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/NamedParams.h"

void HandOverEffects(EffectEmitter& emitter)
{
    emitter.StopEmitting();
    AskSceneToTakeEffects(emitter);
}

void AskSceneToTakeEffects(EffectEmitter& emitter) noexcept
{
    FireUnlessMemoryRunsOut("TakeEffect", [&emitter](const char* event) {
        NamedParams params;
        // A bare pointer is enough, because the effects are taken before Fire returns.
        params.SetParam("EffectEmitter", &emitter);
        theEventSystem->Fire(event, &params);
    });
}
