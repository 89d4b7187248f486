#pragma once
// The base of every game object that rides a place on a track: the trains'
// balls and pushers, the train blocker and the other creatures of the track.
// The mover never decides where to go: its owner computes the next place and
// calls SetTrackPos, and everything else follows from that call. The rolling
// animation advances by the distance travelled (a mover that stands still
// shows a still frame), the drawing turns smoothly towards the track, and the
// marks of the sections under and around the mover choose its render pass,
// its shadow and whether it may be shot at. An optional named effect follows
// the mover and is handed to the scene to play out whenever the mover
// changes layers or dies. Main thread only.
#include "animation/EffectEmitter.h"
#include "core/FiniteFloat.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"
#include "game/tracks/MemberRenderCommand.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/SceneRenderPass.h"
#include "game/tracks/TrackPos.h"

#include <string>

class AnimInstance;
class Texture;
template <class T>
class GameVarStreamableType;

// "ShadowPower": how dark a fully shadowed mover draws (the blocker's tint
// reads it too).
extern GameVarStreamableType<float> gv_shadowPower;

class TrackMover : public GameObject
{
public:
    // Draws the mover's picture in one pass. The picture is the one the
    // mover shows when it enqueues the command: an animation's frame is
    // worked out once a frame, not again for the sort and the draw.
    class TrackMoverAnimRenderCommand : public RenderQueue::RenderCommand
    {
    public:
        TrackMoverAnimRenderCommand(const TrackMover* mover, SceneRenderPass pass, const Texture& texture)
            : m_mover(mover), m_pass(pass), m_texture(texture)
        {
        }

        void Draw() const override { m_mover->Draw(m_pass, m_texture); }
        SceneRenderPass GetPass() const override { return m_pass; }
        float GetDepth() const override { return m_mover->GetDepth(); }
        const Texture* GetTexture() const override { return &m_texture; }
        const char* GetGroup() const override { return "Pieces"; }

    private:
        const TrackMover* m_mover;
        SceneRenderPass m_pass;
        const Texture& m_texture;
    };

    // Draws the mover's effects; enqueued every frame, on the track or not.
    using TrackMoverDrawTracerRenderCommand = MemberRenderCommand<TrackMover>;

    // An empty name for no effect. The mover starts off the track, without
    // an animation and without a pass.
    explicit TrackMover(const std::string& effectName);
    // Hands the animation back and, with an effect, leaves it to the scene.
    ~TrackMover() override;
    TrackMover(const TrackMover&) = delete;
    TrackMover& operator=(const TrackMover&) = delete;

    void EnqueueDraw(RenderQueue& queue) const override;
    // Starts the effect on the first call, then steps it; never moves the mover.
    void Update(double deltaSeconds) override;

    virtual float GetScale() const;
    virtual float GetDrawScale() const;
    // The reflection's colour for true.
    virtual Rgba GetTint(bool reflection) const;
    virtual void SetTrackPos(const TrackPos& pos);
    // The animation instance must exist.
    virtual const Texture* GetDrawTexture() const;
    // Null: no mirror image.
    virtual const Texture* GetReflectionTexture() const { return nullptr; }
    virtual float GetDepth() const;
    // The texture is the draw texture, or for the reflections' pass the
    // reflection texture.
    virtual void Draw(SceneRenderPass pass, const Texture& texture) const;
    virtual Vector2 GetDrawOffset() const { return Vector2::ZERO; }
    virtual float GetRadiusFromAnim();
    // Turns travelled distance into animation time.
    virtual float GetAnimationRadiusMovementModifier() const = 0;
    virtual void SetIsShootable(bool isShootable) {}
    virtual void OnChangeLayers();
    virtual void OnAnimationLooped() {}
    virtual float GetDrawRotation() const { return 90.0f + m_rotation; }
    virtual void DebugDraw() const {}

    Vector2 GetPos() const { return m_trackPos.GetPosition(); }
    const TrackPos& GetTrackPos() const { return m_trackPos; }
    float GetVelocity() const { return m_velocity; }
    // Past the float's range the mover runs at the largest speed it can hold.
    void SetVelocity(float velocity) { m_velocity = FiniteFloat(velocity); }
    // At the mover's scale.
    float GetRadius() const { return m_radius * GetScale(); }
    // An unknown name is reported and leaves the mover as it was.
    void SetAnimation(const std::string& name);
    void ForceAlignToTrackOrientation() { m_rotation = m_trackPos.GetOrientationDegrees(); }
    void DrawTracer() const { m_emitter.DrawVisibleAspects(); }

protected:
    void UpdateRotation(float travelled);
    void UpdateRenderPass();

    float m_occlusion = 0.0f;
    AnimInstance* m_animInstance = nullptr;
    TrackPos m_trackPos;
    float m_radius = 0.0f;
    float m_velocity = 0.0f;
    float m_targetOcclusion = 0.0f;
    float m_rotation = 0.0f;
    bool m_hasRotation = false;
    bool m_isUnderwater = false;
    SceneRenderPass m_renderPass = static_cast<SceneRenderPass>(-1);
    const std::string m_effectName;
    bool m_hasStartedEffect = false;
    EffectEmitter m_emitter;
};
