/*
 * Plays one particle effect: it draws random values for the shared definition's events, spawns and
 * ages particles from them, and draws what is alive. AdvanceTime cuts a step at the ends of loop
 * cycles and gives each piece to AdvanceSpan, which spawns, fires signal events and then ages the
 * particles; after a cycle the random values are drawn anew. Particles live in a list, and two
 * pairs of counters, one for the whole game and one for the effect file, have to change together
 * with it. The effect system's frame budget can cut stepping, spawning, signal events and drawing.
 * Limits and lack of memory drop particles and leave a line in the log.
 */
#include "animation/ParticleEffectInstance.h"

#include "animation/AnimSystem.h"
#include "animation/EffectDefinition.h"
#include "animation/EffectEmitter.h"
#include "animation/EffectFileShare.h"
#include "animation/EffectMemoryRunOut.h"
#include "animation/EffectSystem.h"
#include "animation/ParticleKeySpan.h"
#include "core/AssertionFailure.h"
#include "core/ClampedInt.h"
#include "core/DataFileMemory.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "graphics/RendererSubsystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>

namespace
{
// The factor for the colour being drawn and the factor for the colour already on the screen; the
// two products are added.
struct ParticleBlendFactors
{
    BlendFactor m_source;
    BlendFactor m_destination;
};

// By the component's blend code; anything else blends as alpha.
ParticleBlendFactors GetParticleBlendFactors(int blendMode)
{
    switch (blendMode) {
    case ParticleEffectDefinition::BLEND_MODE_ADD:
        // The drawn colour, weighted by its alpha, is added to what is there, so overlapping
        // particles only get brighter.
        return {BLEND_SRC_ALPHA, BLEND_ONE};
    case ParticleEffectDefinition::BLEND_MODE_BURN:
        // The screen colour is multiplied by the drawn colour, and a share of the old screen
        // colour is added back that shrinks as alpha grows.
        return {BLEND_DST_COLOR, BLEND_INV_SRC_ALPHA};
    case ParticleEffectDefinition::BLEND_MODE_OVERLAY:
        // Gives screen * drawn + screen, so black leaves the screen as it is and brighter colours
        // lift it.
        return {BLEND_DST_COLOR, BLEND_ONE};
    case ParticleEffectDefinition::BLEND_MODE_MODULATE:
        // Gives the plain product of both colours: white changes nothing and black gives black.
        return {BLEND_DST_COLOR, BLEND_ZERO};
    case ParticleEffectDefinition::BLEND_MODE_MODULATE_2X:
        // Both terms are the product of the two colours, so the result is twice that product: a
        // drawn 0.5 leaves the screen unchanged, less darkens it and more brightens it.
        return {BLEND_DST_COLOR, BLEND_SRC_COLOR};
    default:
        return {BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA};
    }
}
}

// The emitter's place and angle are noted now, since effects that spawn from the initial point
// need them after the emitter has moved on. The share is held directly because the destructor
// needs it at a time when the definition may not be readable.
ParticleEffectInstance::ParticleEffectInstance(EffectEmitter* emitter, const ParticleEffectDefinition* definition,
                                               const NamedParams* params)
    : m_initialOrientation(emitter->GetOrientationRadians()), m_initialPosition(emitter->GetPosition()),
      m_emitter(emitter), m_definition(definition), m_share(definition->GetEffectDefinition().GetShare())
{
    RerollRandomValues();
    // The colour keys are copied so that parameters can recolour this playing copy alone. The copy
    // has to be made before the parameters are applied to it.
    m_rgbKeys = m_definition->GetRGBKeys();
    ApplyParamsToEffectInstanceData(params);
}

// Totals over all instances. Whatever adds a particle to a list or takes one out must change these
// and the share's two counts by the same amount, or the limits in SpawnParticles and
// SetUpParticleType drift.
std::atomic<int> ParticleEffectInstance::s_liveParticles = 0;
std::atomic<int> ParticleEffectInstance::s_liveSubEffects = 0;

