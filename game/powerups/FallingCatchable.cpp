/*
 * Moves a falling reward, bounces it off the sides of the gameplay region and reports how it ends.
 * The constructor starts the falling and spawn effects on the reward's own emitter, and Update
 * carries that emitter along with the position. Drawing goes through a queued command that calls
 * back into the object, so derived kinds can add their pictures. A shooter collision fires the
 * catch events and sets a flag, which ShouldDestroy reads later, and the destructor hands the
 * remaining effects to the scene.
 */
#include "game/powerups/FallingCatchable.h"

#include "console/GameVarStreamableType.h"
#include "core/AABB2.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "files/LocalizedString.h"
#include "game/tracks/HandOverEffects.h"
#include "game/tracks/RenderQueue.h"
#include "graphics/GameRenderWindowSubsystem.h"

#include <cmath>

namespace
{
// The two speeds are read at each launch, so a change affects rewards launched afterwards and not
// those already falling.
GameVarFloat gv_fallingCatchableStartingMinVelocity("FallingCatchableStartingMinVelocity", 150.0f, GameVar::ARCHIVE,
                                                    "(No description)");
GameVarFloat gv_fallingCatchableStartingMaxVelocity("FallingCatchableStartingMaxVelocity", 250.0f, GameVar::ARCHIVE,
                                                    "(No description)");

// Single-precision constants, kept exactly: the launch angle runs from the
// nearest float to -pi/4 down by the float just short of pi/2, so the
// far end stops a hair short of -3pi/4.
constexpr float LAUNCH_ANGLE_START = -0.7853981852531433f;
constexpr float LAUNCH_ANGLE_SPAN = -1.570796251296997f;

// Defers a const member function of a catchable until the render queue draws it. It gives no
// texture and a fixed group, pass and depth.
class FallingCatchableRenderQueueCallbackRenderCommand : public RenderQueue::RenderCommand
{
public:
    using Method = void (FallingCatchable::*)() const;

    FallingCatchableRenderQueueCallbackRenderCommand(const FallingCatchable& object, Method method)
        : m_object(&object), m_method(method)
    {
    }

    void Draw() const override { (m_object->*m_method)(); }
    SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
    float GetDepth() const override { return m_depth; }
    const Texture* GetTexture() const override { return nullptr; }
    const char* GetGroup() const override { return m_group.c_str(); }

private:
    // Not owned: the catchable must still exist when the queue draws the command.
    const FallingCatchable* m_object;
    Method m_method;
    int m_pass = RENDER_PASS_TRACK_OVERLAYS;
    float m_depth = 0.0f;
    std::string m_group = "FallingCatchable";
};

NamedParams CatchableTintVariables(const Rgba& tint)
{
    NamedParams variables;
    variables.SetParam("Tint", tint);
    return variables;
}
}

// Without tints the two null pointers make both opening effects play with no variables at all,
// while the catch effect still gets a white "Tint".
FallingCatchable::FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                                   const std::string& fallingEffect, const std::string& catchEffect)
    : FallingCatchable(position, velocity, spawnEffect, fallingEffect, catchEffect, Rgba::WHITE, nullptr, nullptr)
{
}

FallingCatchable::FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                                   const Rgba& spawnTint, const std::string& fallingEffect, const Rgba& fallingTint,
                                   const std::string& catchEffect, const Rgba& catchTint)
    : FallingCatchable(position, velocity, spawnEffect, fallingEffect, catchEffect, catchTint, &spawnTint,
                       &fallingTint)
{
}

// The tint pointers are read only while this constructor runs, so the public forms may pass the
// addresses of their own parameters. Null means no tint.
FallingCatchable::FallingCatchable(const Vector2& position, const Vector2& velocity, const std::string& spawnEffect,
                                   const std::string& fallingEffect, const std::string& catchEffect,
                                   const Rgba& catchTint, const Rgba* spawnTint, const Rgba* fallingTint)
    : m_position(position),
      m_velocity(velocity),
      m_emitter(position, 0.0),
      m_spawnEffectName(spawnEffect),
      m_fallingEffectName(fallingEffect),
      m_catchEffectName(catchEffect),
      m_catchEffectTint(catchTint)
{
    theEventSystem->Fire("CatchableSpawned", nullptr);
    // The falling effect starts first, both at the start position.
    const NamedParams fallingVariables = fallingTint ? CatchableTintVariables(*fallingTint) : NamedParams();
    m_emitter.PlayEffect(m_fallingEffectName, fallingTint ? &fallingVariables : nullptr);
    const NamedParams spawnVariables = spawnTint ? CatchableTintVariables(*spawnTint) : NamedParams();
    m_emitter.PlayEffect(m_spawnEffectName, spawnTint ? &spawnVariables : nullptr);
}

FallingCatchable::~FallingCatchable()
{
    // Looping effects must be stopped before the handover, or the scene would receive effects that
    // do not run out.
    m_emitter.StopLoopingAllEffects();
    AskSceneToTakeEffects(m_emitter);
}

