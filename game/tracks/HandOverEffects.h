#pragma once
class EffectEmitter;

// Lets the emitter's effects play out in the scene: they emit nothing more,
// and AskSceneToTakeEffects hands them over.
void HandOverEffects(EffectEmitter& emitter);

// "TakeEffect" asks the scene to take the emitter's effects over, which it
// does before the call returns, leaving the emitter empty. Called from
// destructors, it throws nothing: when memory has run out the effects stay
// with the emitter and end with it.
void AskSceneToTakeEffects(EffectEmitter& emitter) noexcept;
