/*
 * Checks the time announcements of the common effect base and the counting of the train blocker.
 * The blocker ends by destroyed balls instead of time: each ball event lowers a count, low counts
 * send blink rates, and the static queries tell the rest of the game whether the track is blocked
 * or a new power-up may appear. That state belongs to the class, so the tests destroy their
 * effects before they finish. Recorded events are turned into short texts for comparison.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupEffect.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using PowerupTestSupport::EventRecorder;

namespace
{
// Fills in the drawing and updating as empty functions and makes TimeChange callable from the
// tests.
class TimedTestEffect : public PowerupEffect
{
public:
    explicit TimedTestEffect(float duration) : PowerupEffect("Timed", duration) {}

    void EnqueueDraw(RenderQueue&) const override {}
    void Update(double) override {}
    using PowerupEffect::TimeChange;
};

// Each announcement as "<name> <duration>", the time read as a double.
std::vector<std::string> Announcements(const EventRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& [event, bag] : recorder.m_events) {
        std::string name;
        // Stays at -1 when the duration is missing or not a double, so either would be visible in
        // the text.
        double duration = -1.0;
        bag.GetParam("Name", &name);
        bag.GetParam("Duration", &duration);
        char text[64];
        std::snprintf(text, sizeof text, "%s %g", name.c_str(), duration);
        texts.push_back(text);
    }
    return texts;
}

// Construction announces only a time above zero, so the second effect is silent at first. A direct
// TimeChange is announced even with zero, which is how a countdown can be told to stop.
TEST(PowerupEffectTest, AnnouncesATimeAboveZeroAndEveryChange)
{
    EventRecorder recorder({"OnPowerupEffectTimeChange"});
    TimedTestEffect timed(2.5f);
    TimedTestEffect untimed(0.0f);
    EXPECT_EQ(Announcements(recorder), std::vector<std::string>{"Timed 2.5"});
    untimed.TimeChange("Timed", 0.0f);
    EXPECT_EQ(Announcements(recorder), (std::vector<std::string>{"Timed 2.5", "Timed 0"}));
    EXPECT_TRUE(timed.CanGameProgress());
    EXPECT_FALSE(timed.ShouldDestroy());
}

class TrainBlockerEffectTest : public testing::Test
{
protected:
    // Each event as its name, a blink rate as "on/off".
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts;
        for (const auto& [event, bag] : m_recorder.m_events) {
            double on = 0.0;
            double off = 0.0;
            // Both times must be present as doubles; otherwise the event appears under its name.
            if (bag.GetParam("BlinkOnTime", &on) == NamedParams::PARAM_FOUND &&
                bag.GetParam("BlinkOffTime", &off) == NamedParams::PARAM_FOUND) {
                char text[64];
                std::snprintf(text, sizeof text, "%g/%g", on, off);
                texts.push_back(text);
            } else {
                texts.push_back(event);
            }
        }
        m_recorder.m_events.clear();
        return texts;
    }

    // Fired without parameters, as the blocker counts the event itself.
    static void DestroyBall() { theEventSystem->Fire("OnPowerupTrainBlockerDestroyedBall", nullptr); }

    // The time event is listed so that any countdown announced by a blocker would break the
    // comparisons.
    EventRecorder m_recorder{{"TrainBlockerStopBlinking", "SetTrainBlockerBlinkRate", "OnPowerupTrainBlockerExpire",
                              "OnPowerupEffectTimeChange"}};
};

TEST_F(TrainBlockerEffectTest, CountsItsBallsBlinkingFasterTowardsTheEnd)
{
    auto effect = std::make_unique<PowerupEffectTrainBlocker>(12);
    // Asking uses the permission up: a second request during the same blocking is refused.
    ASSERT_TRUE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
    EXPECT_TRUE(PowerupEffectTrainBlocker::IsTrackBlocked());
    EXPECT_EQ(Take(), std::vector<std::string>{"TrainBlockerStopBlinking"});
    // These bring the count from 12 to 10, which is still too many for blinking.
    DestroyBall();
    DestroyBall();
    EXPECT_TRUE(Take().empty());
    for (int ball = 3; ball <= 11; ++ball)
        DestroyBall();
    // From nine balls left, the off time is a tenth of the balls left and the on time half of
    // that, but at most 0.3. Six left give 0.3/0.6, five give 0.25/0.5 and one gives 0.05/0.1.
    EXPECT_EQ(Take(), (std::vector<std::string>{"0.3/0.9", "0.3/0.8", "0.3/0.7", "0.3/0.6", "0.25/0.5", "0.2/0.4",
                                                "0.15/0.3", "0.1/0.2", "0.05/0.1"}));
    EXPECT_FALSE(effect->ShouldDestroy());
    // The last ball ends the effect without a further blink rate. The expiry event waits for the
    // destruction below.
    DestroyBall();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(effect->ShouldDestroy());
    effect.reset();
    EXPECT_EQ(Take(), std::vector<std::string>{"OnPowerupTrainBlockerExpire"});
    EXPECT_FALSE(PowerupEffectTrainBlocker::IsTrackBlocked());
}

TEST_F(TrainBlockerEffectTest, ASecondCatchRefillsTheCountAndStandsDown)
{
    EXPECT_TRUE(PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn());
    auto first = std::make_unique<PowerupEffectTrainBlocker>(12);
    EXPECT_TRUE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
    EXPECT_FALSE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
    EXPECT_FALSE(PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn());
    for (int ball = 1; ball <= 9; ++ball)
        DestroyBall();
    // Nine of the 12 are used up. With three left, a new power-up is allowed again although the
    // track is still blocked.
    EXPECT_TRUE(PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn());
    Take();

    // The second effect hands its 20 to the running count, stops the blinking and is done at once.
    auto second = std::make_unique<PowerupEffectTrainBlocker>(20);
    EXPECT_EQ(Take(), std::vector<std::string>{"TrainBlockerStopBlinking"});
    EXPECT_FALSE(PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn());
    EXPECT_FALSE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
    EXPECT_TRUE(second->ShouldDestroy());
    second.reset();
    // No expiry event here, as the first effect is still blocking the track.
    EXPECT_TRUE(Take().empty());
    // The running blockers count from the new number.
    for (int ball = 1; ball <= 11; ++ball)
        DestroyBall();
    // Eleven of 20 leave nine, the first count that blinks. Had the 20 been added to the three
    // left, 12 would remain and nothing would be sent.
    EXPECT_EQ(Take(), std::vector<std::string>{"0.3/0.9"});
    // Destroyed with balls still left, it sends the expiry all the same and frees the way for new
    // power-ups.
    first.reset();
    EXPECT_EQ(Take(), std::vector<std::string>{"OnPowerupTrainBlockerExpire"});
    EXPECT_TRUE(PowerupEffectTrainBlocker::ShouldAllowNewPowerupSpawn());
}
}
