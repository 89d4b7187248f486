#pragma once
// A short-lived text on the playing field (points won, a caught item's
// text): it drifts from its point along an eased path, grows a little, fades
// in after birth and out before its end, and is drawn with a black drop
// shadow in the one font that all floating texts share. Lines are stacked
// upwards, the last one on the point; a line that would cross a side of the
// gameplay region is moved in, and a text that would cross its top or foot
// is moved in whole, a little inside the edge either way. The scene owns each text and holds the
// end of a level back while any text lives.
//
// The look comes from game variables: the shadow offset, size, lifetime and
// drift are copied when a text is made; the fade time is read at every draw,
// so a change shows at once on every living text.
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"
#include "game/tracks/RenderQueue.h"

#include <string>
#include <vector>

class FloatingGameText : public GameObject
{
public:
    class FloatingGameTextDrawRenderCommand : public RenderQueue::RenderCommand
    {
    public:
        using DrawFunction = void (FloatingGameText::*)() const;

        explicit FloatingGameTextDrawRenderCommand(const FloatingGameText& owner);

        void Draw() const override { (m_owner->*m_draw)(); }
        // Above every named pass of the scene.
        SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
        float GetDepth() const override { return m_depth; }
        const Texture* GetTexture() const override { return nullptr; }
        const char* GetGroup() const override { return m_group.c_str(); }

    private:
        const FloatingGameText* m_owner;
        DrawFunction m_draw;
        int m_pass;
        float m_depth;
        std::string m_group;
    };

    // The tint's alpha is replaced by the fade at every draw.
    FloatingGameText(const Vector2& position, const UnicodeString& text, const Rgba& tint);
    ~FloatingGameText() override = default;

    void EnqueueDraw(RenderQueue& queue) const override;
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_elapsed >= m_lifetime; }
    bool CanGameProgress() const override { return false; }

    void Draw() const;
    void DrawString(const UnicodeString& line, const Vector2& position) const;
    Vector2 EvaluatePositionForTime(double time, const Vector2& start) const;

    // Fetches the shared font "FloatingText"; the game calls it once while it
    // loads, before any level exists.
    static void OnPostInit();

    const std::vector<UnicodeString>& GetLines() const { return m_lines; }
    const Vector2& GetStartPosition() const { return m_startPosition; }

private:
    double GetLifeFraction(double time) const;
    float GetCurrentSize() const;

    Rgba m_tint;
    Vector2 m_dropShadowOffset;
    float m_startSize;
    float m_endSize;
    std::vector<UnicodeString> m_lines;
    Vector2 m_startPosition;
    Vector2 m_relativeEndPosition;
    double m_elapsed = 0.0;
    double m_lifetime;
};
