#include "animation/ParticleFrameBudget.h"

#include "animation/EffectDefinition.h"
#include "core/LogSystem.h"

namespace
{
void TellOnce(std::set<std::string>& told, const EffectDefinition& effect, const char* what)
{
    if (!told.insert(effect.GetFileName()).second)
        return;
    theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) %s.\n", effect.GetName().c_str(),
                   effect.GetFileName().c_str(), what);
}
}

void ParticleFrameBudget::StartFrame()
{
    m_stepUnits = 0;
    m_drawnArea = 0.0;
}

bool ParticleFrameBudget::TryDraw(double area)
{
    if (!(area <= DRAWN_AREA - m_drawnArea))
        return false;
    m_drawnArea += area;
    return true;
}

void ParticleFrameBudget::TellOfSteppingCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfStepping, effect,
             "loops more often than all effects may step in a frame: the cycles past that are left out and the "
             "effect plays slower");
}

void ParticleFrameBudget::TellOfDrawingCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfDrawing, effect,
             "draws more than all effects may draw in a frame: the particles past that are not drawn");
}
