#pragma once
// The particle effect: the one component kind of effect files, registered
// under the kind word "ParticleEffect". Its text is a quoted component name
// and a block that says which particles it emits (textures or animations,
// whole sub-effects, texts), how long they live and how they blend, a
// timeline of emitter events (spawning, accelerations, events to fire) and
// keys over each particle's life (colour, alpha, scale, how far it follows
// the emitter).
//
// The block's keys follow the file's version. Version 1 knows "AnimSequence"
// and "FollowEmitter" and gives "Texture" no weight; version 2 knows "Anim",
// "SubEffect", "TextString" and "SpawnFromInitialEmissionPoint" and weighs
// every particle type. A key of the other version is an unknown key.
//
// A definition is read once, on a loading thread, and never changes after:
// every playing copy shares it. Texture and animation particles are drawn
// through an animation sequence named after the picture; the sequences are
// made while the definition is read and stay in memory.
#include "animation/EffectComponentDefinition.h"
#include "core/FloatInterval.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "files/LocalizedString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontBitmap;
class ParseBuffer;
class ParseFile;

class ParticleEffectDefinition : public EffectComponentDefinition
{
public:
    enum ParticleType
    {
        PARTICLE_TYPE_UNSET = -1,
        PARTICLE_TYPE_ANIMATION = 0,
        PARTICLE_TYPE_SUB_EFFECT = 1,
        PARTICLE_TYPE_TEXT = 2,
    };

    enum BlendMode
    {
        BLEND_MODE_ADD = 0,
        BLEND_MODE_ALPHA = 1,
        BLEND_MODE_BURN = 2,
        BLEND_MODE_OVERLAY = 3,
        BLEND_MODE_MODULATE = 4,
        BLEND_MODE_MODULATE_2X = 5,
    };

    enum DynamicType
    {
        DYNAMIC_NONE = 0,
        DYNAMIC_ABSOLUTE_ACCELERATION = 1,
    };

    struct ParticleTextStringData
    {
        FontBitmap* m_font = nullptr;
        // The literal text, or the variable's declared default.
        LocalizedString m_text;
        // Without the "$"; empty for a literal.
        std::string m_variableName;
        // The box the text is fitted into, in particle units.
        Vector2 m_size;
    };

    struct ParticleTypeDescriptor
    {
        int m_type = PARTICLE_TYPE_UNSET;
        // The picture or sequence, or the sub-effect's name; empty for text.
        std::string m_name;
        int m_weight = 1;
        // Text types only; the definition owns it.
        const ParticleTextStringData* m_textData = nullptr;
    };

    // The angular intervals are in radians.
    struct EmitterSpawnEvent
    {
        FloatInterval m_delay;
        FloatInterval m_duration;
        FloatInterval m_count = FloatInterval(1.0f);
        FloatInterval m_speed;
        FloatInterval m_direction;
        FloatInterval m_orientation;
        FloatInterval m_rotationalSpeed;
        FloatInterval m_spawnOffsetAbsX;
        FloatInterval m_spawnOffsetAbsY;
    };

    struct EmitterDynamic
    {
        int m_dynamicType = DYNAMIC_NONE;
        FloatInterval m_delay;
        Vector2 m_acceleration;
    };

    struct EmitterSignalEvent
    {
        FloatInterval m_delay;
        std::string m_eventName;
        NamedParams m_params;
    };

    // Ages are fractions of the particle's lifespan, in ascending order.
    struct ParticleRGBControlKey
    {
        float m_age = 0.0f;
        Rgba m_color;
        // Without the "%"; empty for a literal colour.
        std::string m_variableName;
    };
    struct ParticleAlphaControlKey
    {
        float m_age = 0.0f;
        uint8_t m_alpha = 255;
    };
    struct ParticleScaleControlKey
    {
        float m_age = 0.0f;
        Vector2 m_scale;
    };
    struct ParticleMoveWithEmitterControlKey
    {
        float m_age = 0.0f;
        float m_moveWithEmitter = 0.0f;
    };

    // Reads the quoted name and the block from where the file stands; raises
    // the parser's errors, ValidationError and QuilException.
    ParticleEffectDefinition(const EffectDefinition& owner, ParseFile& file);
    ~ParticleEffectDefinition() override;

