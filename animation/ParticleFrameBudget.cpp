#include "animation/ParticleFrameBudget.h"

#include "animation/EffectDefinition.h"
#include "core/LogSystem.h"

#include <algorithm>

namespace
{
// Cuts come every frame once they come: the text is made only for the
// first.
template <class Text>
void TellOnce(std::set<std::string>& told, const EffectDefinition& effect, const Text& what)
{
    if (told.contains(effect.GetFileName()))
        return;
    told.insert(effect.GetFileName());
    theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) %s.\n", effect.GetName().c_str(),
                   effect.GetFileName().c_str(), what().c_str());
}
}

void ParticleFrameBudget::StartFrame()
{
    m_stepUnits = 0;
    m_spawns = 0;
    m_drawnArea = 0.0;
}

int ParticleFrameBudget::TakeSpawns(int count)
{
    const int taken = std::clamp(count, 0, SPAWNS - m_spawns);
    m_spawns += taken;
    return taken;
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
    TellOnce(m_toldOfStepping, effect, [] {
        return "plays slower: a frame steps at most " + std::to_string(STEP_UNITS) +
               " particles in all effects' loop cycles after a step's first, and the cycles past that are left out";
    });
}

void ParticleFrameBudget::TellOfSpawningCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfSpawning, effect, [] {
        return "spawns more than a frame may: at most " + std::to_string(SPAWNS) +
               " particles are spawned in a frame in all effects together, and the particles past that are left out";
    });
}

void ParticleFrameBudget::TellOfDrawingCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfDrawing, effect, [] {
        return "is not drawn whole: a frame draws at most " + std::to_string(DRAWN_SCREENS) +
               " screens of particles in all effects together, and the particles past that are left out";
    });
}
