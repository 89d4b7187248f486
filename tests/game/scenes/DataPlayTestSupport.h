#pragma once
// What the tests that play a level of the game's own data share: the shooter
// fixture over the game's data folder, with its animations, effects, ball
// set, treasures, the "Scarab" shooter, the power-up registry and the fonts,
// and the random source seeded as the test asks; the level is loaded with its
// textures registered and committed, as the level-loading thread does.
#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "core/Random.h"
#include "files/FileSystem.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/powerups/Powerups.h"
#include "game/powerups/Treasures.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/Scene.h"
#include "game/trains/GamePieceFlavor.h"
#include "graphics/FontSystem.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/game/scenes/SceneTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"

#include <memory>
#include <string>

namespace SceneTestSupport
{
class DataPlayFixture : public ShooterTestSupport::ShooterStoreFixture
{
protected:
    explicit DataPlayFixture(unsigned int seed) : m_seed(seed) {}

    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        Random::Seed(m_seed);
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

    // The level file under the data folder, read by its mode's level data.
    template <class LevelDataType, class SceneType>
    SceneType& LoadDataLevel(const std::string& path)
    {
        return LoadDataLevel<LevelDataType, SceneType>(path, m_campaign);
    }

    // In a campaign of the test's, which outlives the scene.
    template <class LevelDataType, class SceneType>
    SceneType& LoadDataLevel(const std::string& path, const GameCampaignBehavior& campaign)
    {
        m_levelData = std::make_unique<LevelDataType>(Data(path));
        theTextureManager->BeginRegistration(1);
        m_scene.reset(m_levelData->CreateScene(campaign));
        auto& scene = dynamic_cast<SceneType&>(*m_scene);
        scene.Load(*m_levelData);
        theTextureManager->EndRegistration();
        theTextureManager->CommitRegistration();
        return scene;
    }

    static constexpr double STEP = 1.0 / 60.0;
    // The scene keeps it: it outlives the scene.
    const GameCampaignBehavior m_campaign{"Freeplay", GameDifficulty(GameDifficulty::EASY)};
    std::unique_ptr<LevelData> m_levelData;
    std::unique_ptr<Scene> m_scene;
    double m_time = 0.0;

private:
    unsigned int m_seed;
};
}