Vector2 FallingCatchable::GetStartingVelocity()
{
    const float angle = LAUNCH_ANGLE_START + LAUNCH_ANGLE_SPAN * RandomFloat();
    const Vector2 direction(std::cos(angle), std::sin(angle));
    const float maxSpeed = gv_fallingCatchableStartingMaxVelocity.Get();
    const float minSpeed = gv_fallingCatchableStartingMinVelocity.Get();
    // Spreads the speed evenly between the two variables: with 150 and 250, a random 0.5 gives
    // 200.
    const float speed = minSpeed + (maxSpeed - minSpeed) * RandomFloat();
    return direction * speed;
}

void FallingCatchable::EnqueueDraw(RenderQueue& queue) const
{
    // RenderQueueCallback is virtual, and a call through the member pointer still picks the
    // override, so a coin or power-up draws its own picture here without its own command.
    queue.Enqueue<FallingCatchableRenderQueueCallbackRenderCommand>(*this, &FallingCatchable::RenderQueueCallback);
}

void FallingCatchable::RenderQueueCallback() const
{
    m_emitter.DrawVisibleAspects();
}

void FallingCatchable::Update(double deltaSeconds)
{
    // The box is taken before the move, so a reward may cross the edge in one step and is turned
    // back in the next. With the region's left side at 100 and the box's at 95, a velocity x of
    // -60 becomes 60 and the position moves 5 to the right.
    const AABB2 box = GetAABB2FromBounds();
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    // The edge is put back on the region's edge, so the next step does not
    // reflect again.
    if (box.mins.x < region.mins.x) {
        m_velocity = ReflectVector(m_velocity, Vector2(1.0f, 0.0f));
        m_position.x += region.mins.x - box.mins.x;
    } else if (box.maxs.x > region.maxs.x) {
        m_velocity = ReflectVector(m_velocity, Vector2(-1.0f, 0.0f));
        m_position.x -= box.maxs.x - region.maxs.x;
    }
    const float dt = static_cast<float>(deltaSeconds);
    // The position moves with the velocity from before this step's acceleration. Swapping the two
    // lines would change each trajectory slightly.
    m_position = m_position + m_velocity * dt;
    m_velocity = m_velocity + Vector2(0.0f, GetFallingAcceleration()) * dt;
    m_emitter.SetPosition(m_position);
    m_emitter.AdvanceTime(deltaSeconds);
}

// Asking has a side effect despite the const: a reward below the view fires "MissCatchable" at
// each call, so the caller should stop asking once it gets true. The caught flag is tested first,
// so a caught reward is not also reported as missed.
bool FallingCatchable::ShouldDestroy() const
{
    if (m_isCaught)
        return true;
    const AABB2 box = GetAABB2FromBounds();
    // The top of the box must pass the bottom of the view, so a reward still partly visible stays
    // alive.
    if (box.mins.y > theGameRenderWindow->GetViewportBounds().maxs.y) {
        theEventSystem->Fire("MissCatchable", nullptr);
        return true;
    }
    return false;
}

// Announces the catch in a fixed order: floating text, catch effect, the kind's OnCatch, then
// "CatchableCaught". The object is not deleted here; m_isCaught makes the next ShouldDestroy
// return true.
void FallingCatchable::OnShooterCollision()
{
    NamedParams text;
    text.SetParam("Position", GetPosition());
    text.SetParam("Text", GetCatchText());
    text.SetParam("Tint", GetCatchTextColor());
    theEventSystem->Fire("DisplayFloatingText", &text);

    NamedParams effect;
    effect.SetParam("EffectName", m_catchEffectName);
    effect.SetParam("Position", GetPosition());
    effect.SetParam("EffectVariables", CatchableTintVariables(m_catchEffectTint));
    theEventSystem->Fire("PlayShooterCatchEffect", &effect);

    OnCatch();
    m_isCaught = true;
    theEventSystem->Fire("CatchableCaught", nullptr);
}

void FallingCatchable::SetCatchText(const std::string& text)
{
    m_catchText = LocalizedString(text);
}

void FallingCatchable::SetCatchText(const UnicodeString& text)
{
    m_catchText = text;
}

Vector2 ReflectVector(const Vector2& v, const Vector2& normal)
{
    Vector2 n = normal;
    const float lengthSquared = n.x * n.x + n.y * n.y;
    // Accepts squared lengths between about 0.999 and 1.001 as unit length, which saves the square
    // root for the usual axis normals. A normal of (0, 2) has 4, so it is divided by 2.
    const bool isUnit = lengthSquared - 0.001f < 1.0f && 1.0f < lengthSquared + 0.001f;
    if (!isUnit) {
        const float length = std::sqrt(lengthSquared);
        // A zero normal is left as it is, which avoids a division by zero; the formula below then
        // returns v unchanged.
        if (length != 0.0f)
            n = n / length;
    }
    // Takes away twice the part of v along n. For v (-60, -200) and n (1, 0) that part is -60, so
    // the result is (60, -200).
    return v - (2.0f * n) * (v.x * n.x + v.y * n.y);
}
