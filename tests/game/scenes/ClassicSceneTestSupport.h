#pragma once
// What the classic-type scene tests share: a level on a map whose track
// runs across the middle of the region (section "A" from x 0 to 400, then
// "B" to the end at 800, both at y 300, standing still unless a test sets
// a speed), three jar spawn points (one above x 140 of the track), the ball set of
// the test fixtures, a campaign whose switches a test sets, the power-up registry and
// recorders of events.
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/Map.h"
#include "game/shooter/BallProjectile.h"
#include "game/tracks/Track.h"
#include "game/trains/GamePieceFlavor.h"
#include "graphics/FontSystem.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ClassicSceneTestSupport
{
class TestCampaign : public GameCampaignBehavior
{
public:
    TestCampaign(const std::string& name, int difficulty, bool spawnsJarsAndCoins)
        : GameCampaignBehavior(name, GameDifficulty(difficulty)), m_spawnsJarsAndCoins(spawnsJarsAndCoins)
    {
    }
    bool ShouldSpawnCanopicJars() const override { return m_spawnsJarsAndCoins; }
    bool ShouldSpawnAnkhCoins() const override { return m_spawnsJarsAndCoins; }

private:
    bool m_spawnsJarsAndCoins;
};

// Keeps the parameter bags of the named events.
class EventRecorder : public EventTrackable
{
public:
    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         m_names.push_back(name);
                                         m_bags.push_back(params);
                                     }));
    }
    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count(m_names.begin(), m_names.end(), name));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> names;
        names.swap(m_names);
        m_bags.clear();
        return names;
    }

    std::vector<std::string> m_names;
    std::vector<NamedParams> m_bags;
};

// A ball of a colour from a point.
class Shot : public BallProjectile
{
public:
    Shot(const std::string& flavor, const Vector2& position, const Vector2& velocity)
        : BallProjectile(GamePieceFlavor::GetSpecificFlavor(flavor))
    {
        m_position = position;
        m_velocity = velocity;
    }
};

class ClassicSceneFixture : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
        for (const char* name : {"BACK_01", "BACK_01_fgmask", "BACK_01_bgmask"})
            m_data.Write(std::string("maps/Test01/") + name + ".tpl", TextureTestSupport::MakeTextureFile(4, 4, 0, 0, 0));
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue",
                                 "GemRoll_wild", "PusherHover", "ScorpionMove", "TurboSnakeWalk", "CanopicJar01",
                                 "CanopicJar02", "CanopicJar03", "CanopicJar04", "golden_scarab_01_idle"})
            AddRollingAnim(name, 4, 32);
        WriteTexture("gfx/powerups/effects/ballhighlight", 48, 48);
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        m_data.Write("maps/Test01/path.zr3trk", TrackTestSupport::Verts({"0 -300 0", "400 -300 0", "800 -300 0"}) +
                                                    TrackTestSupport::Sections({{"A", "0 1"}, {"B", "1 2"}}));
        m_data.Write("maps/Test01/Placeables.txt",
                     "CanopicJarSpawnPoints\n{\n  pos 140 100\n  pos 300 500\n  pos 700 550\n}\n");
        WriteLevel(4);
    }

    void TearDown() override
    {
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    void WriteLevel(int numTrains, const std::string& extra = "")
    {
        m_data.Write("levels/Test.lvl", "MapPath maps/Test01\nNumTrainsToSpawn " + std::to_string(numTrains) +
                                            "\nMinSecondsBeforeNextTrainCanSpawn 5.0\n"
                                            "TrainConstructionData { NumSpheresToSpawnWith 6 ColorSpawnStreak 0.5 }\n"
                                            "AllowableGamePieceFlavors { Easy { red blue } Medium { red blue } "
                                            "Hard { red blue } Insane { red blue } }\n"
                                            "AllowableTreasureFlavors { Gem }\n" +
                                            extra);
        m_levelData = std::make_unique<ClassicLevelData>(SceneTestSupport::Data("levels/Test.lvl"));
    }

    // Makes and loads the scene of the current level.
    template <class SceneType>
    SceneType& Make(const std::string& campaign = "Adventure", int difficulty = GameDifficulty::MEDIUM,
                    bool spawnsJarsAndCoins = false)
    {
        m_scene.reset();
        m_campaign = std::make_unique<TestCampaign>(campaign, difficulty, spawnsJarsAndCoins);
        auto* scene = new SceneType(*m_levelData, *m_campaign);
        m_scene.reset(scene);
        scene->Load(*m_levelData);
        Step(0.0);
        return *scene;
    }

    void Step(double seconds = 1.0 / 60.0)
    {
        m_scene->AdvanceTime(m_time, m_time + seconds);
        m_time += seconds;
    }

    Track& GetTrack() { return m_scene->GetMap().GetTrack(); }

    // Each power-up that falls is announced by its sound.
    int CountPowerupsSpawned()
    {
        const ShooterTestSupport::Journal journal = Take();
        return static_cast<int>(std::count(journal.begin(), journal.end(), "sound SpawnPowerup"));
    }

    std::unique_ptr<ClassicLevelData> m_levelData;
    std::unique_ptr<TestCampaign> m_campaign;
    std::unique_ptr<Scene> m_scene;
    double m_time = 0.0;
};
}
