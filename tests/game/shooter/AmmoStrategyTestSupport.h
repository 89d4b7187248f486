#pragma once
// Ammo strategies over real trains: the train fixture with a ball set of
// three colours and a wild one, a level whose flavour list the test sets,
// and a random source that plays a list of draws over and over.
#include "core/Random.h"
#include "game/scenes/LevelData.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/trains/GamePieceFlavor.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace AmmoStrategyTestSupport
{
const std::string FLAVORS = R"(AvailableFlavors
{
    red blue green
}
AvailableFlavors
{
    wild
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
        BallRollAnim BallRoll_blue
    }
    Flavor green
    {
        Tint (0, 200, 0)
        BallRollAnim BallRoll_green
    }
    Flavor wild
    {
        Tint (255, 255, 255)
        BallRollAnim BallRoll_wild
    }
}
)";

class TestLevel : public LevelData
{
public:
    TestLevel() : LevelData(QuilPath()) {}

    const char* GetModeName() const override { return "Test"; }
    std::vector<std::string> GetAvailableGamePieceFlavors() const override { return m_flavors; }
    std::vector<std::string> GetAvailableTreasureFlavors() const override { return {}; }
    Scene* CreateScene(const GameCampaignBehavior&) const override { return nullptr; }

    std::vector<std::string> m_flavors;
};

class AmmoStrategyTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        GamePieceFlavor::UnloadForTesting();
        AddRollingAnim("BallRoll_green", 4, 32);
        m_data.Write("ThreeColours.txt", FLAVORS);
        GamePieceFlavor::LoadFlavors("ThreeColours.txt");
    }

    // A train on the scene's list; its head lies on "Out" (a dangerous
    // section once marked) when placed there.
    Train& AddTrain(const std::vector<std::string>& flavors, float offset = 200.0f,
                    const std::string& section = "Start")
    {
        Train& train = MakeTrain(flavors, offset, section);
        m_trainList.push_back(&train);
        return train;
    }

    static void Draws(std::vector<int> draws)
    {
        auto next = std::make_shared<std::size_t>(0);
        Random::SetSourceForTesting([draws = std::move(draws), next] { return draws[(*next)++ % draws.size()]; });
    }

    // The flavour of the ammo, which the test then deletes; invalid for none.
    static GamePieceFlavor Take(ShooterAmmo* ammo)
    {
        std::unique_ptr<ShooterAmmo> owned(ammo);
        return owned ? owned->GetFlavor() : GamePieceFlavor();
    }

    static std::string Name(const GamePieceFlavor& flavor) { return flavor.IsValid() ? flavor.GetName() : "none"; }

    TestLevel m_level;
    std::vector<Train*> m_trainList;
};
}
