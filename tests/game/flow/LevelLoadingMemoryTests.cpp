// A classic level whose build on the level-loading thread runs out of
// memory: the half-built scene, and the level played before it, go without
// needing any, so the level is refused with the loader's report instead of
// the game ending through terminate, the looping sounds of the level
// played before stop all the same, and once memory is back the level
// builds.
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/ThreadSystem.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameLevelLoadingThread.h"
#include "game/powerups/FallingCatchableAnkhCoin.h"
#include "game/powerups/PowerupEffectMatchHighlighter.h"
#include "game/powerups/PowerupEffectNet.h"
#include "game/powerups/PowerupEffectReverse.h"
#include "game/powerups/PowerupEffectSlow.h"
#include "game/powerups/PowerupEffectSpeedShot.h"
#include "game/powerups/PowerupEffectStop.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/scenes/SceneClassic.h"
#include "game/scenes/SceneViewport.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/ShooterController.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileSystem.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/core/HeapTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/game/flow/CampaignTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/input/InputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#if QUIL_REPLACE_GLOBAL_NEW
// Named: the folder's tests are compiled in batches, and their unnamed
// namespaces meet.
namespace LevelLoadingMemory
{
using HeapTestSupport::MemoryShortage;

enum class RunOut
{
    NEVER,
    // At the end of the constructor of a scene made of a classic one.
    IN_THE_SCENES_CONSTRUCTOR,
    // Once the classic scene has loaded its level.
    AT_THE_END_OF_ITS_LOADING,
    // Before the build begins, when the level played before goes.
    AS_THE_BUILD_BEGINS,
};

// A classic scene that runs out of memory where the level tells it to.
class RunningOutScene : public SceneClassic
{
public:
    RunningOutScene(const ClassicLevelData& level, const GameCampaignBehavior& campaign, RunOut runOut,
                    MemoryShortage& shortage)
        : SceneClassic(level, campaign), m_runOut(runOut), m_shortage(shortage)
    {
        if (m_runOut == RunOut::IN_THE_SCENES_CONSTRUCTOR)
            m_shortage.RunOut();
    }

    void Load(const LevelData& level) override
    {
        SceneClassic::Load(level);
        if (m_runOut == RunOut::AT_THE_END_OF_ITS_LOADING)
            m_shortage.RunOut();
    }

    bool HasScorpion() const { return m_scorpion != nullptr; }

private:
    RunOut m_runOut;
    MemoryShortage& m_shortage;
};

class RunningOutLevel : public ClassicLevelData
{
public:
    RunningOutLevel(const QuilPath& file, MemoryShortage& shortage) : ClassicLevelData(file), m_shortage(shortage) {}

    Scene* CreateScene(const GameCampaignBehavior& campaign) const override
    {
        return new RunningOutScene(*this, campaign, m_runOut, m_shortage);
    }

    RunOut m_runOut = RunOut::NEVER;

private:
    MemoryShortage& m_shortage;
};

// Builds the test's level as the game's campaigns do; memory comes back
// once the build is left, as it does in the game when the half-built level
// has gone.
class RunningOutCampaign : public GameCampaign
{
public:
    RunningOutCampaign(RunningOutLevel& level, MemoryShortage& shortage)
        : GameCampaign("classic", "levels/classicStages.txt", "#FPClassic"), m_level(level), m_shortage(shortage)
    {
        SetDifficultyLevel("Medium");
    }

    void ForceAllLevelsToReload() override {}
    bool StartNewLevel(ShooterController&) override { return false; }
    void SetStageAndLevel(unsigned int, unsigned int) override {}
    bool GoToLevel(ShooterController& controller, const std::string&, std::string) override
    {
        struct MemoryBack
        {
            MemoryShortage& shortage;
            ~MemoryBack() { shortage.End(); }
        } memoryBack{m_shortage};
        if (m_level.m_runOut == RunOut::AS_THE_BUILD_BEGINS)
            m_shortage.Begin();
        if (!BuildLevel(controller, m_level, 0, 0, false, false))
            return false;
        EndRegistration();
        return true;
    }
    bool OnEndAdvanceToPlaying() const override { return false; }
    bool AdvanceLevel(bool) override { return false; }
    bool IsAtEndOfStage() const override { return false; }
    int GetStageNumber() const override { return 0; }
    std::string GetCurrentLevelName() const override { return "Test"; }

private:
    RunningOutLevel& m_level;
    MemoryShortage& m_shortage;
};

// Notes the sounds stopped in storage of its own, so that a stop made
// while memory has run out needs none.
class StopNotingSound : public ShooterTestSupport::JournalSound
{
public:
    using JournalSound::JournalSound;

    void Stop(const std::string& name) override
    {
        if (m_stopCount < m_stopped.size())
            std::snprintf(m_stopped[m_stopCount++].data(), NAME_SIZE, "%s", name.c_str());
    }

    bool WasStopped(const char* name) const
    {
        for (std::size_t i = 0; i < m_stopCount; ++i)
            if (std::strcmp(m_stopped[i].data(), name) == 0)
                return true;
        return false;
    }

    void ForgetStops() { m_stopCount = 0; }

private:
    static constexpr std::size_t NAME_SIZE = 32;
    std::array<std::array<char, NAME_SIZE>, 64> m_stopped{};
    std::size_t m_stopCount = 0;
};

struct Case
{
    const char* name;
    RunOut runOut;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class LevelLoadingMemoryTest : public ClassicSceneTestSupport::ClassicSceneFixture,
                               public testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>::Install(theSoundSystem2D, &m_stops);
        m_data.Write("levels/classicStages.txt", "");
        m_level = std::make_unique<RunningOutLevel>(SceneTestSupport::Data("levels/Test.lvl"), m_shortage);
        m_systems.Start();
        m_controller = std::make_unique<ShooterController>();
        m_campaign = std::make_unique<RunningOutCampaign>(*m_level, m_shortage);
    }

