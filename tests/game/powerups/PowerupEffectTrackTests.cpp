/*
 * Checks how the slow, stop and reverse power-up effects change the tracks' speed and direction
 * through events, and when each effect ends. The effects are built directly or spawned by a rule,
 * and they fire events as they start and as they are destroyed. An EventRecorder copies those
 * events, and a helper turns the copies into short texts to compare with the expected list.
 * Reading the texts empties the recorder, so each comparison covers what was fired since the last
 * one. A recorder has to exist before the effect whose start it is to hear.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Vector2.h"
#include "game/powerups/PowerupEffectReverse.h"
#include "game/powerups/PowerupEffectSlow.h"
#include "game/powerups/PowerupEffectStop.h"
#include "game/powerups/PowerupRuleLevel.h"
#include "game/powerups/PowerupRuleSlow.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using PowerupTestSupport::EventRecorder;

namespace
{
// Each track setting as the tracks read it: "speed <float>", "reverse <bool>",
// "?" when the value is missing or of another type.
std::vector<std::string> TrackSettings(EventRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& [event, bag] : recorder.m_events) {
        char text[64] = "?";
        float speed = 0.0f;
        bool reverse = false;
        // A missing value or one of the wrong type leaves "?" in place, so a badly filled bag
        // shows up as a mismatch instead of passing as 0.
        if (event == "SetTrackSpeedModifier" && bag.GetParam("SpeedModifier", &speed) == NamedParams::PARAM_FOUND)
            std::snprintf(text, sizeof text, "speed %g", speed);
        if (event == "SetTrackReverse" && bag.GetParam("Reverse", &reverse) == NamedParams::PARAM_FOUND)
            std::snprintf(text, sizeof text, "reverse %d", reverse);
        texts.push_back(text);
    }
    // Emptying the recorder lets the next call start from nothing; without it the settings of one
    // case would be counted again in the next.
    recorder.m_events.clear();
    return texts;
}

class TrackEffectTest : public PowerupTestSupport::PowerupFixture
{
protected:
    void TearDown() override
    {
        // Destroying an effect fires events, so any effects left over from a test end here, before
        // the base fixture takes down what it set up.
        m_effects.clear();
        PowerupFixture::TearDown();
    }

    EventRecorder m_tracks{{"SetTrackSpeedModifier", "SetTrackReverse"}};
    std::map<std::string, std::unique_ptr<PowerupEffect>> m_effects;
};

// Instances are counted per kind, and a setting goes back to its default when the last of its kind
// ends. Slow and stop write the same speed but don't know of each other: in the first case the
// stop's end writes speed 1 although the slow of 0.5 still runs. In the third case ending b writes
// nothing, because a is still there, so four steps give three settings.
TEST_F(TrackEffectTest, EachKindPutsBackOnlyItsOwnSettingWhenItsLastInstanceGoes)
{
    struct Case
    {
        const char* what;
        // "+<id> slow|stop|reverse [modifier]" starts an effect, "-<id>" ends it.
        std::vector<std::string> steps;
        std::vector<std::string> settings;
    };
    const Case cases[] = {
        {"a stop ends while a slow runs",
         {"+a slow 0.5", "+b stop", "-b", "-a"},
         {"speed 0.5", "speed 0", "speed 1", "speed 1"}},
        {"a slow during a stop",
         {"+a stop", "+b slow 0.25", "-a", "-b"},
         {"speed 0", "speed 0.25", "speed 1", "speed 1"}},
        {"the newest slow stands", {"+a slow 0.5", "+b slow 0.25", "-b", "-a"}, {"speed 0.5", "speed 0.25", "speed 1"}},
        {"reverse and slow apart",
         {"+a reverse", "+b slow 0.5", "+c reverse", "-a", "-b", "-c"},
         {"reverse 1", "speed 0.5", "reverse 1", "speed 1", "reverse 0"}},
        {"any values pass", {"+a slow -2", "+b slow 3", "-a", "-b"}, {"speed -2", "speed 3", "speed 1"}},
    };
    for (const Case& c : cases) {
        for (const std::string& step : c.steps) {
            // Ids are a single character, which keeps the kind at a fixed offset of 3 in every
            // starting step.
            const std::string id = step.substr(1, 1);
            if (step[0] == '-') {
                m_effects.erase(id);
                continue;
            }
            char kind[16] = "";
            float modifier = 0.0f;
            // For "+b stop" the scan finds no number and modifier keeps its 0. The width of 15
            // leaves room for the terminator in kind.
            std::sscanf(step.c_str() + 3, "%15s %f", kind, &modifier);
            const std::string k = kind;
            // Two of the pointers are cast to the base because the branches of a conditional
            // expression need a common type.
            m_effects[id].reset(k == "slow"   ? static_cast<PowerupEffect*>(new PowerupEffectSlow(8.0f, modifier))
                                : k == "stop" ? static_cast<PowerupEffect*>(new PowerupEffectStop(8.0f))
                                              : new PowerupEffectReverse(8.0f));
        }
        // The steps of a case end every effect they start, so the next case begins with no
        // instance counted.
        EXPECT_EQ(TrackSettings(m_tracks), c.settings) << c.what;
        EXPECT_TRUE(m_effects.empty()) << c.what;
    }
}

TEST_F(TrackEffectTest, RunsItsTimeAndAnnouncesAndPlaysItsEffectAtTheCentre)
{
    struct Case
    {
        float duration;
        std::vector<std::string> events;
    };
    EventRecorder recorder({"OnPowerupEffectTimeChange", "PlayEffect"});
    // The two events are told apart by their bags: a time change carries Name and Duration, while
    // a played effect carries EffectName and Position.
    auto texts = [&recorder] {
        std::vector<std::string> result;
        for (const auto& [event, bag] : recorder.m_events) {
            std::string name;
            double duration = -1.0;
            Vector2 position;
            char text[96];
            if (bag.GetParam("Name", &name) == NamedParams::PARAM_FOUND) {
                bag.GetParam("Duration", &duration);
                std::snprintf(text, sizeof text, "%s %g", name.c_str(), duration);
            } else {
                bag.GetParam("EffectName", &name);
                bag.GetParam("Position", &position);
                std::snprintf(text, sizeof text, "%s at %g,%g", name.c_str(), position.x, position.y);
            }
            result.push_back(text);
        }
        recorder.m_events.clear();
        return result;
    };

    // Slow announces a positive duration twice and one of zero or less once. The position 400,300
    // is the middle of the 800 x 600 gameplay region, not of the larger 1000 x 700 view.
    for (const Case& c : {Case{2.5f, {"Slow 2.5", "Slow 2.5", "Slow_center at 400,300"}},
                          Case{0.0f, {"Slow 0", "Slow_center at 400,300"}},
                          Case{-1.0f, {"Slow -1", "Slow_center at 400,300"}}}) {
        PowerupEffectSlow slow(c.duration, 0.5f);
        EXPECT_EQ(texts(), c.events) << c.duration;
        // A duration of zero or less is already over at construction, before any Update.
        EXPECT_EQ(slow.ShouldDestroy(), c.duration <= 0.0f) << c.duration;
    }
    PowerupEffectStop stop(2.5f);
    PowerupEffectReverse reverse(0.0f);
    // These two announce once less than Slow does: Stop with 2.5 once, Reverse with 0 not at all.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Stop 2.5", "Stop_center at 400,300", "Reverse_center at 400,300"}));
    EXPECT_TRUE(reverse.ShouldDestroy());
    stop.Update(2.0);
    EXPECT_FALSE(stop.ShouldDestroy());
    // 2.0 + 0.5 reaches 2.5 exactly, so an effect is over when its time is reached, not when it is
    // passed.
    stop.Update(0.5);
    EXPECT_TRUE(stop.ShouldDestroy());
    EXPECT_TRUE(stop.CanGameProgress());
    EXPECT_TRUE(texts().empty());
}

TEST_F(TrackEffectTest, AllTrainsOffTheirStartEndEveryKindInOneStep)
{
    m_effects["a"] = std::make_unique<PowerupEffectSlow>(8.0f, 0.5f);
    m_effects["b"] = std::make_unique<PowerupEffectStop>(8.0f);
    m_effects["c"] = std::make_unique<PowerupEffectReverse>(8.0f);
    m_effects["d"] = std::make_unique<PowerupEffectSlow>(8.0f, 0.25f);
    // Throws away the settings written by the four starts, so that the later read holds just the
    // ones put back.
    TrackSettings(m_tracks);
    // Made after the effects, so their starting announcements are not among the recorded ones.
    EventRecorder times({"OnPowerupEffectTimeChange"});
    theEventSystem->Fire("OnAllTrainsOffStart", nullptr);
    std::vector<std::string> announced;
    for (const auto& [event, bag] : times.m_events) {
        std::string name;
        double duration = -1.0;
        bag.GetParam("Name", &name);
        bag.GetParam("Duration", &duration);
        announced.push_back(name + (duration == 0.0 ? " 0" : " ?"));
    }
    // Sorted because the order in which the effects hear the event is not part of what is checked.
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, (std::vector<std::string>{"Reverse 0", "Slow 0", "Slow 0", "Stop 0"}));
    for (const auto& [id, effect] : m_effects)
        EXPECT_TRUE(effect->ShouldDestroy()) << id;
    m_effects.clear();
    // Four effects put back three settings: the two slows share one "speed 1", the stop writes the
    // other.
    std::vector<std::string> restored = TrackSettings(m_tracks);
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string>{"reverse 0", "speed 1", "speed 1"}));
    // Gone effects hear nothing more.
    theEventSystem->Fire("OnAllTrainsOffStart", nullptr);
    EXPECT_EQ(times.m_events.size(), 4u);
}

TEST_F(TrackEffectTest, TheSlowRuleTakesItsLevelsDurationThenModifier)
{
    PowerupRuleSlow rule;
    // With the two values swapped, the speed would read 3 and the effect would be over after 0.4
    // seconds, so both checks below would fail.
    auto* level = new PowerupRuleLevel;
    level->SetVariable("duration", 3.0f);
    level->SetVariable("speedmodifier", 0.4f);
    rule.m_levels.push_back(level);
    rule.SetLevel(0);
    std::unique_ptr<PowerupEffect> slow(rule.SpawnPowerupEffect());
    EXPECT_EQ(TrackSettings(m_tracks), std::vector<std::string>{"speed 0.4"});
    slow->Update(2.5);
    EXPECT_FALSE(slow->ShouldDestroy());
    slow->Update(0.5);
    EXPECT_TRUE(slow->ShouldDestroy());
}
}
