#pragma once
// What all particle effects together may spend in one frame, and each effect
// file of that. Each frame, every playing effect steps and draws; an effect
// file can ask for steps, spawns, events and pixels without end within its
// other bounds (its loops run many cycles in a step, its particles are as
// large as its scale keys make them), and the software rasteriser pays for
// every pixel. The effect system opens each frame's budget; effects spend it
// in the order they step and draw, so an effect file may spend only its
// share of the spawns, the events and the area: one that asks for all of
// them would leave every effect after it without.
//
// Stepping: every effect runs its first span of a step whatever is spent,
// so no effect ever stands still; the further loop cycles of a step run
// only while the frame's cycles are not spent, and the rest of that step is
// left out. Spawning and signal events: those past the frame's, or the
// file's share of it, are left out. Drawing: a particle is drawn only while
// the area drawn in the frame and by its file, its own included, stays
// within the budget.
//
// Used on the main thread only, where effects step and draw.
#include <cstdint>
#include <set>
#include <string>

class EffectDefinition;
struct EffectFileShare;

class ParticleFrameBudget
{
public:
    // What the further loop cycles of a frame may step: one unit for each
    // particle stepped in a cycle and for each entry of its timeline.
    static constexpr std::int64_t STEP_UNITS = 1 << 20;
    // The particles a frame may spawn in all effects together: as many as
    // may be alive at once. Particles that die as they are born would
    // otherwise be spawned again and again within the live bound.
    static constexpr int SPAWNS = 65536;
    // The named events a frame's effects may fire together: each runs its
    // listeners, a sound started say, in about a microsecond and a half.
    // The shipped effects fire none.
    static constexpr int SIGNAL_EVENTS = 1024;
    // The area all particles of a frame may cover, in the units they are
    // drawn in, in screens of 800 x 600: twice one file's share, so that a
    // file that takes all of its share leaves the others as much.
    static constexpr int DRAWN_SCREENS = 40;
    static constexpr double DRAWN_AREA = DRAWN_SCREENS * 800.0 * 600.0;

    // Each effect file's share of a frame, well above what the busiest
    // shipped effect spends in its busiest frame: the red ball burst spawns
    // 320 particles, and the sandstorm draws 13.6 screens (a screen is
    // about a millisecond and a half of the costliest blending).
    static constexpr int FILE_SPAWNS = 8192;
    static constexpr int FILE_SIGNAL_EVENTS = 256;
    static constexpr int FILE_DRAWN_SCREENS = 20;
    static constexpr double FILE_DRAWN_AREA = FILE_DRAWN_SCREENS * 800.0 * 600.0;

    void StartFrame();

    bool CanStepFurther() const { return m_stepUnits < STEP_UNITS; }
    void ChargeStep(std::int64_t units) { m_stepUnits += units; }
    // How many of the count asked for the file may spawn, charged.
    int TakeSpawns(EffectFileShare& share, int count);
    // Whether the file may fire one more event, charged when it may.
    bool TakeSignalEvent(EffectFileShare& share);
    // Charges the area when it fits in what is left to the frame and the
    // file; false, charging nothing, when it does not (or is no number).
    bool TryDraw(EffectFileShare& share, double area);

    // A red line naming the effect and its file, once in the run for each
    // file and each part of the budget.
    void TellOfSteppingCut(const EffectDefinition& effect);
    void TellOfSpawningCut(const EffectDefinition& effect);
    void TellOfSignalEventCut(const EffectDefinition& effect);
    void TellOfDrawingCut(const EffectDefinition& effect);

private:
    // The share with what it spent in an earlier frame forgotten.
    EffectFileShare& ThisFrames(EffectFileShare& share) const;

    unsigned m_frame = 0;
    std::int64_t m_stepUnits = 0;
    int m_spawns = 0;
    int m_signalEvents = 0;
    double m_drawnArea = 0.0;
    std::set<std::string> m_toldOfStepping;
    std::set<std::string> m_toldOfSpawning;
    std::set<std::string> m_toldOfSignalEvents;
    std::set<std::string> m_toldOfDrawing;
};
