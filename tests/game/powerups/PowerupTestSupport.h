#pragma once
// What the power-up tests share: the store fixture (a fresh data folder,
// renderer, effect system, a journal that notes every sound played) with a
// view wider and taller than the 800 x 600 gameplay region, a ball set of
// red, blue, black and wild, a recorder that copies the bag of every named
// event, a forced random source, and a scene double whose random flavour
// and reflectors a test sets. The power-up registry is made afresh for
// each test.
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Scene.h"
#include "game/shooter/ShooterAmmoSelectionStrategy.h"
#include "game/trains/GamePieceFlavor.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PowerupTestSupport
{
const char* const FLAVORS = R"(AvailableFlavors
{
    red blue black wild
}
Set "normal"
{
    DisplayName #NormalName
    Description "Plain balls"
    Cost 0
    PointsRequired 0
    Flavor red
    {
        Tint (200, 0, 0)
        BallRollAnim BallRoll_red
    }
    Flavor blue
    {
        Tint (0, 0, 200)
        BallRollAnim BallRoll_red
    }
    Flavor black
    {
        Tint (20, 20, 20)
        BallRollAnim BallRoll_red
    }
    Flavor wild
    {
        Tint (255, 255, 255)
        BallRollAnim BallRoll_red
    }
}
)";

// Every firing of the named events as (name, a copy of the bag), in order.
class EventRecorder : public EventTrackable
{
public:
    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         m_events.emplace_back(name, params);
                                     }));
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& event : m_events)
            names.push_back(event.first);
        return names;
    }

    std::vector<std::pair<std::string, NamedParams>> m_events;
};

class NoLevel : public LevelData
{
public:
    NoLevel() : LevelData(QuilPath()) {}

    const char* GetModeName() const override { return "Test"; }
    std::vector<std::string> GetAvailableGamePieceFlavors() const override { return {}; }
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return {}; }
    Scene* CreateScene(const GameCampaignBehavior&) const override { return nullptr; }
};

// Gives the flavour the scene double holds.
class FixedFlavorStrategy : public ShooterAmmoSelectionStrategy
{
public:
    explicit FixedFlavorStrategy(const GamePieceFlavor& flavor) : m_flavor(flavor) {}

    ShooterAmmo* GenerateAmmo(const GamePieceFlavor*) const override { return nullptr; }
    bool IsValidFlavor(const GamePieceFlavor&) const override { return true; }
    GamePieceFlavor GenerateRandomFlavor() const override { return m_flavor; }

    GamePieceFlavor m_flavor;
};

// Never loaded nor stepped: the spawns only ask it for a random flavour and
// whether it has reflectors.
class PowerupTestScene : public Scene
{
public:
    PowerupTestScene(const LevelData& level, const GameCampaignBehavior& campaign)
        : Scene(level, campaign), m_strategy(GamePieceFlavor())
    {
        m_ammoSelectionStrategy = &m_strategy;
    }

    std::string GetSceneTypeName() const override { return "Test"; }
    std::string GetHudScreenName() const override { return "Test_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Test_LevelIntro"; }
    bool DoesHaveReflectors() const override { return m_hasReflectors; }

    void SetRandomFlavor(const GamePieceFlavor& flavor) { m_strategy.m_flavor = flavor; }

    bool m_hasReflectors = false;

protected:
    void Begin() override {}
    void DoAdvanceTime(double, double) override {}
    void DoDrawSorted(RenderQueue&) const override {}
    void DoDrawAfterSorted() const override {}

private:
    FixedFlavorStrategy m_strategy;
};

class PowerupFixture : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        m_window.SetupViewport(Vector2(800, 600), Vector2(1000, 700));
        WriteTexture("balls/roll0001", 32, 32);
        theAnimSystem->AddAnimSequence(MakeInfo("BallRoll_red", {{"balls/roll", false}}));
        m_data.Write("GamePieceFlavors.txt", FLAVORS);
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        // A fresh registry each test: the subsystem deletes its rules.
        thePowerups.DoCreate();
    }

    void TearDown() override
    {
        Random::SetSourceForTesting(nullptr);
        m_scene.reset();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    // Each draw takes the next value; past the end the last repeats.
    void ForceRandom(std::vector<int> values)
    {
        auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
        Random::SetSourceForTesting([queue] {
            const int value = queue->front();
            if (queue->size() > 1)
                queue->pop_front();
            return value;
        });
    }

    PowerupTestScene& TheScene()
    {
        if (!m_scene)
            m_scene = std::make_unique<PowerupTestScene>(m_level, m_campaign);
        return *m_scene;
    }

    static GamePieceFlavor Flavor(const std::string& name) { return GamePieceFlavor::GetSpecificFlavor(name); }

    NoLevel m_level;
    GameCampaignBehavior m_campaign{"Adventure", GameDifficulty(GameDifficulty::EASY)};
    std::unique_ptr<PowerupTestScene> m_scene;
};
}
