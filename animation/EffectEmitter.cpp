/*
 * Plays effects by name at one position and orientation, and owns the playing instances in a list.
 * PlayEffect finds the definition under the effect system's lock and appends an instance;
 * AdvanceTime first moves and turns the emitter, then steps the effects. An effect that finishes
 * or runs out of memory has its slot set to null, and the null slots are erased once the whole
 * step is over. Memory running out is logged here, unless the emitter is carried by a particle:
 * then it is thrown on to the emitter that steps the carrying effect.
 */
#include "animation/EffectEmitter.h"

#include "animation/EffectDefinition.h"
#include "animation/EffectInstance.h"
#include "animation/EffectMemoryRunOut.h"
#include "animation/EffectSystem.h"
#include "console/GameVarBool.h"
#include "core/AssertionFailure.h"
#include "core/LogSystem.h"
#include "core/DataFileMemory.h"
#include "core/StringUtils.h"
#include "graphics/RendererSubsystem.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <optional>

namespace
{
constexpr float EMITTER_DEBUG_INNER_RADIUS = 3.0f;
constexpr float EMITTER_DEBUG_OUTER_RADIUS = 10.0f;
constexpr float EMITTER_DEBUG_LINE_LENGTH = 15.0f;
constexpr float EMITTER_DEBUG_LINE_WIDTH = 3.0f;
constexpr int EMITTER_DEBUG_CIRCLE_SEGMENTS = 32;

// While a mod's effect plays or steps, what it takes is the mods' (held to
// their part of the memory, as its file was when read); the game's own
// effects are part of what the game keeps for its play.
void EnterPlayingScope(std::optional<DataFileMemory::Scope>& scope, const EffectDefinition& definition)
{
    // The scope is built in the caller's optional so that it lasts until the caller's try block
    // ends. For an effect that is not a mod's the optional stays empty.
    if (definition.IsModFile())
        scope.emplace(definition.GetFileName(), true);
}
}

EffectEmitter::EffectEmitter(const Vector2& position, double orientationRadians)
    : m_position(position), m_orientation(orientationRadians)
{
    QUIL_ASSERT(theEffectSystem.DoesExist(), "EffectEmitter",
                "An effect emitter was made before the effect system exists.");
    // The system is given this object's raw address, so the destructor has to take it out again.
    theEffectSystem->RegisterEmitter(this);
}

EffectEmitter::~EffectEmitter()
{
    // An emitter that outlives the system (a static one, say) has nothing
    // left to leave.
    if (theEffectSystem.DoesExist())
        theEffectSystem->UnregisterEmitter(this);
}

void EffectEmitter::PlayEffect(const std::string& name, const NamedParams* params)
{
    if (name.empty())
        return;
    // A reload on another thread must wait until the instance is built.
    const std::shared_lock lock = theEffectSystem->LockDefinitionsForPlay();
    // The definition is used until the end of the function, in the log lines too, so the lock is
    // held that long.
    const EffectDefinition* definition = theEffectSystem->GetEffectByName(name);
    if (!definition) {
        theLog->Printf(Rgba::RED, "Unknown effect definition '%s'", name.c_str());
        return;
    }
    // Taking over another emitter's effects does not test the bound, so the list may already be
    // longer than it; hence the comparison is not a plain equality.
    if (m_effects.size() >= MAX_EFFECTS) {
        if (!m_hasToldOfBound)
            theLog->Printf(Rgba::RED,
                           "ERROR: Effect '%s' (%s) was not played: an emitter plays at most %d effects at once, "
                           "and plays past that are left out.\n",
                           name.c_str(), definition->GetFileName().c_str(), static_cast<int>(MAX_EFFECTS));
        // Not set back anywhere, so an emitter tells of the bound once in its life.
        m_hasToldOfBound = true;
        return;
    }
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Playing effect \"%s\"\n", name.c_str());
    try {
        std::optional<DataFileMemory::Scope> scope;
        EnterPlayingScope(scope, *definition);
        m_effects.push_back(std::make_unique<EffectInstance>(this, *definition, params));
    } catch (const std::bad_alloc&) {
        // The exception names this definition, so the emitter further out can say which effect ran
        // out.
        if (m_isCarried)
            throw EffectMemoryRunOut(*definition);
        // What was made of it is gone again: the game plays on without it.
        char why[DataFileMemory::WHY_SIZE];
        // The reason goes into a buffer on the stack, which takes nothing from the memory that has
        // just been refused.
        DataFileMemory::TellWhyRefused(why, sizeof why);
        theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) could not be played: %s.\n", name.c_str(),
                       definition->GetFileName().c_str(), why);
    }
}