// Reads nothing of the definition: an emitter that left the register before
// a reload may drop its effects after their definitions are gone.
ParticleEffectInstance::~ParticleEffectInstance()
{
    // Counted here because the list is still whole: members are destroyed only after this body
    // ends. Particles inside carried sub-effects are not included, as they belong to instances of
    // their own that give back their own counts.
    const int particles = static_cast<int>(m_particles.size());
    const auto carriesSubEffect = [](const Particle& particle) { return particle.m_subEmitter != nullptr; };
    const int subEffects = static_cast<int>(std::count_if(m_particles.begin(), m_particles.end(), carriesSubEffect));
    s_liveParticles -= particles;
    s_liveSubEffects -= subEffects;
    m_share->m_liveParticles -= particles;
    m_share->m_liveSubEffects -= subEffects;
}

// Stores one string for each particle type, an empty one for types that are not texts, so that a
// type's index in the definition is also its index in m_typeStrings.
void ParticleEffectInstance::ApplyParamsToEffectInstanceData(const NamedParams* params)
{
    for (const ParticleEffectDefinition::ParticleTypeDescriptor& type : m_definition->GetParticleTypes()) {
        LocalizedString text;
        if (type.m_textData) {
            text = type.m_textData->m_text;
            if (params && !type.m_textData->m_variableName.empty())
                params->GetParam(type.m_textData->m_variableName, &text);
        }
        m_typeStrings.push_back(text);
    }
    // Comes after the loop above because the strings are needed even when no parameters were
    // given; only the recolouring can be skipped.
    if (!params)
        return;
    for (ParticleEffectDefinition::ParticleRGBControlKey& key : m_rgbKeys) {
        if (!key.m_variableName.empty())
            params->GetParam(key.m_variableName, &key.m_color);
    }
}

// Called once on construction and again at the end of each loop cycle, so every cycle has delays,
// durations, counts and a period of its own. The emission entries are made new, which also drops
// any fraction of a particle left over from the last cycle.
void ParticleEffectInstance::RerollRandomValues()
{
    // Sized once, at the first draw, and kept by every cycle after: grown
    // entry by entry, each list of a component's many events would leave
    // the smaller blocks it outgrew as holes in the heap, which every later
    // block taken or given back walks past (the heap is first fit, its free
    // blocks listed by address): 100 carried effects of 64 such components
    // took most of a second to make and drop.
    const auto& spawnEvents = m_definition->GetSpawnEvents();
    const auto& dynamics = m_definition->GetDynamics();
    const auto& signalEvents = m_definition->GetSignalEvents();
    m_emissionData.clear();
    m_emissionData.reserve(spawnEvents.size());
    for (const ParticleEffectDefinition::EmitterSpawnEvent& event : spawnEvents) {
        EmissionInstanceData data;
        data.m_delay = event.m_delay.GetRandomValue();
        data.m_duration = event.m_duration.GetRandomValue();
        // Rounds to the nearest whole number: a drawn 2.4 gives 2 and 2.5 gives 3.
        data.m_count = ClampedInt(std::floor(0.5f + event.m_count.GetRandomValue()));
        // Points into the definition's own vector, which holds only as long as that vector does
        // not change. The dynamics and signal entries below point in the same way.
        data.m_spawnEvent = &event;
        m_emissionData.push_back(data);
    }
    m_dynamicsData.clear();
    m_dynamicsData.reserve(dynamics.size());
    for (const ParticleEffectDefinition::EmitterDynamic& dynamic : dynamics)
        m_dynamicsData.push_back({dynamic.m_delay.GetRandomValue(), &dynamic});
    m_signalEventData.clear();
    m_signalEventData.reserve(signalEvents.size());
    for (const ParticleEffectDefinition::EmitterSignalEvent& event : signalEvents)
        m_signalEventData.push_back({event.m_delay.GetRandomValue(), &event});
    // An interval from 0 passes the file's check with any maximum: a period
    // drawn from it near 0 would run thousands of cycles in one step.
    m_repeatTime = m_definition->GetRepeatTime().GetRandomValue();
    // A drawn 0.004 is raised to 0.01, while a drawn 0 stays 0.
    if (m_repeatTime > 0.0 && m_repeatTime < ParticleEffectDefinition::SHORTEST_REPEAT_TIME)
        m_repeatTime = ParticleEffectDefinition::SHORTEST_REPEAT_TIME;
}

