#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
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
// of its colour if it can) and fires through a gap between the caravans on
// the roads; a colour the treasure caravan lacks is spent on the roads.
class RaziPlayTest : public SceneTestSupport::DataPlayFixture
{
protected:
    RaziPlayTest() : DataPlayFixture(11) {}

    struct RaziTarget
    {
        float x = -1.0f;
        bool isPair = false;
    };

    // A ball of the colour on the treasure caravan's near side, one beside
    // another of its colour first; x negative when there is none.
    static RaziTarget FindRaziTarget(const SceneRadirazeRorIdur& scene, const GamePieceFlavor& flavor)
    {
        RaziTarget found;
        const Train* winTrain = scene.GetWinTrain();
        if (winTrain == nullptr)
            return found;
        const std::vector<TrainPiece*>& pieces = winTrain->GetPieces();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const TrackSection* section = pieces[i]->GetTrackPos().GetTrackSection();
            if (!pieces[i]->DoesMatch(flavor) || section == nullptr || section->GetName() != "RingSouth")
                continue;
            if ((i + 1 < pieces.size() && pieces[i + 1]->DoesMatch(flavor)) || pieces[i - 1]->DoesMatch(flavor))
                return {pieces[i]->GetPos().x, true};
            found.x = pieces[i]->GetPos().x;
        }
        return found;
    }

    // The x of the ball on the roads below the treasure caravan nearest to
    // x, or negative when the roads are empty.
    static float FindRoadBall(const SceneRadirazeRorIdur& scene, float x)
    {
        float nearest = -1.0f;
        for (const Train* train : scene.GetTrains()) {
            if (train == scene.GetWinTrain())
                continue;
            for (const TrainPiece* piece : train->GetPieces()) {
                const Vector2 position = piece->GetPos();
                if (position.y > ROAD_TOP && position.x > 0.0f && position.x < 800.0f &&
                    (nearest < 0.0f || std::fabs(position.x - x) < std::fabs(nearest - x)))
                    nearest = position.x;
            }
        }
        return nearest;
    }

    static bool IsRoadClear(const SceneRadirazeRorIdur& scene, float x)
    {
        const float nearest = FindRoadBall(scene, x);
        return nearest < 0.0f || std::fabs(nearest - x) >= ROAD_MARGIN;
    }

    void PlayRaziStep(SceneRadirazeRorIdur& scene)
    {
        scene.AdvanceTime(m_time, m_time + STEP);
        m_time += STEP;
        Shooter& shooter = scene.GetShooter();
        const ShooterAmmo* ammo = shooter.GetPrimaryAmmo();
        if (ammo == nullptr || scene.GetState() != SceneRadirazeRorIdur::Playing)
            return;
        const RaziTarget target = FindRaziTarget(scene, ammo->GetFlavor());
        const ShooterAmmo* secondary = shooter.GetSecondaryAmmo();
        if (!target.isPair && secondary != nullptr) {
            const RaziTarget other = FindRaziTarget(scene, secondary->GetFlavor());
            if (other.isPair || (target.x < 0.0f && other.x >= 0.0f)) {
                shooter.SwapAmmo();
                return;
            }
        }
        // Where the colour has nowhere to go, a road caravan takes the shot.
        const bool spend = target.x < 0.0f;
        const float x = spend ? FindRoadBall(scene, shooter.GetPosition().x) : target.x;
        if (x < 0.0f)
            return;
        shooter.MoveDelta(static_cast<int>(std::lround(x - shooter.GetPosition().x)));
        if (std::fabs(x - shooter.GetPosition().x) <= 4.0f && IsRoadClear(scene, x) != spend)
            shooter.ShootAmmo(scene);
    }

private:
    // The roads run below this height; a shot passes within this distance
    // of a ball that crosses its line.
    static constexpr float ROAD_TOP = 300.0f;
    static constexpr float ROAD_MARGIN = 40.0f;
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
    const int maxSteps = 60 * 60 * 10;
    int steps = 0;
    for (; steps < maxSteps && events.Count("LevelOver") == 0; ++steps)
        PlayRaziStep(scene);
    EXPECT_GE(events.Count("OnChainReactionMatch"), 5);
    ASSERT_EQ(events.Count("LevelOver"), 1) << "after " << steps << " steps";
    EXPECT_EQ(events.Count("OnGameWon") + events.Count("OnGameLostEnd"), 1);
    // This player clears the treasure caravan whatever the seed (each of 56
    // seeds tried won within six minutes; the loop allows ten), so the draws
    // of the effects the level plays, which share the game's random source,
    // cannot tip the outcome.
    EXPECT_EQ(events.Count("OnGameWon"), 1) << "after " << steps << " steps";
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        EXPECT_NE(entry.colour, "red") << entry.text;
}

// The fixture seeds the game's random source before it loads the game's data
// (animations, effects, ball sets, treasures, shooter, power-ups): the
// loading draws nothing from it, so a picture or effect added to the data
// cannot change how a level plays.
TEST_F(RaziPlayTest, LoadingTheGamesDataDrawsNothingFromTheGamesRandomSource)
{
    const int afterLoading = Random::Next();
    Random::Seed(11);
    EXPECT_EQ(afterLoading, Random::Next());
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