void EffectEmitter::DestroyAllEffects()
{
    // Not for use from inside a component's step on this emitter: AdvanceTime has counted its
    // effects beforehand and would index past the end.
    m_effects.clear();
}

void EffectEmitter::DestroyEffectsByName(const std::string& name)
{
    // Removes each playing copy of the effect, comparing names without regard to case. Like
    // DestroyAllEffects, it must not run during a step.
    std::erase_if(m_effects, [&name](const std::unique_ptr<EffectInstance>& effect) {
        return stricmp(effect->GetDefinition().GetName(), name) == 0;
    });
}

unsigned EffectEmitter::TakeOwnershipOfEffectsFromEmitter(EffectEmitter& other)
{
    // Without this test the loop would append to the very list it walks and then clear it.
    if (&other == this)
        return 0;
    const unsigned moved = static_cast<unsigned>(other.m_effects.size());
    for (std::unique_ptr<EffectInstance>& effect : other.m_effects) {
        // The giver is usually destroyed next; nothing may keep pointing at it.
        effect->OnEmitterHandOver(this);
        m_effects.push_back(std::move(effect));
    }
    // Only null pointers are left in the giver's list by now, and its other methods would
    // dereference them.
    other.m_effects.clear();
    return moved;
}

void EffectEmitter::AdvanceTime(double seconds)
{
    // When time stands still nothing happens at all: no motion, no stepping and no removal of
    // effects.
    if (m_timeScale <= 0.0 || seconds <= 0.0)
        return;
    // A step of 0.1 seconds at scale 0.5 becomes 0.05, for the emitter's motion and its effects
    // alike.
    const double step = seconds * m_timeScale;

    const Vector2 oldPosition = m_position;
    m_position = m_position + m_velocity * static_cast<float>(step);
    // Effects hear of the move and the turn before they are stepped, so the step starts from the
    // new place.
    NotifyMove(oldPosition);
    const double oldOrientation = m_orientation;
    m_orientation += m_angularVelocity * step;
    NotifyRotate(oldOrientation);

    // By index and over the effects present at the start: a component may
    // play a new effect here, which waits for the next step.
    const std::size_t count = m_effects.size();
    for (std::size_t i = 0; i < count; ++i)
        StepEffect(i, step);
    // Erased only now, so that indexes hold during the loop. If b of a, b, c finishes and c plays
    // d, the list is a, null, c, d and ends as a, c, d.
    std::erase(m_effects, nullptr);
}

void EffectEmitter::StepEffect(std::size_t index, double seconds)
{
    // The instance only points at its definition, so this reference can still be logged from after
    // the instance is reset.
    const EffectDefinition& stopped = m_effects[index]->GetDefinition();
    try {
        std::optional<DataFileMemory::Scope> scope;
        EnterPlayingScope(scope, stopped);
        // The slot is looked up again after the step: an effect played meanwhile may have made the
        // vector grow and move its storage.
        if (m_effects[index]->AdvanceTime(this, seconds))
            m_effects[index].reset();
    } catch (const std::bad_alloc& runOut) {
        // A plain bad_alloc counts as this effect's own. An EffectMemoryRunOut comes from a
        // carried effect and names it.
        const auto* inCarried = dynamic_cast<const EffectMemoryRunOut*>(&runOut);
        const EffectDefinition& ranOutIn = inCarried ? inCarried->GetEffect() : stopped;
        // The innermost effect's name is kept at each level: if A carries B and B carries C, and C
        // runs out, B's emitter throws on C's name and A's emitter logs that A is stopped because
        // of C.
        if (m_isCarried)
            throw EffectMemoryRunOut(ranOutIn);
        // What it took comes back first, for the line that tells of it.
        m_effects[index].reset();
        char why[DataFileMemory::WHY_SIZE];
        const bool isModPartFull = DataFileMemory::TellWhyRefused(why, sizeof why);
        // Definitions are compared by address. The same one means the effect itself ran out;
        // otherwise the line names both the effect stopped and the carried one that ran out.
        if (&ranOutIn == &stopped)
            theLog->Printf(Rgba::RED, "ERROR: Effect '%s' (%s) is stopped: %s.\n", stopped.GetName().c_str(),
                           stopped.GetFileName().c_str(), why);
        else if (isModPartFull)
            theLog->Printf(Rgba::RED,
                           "ERROR: Effect '%s' (%s) is stopped: %s, in the effect '%s' (%s) that its particles "
                           "carry.\n",
                           stopped.GetName().c_str(), stopped.GetFileName().c_str(), why, ranOutIn.GetName().c_str(),
                           ranOutIn.GetFileName().c_str());
        else
            theLog->Printf(Rgba::RED,
                           "ERROR: Effect '%s' (%s) is stopped: there is not enough memory for the effect '%s' (%s) "
                           "that its particles carry.\n",
                           stopped.GetName().c_str(), stopped.GetFileName().c_str(), ranOutIn.GetName().c_str(),
                           ranOutIn.GetFileName().c_str());
    }
}

