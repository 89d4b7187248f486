/*
 * Runs a TurboSnake along the fixture's track and judges it by the sounds in the journal, its drop
 * timer and its position. The snake travels backwards from start to end, dropping rewards on a
 * timer, and ends with a burst on arrival. Reading the journal empties it, so each check covers
 * just the updates since the last read.
 */
#include "game/scenes/Map.h"
#include "game/scenes/SceneClassic.h"
#include "game/trains/TurboSnake.h"
#include "tests/game/scenes/ClassicSceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
class TurboSnakeTest : public ClassicSceneTestSupport::ClassicSceneFixture
{
protected:
    void SetUp() override
    {
        ClassicSceneFixture::SetUp();
        m_classic = &Make<SceneClassic>();
    }

    void TearDown() override
    {
        // The snake was built on the scene and the track, so it goes before the base class takes
        // those down.
        m_snake.reset();
        // Puts back the speed that the first test changes, so that the tests do not depend on
        // their order.
        ShooterTestSupport::SetGameVar("TurboSnakeEndScarabVelocity", -1000.0f);
        ClassicSceneFixture::TearDown();
    }

    TrackPos At(const std::string& section, float offset)
    {
        TrackPos pos(GetTrack().GetTrackSectionByName(section));
        pos.Move(offset);
        return pos;
    }

    // Replaces the snake made before, so a reference from an earlier call is dead afterwards.
    // Journal entries left by building it are thrown away.
    TurboSnake& MakeSnake(const TrackPos& start, const TrackPos& end, int endTreasures, bool dropsCoins = true)
    {
        m_snake = std::make_unique<TurboSnake>(start, end, endTreasures, *m_classic, GetTrack(), dropsCoins, m_flavors);
        Take();
        return *m_snake;
    }

    // Takes the whole journal, so entries other than the one counted are lost too.
    int CountInJournal(const std::string& entry)
    {
        const ShooterTestSupport::Journal journal = Take();
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }

    SceneClassic* m_classic = nullptr;
    std::vector<std::string> m_flavors{"Gem"};
    std::unique_ptr<TurboSnake> m_snake;
};

TEST_F(TurboSnakeTest, AtMostOneRewardFallsPerUpdateOnceTheTimerPassesHalfASecond)
{
    // At 10 units a second even the 1.2 second step covers just 12 units, far from the end, so no
    // arrival mixes with the timed drops.
    ShooterTestSupport::SetGameVar("TurboSnakeEndScarabVelocity", -10.0f);
    const struct
    {
        double step;
        int drops;
        double left;
    } cases[] = {{0.6, 1, 0.1}, {1.2, 1, 0.7}, {0.5, 0, 0.5}};
    // A drop uses up half a second: 1.2 leaves 0.7 although that is enough for another. Exactly
    // 0.5 drops nothing, as the timer must pass the mark.
    for (const auto& test : cases) {
        TurboSnake& snake = MakeSnake(At("B", 300.0f), At("A", 0.0f), 3);
        snake.Update(test.step);
        EXPECT_EQ(CountInJournal("sound SpawnCoin"), test.drops) << test.step;
        EXPECT_NEAR(snake.GetDropTimer(), test.left, 1e-9) << test.step;
        EXPECT_FALSE(snake.HasReachedEnd());
    }
    // The half second carried over drops at the next update.
    TurboSnake& snake = MakeSnake(At("B", 300.0f), At("A", 0.0f), 3);
    snake.Update(1.2);
    Take();
    snake.Update(0.01);
    EXPECT_EQ(CountInJournal("sound SpawnCoin"), 1);
    // It runs backwards along the track at the variable's speed.
    EXPECT_NEAR(snake.GetPos().x, 700.0f - 12.1f, 1e-3f);
}

TEST_F(TurboSnakeTest, ASnakeAtOrBehindItsEndOrWithAnEndItCannotReachArrivesAtOnceAndThenDoesNothing)
{
    // In order: start and end alike, an end that lies ahead on the track, and an end that is no
    // position at all.
    const std::pair<TrackPos, TrackPos> cases[] = {
        {At("A", 100.0f), At("A", 100.0f)},
        {At("A", 100.0f), At("B", 100.0f)},
        {At("B", 100.0f), TrackPos()},
    };
    for (const auto& [start, end] : cases) {
        TurboSnake& snake = MakeSnake(start, end, 0);
        snake.Update(0.01);
        EXPECT_TRUE(snake.HasReachedEnd());
        EXPECT_EQ(Take(), ShooterTestSupport::Journal{"sound CollapseBonusScarab"});
        const Vector2 arrivedAt = snake.GetPos();
        // Two seconds would be enough for a timed drop, so the empty journal shows that updates
        // stop at arrival.
        snake.Update(2.0);
        EXPECT_EQ(snake.GetPos(), arrivedAt);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(TurboSnakeTest, TheBurstOnArrivalIsNeverCoins)
{
    // The end lies ahead, so the snake arrives in its first update. That step is far too short for
    // a timed drop, which leaves the burst of four as the one possible source of coins.
    TurboSnake& snake = MakeSnake(At("A", 100.0f), At("A", 200.0f), 4, true);
    snake.Update(0.01);
    ASSERT_TRUE(snake.HasReachedEnd());
    EXPECT_EQ(CountInJournal("sound SpawnCoin"), 0);
}
}
