#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/FallingCatchablePowerupFireball.h"
#include "game/powerups/FallingCatchablePowerupReverse.h"
#include "game/powerups/FallingCatchablePowerupScorpion.h"
#include "game/powerups/Powerups.h"
#include "game/scenes/RadirazeRorIdurLevelData.h"
#include "game/scenes/SceneRadirazeRorIdur.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/tracks/TrackSection.h"
#include "game/trains/GamePieceFlavor.h"
#include "game/trains/Train.h"
#include "game/trains/TrainPiece.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"
#include "tests/game/scenes/DataPlayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using ClassicSceneTestSupport::EventRecorder;

namespace
{
// The scene with its collideables counted by kind.
class RaziCountingScene : public SceneRadirazeRorIdur
{
public:
    using SceneRadirazeRorIdur::SceneRadirazeRorIdur;
    template <class Kind>
    int CountCollideablesOf() const
    {
        const auto isOfKind = [](const auto* collideable) { return dynamic_cast<const Kind*>(collideable) != nullptr; };
        return static_cast<int>(std::count_if(GetCollideables().begin(), GetCollideables().end(), isOfKind));
    }
};

// The game's own data and level; a player that slides the shooter under a
// ball of the loaded colour on the treasure caravan's near side (beside one
// of its colour if it can) and fires, whatever crosses the roads in between.
class RaziPlayTest : public SceneTestSupport::DataPlayFixture
{
protected:
    RaziPlayTest() : DataPlayFixture(11) {}

    // The x of a ball of the colour on the treasure caravan's near side,
    // one beside another of its colour first; negative when there is none.
    static float FindRaziTarget(const SceneRadirazeRorIdur& scene, const GamePieceFlavor& flavor)
    {
        const Train* winTrain = scene.GetWinTrain();
        if (winTrain == nullptr)
            return -1.0f;
        float any = -1.0f;
        const std::vector<TrainPiece*>& pieces = winTrain->GetPieces();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const TrackSection* section = pieces[i]->GetTrackPos().GetTrackSection();
            if (!pieces[i]->DoesMatch(flavor) || section == nullptr || section->GetName() != "RingSouth")
                continue;
            if ((i + 1 < pieces.size() && pieces[i + 1]->DoesMatch(flavor)) || pieces[i - 1]->DoesMatch(flavor))
                return pieces[i]->GetPos().x;
            any = pieces[i]->GetPos().x;
        }
        return any;
    }

    void PlayRaziStep(SceneRadirazeRorIdur& scene)
    {
        scene.AdvanceTime(m_time, m_time + STEP);
        m_time += STEP;
        Shooter& shooter = scene.GetShooter();
        const ShooterAmmo* ammo = shooter.GetPrimaryAmmo();
        if (ammo == nullptr || scene.GetState() != SceneRadirazeRorIdur::Playing)
            return;
        float target = FindRaziTarget(scene, ammo->GetFlavor());
        // A colour the treasure caravan lacks on its near side is swapped,
        // and when both are such, spent on the roads from where it stands.
        if (target < 0.0f && shooter.GetSecondaryAmmo() != nullptr &&
            FindRaziTarget(scene, shooter.GetSecondaryAmmo()->GetFlavor()) >= 0.0f) {
            shooter.SwapAmmo();
            return;
        }
        if (target < 0.0f)
            target = shooter.GetPosition().x;
        shooter.MoveDelta(static_cast<int>(std::lround(target - shooter.GetPosition().x)));
        if (std::fabs(target - shooter.GetPosition().x) <= 4.0f)
            shooter.ShootAmmo(scene);
    }
};

TEST_F(RaziPlayTest, TheDataLevelLoadsCleanlyAndIsPlayedToOneEndOnAFixedClock)
{
    ConsoleTestSupport::LogRecorder log;
    auto& scene = LoadDataLevel<RadirazeRorIdurLevelData, SceneRadirazeRorIdur>("levels/radirazeroridur/Level01.lvl");
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
    ASSERT_NE(scene.GetWinTrain(), nullptr);

    EventRecorder events({"OnChainReactionMatch", "OnGameWon", "OnGameLostEnd", "LevelOver"});
    m_cursor.ShowCursor(false);
    scene.Scene::Start();
    const int maxSteps = 60 * 60 * 6;
    int steps = 0;
    for (; steps < maxSteps && events.Count("LevelOver") == 0; ++steps)
        PlayRaziStep(scene);
    EXPECT_GE(events.Count("OnChainReactionMatch"), 5);
    ASSERT_EQ(events.Count("LevelOver"), 1) << "after " << steps << " steps";
    EXPECT_EQ(events.Count("OnGameWon") + events.Count("OnGameLostEnd"), 1);
    // This player aims well enough to clear the treasure caravan.
    EXPECT_EQ(events.Count("OnGameWon"), 1) << "after " << steps << " steps";
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}

// Of the three red power-ups of the game's rules, the level allows only the
// fireball: every third red match in a row brings one.
TEST_F(RaziPlayTest, ThePowerUpsComeOnlyFromTheLevelsList)
{
    thePowerups->ThreadedLoadAfterStartup();
    const RadirazeRorIdurLevelData levelData(SceneTestSupport::Data("levels/radirazeroridur/Level01.lvl"));
    theTextureManager->BeginRegistration(1);
    RaziCountingScene scene(levelData, m_campaign);
    scene.Load(levelData);
    theTextureManager->EndRegistration();
    theTextureManager->CommitRegistration();
    scene.AdvanceTime(0.0, STEP);
    for (int i = 0; i < 3 * 5; ++i) {
        NamedParams params;
        params.SetParam("NumPieces", 3);
        params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor("red"));
        params.SetParam("Position", Vector2(400, 300));
        theEventSystem->Fire("OnChainReactionMatch", &params);
    }
    scene.AdvanceTime(STEP, 2 * STEP);
    EXPECT_EQ(scene.CountCollideablesOf<FallingCatchablePowerupFireball>(), 5);
    EXPECT_EQ(scene.CountCollideablesOf<FallingCatchablePowerupReverse>(), 0);
    EXPECT_EQ(scene.CountCollideablesOf<FallingCatchablePowerupScorpion>(), 0);
}
} // namespace