// Walks the step in pieces that do not cross the end of a cycle. With a period of 1.0, a start at
// 0.8 and a step of 0.5, it runs 0.8 to 1.0, rerolls, then runs 0 to 0.3 if the new period is
// longer than that. Returns true when no particle is alive and nothing more will be spawned.
bool ParticleEffectInstance::AdvanceTime(EffectEmitter* emitter, double seconds)
{
    ParticleFrameBudget& budget = theEffectSystem->GetParticleFrameBudget();
    double start = m_time;
    double remaining = seconds;
    bool hasRunSpan = false;
    while (remaining > 0.0) {
        // The first span runs whatever the budget says, so an effect moves on in each step even on
        // a crowded frame. What is left of the step is dropped, not saved up.
        if (hasRunSpan && !budget.CanStepFurther()) {
            budget.TellOfSteppingCut(m_definition->GetEffectDefinition());
            // The next step starts where this one stopped: at the start of
            // a cycle already rerolled, when it stopped at one.
            m_time = start;
            break;
        }
        // Set to the end of the span before the span runs, since
        // GetAbsoluteAccelerationForParticle reads m_time: during a span it answers for the span's
        // end.
        m_time = start + remaining;
        if (IsLooping() && m_time >= m_repeatTime) {
            m_time = m_repeatTime;
            // A cycle that ended exactly where this step began, followed by a
            // shorter period, has nothing left to run: the span would go
            // backwards.
            const double span = std::max(0.0, m_repeatTime - start);
            if (span > 0.0) {
                AdvanceSpan(emitter, start, m_repeatTime);
                hasRunSpan = true;
            }
            // Has to follow the span, which still needs the old cycle's values. It may also change
            // m_repeatTime, so the next round of the loop compares against the new period.
            RerollRandomValues();
            remaining -= span;
            start = 0.0;
        } else {
            AdvanceSpan(emitter, start, m_time);
            remaining = 0.0;
        }
    }

    // The order of these tests matters: living particles keep the effect going even when emission
    // has stopped, and a stopped effect ends even if it loops.
    if (!m_particles.empty())
        return false;
    if (!m_isEmitting)
        return true;
    if (IsLooping())
        return false;
    // An effect that plays once waits for its last spawn window: a delay of 1 and a duration of 2
    // keep it going until m_time is past 3. With no spawn events there is nothing to wait for.
    return std::none_of(m_emissionData.begin(), m_emissionData.end(), [this](const EmissionInstanceData& data) {
        return m_time <= data.m_delay + data.m_duration;
    });
}

// Spawning comes before ageing, so particles made in this span are aged by the whole of it as
// well, and they already count in the charge to the budget.
void ParticleEffectInstance::AdvanceSpan(EffectEmitter* emitter, double from, double to)
{
    if (m_isEmitting) {
        for (EmissionInstanceData& data : m_emissionData)
            ExecuteEmissionEventForTimeSpan(emitter, data, from, to);
    }
    // Signal events fire even once emission has stopped.
    ParticleFrameBudget& budget = theEffectSystem->GetParticleFrameBudget();
    bool isEventCut = false;
    for (const EmitterSignalEventInstanceData& data : m_signalEventData) {
        // The start belongs to the span and the end does not, so a delay on the border of two
        // spans fires once: with spans 0 to 0.5 and 0.5 to 1, a delay of 0.5 fires in the second.
        if (!(from <= data.m_delay && data.m_delay < to))
            continue;
        // A refused event is dropped, not put off until a later span. The loop only notes the
        // refusal, so the budget is told once for the span however many events were cut.
        if (!budget.TakeSignalEvent(*m_share)) {
            isEventCut = true;
            continue;
        }
        // The event system stamps the bag it is given: the shared
        // definition's bag stays as it was read.
        NamedParams params = data.m_signalEvent->m_params;
        theEventSystem->Fire(data.m_signalEvent->m_eventName, &params);
    }
    if (isEventCut)
        budget.TellOfSignalEventCut(m_definition->GetEffectDefinition());
    budget.ChargeStep(
        static_cast<std::int64_t>(m_particles.size() + m_emissionData.size() + m_dynamicsData.size() +
                                  m_signalEventData.size()));
    const double step = to - from;
    for (auto particle = m_particles.begin(); particle != m_particles.end();) {
        particle->AdvanceTime(step);
        // The iterator is moved on before the erase. Erasing from a std::list invalidates only the
        // iterator of the erased element, so the one already advanced stays usable.
        if (particle->m_age >= particle->m_lifespan)
            EraseParticle(particle++);
        else
            ++particle;
    }
}

