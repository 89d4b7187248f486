/*
 * Supplies the default step, which ends a component straight away.
 */
#include "animation/EffectComponentInstance.h"

EffectComponentInstance::~EffectComponentInstance() = default;

bool EffectComponentInstance::AdvanceTime(EffectEmitter*, double)
{
    return true;
}