    // Each list of a block (particle types, spawn events, dynamics, signal
    // events, keys of each kind) holds at most this many entries: every
    // particle looks through its keys each step, and every playing copy
    // through its events.
    static constexpr std::size_t MAX_BLOCK_ENTRIES = 64;
    // A loop period's minimum must be 0 or at least this; a period drawn
    // below it, above 0, loops at this.
    static constexpr float SHORTEST_REPEAT_TIME = 0.01f;

    EffectComponentInstance* CreateComponentInstance(EffectEmitter* emitter,
                                                     const NamedParams* params) const override;
    std::vector<PlayedEffect> GetPlayedEffects() const override { return m_subEffects; }

    // A type drawn by weight, or null when no type has any weight (nothing
    // can then be spawned).
    const ParticleTypeDescriptor* GetRandomParticleType() const;
    Vector2 GetScaleForLifespanFraction(float fraction) const;
    float GetMoveWithEmitterForLifespanFraction(float fraction) const;

    const std::vector<ParticleTypeDescriptor>& GetParticleTypes() const { return m_particleTypes; }
    // The sum of the types' weights: nothing is spawned while it is 0.
    int GetTotalWeight() const { return m_totalWeight; }
    const FloatInterval& GetRepeatTime() const { return m_repeatTime; }
    const FloatInterval& GetParticleLifespan() const { return m_particleLifespan; }
    int GetBlendMode() const { return m_blendMode; }
    bool GetSpawnFromInitialEmissionPoint() const { return m_spawnFromInitialEmissionPoint; }
    const std::vector<EmitterSpawnEvent>& GetSpawnEvents() const { return m_spawnEvents; }
    const std::vector<EmitterDynamic>& GetDynamics() const { return m_dynamics; }
    const std::vector<EmitterSignalEvent>& GetSignalEvents() const { return m_signalEvents; }
    const std::vector<ParticleRGBControlKey>& GetRGBKeys() const { return m_rgbKeys; }
    const std::vector<ParticleAlphaControlKey>& GetAlphaKeys() const { return m_alphaKeys; }
    const std::vector<ParticleScaleControlKey>& GetScaleKeys() const { return m_scaleKeys; }
    const std::vector<ParticleMoveWithEmitterControlKey>& GetMoveWithEmitterKeys() const
    {
        return m_moveWithEmitterKeys;
    }

private:
    void ParseBlock(ParseFile& file);
    void ParseBlendMode(ParseBuffer& buffer);
    void ParseTexture(ParseBuffer& buffer);
    void ParseNamedType(ParseBuffer& buffer, int type);
    void ParseTextString(ParseBuffer& buffer);
    void AddParticleType(int type, const std::string& name, int weight, const ParticleTextStringData* textData);
    void ParseEmitterEvents(ParseBuffer& buffer);
    void ParseSpawnParticles(ParseBuffer& buffer);
    void ParseDynamics(ParseBuffer& buffer);
    void ParseSignalEvents(ParseBuffer& buffer);
    void ParseParticleEvents(ParseBuffer& buffer);
    void ParseRGBKeys(ParseBuffer& buffer);
    void ParseAlphaKeys(ParseBuffer& buffer);
    void ParseScaleKeys(ParseBuffer& buffer);
    void ParseMoveWithEmitterKeys(ParseBuffer& buffer);
    void CheckBlockSize() const;
    void PrepareAnimationTypes() const;

    std::vector<ParticleTypeDescriptor> m_particleTypes;
    FloatInterval m_repeatTime;
    FloatInterval m_particleLifespan = FloatInterval(3.0f);
    int m_blendMode = BLEND_MODE_ADD;
    bool m_spawnFromInitialEmissionPoint = false;
    std::vector<EmitterSpawnEvent> m_spawnEvents;
    std::vector<EmitterDynamic> m_dynamics;
    std::vector<EmitterSignalEvent> m_signalEvents;
    std::vector<ParticleRGBControlKey> m_rgbKeys;
    std::vector<ParticleAlphaControlKey> m_alphaKeys;
    std::vector<ParticleScaleControlKey> m_scaleKeys;
    std::vector<ParticleMoveWithEmitterControlKey> m_moveWithEmitterKeys;
    std::vector<std::unique_ptr<ParticleTextStringData>> m_textData;
    int m_totalWeight = 0;
    std::vector<PlayedEffect> m_subEffects;
};