// Turns a spawn window and a piece of time into a number of particles: none outside the window,
// the whole count when the window lies inside the span, and otherwise a share by time with the
// fraction carried over.
void ParticleEffectInstance::ExecuteEmissionEventForTimeSpan(EffectEmitter* emitter, EmissionInstanceData& data,
                                                             double from, double to)
{
    // Also keeps the division by the count further down away from 0.
    if (data.m_count <= 0)
        return;
    const float spanStart = static_cast<float>(from);
    const float spanEnd = static_cast<float>(to);
    const float windowStart = data.m_delay;
    const float windowEnd = data.m_delay + data.m_duration;
    if (windowStart > spanEnd || windowEnd < spanStart)
        return;
    // A window of no length that passed the overlap test above ends here, so the rate below is not
    // worked out from a duration of 0.
    if (windowStart >= spanStart && windowEnd <= spanEnd) {
        SpawnParticles(emitter, *data.m_spawnEvent, data.m_count);
        return;
    }
    // The whole span counts, also where it sticks out of the window.
    const float perParticle = data.m_duration / static_cast<float>(data.m_count);
    // With a duration of 2 and a count of 4, one particle is due every 0.5 seconds. A span of 0.75
    // gives 1.5, so one is spawned and 0.5 is kept; the next such span gives 2.0 and spawns two.
    // Without the carried fraction, short steps would spawn nothing at all.
    const float accumulated = data.m_emissionAccumulator + static_cast<float>(to - from) / perParticle;
    const float whole = std::floor(accumulated);
    data.m_emissionAccumulator = accumulated - whole;
    if (whole > 0.0f)
        SpawnParticles(emitter, *data.m_spawnEvent, ClampedInt(whole));
}

// Cuts the count in turn by the live limits and by the frame's budget, then makes what is left.
// The return for a total weight of 0 also guarantees that SetUpParticleType gets a type to work
// with.
void ParticleEffectInstance::SpawnParticles(EffectEmitter* emitter,
                                            const ParticleEffectDefinition::EmitterSpawnEvent& event, int count)
{
    const ParticleEffectDefinition& definition = *m_definition;
    // Nothing to choose from: no particle can be made.
    if (definition.GetTotalWeight() <= 0)
        return;
    // The tighter of the two limits decides. With room for 5 and a count of 8, 5 remain; the max
    // below turns a negative room into 0.
    const int room =
        std::min(MAX_LIVE_PARTICLES - s_liveParticles, MAX_LIVE_PARTICLES_PER_FILE - m_share->m_liveParticles);
    if (count > room) {
        TellOnce(m_hasToldOfBound, "would have more particles alive than the game holds (" +
                                       std::to_string(MAX_LIVE_PARTICLES) + " in all effects together, " +
                                       std::to_string(MAX_LIVE_PARTICLES_PER_FILE) +
                                       " of one effect file): the particles past that are left out");
        count = std::max(room, 0);
    }
    ParticleFrameBudget& budget = theEffectSystem->GetParticleFrameBudget();
    const int asked = count;
    // The budget is asked only for what the live limits let through, so it is not charged for
    // particles that could not exist, and its notice is given only for its own cuts.
    count = budget.TakeSpawns(*m_share, count);
    if (count < asked)
        budget.TellOfSpawningCut(m_definition->GetEffectDefinition());
    const bool fromInitialPoint = definition.GetSpawnFromInitialEmissionPoint();
    // New particles go to the end of the list, so erasing from the end back to this size removes
    // those of this call and no older ones.
    const std::size_t before = m_particles.size();
    try {
        MakeParticles(emitter, event, count, fromInitialPoint);
    } catch (const std::bad_alloc& runOut) {
        // The whole spawn is left out: what it made gives its memory back
        // for the line that tells of it and for the rest of the game.
        while (m_particles.size() > before)
            EraseParticle(std::prev(m_particles.end()));
        // A plain bad_alloc gives null here; the derived type can also name the sub-effect that
        // ran out. The text in why is used only when TellWhyRefused answers true.
        const auto* inSubEffect = dynamic_cast<const EffectMemoryRunOut*>(&runOut);
        char why[DataFileMemory::WHY_SIZE];
        const bool isModPartFull = DataFileMemory::TellWhyRefused(why, sizeof why);
        TellOnce(m_hasToldOfMemory,
                 "asks for more particles than there is memory for" +
                     (isModPartFull ? " (" + std::string(why) + ")" : std::string()) +
                     (inSubEffect ? ", with the sub-effects they carry (" + inSubEffect->DescribeEffect() + ")"
                                  : std::string()) +
                     ": what it asks for at once is left out");
    }
}

