/*
 * Checks a storm whose line climbs the play region and which ends by time or by the balls it has
 * destroyed. Each Update of a storm fires its line's height; a scripted sweep records it and fires
 * a report back before that Update returns. The storm adds up the reports and ShouldDestroy gives
 * the verdict. Which storm listens to reports is shared between all living storms, so the order of
 * creation and destruction matters.
 */
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "core/Vector2.h"
#include "game/powerups/PowerupEffectSandstorm.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Stands in for the scene's sweep: notes each line and answers it, inside
// the same fire, with the next scripted report of (balls before, destroyed);
// a negative number leaves that count out.
class SandstormSweep : public EventTrackable
{
public:
    SandstormSweep()
    {
        // A missing height is stored as -999, so it cannot be mistaken for a real position.
        theEventSystem->Register("OnPowerupSandstormUpdate", EventSlot(*this, [this](const NamedParams& params) {
                                     float top = -1.0f;
                                     if (params.GetParam("TopPosition", &top) != NamedParams::PARAM_FOUND)
                                         top = -999.0f;
                                     m_tops.push_back(top);
                                     if (m_reports.empty())
                                         return;
                                     // The pair is copied out, since the front element is gone
                                     // after the pop.
                                     const auto [before, destroyed] = m_reports.front();
                                     m_reports.pop_front();
                                     NamedParams report;
                                     if (before >= 0)
                                         report.SetParam("NumBallsBeforeDestruction", before);
                                     if (destroyed >= 0)
                                         report.SetParam("NumBallsDestroyed", destroyed);
                                     // Fired from within the storm's own update, so the test can
                                     // ask for the verdict as soon as Update returns.
                                     theEventSystem->Fire("SandstormDestroyedBalls", &report);
                                 }));
    }

    // Grows over all storms of a test; a test with several of them looks at the last entry.
    std::vector<float> m_tops;
    // One entry is used up for each line update. When it is empty, the sweep stays silent.
    std::deque<std::pair<int, int>> m_reports;
};

class SandstormTest : public PowerupTestSupport::PowerupFixture
{
protected:
    SandstormSweep m_sweep;
};

TEST_F(SandstormTest, TheLineRisesOverItsTimeFromTheRegionsBottom)
{
    // The time event is watched to show that a storm does not announce a countdown; the count of
    // one event at the end of the test relies on this.
    PowerupTestSupport::EventRecorder recorder({"PlayEffect", "OnPowerupEffectTimeChange"});
    PowerupEffectSandstorm storm(10.0f);
    ASSERT_EQ(recorder.Names(), std::vector<std::string>{"PlayEffect"});
    std::string effect;
    Vector2 position;
    recorder.m_events[0].second.GetParam("EffectName", &effect);
    recorder.m_events[0].second.GetParam("Position", &position);
    EXPECT_EQ(effect, "Sandstorm_main");
    EXPECT_EQ(position, Vector2(400, 600));
    EXPECT_FALSE(storm.CanGameProgress());

    // The height is 600 * (1 - elapsed / 10): 2.5 seconds give 450, 7.5 give 150 and 10 give 0.
    // These fractions are exact in binary, so the list can be compared without a tolerance.
    storm.Update(2.5);
    storm.Update(5.0);
    EXPECT_FALSE(storm.ShouldDestroy());
    storm.Update(2.5);
    EXPECT_EQ(m_sweep.m_tops, (std::vector<float>{450.0f, 150.0f, 0.0f}));
    EXPECT_TRUE(storm.ShouldDestroy());
    EXPECT_EQ(recorder.m_events.size(), 1u);
}

TEST_F(SandstormTest, AStormWithoutTimeSweepsToTheTopAndEndsAtOnce)
{
    for (const float duration : {0.0f, -2.0f}) {
        PowerupEffectSandstorm storm(duration);
        // Already over before any update, but an update still sends the line to the top at 0
        // instead of dividing by the missing time.
        EXPECT_TRUE(storm.ShouldDestroy()) << duration;
        storm.Update(0.1);
        EXPECT_EQ(m_sweep.m_tops.back(), 0.0f) << duration;
    }
}

TEST_F(SandstormTest, EndsInTheFrameItHasTakenEnoughOfTheMostBallsCounted)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> reports;
        bool ends;
    };
    // Two limits must both be met by the summed destroyed balls: a share of the largest count
    // seen, and a minimum number. Half is enough while 15 of 40 is not; ten balls are enough while
    // eight are not. In the fifth row 12 balls are more than half of 20, but the base has risen to
    // 60.
    const Case cases[] = {
        {"half of 40, twenty balls", {{40, 20}}, true},
        {"half of 16, too few balls", {{16, 8}}, false},
        {"a later report reaches ten", {{16, 8}, {16, 2}}, true},
        {"the most balls counted stays the share's base", {{40, 0}, {30, 15}}, false},
        {"new balls raise the base", {{20, 8}, {60, 4}}, false},
        {"no balls never end it", {{0, 0}, {0, 0}}, false},
        {"a report lacking a count is ignored", {{40, -1}, {-1, 20}, {40, 10}}, false},
    };
    for (const Case& c : cases) {
        PowerupEffectSandstorm storm(10.0f);
        m_sweep.m_reports.assign(c.reports.begin(), c.reports.end());
        // The check before each update makes sure a storm ends with its last report and not
        // earlier. At 0.1 seconds a frame, the ten seconds cannot run out here.
        for (size_t frame = 0; frame < c.reports.size(); ++frame) {
            EXPECT_FALSE(storm.ShouldDestroy()) << c.what;
            storm.Update(0.1);
        }
        EXPECT_EQ(storm.ShouldDestroy(), c.ends) << c.what;
    }
}

TEST_F(SandstormTest, OnlyTheFirstOfOverlappingStormsHearsTheReports)
{
    auto first = std::make_unique<PowerupEffectSandstorm>(10.0f);
    auto second = std::make_unique<PowerupEffectSandstorm>(3.0f);
    m_sweep.m_reports = {{40, 20}};
    // The second storm's update triggers the report, but the first one receives it and ends.
    second->Update(1.0);
    EXPECT_TRUE(first->ShouldDestroy());
    EXPECT_FALSE(second->ShouldDestroy());
    first.reset();
    m_sweep.m_reports = {{40, 40}};
    // The second storm stays deaf even after the first is gone, so 40 destroyed balls do not end
    // it. Only its own three seconds do, one update later.
    second->Update(1.0);
    EXPECT_FALSE(second->ShouldDestroy());
    second->Update(1.0);
    EXPECT_TRUE(second->ShouldDestroy());
    // It must be gone before the third is created, because a storm created while another lives
    // does not hear reports.
    second.reset();

    // None lives: the next storm hears them again.
    PowerupEffectSandstorm third(10.0f);
    m_sweep.m_reports = {{40, 20}};
    third.Update(1.0);
    EXPECT_TRUE(third.ShouldDestroy());
}
}
