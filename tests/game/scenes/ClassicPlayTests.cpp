#include "animation/EffectSystem.h"
#include "core/Random.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/scenes/ClassicLevelData.h"
#include "game/scenes/SceneClassic.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
// The game's own data; a player that slides the shooter under a ball of
// the loaded colour and fires.
class ClassicPlayTest : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Random::Seed(7);
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_SOURCE_DIR "/data", false));
        theAnimSystem->RegisterAnims();
        theEffectSystem->ThreadedLoadAfterStartup();
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        theTreasures.LoadFlavors("TreasureFlavors.txt");
        Load(ShooterTestSupport::ShooterBlock("Scarab"));
        thePowerups.DoCreate();
        theFontSystem.Create();
        theFontSystem->Startup();
    }

    void TearDown() override
    {
        m_scene.reset();
        theFontSystem->Shutdown();
        theFontSystem.DoDestroy();
        thePowerups.DoDestroy();
        ShooterStoreFixture::TearDown();
    }

    // The x of a ball on the track of the colour, preferring one beside
    // another of its colour; negative when there is none.
    static float FindTarget(const SceneClassic& scene, const GamePieceFlavor& flavor)
    {
        float any = -1.0f;
        for (const Train* train : scene.GetTrains()) {
            const std::vector<TrainPiece*>& pieces = train->GetPieces();
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const TrackPos& pos = pieces[i]->GetTrackPos();
                if (pos.GetTrackSection() == nullptr || pos.IsOffStart() || !pieces[i]->DoesMatch(flavor))
                    continue;
                if (i + 1 < pieces.size() && pieces[i + 1]->DoesMatch(flavor))
                    return pieces[i]->GetPos().x;
                any = pieces[i]->GetPos().x;
            }
        }
        return any;
    }

    void PlayOneStep(SceneClassic& scene)
    {
        scene.AdvanceTime(m_time, m_time + STEP);
        m_time += STEP;
        Shooter& shooter = scene.GetShooter();
        const ShooterAmmo* ammo = shooter.GetPrimaryAmmo();
        if (ammo == nullptr || scene.GetSceneState() != SceneClassicBase::Playing)
            return;
        const float target = FindTarget(scene, ammo->GetFlavor());
        if (target < 0.0f) {
            shooter.SwapAmmo();
            return;
        }
        const float dx = target - shooter.GetPosition().x;
        shooter.MoveDelta(static_cast<int>(std::lround(dx)));
        if (std::fabs(target - shooter.GetPosition().x) <= 4.0f)
            shooter.ShootAmmo(scene);
    }

    static constexpr double STEP = 1.0 / 60.0;
    std::unique_ptr<ClassicLevelData> m_levelData;
    std::unique_ptr<Scene> m_scene;
    double m_time = 0.0;
};

TEST_F(ClassicPlayTest, TheDataClassicLevelPlayedOnAFixedClockScoresAMatchAndEnds)
{
    ConsoleTestSupport::LogRecorder log;
    m_levelData = std::make_unique<ClassicLevelData>(SceneTestSupport::Data("levels/classic/Level01.lvl"));
    const GameCampaignBehavior campaign("Freeplay", GameDifficulty(GameDifficulty::EASY));
    theTextureManager->BeginRegistration(1);
    m_scene.reset(m_levelData->CreateScene(campaign));
    ASSERT_NE(m_scene, nullptr);
    auto& scene = dynamic_cast<SceneClassic&>(*m_scene);
    scene.Load(*m_levelData);
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;

    EventRecorder events({"OnChainReactionMatch", "AddToLevelScore", "OnGameWon", "OnGameLostEnd", "LevelOver"});
    scene.Start();
    const int maxSteps = 60 * 60 * 5;
    int steps = 0;
    for (; steps < maxSteps && events.Count("LevelOver") == 0; ++steps)
        PlayOneStep(scene);
    EXPECT_GE(events.Count("OnChainReactionMatch"), 1);
    EXPECT_GE(events.Count("AddToLevelScore"), 1);
    EXPECT_EQ(events.Count("LevelOver"), 1) << "after " << steps << " steps";
    EXPECT_EQ(events.Count("OnGameWon") + events.Count("OnGameLostEnd"), 1);
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}
}
