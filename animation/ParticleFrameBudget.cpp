/*
 * Keeps two tallies of spawns, signal events and drawn area, one for the whole frame here and one
 * in each file's share, and grants a request only as far as both have room. StartFrame clears the
 * frame's tallies; a share's are cleared when it is first used under the new frame number.
 * Stepping has only the frame's tally. The messages about cuts change no tally.
 */
#include "animation/ParticleFrameBudget.h"

#include "animation/EffectDefinition.h"
#include "animation/EffectFileShare.h"
#include "core/LogSystem.h"

#include <algorithm>

namespace
{
// Cuts come every frame once they come: the text is made only for the
// first.
template <class Text>
void TellOnce(std::set<std::string>& told, const EffectDefinition& effect, const Text& what)
{
    // The key is the file name, so two effects from one file give one line between them, naming
    // whichever was cut first.
    if (told.contains(effect.GetFileName()))
        return;
    told.insert(effect.GetFileName());
    theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) %s.\n", effect.GetName().c_str(),
                   effect.GetFileName().c_str(), what().c_str());
}
}

void ParticleFrameBudget::StartFrame()
{
    // The new number makes the shares' stored ones stale, so they need not be visited here.
    ++m_frame;
    m_stepUnits = 0;
    m_spawns = 0;
    m_signalEvents = 0;
    m_drawnArea = 0.0;
}

EffectFileShare& ParticleFrameBudget::ThisFrames(EffectFileShare& share) const
{
    if (share.m_frame != m_frame) {
        share.m_frame = m_frame;
        share.m_spawns = 0;
        share.m_signalEvents = 0;
        share.m_drawnArea = 0.0;
    }
    return share;
}

int ParticleFrameBudget::TakeSpawns(EffectFileShare& share, int count)
{
    EffectFileShare& spent = ThisFrames(share);
    // With 65000 spawned in the frame and 8000 by the file, 536 and 192 are left, so a request for
    // 500 gets 192. A negative count gets 0. Neither tally passes its limit, so the upper bound
    // stays at or above 0, as clamp needs.
    const int taken = std::clamp(count, 0, std::min(SPAWNS - m_spawns, FILE_SPAWNS - spent.m_spawns));
    m_spawns += taken;
    spent.m_spawns += taken;
    return taken;
}

bool ParticleFrameBudget::TakeSignalEvent(EffectFileShare& share)
{
    EffectFileShare& spent = ThisFrames(share);
    if (m_signalEvents >= SIGNAL_EVENTS || spent.m_signalEvents >= FILE_SIGNAL_EVENTS)
        return false;
    ++m_signalEvents;
    ++spent.m_signalEvents;
    return true;
}

bool ParticleFrameBudget::TryDraw(EffectFileShare& share, double area)
{
    EffectFileShare& spent = ThisFrames(share);
    // The test is negated so that NaN fails it; once added, NaN would make every later comparison
    // false and stop drawing until the next frame. A refused large particle does not stop a
    // smaller one that still fits.
    if (!(area <= DRAWN_AREA - m_drawnArea && area <= FILE_DRAWN_AREA - spent.m_drawnArea))
        return false;
    m_drawnArea += area;
    spent.m_drawnArea += area;
    return true;
}

void ParticleFrameBudget::TellOfSteppingCut(const EffectDefinition& effect)
{
    // Each kind of cut has its own set, so a file already told of one is still told of another.
    TellOnce(m_toldOfStepping, effect, [] {
        return "plays slower: a frame steps at most " + std::to_string(STEP_UNITS) +
               " particles in all effects' loop cycles after a step's first, and the cycles past that are left out";
    });
}

void ParticleFrameBudget::TellOfSpawningCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfSpawning, effect, [] {
        return "spawns more than a frame may: at most " + std::to_string(SPAWNS) +
               " particles are spawned in a frame in all effects together and " + std::to_string(FILE_SPAWNS) +
               " by one effect file, and the particles past that are left out";
    });
}

void ParticleFrameBudget::TellOfSignalEventCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfSignalEvents, effect, [] {
        return "fires more events than a frame may: at most " + std::to_string(SIGNAL_EVENTS) +
               " signal events are fired in a frame in all effects together and " +
               std::to_string(FILE_SIGNAL_EVENTS) + " by one effect file, and the events past that are left out";
    });
}

void ParticleFrameBudget::TellOfDrawingCut(const EffectDefinition& effect)
{
    TellOnce(m_toldOfDrawing, effect, [] {
        return "is not drawn whole: a frame draws at most " + std::to_string(DRAWN_SCREENS) +
               " screens of particles in all effects together and " + std::to_string(FILE_DRAWN_SCREENS) +
               " of one effect file, and the particles past that are left out";
    });
}
