#pragma once
// What all particle effects together may spend in one frame. Each frame,
// every playing effect steps and draws; an effect file can ask for steps and
// pixels without end within its other bounds (its loops run many cycles in
// a step, its particles are as large as its scale keys make them), and the
// software rasteriser pays for every pixel. The effect system opens each
// frame's budget; effects spend it in the order they step and draw.
//
// Stepping: every effect runs its first span of a step whatever is spent,
// so no effect ever stands still; the further loop cycles of a step run
// only while the frame's cycles are not spent, and the rest of that step is
// left out. Spawning: the spawns past the frame's are left out. Drawing: a
// particle is drawn only while the area drawn in the frame, its own
// included, stays within the budget.
//
// Used on the main thread only, where effects step and draw.
#include <cstdint>
#include <set>
#include <string>

class EffectDefinition;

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
    // The area all particles of a frame may cover, in the units they are
    // drawn in: 16 screens of 800 x 600, about a thirtieth of a second of the
    // costliest blending (the busiest shipped frame draws under one and a
    // half).
    static constexpr int DRAWN_SCREENS = 16;
    static constexpr double DRAWN_AREA = DRAWN_SCREENS * 800.0 * 600.0;

    void StartFrame();

    bool CanStepFurther() const { return m_stepUnits < STEP_UNITS; }
    void ChargeStep(std::int64_t units) { m_stepUnits += units; }
    // How many of the count asked for may be spawned, charged.
    int TakeSpawns(int count);
    // Charges the area when it fits in what is left; false, charging
    // nothing, when it does not (or is no number).
    bool TryDraw(double area);

    // A red line naming the effect and its file, once in the run for each
    // file and each part of the budget.
    void TellOfSteppingCut(const EffectDefinition& effect);
    void TellOfSpawningCut(const EffectDefinition& effect);
    void TellOfDrawingCut(const EffectDefinition& effect);

private:
    std::int64_t m_stepUnits = 0;
    int m_spawns = 0;
    double m_drawnArea = 0.0;
    std::set<std::string> m_toldOfStepping;
    std::set<std::string> m_toldOfSpawning;
    std::set<std::string> m_toldOfDrawing;
};
