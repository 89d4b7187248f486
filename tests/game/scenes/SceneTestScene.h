#pragma once
// A scene of a test mode and recording objects for the scene tests: every
// step, draw and death is written to a shared journal, so a test reads the
// order in which the scene did things.
#include "game/scenes/Scene.h"
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/tracks/GameObjectCollideable.h"
#include "game/tracks/RenderQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SceneTestSupport
{
using Journal = std::vector<std::string>;

// Journals its update, draw (as a command in its pass, drawn when the queue
// renders it) and death; answers the shooter test with a set fraction and
// has one collision disc of radius 10 at its position.
class RecordingCollideable : public GameObjectCollideable
{
public:
    RecordingCollideable(const std::string& name, Journal& journal, const Vector2& position = Vector2(100, 100))
        : m_name(name), m_journal(journal), m_position(position)
    {
        AddCollisionDisc(10.0f, Vector2::ZERO);
    }
    ~RecordingCollideable() override { m_journal.push_back(m_name + " deleted"); }

    void Update(double) override
    {
        m_journal.push_back(m_name + " update");
        if (m_onUpdate)
            m_onUpdate();
    }
    void EnqueueDraw(RenderQueue& queue) const override;
    bool ShouldDestroy() const override { return m_isDead; }
    Vector2 GetPosition() const override { return m_position; }
    float TraceCollisionWith(const AABB2&, float) const override { return m_shooterAnswer; }
    void OnShooterCollision() override { m_journal.push_back(m_name + " caught"); }
    bool OnShooterProjectileStartCollision(const ShooterAmmo&) override
    {
        m_journal.push_back(m_name + " offered a projectile");
        return m_takesProjectiles;
    }

    std::string m_name;
    Journal& m_journal;
    Vector2 m_position;
    float m_shooterAnswer = 1.0f;
    bool m_takesProjectiles = true;
    bool m_isDead = false;
    SceneRenderPass m_pass = RENDER_PASS_BACKGROUND_BELOW_BALLS;
    std::function<void()> m_onUpdate;
};

class JournalCommand : public RenderQueue::RenderCommand
{
public:
    JournalCommand(Journal& journal, std::string text, SceneRenderPass pass)
        : m_journal(journal), m_text(std::move(text)), m_pass(pass)
    {
    }
    void Draw() const override { m_journal.push_back(m_text); }
    SceneRenderPass GetPass() const override { return m_pass; }
    float GetDepth() const override { return 0.0f; }

private:
    Journal& m_journal;
    std::string m_text;
    SceneRenderPass m_pass;
};

inline void RecordingCollideable::EnqueueDraw(RenderQueue& queue) const
{
    queue.Enqueue<JournalCommand>(m_journal, m_name + " drawn", m_pass);
}

// Journals the mode's operations; its sorted drawing is one command in the
// "Reflections" pass.
class TestScene : public Scene
{
public:
    TestScene(const LevelData& levelData, const GameCampaignBehavior& campaign, Journal& journal)
        : Scene(levelData, campaign), m_journal(journal)
    {
    }

    std::string GetSceneTypeName() const override { return "Test"; }
    std::string GetHudScreenName() const override { return "Test_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Test_LevelIntro"; }

    // The scene owns it, as a mode owns its own.
    std::optional<Vector2> m_aimingPosition;

    void SetAmmoSelectionStrategy(std::unique_ptr<ShooterAmmoSelectionStrategy> strategy)
    {
        m_ownedStrategy = std::move(strategy);
        m_ammoSelectionStrategy = m_ownedStrategy.get();
    }

    Vector2 GetAimingPosition() const override { return m_aimingPosition ? *m_aimingPosition : Scene::GetAimingPosition(); }

    using Scene::GetCollideables;
    using Scene::GetGameObjects;
    using Scene::GetProjectiles;

protected:
    void Begin() override { m_journal.push_back("begin"); }
    void DoAdvanceTime(double, double) override
    {
        m_journal.push_back("mode step with " + std::to_string(GetProjectiles().size()) + " projectiles");
    }
    void DoDrawSorted(RenderQueue& queue) const override
    {
        queue.Enqueue<JournalCommand>(m_journal, "reflection drawn", RENDER_PASS_REFLECTIONS);
    }
    void DoDrawAfterSorted() const override { m_journal.push_back("after sorted"); }

private:
    Journal& m_journal;
    std::unique_ptr<ShooterAmmoSelectionStrategy> m_ownedStrategy;
};
}
