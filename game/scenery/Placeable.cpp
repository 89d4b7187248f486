/*
 * Places a picture, its collision discs and its effects in a scene. Construction completes the
 * given data from the parent and the animation's texture; each update scrolls the texture, lets
 * the subclass act through DoUpdate() and advances the effects; drawing goes through a queued
 * render command. The animation instance in the data belongs to the placeable from then on and is
 * destroyed with it, while the parent is only referred to and must outlive its children.
 */
#include "game/scenery/Placeable.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSequence.h"
#include "animation/AnimSystem.h"
#include "core/EngineGameVars.h"
#include "game/scenery/PlaceableDrawRenderCommand.h"
#include "game/tracks/RenderQueue.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "core/Angles.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns the vector by the angle, counterclockwise for a positive one.
Vector2 Turned(const Vector2& vector, float radians)
{
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // (1, 0) turned by 90 degrees becomes (0, 1).
    return Vector2(vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine);
}
}

Placeable::Placeable(const Data& data, std::vector<GameObjectCollideable::Disc> discs, const std::string& effectName)
    : m_data(data), m_emitter(Vector2(0.0f, 0.0f), 0.0)
{
    SetCollision(discs);
    // The layer is taken over once, here, whereas position, rotation and scale are read from the
    // parent at each draw.
    if (m_data.m_parent)
        m_data.m_drawLayer = m_data.m_parent->m_data.m_drawLayer;
    const AnimSequence* sequence = GetAnimSequence();
    // A size of (0, 0) asks for the texture's own. It has to be settled before the tiling below,
    // which works out its repeats from it.
    if (m_data.m_size == Vector2(0.0f, 0.0f) && sequence)
        m_data.m_size = m_data.m_animInstance->GetTexture()->GetSize();
    if (m_data.m_textureParameters.m_tile && sequence) {
        const Vector2 textureSize = m_data.m_animInstance->GetTexture()->GetSize();
        // Size over texture size is the number of repeats: 200 wide with a texture of 50 gives 4.
        m_data.m_textureParameters.m_bottomRight =
            Vector2(m_data.m_size.x / textureSize.x, m_data.m_size.y / textureSize.y);
    }
    if (!effectName.empty())
        PlayEffect(effectName);
}

Placeable::~Placeable()
{
    if (m_data.m_animInstance)
        theAnimSystem->DestroyInstance(m_data.m_animInstance);
}

void Placeable::EnqueueDraw(RenderQueue& queue) const
{
    if (m_data.m_isHighDetailOnly && gv_detailLevel.Get() < 1.0f)
        return;
    queue.Enqueue<PlaceableDrawRenderCommand>(*this, m_data.m_drawLayer, m_data.m_depth);
}

void Placeable::Update(double deltaSeconds)
{
    TextureParameters& texture = m_data.m_textureParameters;
    if (texture.m_scrollVelocity != Vector2(0.0f, 0.0f)) {
        // Both corners move by the same amount, so the mapped part keeps its size: 0.5 a second
        // over a step of 0.1 shifts each by 0.05.
        const Vector2 scroll = texture.m_scrollVelocity * static_cast<float>(deltaSeconds);
        texture.m_topLeft = texture.m_topLeft + scroll;
        texture.m_bottomRight = texture.m_bottomRight + scroll;
    }
    DoUpdate(deltaSeconds);
    m_emitter.AdvanceTime(deltaSeconds);
}

void Placeable::Draw() const
{
    DrawAnim();
    DrawEffect();
}

void Placeable::DrawAnim() const
{
    if (!GetAnimSequence())
        return;
    const Texture& texture = *m_data.m_animInstance->GetTexture();
    float scale = m_data.m_scale;
    Vector2 position = m_data.m_position;
    float rotation = m_data.m_rotationDegrees;
    // One level only: a parent's own parent is not followed.
    if (const Placeable* parent = m_data.m_parent) {
        // Scales multiply and rotations add, but the child's offset is not turned by the parent's
        // rotation.
        scale *= parent->m_data.m_scale;
        position = position + parent->GetPosition();
        rotation += parent->m_data.m_rotationDegrees;
    }
    theRenderer->SetBlendMode(m_data.m_sourceBlend, m_data.m_destinationBlend);
    Vector2 centre = position;
    // With no origin offset the picture turns about its own centre, which then stays put.
    if (rotation != 0.0f && m_data.m_originOffset != Vector2(0.0f, 0.0f))
        centre = GetRotatedCenterPos(rotation, position);
    const TextureParameters& mapping = m_data.m_textureParameters;
    theRenderer->DrawTexturedRectCentered2d(texture, centre, m_data.m_size, mapping.m_topLeft * mapping.m_scale,
                                            mapping.m_bottomRight * mapping.m_scale, rotation, Vector2(scale, scale),
                                            m_data.m_tint);
    // Restores ordinary alpha blending, so this placeable's mode does not carry over to what is
    // drawn next.
    theRenderer->SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
}

const AnimSequence* Placeable::GetAnimSequence() const
{
    return m_data.m_animInstance ? m_data.m_animInstance->GetSequence() : nullptr;
}

void Placeable::SetAnimSequence(const AnimSequence* sequence)
{
    if (!sequence) {
        // An instance without a sequence would be no animation anyway.
        if (m_data.m_animInstance)
            theAnimSystem->DestroyInstance(m_data.m_animInstance);
        return;
    }
    if (!m_data.m_animInstance) {
        m_data.m_animInstance = theAnimSystem->Play(*sequence, nullptr);
        return;
    }
    m_data.m_animInstance->SetSequence(*sequence);
    // A non-looping animation that ran out stopped its instance; the new
    // sequence must play, as a fresh instance would.
    m_data.m_animInstance->Start(true);
}

bool Placeable::IsAnimFinishedPlaying() const
{
    const AnimSequence* sequence = GetAnimSequence();
    if (!sequence)
        return true;
    const double time = m_data.m_animInstance->GetTime();
    // A looping sequence has no end, so it counts as finished at a completed cycle, and only while
    // the instance is playing.
    if (sequence->IsLooping())
        return m_data.m_animInstance->IsPlaying() && sequence->IsCycleComplete(time);
    return sequence->HasFinishedPlaying(time);
}

float Placeable::GetEstimatedSizeFromTexture() const
{
    if (!GetAnimSequence())
        return 0.0f;
    const Vector2 size = m_data.m_animInstance->GetTexture()->GetSize();
    return std::max(size.x, size.y);
}

// Turns two opposite corners about the pivot and takes their midpoint, where the half sizes cancel
// out. At position (0, 0) with an origin offset of (10, 0), 90 degrees give (10, -10).
Vector2 Placeable::GetRotatedCenterPos(float rotationDegrees, const Vector2& position) const
{
    const float radians = rotationDegrees * DEGREES_TO_RADIANS;
    const Vector2 pivot = position + m_data.m_originOffset;
    const Vector2 halfSize = m_data.m_size * 0.5f;
    const Vector2 first = pivot + Turned(position - halfSize - pivot, radians);
    const Vector2 second = pivot + Turned(position + halfSize - pivot, radians);
    return (first + second) * 0.5f;
}

void Placeable::PlayEffect(const std::string& name)
{
    // The emitter is built at (0, 0), so it has to be moved to the placeable before an effect
    // starts.
    m_emitter.SetPosition(GetPosition());
    m_emitter.PlayEffect(name, nullptr);
}
