#pragma once
class EffectEmitter;

// Lets the emitter's effects play out in the scene: they emit nothing more,
// and "TakeEffect" asks the scene to take them over, which it does before
// the call returns, leaving the emitter empty.
void HandOverEffects(EffectEmitter& emitter);
