#pragma once
// One line of text centred on a point in the default font, fading from its
// colour to transparent over its lifetime; then it asks to be destroyed. The
// Survival scene counts its last seconds down with these.
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "game/tracks/GameObject.h"
#include "game/tracks/RenderQueue.h"

#include <string>

class GameObjectSurvivalText : public GameObject
{
public:
    class GameObjectSurvivalTextDrawRenderCommand : public RenderQueue::RenderCommand
    {
    public:
        using DrawFunction = void (GameObjectSurvivalText::*)() const;

        explicit GameObjectSurvivalTextDrawRenderCommand(const GameObjectSurvivalText& owner);

        void Draw() const override { (m_owner->*m_draw)(); }
        // Drawn last, above everything else of the scene.
        SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
        float GetDepth() const override { return m_depth; }
        const Texture* GetTexture() const override { return nullptr; }
        const char* GetGroup() const override { return m_group.c_str(); }

    private:
        const GameObjectSurvivalText* m_owner;
        DrawFunction m_draw;
        int m_pass;
        float m_depth;
        std::string m_group;
    };

    // A lifetime of 0 or less ends the text at once, already transparent.
    GameObjectSurvivalText(const UnicodeString& text, const Vector2& centre, const Rgba& colour, double lifetime,
                           float height);
    ~GameObjectSurvivalText() override = default;

    void EnqueueDraw(RenderQueue& queue) const override;
    void Update(double deltaSeconds) override;
    bool ShouldDestroy() const override { return m_elapsed >= m_lifetime; }

    void Draw() const;

    const Rgba& GetCurrentColour() const { return m_currentColour; }

private:
    UnicodeString m_text;
    Vector2 m_centre;
    double m_elapsed = 0.0;
    double m_lifetime;
    float m_height;
    Rgba m_startColour;
    Rgba m_currentColour;
};
