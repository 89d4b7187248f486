#pragma once
// One playing copy of a particle effect on an emitter. It runs the
// component's timeline: it draws the random values of the emitter events,
// spawns particles over the spawn windows, fires the signal events, lets the
// dynamics accelerate its particles, wraps the timeline while it loops,
// ages and removes particles, and draws them with the component's blend mode.
//
// Made by a play on whichever thread plays the effect; stepped and drawn by
// the emitter on the main thread. Every random draw uses the engine's
// 15-bit source, in a fixed order, so a seeded run repeats exactly.
#include "animation/EffectComponentInstance.h"
#include "animation/Particle.h"
#include "animation/ParticleEffectDefinition.h"
#include "core/Vector2.h"
#include "files/LocalizedString.h"

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <vector>

class NamedParams;
struct EffectFileShare;

class ParticleEffectInstance : public EffectComponentInstance
{
public:
    struct EmissionInstanceData
    {
        float m_delay = 0.0f;
        float m_duration = 0.0f;
        int m_count = 0;
        // Fractional particles carried from one step to the next.
        float m_emissionAccumulator = 0.0f;
        const ParticleEffectDefinition::EmitterSpawnEvent* m_spawnEvent = nullptr;
    };
    struct EmitterDynamicsInstanceData
    {
        float m_delay = 0.0f;
        const ParticleEffectDefinition::EmitterDynamic* m_dynamic = nullptr;
    };
    struct EmitterSignalEventInstanceData
    {
        float m_delay = 0.0f;
        const ParticleEffectDefinition::EmitterSignalEvent* m_signalEvent = nullptr;
    };

    // The bag may be null and is read only here: its LocalizedString values
    // replace the texts of "$" variables, its Rgba values the colours of "%"
    // variables.
    // The particles alive in all particle effects together, sub-effects'
    // included, are at most this many: spawns past it are left out.
    static constexpr int MAX_LIVE_PARTICLES = 65536;
    // Of those, at most this many carry sub-effects: each holds an emitter
    // and a playing effect of its own.
    static constexpr int MAX_LIVE_SUB_EFFECTS = 4096;
    // Each effect file's share of both, an eighth, so that one file whose
    // particles live on cannot leave every other effect without: the
    // busiest shipped effect, the red ball burst, keeps 400 particles alive
    // in all its plays together, and none carries a sub-effect.
    static constexpr int MAX_LIVE_PARTICLES_PER_FILE = MAX_LIVE_PARTICLES / 8;
    static constexpr int MAX_LIVE_SUB_EFFECTS_PER_FILE = MAX_LIVE_SUB_EFFECTS / 8;

    ParticleEffectInstance(EffectEmitter* emitter, const ParticleEffectDefinition* definition,
                           const NamedParams* params);
    ~ParticleEffectInstance() override;

    // Finished once no particle is left and either emission has stopped or
    // the effect neither loops nor has a spawn window still to come. The loop
    // cycles after the step's first run only while the frame's particle
    // budget lasts.
    bool AdvanceTime(EffectEmitter* emitter, double seconds) override;
    // The particles the frame's particle budget still has room for.
    void DrawVisibleAspects() const override;
    void OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition) override;
    void OnEmitterRotate(double oldRadians, double newRadians) override;
    // The current cycle plays to its end, then the effect finishes.
    void StopLoopingEffect() override { m_repeatTime = 0.0; }
    // The newest particle whose bounds hold the point.
    Particle* GetParticleAtPosition(const Vector2& position) const override;
    void DeleteParticle(Particle* particle) override;
    void OnEmitterHandOver(EffectEmitter* newEmitter) override { m_emitter = newEmitter; }
    virtual bool IsLooping() const { return m_repeatTime > 0.0; }

    // The acceleration of the last dynamic that has started by the
    // instance's time: every particle of the instance accelerates alike.
    Vector2 GetAbsoluteAccelerationForParticle(const Particle& particle) const;
    Rgba GetRGBAForLifespanFraction(float fraction) const;
    const LocalizedString& GetStringForParticleTypeIndex(int index) const;

    const ParticleEffectDefinition& GetDefinition() const { return *m_definition; }
    // The pivot of the particles' turns.
    const EffectEmitter* GetEmitter() const { return m_emitter; }
    const std::list<Particle>& GetParticles() const { return m_particles; }
    double GetRepeatTime() const { return m_repeatTime; }
    static int GetLiveParticleCount() { return s_liveParticles; }
    static int GetLiveSubEffectCount() { return s_liveSubEffects; }

private:
    void ApplyParamsToEffectInstanceData(const NamedParams* params);
    void RerollRandomValues();
    void AdvanceSpan(EffectEmitter* emitter, double from, double to);
    void ExecuteEmissionEventForTimeSpan(EffectEmitter* emitter, EmissionInstanceData& data, double from,
                                         double to);
    // At most up to the live bounds; memory running out, here or in the
    // sub-effects its particles carry, leaves the whole spawn out.
    void SpawnParticles(EffectEmitter* emitter, const ParticleEffectDefinition::EmitterSpawnEvent& event,
                        int count);
    void MakeParticles(EffectEmitter* emitter, const ParticleEffectDefinition::EmitterSpawnEvent& event, int count,
                       bool fromInitialPoint);
    // False for a sub-effect past the bounds: the particle is not to be.
    bool SetUpParticleType(Particle& particle);
    void EraseParticle(std::list<Particle>::iterator particle);
    // A red line naming the effect and its file, once for each thing told.
    void TellOnce(bool& hasTold, const std::string& what);

    // Particles are spawned on the main thread, but a scene made on a loading
    // thread may end its effects there.
    static std::atomic<int> s_liveParticles;
    static std::atomic<int> s_liveSubEffects;

    double m_initialOrientation;
    Vector2 m_initialPosition;
    double m_repeatTime = 0.0;
    EffectEmitter* m_emitter;
    const ParticleEffectDefinition* m_definition;
    std::shared_ptr<EffectFileShare> m_share;
    std::vector<LocalizedString> m_typeStrings;
    std::list<Particle> m_particles;
    std::vector<EmissionInstanceData> m_emissionData;
    std::vector<EmitterDynamicsInstanceData> m_dynamicsData;
    std::vector<EmitterSignalEventInstanceData> m_signalEventData;
    std::vector<ParticleEffectDefinition::ParticleRGBControlKey> m_rgbKeys;
    bool m_hasToldOfBound = false;
    bool m_hasToldOfMemory = false;
    bool m_hasToldOfSubEffectBound = false;
};
