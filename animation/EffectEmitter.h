#pragma once
// The handle through which game code plays effects. An owner plays effects
// on it by name, moves and turns it, steps it by its own time step and draws
// it where the effects belong. The emitter owns the effects it plays and
// deletes each one when it reports that it has finished.
//
// Emitters register with the effect system from construction to destruction,
// so that a reload of the effect files can empty every one of them; the
// system must exist when an emitter is made.
//
// Effects are a kind of data the game can go without: while one is made or
// stepped it may not leave less of the first memory region free than the
// effect system keeps for the game (EffectSystem), and one that would is
// stopped whole and named in red, and the game plays on. In an effect
// carried by a particle, the memory running out goes on out to the
// carrier's effect, so that all the carried effects took comes back.
#include "core/Vector2.h"

#include <memory>
#include <string>
#include <vector>

class EffectInstance;
class NamedParams;

class EffectEmitter
{
public:
    // Plays past this many effects at once are refused: effects that play
    // effects through the events they fire would otherwise multiply
    // without end.
    static constexpr std::size_t MAX_EFFECTS = 16384;

    EffectEmitter(const Vector2& position, double orientationRadians);
    ~EffectEmitter();
    EffectEmitter(const EffectEmitter&) = delete;
    EffectEmitter& operator=(const EffectEmitter&) = delete;

    // An empty name does nothing; an unknown one is logged, and so is the
    // first play refused for the bound and every play there is not memory
    // for. The bag may be null and is read only during the call. The effect
    // starts at the next time step.
    void PlayEffect(const std::string& name, const NamedParams* params);
    // For the emitter of a particle that carries a sub-effect: memory that
    // runs out in its effects is thrown on as EffectMemoryRunOut.
    void CarryInParticle() { m_isCarried = true; }
    // At once, without letting anything play out.
    void DestroyAllEffects();
    void DestroyEffectsByName(const std::string& name);
    // Moves the other emitter's effects, timelines and all, to the end of
    // this one's list; returns how many moved.
    unsigned TakeOwnershipOfEffectsFromEmitter(EffectEmitter& other);

    void AdvanceTime(double seconds);
    // Later steps are multiplied by the scale; 0 or less stops the emitter's time.
    void SetTimeScale(double timeScale) { m_timeScale = timeScale; }

    void SetPosition(const Vector2& position);
    void TranslatePosition(const Vector2& offset);
    const Vector2& GetPosition() const { return m_position; }
    void SetOrientationRadians(double radians);
    void RotateRelative(double radians);
    double GetOrientationRadians() const { return m_orientation; }

    // The effects emit nothing more and die out.
    void StopEmitting();
    // Looping effects finish their current cycle and end.
    void StopLoopingAllEffects();

    // Leaves the renderer in normal alpha blending.
    void DrawVisibleAspects() const;

    std::size_t GetEffectCount() const { return m_effects.size(); }

private:
    // Resets the effect when it is to go: it finished, or memory ran out
    // in it. By its place: what its step plays on this emitter may move
    // the list.
    void StepEffect(std::size_t index, double seconds);
    void NotifyMove(const Vector2& oldPosition);
    void NotifyRotate(double oldRadians);

    std::vector<std::unique_ptr<EffectInstance>> m_effects;
    Vector2 m_position;
    Vector2 m_velocity;
    double m_orientation;
    double m_angularVelocity = 0.0;
    double m_timeScale = 1.0;
    bool m_hasToldOfBound = false;
    bool m_isCarried = false;
};