void EffectEmitter::SetPosition(const Vector2& position)
{
    const Vector2 oldPosition = m_position;
    m_position = position;
    // Sent even if the position is unchanged.
    NotifyMove(oldPosition);
}

void EffectEmitter::TranslatePosition(const Vector2& offset)
{
    // Goes through SetPosition so that the effects are told.
    SetPosition(m_position + offset);
}

void EffectEmitter::SetOrientationRadians(double radians)
{
    const double oldOrientation = m_orientation;
    m_orientation = radians;
    NotifyRotate(oldOrientation);
}

void EffectEmitter::RotateRelative(double radians)
{
    // Angles are not wrapped: two turns by pi from 0 leave 2 pi, and effects are given that value.
    SetOrientationRadians(m_orientation + radians);
}

void EffectEmitter::StopEmitting()
{
    // Stopped effects stay in the list until a later step finds them finished.
    for (const std::unique_ptr<EffectInstance>& effect : m_effects) {
        effect->StopEmitting();
        effect->StopLoopingAllEffects();
    }
}

void EffectEmitter::StopLoopingAllEffects()
{
    for (const std::unique_ptr<EffectInstance>& effect : m_effects)
        effect->StopLoopingAllEffects();
}

void EffectEmitter::DrawVisibleAspects() const
{
    // Drawn in list order, so effects played later come out on top of earlier ones where they
    // overlap.
    for (const std::unique_ptr<EffectInstance>& effect : m_effects)
        effect->DrawVisibleAspects();
    theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);

    if (!gv_DebugEffects.Get())
        return;
    // Orientation 0 points up the screen, along negative y.
    const double angle = m_orientation - std::numbers::pi / 2.0;
    // At orientation 0 the angle is -pi/2, with cosine 0 and sine -1, so the line ends 15 units
    // above the centre.
    const Vector2 direction(static_cast<float>(EMITTER_DEBUG_LINE_LENGTH * std::cos(angle)),
                            static_cast<float>(EMITTER_DEBUG_LINE_LENGTH * std::sin(angle)));
    theRenderer->DrawCircle2d(m_position, EMITTER_DEBUG_INNER_RADIUS, Rgba::DARKGREEN, EMITTER_DEBUG_CIRCLE_SEGMENTS);
    theRenderer->DrawCircle2d(m_position, EMITTER_DEBUG_OUTER_RADIUS, Rgba::PURPLE, EMITTER_DEBUG_CIRCLE_SEGMENTS);
    theRenderer->DrawVector2d(m_position, m_position + direction, Rgba::BLACK, Rgba::WHITE, EMITTER_DEBUG_LINE_WIDTH);
}

// Callers set m_position first, as it is passed on as the new position. The loop needs a list
// without null slots that does not grow meanwhile, so handlers must not play effects on this
// emitter.
void EffectEmitter::NotifyMove(const Vector2& oldPosition)
{
    for (const std::unique_ptr<EffectInstance>& effect : m_effects)
        effect->OnEmitterMove(oldPosition, m_position);
}

// As with NotifyMove, m_orientation must already hold the new angle.
void EffectEmitter::NotifyRotate(double oldRadians)
{
    for (const std::unique_ptr<EffectInstance>& effect : m_effects)
        effect->OnEmitterRotate(oldRadians, m_orientation);
}
