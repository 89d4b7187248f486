#pragma once
// One piece of scenery on a level's map: a sprite (the texture of a playing
// animation) placed, scaled, turned, tinted and blended at a position, drawn
// in one render pass at one depth, optionally with an effect playing where
// it stands, optionally collideable through discs, and optionally following
// a parent placeable when drawn. The map builds placeables while a level
// loads; the scene owns, updates and draws them on the main thread and
// deletes them with the level. Scripted scenery, map shootables and the
// like derive from it and run their own logic in DoUpdate.
//
// A placeable owns the animation instance its data hands it, its emitter and
// its discs; its parent is only followed, never owned. An instance that
// shows no sequence counts as no animation everywhere.
#include "animation/EffectEmitter.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/SceneRenderPass.h"
#include "graphics/BlendFactor.h"

#include <string>
#include <vector>

class AnimInstance;
class AnimSequence;

class Placeable : public GameObjectCollideable
{
public:
    // How the texture is mapped onto the sprite's rectangle.
    struct TextureParameters
    {
        Vector2 m_topLeft = Vector2(0.0f, 0.0f);
        // Replaced at construction when tiling.
        Vector2 m_bottomRight = Vector2(1.0f, 1.0f);
        // Repeat the texture over the rectangle at its own pixel size.
        bool m_tile = false;
        // Both corners are multiplied by it when drawing.
        float m_scale = 1.0f;
        // Kept with the parameters; the drawing does not turn the texture.
        float m_rotationDegrees = 0.0f;
        // Texture units per second added to both corners.
        Vector2 m_scrollVelocity = Vector2(0.0f, 0.0f);
    };

    // The plain description a placeable is built from.
    struct Data
    {
        Placeable* m_parent = nullptr;
        // By which later placeables of the same file find it as their parent.
        std::string m_name;
        // Owned by the placeable built from the data.
        AnimInstance* m_animInstance = nullptr;
        // The sprite's centre on the map.
        Vector2 m_position = Vector2(0.0f, 0.0f);
        // From the position to the point the sprite turns about.
        Vector2 m_originOffset = Vector2(0.0f, 0.0f);
        // Before scaling; exactly (0, 0) takes the texture's pixel size.
        Vector2 m_size = Vector2(0.0f, 0.0f);
        Rgba m_tint = Rgba::WHITE;
        BlendFactor m_sourceBlend = BLEND_SRC_ALPHA;
        BlendFactor m_destinationBlend = BLEND_INV_SRC_ALPHA;
        float m_scale = 1.0f;
        float m_rotationDegrees = 0.0f;
        // One past the last named pass unless the data names one.
        int m_drawLayer = NUM_NAMED_RENDER_PASSES;
        // Smaller depths draw first within the pass.
        float m_depth = 0.0f;
        bool m_isHighDetailOnly = false;
        std::string m_trackSectionLink;
        TextureParameters m_textureParameters;
    };

    // An empty effect name plays no effect. With a parent, the parent's draw
    // layer is taken whatever the data says.
    Placeable(const Data& data, std::vector<GameObjectCollideable::Disc> discs, const std::string& effectName);
    ~Placeable() override;
    Placeable(const Placeable&) = delete;
    Placeable& operator=(const Placeable&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override;
    // Scrolls the texture, runs DoUpdate and advances the emitter; the
    // animation system advances the animation.
    void Update(double deltaSeconds) override;
    // The placeable's own position: a parent's is added only when drawing.
    Vector2 GetPosition() const override { return m_data.m_position; }

    // The sprite, then the effect's particles.
    virtual void Draw() const;
    // The sprite only: subclasses draw it from their own Draw.
    void DrawAnim() const;

    void SetPosition(const Vector2& position) { m_data.m_position = position; }
    void SetName(const std::string& name) { m_data.m_name = name; }
    void SetTintAlpha(uint8_t alpha) { m_data.m_tint.a = alpha; }
    float GetRotationDegrees() const { return m_data.m_rotationDegrees; }
    void SetRotationDegrees(float degrees) { m_data.m_rotationDegrees = degrees; }
    const Data& GetData() const { return m_data; }
    float GetDrawDepth() const { return m_data.m_depth; }
    const char* GetLinkedTrackSectionName() const { return m_data.m_trackSectionLink.c_str(); }

    // Null without an animation.
    const AnimSequence* GetAnimSequence() const;
    // Starts an animation when there is none, else switches it; either way
    // it plays from its start. Null leaves the placeable without one.
    void SetAnimSequence(const AnimSequence* sequence);
    // True without an animation; a looping one finishes with each cycle.
    bool IsAnimFinishedPlaying() const;
    // The larger side in pixels of the texture shown now; 0 without one.
    float GetEstimatedSizeFromTexture() const;
    // The centre of the sprite turned by the degrees about the position plus
    // the origin offset.
    Vector2 GetRotatedCenterPos(float rotationDegrees, const Vector2& position) const;

    // Plays the named effect on the emitter, moved to the position first.
    void PlayEffect(const std::string& name);

protected:
    virtual void DoUpdate(double deltaSeconds) {}
    // The particles of the placeable's effect.
    void DrawEffect() const { m_emitter.DrawVisibleAspects(); }
    EffectEmitter& GetEmitter() { return m_emitter; }

private:
    Data m_data;
    EffectEmitter m_emitter;
};