// Draws fresh random values for each particle. Everything but the type is set first, because a
// sub-effect's emitter is created from the particle's finished position and rotation.
void ParticleEffectInstance::MakeParticles(EffectEmitter* emitter,
                                           const ParticleEffectDefinition::EmitterSpawnEvent& event, int count,
                                           bool fromInitialPoint)
{
    const ParticleEffectDefinition& definition = *m_definition;
    for (int i = 0; i < count; ++i) {
        // The emitter's angle turns both the flight direction and the particle's own rotation:
        // with the emitter at 90 degrees and a drawn direction of 0, the particle flies along the
        // y axis.
        const float base = static_cast<float>(fromInitialPoint ? m_initialOrientation : emitter->GetOrientationRadians());
        const float direction = base + event.m_direction.GetRandomValue();
        const float speed = event.m_speed.GetRandomValue();
        // If memory runs out here, the list is left as it was and nothing has been counted. The
        // counters go up straight afterwards, before anything else can throw, because
        // EraseParticle will lower them again.
        Particle& particle = m_particles.emplace_back();
        ++s_liveParticles;
        ++m_share->m_liveParticles;
        particle.m_owner = this;
        particle.m_lifespan = definition.GetParticleLifespan().GetRandomValue();
        particle.m_rotation = base + event.m_orientation.GetRandomValue();
        particle.m_position = fromInitialPoint ? m_initialPosition : emitter->GetPosition();
        particle.m_rotationalSpeed = event.m_rotationalSpeed.GetRandomValue();
        // The key values for age 0, so the particle has its proper look before its first step.
        particle.m_moveWithEmitter = definition.GetMoveWithEmitterForLifespanFraction(0.0f);
        particle.m_scale = definition.GetScaleForLifespanFraction(0.0f);
        particle.m_color = GetRGBAForLifespanFraction(0.0f);
        const float offsetY = event.m_spawnOffsetAbsY.GetRandomValue();
        const float offsetX = event.m_spawnOffsetAbsX.GetRandomValue();
        // The offset is added along the fixed x and y axes; unlike the direction, it is not turned
        // by the emitter's angle.
        particle.m_position = particle.m_position + Vector2(offsetX, offsetY);
        particle.m_velocity = Vector2(speed * std::cos(direction), speed * std::sin(direction));
        if (!SetUpParticleType(particle)) {
            // Only this particle is given up. The loop goes on, since the next draw may choose a
            // type that carries no sub-effect.
            EraseParticle(std::prev(m_particles.end()));
            TellOnce(m_hasToldOfSubEffectBound,
                     "would have more sub-effects alive than the game holds (" + std::to_string(MAX_LIVE_SUB_EFFECTS) +
                         " in all effects together, " + std::to_string(MAX_LIVE_SUB_EFFECTS_PER_FILE) +
                         " of one effect file): the particles past that are left out");
        }
    }
}

