#pragma once
// Things on the track for tests: the game subsystem (whose clock paces the
// movers' shadow) installed once per program, a mover that records what the
// base tells it, and a track fixture with a rolling animation.
#include "animation/EffectEmitter.h"
#include "game/flow/TheGame.h"
#include "game/tracks/TrackMover.h"
#include "sound/SoundSystem2D.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MoverTestSupport
{
// Puts an implementation into a subsystem holder without starting it.
template <class Holder, class Implementation>
struct HolderAccess : Holder
{
    static void Install(Holder& holder, Implementation* implementation)
    {
        holder.*(&HolderAccess::m_implementation) = implementation;
    }
};
using GameHolder = HolderAccess<AutoRegisteringSubsystem<TheGame>, TheGame>;
using SoundHolder = HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>;

// The game subsystem, made but not started: its clock is a root that tests
// step by hand.
class GameEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_application = std::make_unique<ConsoleTestSupport::TestApplication>(std::vector<std::string>{});
        m_game = std::make_unique<TheGame>();
        GameHolder::Install(theGame, m_game.get());
    }
    void TearDown() override
    {
        GameHolder::Install(theGame, nullptr);
        m_game.reset();
        m_application.reset();
        theApplication = nullptr;
    }

private:
    std::unique_ptr<ConsoleTestSupport::TestApplication> m_application;
    std::unique_ptr<TheGame> m_game;
};

inline testing::Environment* const g_gameEnvironment = testing::AddGlobalTestEnvironment(new GameEnvironment);

// Sets the game clock's last step.
inline void SetGameStep(double seconds)
{
    theGame->GetGameClock().AdvanceTime(seconds);
}

// A mover that shows its state and notes the calls the base makes on it.
class TestMover : public TrackMover
{
public:
    explicit TestMover(const std::string& effectName = "", float modifier = 1.0f)
        : TrackMover(effectName), m_modifier(modifier)
    {
    }

    float GetAnimationRadiusMovementModifier() const override { return m_modifier; }
    const Texture* GetReflectionTexture() const override { return m_reflection ? GetDrawTexture() : nullptr; }
    void SetIsShootable(bool isShootable) override { m_calls.push_back(isShootable ? "shootable" : "unshootable"); }
    void OnChangeLayers() override
    {
        m_calls.push_back("change layers");
        TrackMover::OnChangeLayers();
    }
    void OnAnimationLooped() override { m_calls.push_back("looped"); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }

    using TrackMover::m_animInstance;
    using TrackMover::m_emitter;
    using TrackMover::m_occlusion;
    using TrackMover::m_radius;
    using TrackMover::m_renderPass;
    using TrackMover::m_rotation;
    using TrackMover::m_targetOcclusion;

    float m_modifier;
    bool m_reflection = false;
    std::vector<std::string> m_calls;
};

class MoverTest : public TrackTestSupport::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        SetGameStep(0.05);
    }
};
}