    void TearDown() override
    {
        m_campaign.reset();
        m_controller.reset();
        m_systems.Stop();
        m_level.reset();
        ClassicSceneFixture::TearDown();
    }

    // One load as the game makes it, on a worker: "" when the level was
    // built, else what the player is told.
    std::string Load()
    {
        bool built = false;
        std::string failure;
        GameLevelLoadingThread loader(m_campaign.get(), m_controller.get(), "Test", "classic",
                                      [&](bool isBuilt, const std::string& told) {
                                          built = isBuilt;
                                          failure = told;
                                      });
        CampaignTestSupport::OnLoadingThread([&] {
            loader.Run();
            return true;
        });
        theEventSystem->FireQueuedEvents();
        return built ? "" : failure;
    }

    // The level in play with trains, a scorpion, every timed power-up
    // effect, a shot and a power-up shot in flight, a coin falling, and the
    // trains' roll, the danger heartbeat and the net's hum going.
    void PlayTheLevel()
    {
        auto& scene = static_cast<RunningOutScene&>(m_campaign->GetSceneViewport()->GetScene());
        scene.Start();
        for (int i = 0; i < 600 && scene.GetTrains().empty(); ++i)
            StepScene(scene);
        ASSERT_FALSE(scene.GetTrains().empty());
        NamedParams scorpion;
        scorpion.SetParam("NumBalls", 2);
        theEventSystem->Fire("OnCatchPowerupScorpion", &scorpion);
        theEventSystem->Fire("OnDangerZoneOccupied", nullptr);
        for (GameObject* effect :
             std::initializer_list<GameObject*>{new PowerupEffectNet(30.0f), new PowerupEffectSlow(30.0f, 0.5f),
                                                new PowerupEffectStop(30.0f), new PowerupEffectReverse(30.0f),
                                                new PowerupEffectSpeedShot(30.0f, 2.0f),
                                                new PowerupEffectMatchHighlighter(30.0f),
                                                new PowerupEffectTrainBlocker(5)})
            scene.AddGameObject(*effect);
        scene.TakeOwnershipOfProjectile(*new BallProjectile(GamePieceFlavor::GetSpecificFlavor("red")));
        scene.TakeOwnershipOfProjectile(*new FireballProjectile(50.0f, 1));
        scene.AddGameObjectCollideable(*new FallingCatchableAnkhCoin(Vector2(400.0f, 100.0f), Vector2::ZERO));
        StepScene(scene);
        ASSERT_TRUE(scene.HasScorpion());
        const ShooterTestSupport::Journal played = Take();
        for (const char* sound : {"sound SpheresRoll", "sound WarningHeartbeat", "sound NetPowerupActive"})
            ASSERT_NE(std::find(played.begin(), played.end(), sound), played.end()) << sound;
    }

    void StepScene(Scene& scene)
    {
        scene.AdvanceTime(m_time, m_time + 1.0 / 60.0);
        m_time += 1.0 / 60.0;
    }

    MemoryShortage m_shortage;
    StopNotingSound m_stops{m_journal};
    std::unique_ptr<RunningOutLevel> m_level;
    std::unique_ptr<RunningOutCampaign> m_campaign;
    CampaignTestSupport::LoaderSystems m_systems;
    std::unique_ptr<ShooterController> m_controller;
};

TEST_P(LevelLoadingMemoryTest, TheLevelIsRefusedWithTheLoadersReportAndBuildsOnceMemoryIsBack)
{
    const Case& c = GetParam();
    const bool playsALevelBefore = c.runOut == RunOut::AS_THE_BUILD_BEGINS;
    if (playsALevelBefore) {
        ASSERT_EQ(Load(), "");
        PlayTheLevel();
        m_stops.ForgetStops();
    }
    ConsoleTestSupport::LogRecorder log;
    m_level->m_runOut = c.runOut;
    const std::string refusal = "The level Test is too big for the game: there is not enough memory to load it.";
    EXPECT_EQ(Load(), refusal);
    const std::vector<ConsoleTestSupport::LogEntry> logged = log.Take();
    EXPECT_NE(std::find(logged.begin(), logged.end(), ConsoleTestSupport::Red("ERROR: " + refusal + "\n")),
              logged.end());
    EXPECT_EQ(m_campaign->GetSceneViewport(), nullptr);
    EXPECT_FALSE(m_stops.m_isRegistering);
    EXPECT_EQ(theTextureManager->GetRegistrationChannel(), 0u);
    if (playsALevelBefore) {
        for (const char* sound : {"SpheresRoll", "WarningHeartbeat", "NetPowerupActive", "ScorpionMove"})
            EXPECT_TRUE(m_stops.WasStopped(sound)) << sound;
    }

    m_level->m_runOut = RunOut::NEVER;
    EXPECT_EQ(Load(), "");
    EXPECT_NE(m_campaign->GetSceneViewport(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLoadingMemoryTest,
                         testing::Values(Case{"InTheScenesConstructor", RunOut::IN_THE_SCENES_CONSTRUCTOR},
                                         Case{"AtTheEndOfItsLoading", RunOut::AT_THE_END_OF_ITS_LOADING},
                                         Case{"AsTheBuildBeginsWithALevelInPlay", RunOut::AS_THE_BUILD_BEGINS}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}
#endif