// Draws the type and gives the particle what that type needs. False means just one thing: a
// sub-effect was drawn while one of the two limits was reached. The caller must then erase the
// particle.
bool ParticleEffectInstance::SetUpParticleType(Particle& particle)
{
    const ParticleEffectDefinition::ParticleTypeDescriptor* type = m_definition->GetRandomParticleType();
    switch (type->m_type) {
    case ParticleEffectDefinition::PARTICLE_TYPE_ANIMATION:
        particle.m_anim = theAnimSystem->PickSequence(type->m_name);
        break;
    case ParticleEffectDefinition::PARTICLE_TYPE_SUB_EFFECT:
        // Checked before the emitter is made, so a refused particle has no sub-emitter and
        // EraseParticle leaves the sub-effect counts alone.
        if (s_liveSubEffects >= MAX_LIVE_SUB_EFFECTS || m_share->m_liveSubEffects >= MAX_LIVE_SUB_EFFECTS_PER_FILE)
            return false;
        particle.m_subEmitter = std::make_unique<EffectEmitter>(particle.m_position, particle.m_rotation);
        // Counted as soon as the emitter exists and before PlayEffect, which may throw:
        // EraseParticle goes by m_subEmitter and would otherwise take back a count that was never
        // added.
        ++s_liveSubEffects;
        ++m_share->m_liveSubEffects;
        particle.m_subEmitter->CarryInParticle();
        // No parameters are passed, so those given to this effect do not reach the effects its
        // particles carry.
        particle.m_subEmitter->PlayEffect(type->m_name, nullptr);
        break;
    case ParticleEffectDefinition::PARTICLE_TYPE_TEXT:
        // The type points into the definition's vector, so the difference of the pointers is its
        // index, which is also the index of its text in m_typeStrings.
        particle.m_textTypeIndex = static_cast<int>(type - m_definition->GetParticleTypes().data());
        break;
    default:
        QUIL_FAIL("ParticleEffectInstance",
                  "Internal Particle System error: particle type descriptor was of invalid type for effect "
                  "component %s in effect %s",
                  m_definition->GetName().c_str(), m_definition->GetEffectDefinition().GetName().c_str());
    }
    return true;
}

// The latest dynamic that has started wins; accelerations are not added up. With (0, 10) at delay
// 0 and (0, -5) at delay 2, time 1 gives the first and time 3 the second. The time is the
// effect's, not the particle's age, so all its particles get the same answer.
Vector2 ParticleEffectInstance::GetAbsoluteAccelerationForParticle(const Particle&) const
{
    Vector2 acceleration;
    for (const EmitterDynamicsInstanceData& data : m_dynamicsData) {
        if (data.m_dynamic->m_dynamicType != ParticleEffectDefinition::DYNAMIC_ABSOLUTE_ACCELERATION)
            continue;
        // Ends the search, which relies on the entries standing in order of delay.
        if (data.m_delay > m_time)
            break;
        acceleration = data.m_dynamic->m_acceleration;
    }
    return acceleration;
}

// Colours come from this copy's own keys, which parameters may have changed, and alpha from the
// definition's. Where alpha keys give a span, their value replaces the alpha of the blended
// colour: halfway from 100 to 200 it is 150. Without one, the colour keeps its own alpha.
Rgba ParticleEffectInstance::GetRGBAForLifespanFraction(float fraction) const
{
    Rgba colour = Rgba::WHITE;
    ParticleKeySpan span;
    if (span.Find(m_rgbKeys, fraction))
        colour = m_rgbKeys[span.m_low].m_color.Lerp(m_rgbKeys[span.m_high].m_color, span.m_fraction);
    const auto& alphaKeys = m_definition->GetAlphaKeys();
    if (span.Find(alphaKeys, fraction)) {
        const int low = alphaKeys[span.m_low].m_alpha;
        const int high = alphaKeys[span.m_high].m_alpha;
        // Keys out of order extrapolate far past both ends.
        colour.a = static_cast<uint8_t>(low + ClampedInt(span.m_fraction * static_cast<float>(high - low)) % 256);
    }
    return colour;
}

// The index has to be that of a type in the definition, as set for text particles. The -1 that
// other particles carry must not be passed, because there is no range check.
const LocalizedString& ParticleEffectInstance::GetStringForParticleTypeIndex(int index) const
{
    return m_typeStrings[static_cast<std::size_t>(index)];
}

// Draws in list order, so newer particles lie over older ones. The blend mode is the same for all
// of them and is set once before the loop.
void ParticleEffectInstance::DrawVisibleAspects() const
{
    ParticleFrameBudget& budget = theEffectSystem->GetParticleFrameBudget();
    const ParticleBlendFactors blend = GetParticleBlendFactors(m_definition->GetBlendMode());
    theRenderer->SetBlendMode(blend.m_source, blend.m_destination);
    bool isCut = false;
    for (const Particle& particle : m_particles) {
        // A particle the budget refuses is skipped, and those after it are still offered.
        if (!budget.TryDraw(*m_share, particle.GetDrawnArea())) {
            isCut = true;
            continue;
        }
        particle.Draw();
        // A sub-effect leaves normal alpha blending behind it.
        if (particle.m_subEmitter)
            theRenderer->SetBlendMode(blend.m_source, blend.m_destination);
    }
    if (isCut)
        budget.TellOfDrawingCut(m_definition->GetEffectDefinition());
}

// Only living particles are moved. m_initialPosition stays as it was, so an effect that spawns
// from the initial point goes on spawning there.
void ParticleEffectInstance::OnEmitterMove(const Vector2& oldPosition, const Vector2& newPosition)
{
    for (Particle& particle : m_particles)
        particle.OnEmitterMove(oldPosition, newPosition);
}

void ParticleEffectInstance::OnEmitterRotate(double oldRadians, double newRadians)
{
    for (Particle& particle : m_particles)
        particle.OnEmitterRotate(oldRadians, newRadians);
}

// Searches from the newest back to the oldest, the reverse of the drawing order, so the particle
// lying on top is found first. The pointer stays good until that particle is erased, as list
// elements do not move.
Particle* ParticleEffectInstance::GetParticleAtPosition(const Vector2& position) const
{
    for (auto particle = m_particles.rbegin(); particle != m_particles.rend(); ++particle) {
        if (particle->IsPointWithinParticleBounds(position))
            return const_cast<Particle*>(&*particle);
    }
    return nullptr;
}

// Compares addresses and does not read through the pointer, so null or a particle of another
// effect simply matches nothing.
void ParticleEffectInstance::DeleteParticle(Particle* particle)
{
    const auto found = std::find_if(m_particles.begin(), m_particles.end(),
                                    [particle](const Particle& held) { return &held == particle; });
    if (found != m_particles.end())
        EraseParticle(found);
}

// The way a single particle leaves the list, keeping the counters in step. The sub-emitter has to
// be looked at before the erase, which destroys it together with the particle.
void ParticleEffectInstance::EraseParticle(std::list<Particle>::iterator particle)
{
    if (particle->m_subEmitter) {
        --s_liveSubEffects;
        --m_share->m_liveSubEffects;
    }
    m_particles.erase(particle);
    --s_liveParticles;
    --m_share->m_liveParticles;
}

// Each kind of trouble has a flag of its own, so an effect that meets the same limit in every step
// writes one line about it. The flags are not reset when a cycle ends. The text continues the
// sentence that starts with the effect's name, so it has to begin with a verb.
void ParticleEffectInstance::TellOnce(bool& hasTold, const std::string& what)
{
    if (hasTold)
        return;
    hasTold = true;
    const EffectDefinition& effect = m_definition->GetEffectDefinition();
    theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) %s.\n",
                   effect.GetName().c_str(), effect.GetFileName().c_str(), what.c_str());
}
