/*
 * Takes a reflector through its waiting, spawning, idle and hit states and checks the sound and
 * animation of each step, after a table of end points has fixed its segment, direction and drawing
 * scale. SpawnReflectors arrives as an event, while hits and updates are called on the reflector
 * directly. Running without any animations is a case of its own.
 */
#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "core/EventSystem.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/TrackReflector.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;

namespace
{
class TrackReflectorTest : public TrackTestSupport::TrackTest
{
protected:
    // One-frame animations, so spawning and hits end at the next update.
    void AddAnims(const std::vector<std::string>& names)
    {
        // The frame file is in place before the sequence that names it is added. Only
        // Reflector_Idle loops, so an update cannot end it.
        for (const std::string& name : names) {
            WriteFrames({"anims/" + name + "0001.tpl"});
            theAnimSystem->AddAnimSequence(MakeInfo(name, {{"anims/" + name, false}}, 24.0f, name == "Reflector_Idle"));
        }
    }
};

TEST_F(TrackReflectorTest, TheSegmentStartsAtTheLowerEndAndTheArtFacesItsRun)
{
    struct Case
    {
        Vector2 first, second;
        Vector2 start, extent;
        int direction;
        Vector2 scale;
    };
    // Equal heights start at the second point, while {0, 75} to {0, 0} starts at the first, since
    // larger y is lower down. The scale is the length over 75, so 150 gives 2, and x is negated
    // when the direction is 0.
    const Case cases[] = {
        {{0, 0}, {150, 0}, {150, 0}, {-150, 0}, 1, {2, 2}},
        {{150, 0}, {0, 0}, {0, 0}, {150, 0}, 0, {-2, 2}},
        {{0, 75}, {0, 0}, {0, 75}, {0, -75}, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        const TrackReflector reflector("Wall", c.first, c.second);
        EXPECT_EQ(reflector.GetLineSegment().start, c.start);
        EXPECT_EQ(reflector.GetLineSegment().extent, c.extent);
        EXPECT_EQ(reflector.GetDirection(), c.direction);
        EXPECT_EQ(reflector.GetDrawScale(), c.scale);
    }
    EXPECT_EQ(TrackReflector("Wall", {0, 0}, {150, 0}).GetCenter(), Vector2(75, -20));
}

TEST_F(TrackReflectorTest, SpawningIdleAndHitsFollowTheStateTable)
{
    AddAnims({"Reflector_Spawn", "Reflector_Idle", "Reflector_Hit"});
    EventRecorder sounds({"PlaySound"});
    TrackReflector reflector("Wall", {0, 0}, {150, 0});
    using R = TrackReflector;

    reflector.OnHit();  // nothing while waiting
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_WAITING);
    EXPECT_EQ(reflector.GetCurrentAnim(), nullptr);

    theEventSystem->Fire("SpawnReflectors", nullptr);
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_SPAWNING);
    reflector.OnHit();  // nor while spawning
    theEventSystem->Fire("SpawnReflectors", nullptr);
    // Neither the two early hits nor the second SpawnReflectors added a sound. Take empties the
    // recorder, so the next list begins with the bounces.
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"PlaySound ReflectorSpawn"}));
    EXPECT_EQ(reflector.GetCurrentAnim()->GetSequence()->GetName(), "Reflector_Spawn");

    reflector.SetHighlighted(true);
    // The update that ends the one-frame spawn animation also drops the highlight.
    reflector.Update(0.0);
    EXPECT_FALSE(reflector.IsHighlighted());
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_IDLE);
    EXPECT_EQ(reflector.GetCurrentAnim()->GetSequence()->GetName(), "Reflector_Idle");

    reflector.OnHit();
    // A hit during a hit plays the bounce again, though the state stays the same.
    reflector.OnHit();
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_HIT);
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"PlaySound ReflectorBounce", "PlaySound ReflectorBounce"}));
    reflector.Update(0.0);
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_IDLE);
    reflector.Update(0.0);  // a looping idle animation stays
    EXPECT_EQ(reflector.GetState(), R::REFLECTOR_STATE_IDLE);

    RenderQueue queue;
    reflector.Draw(queue);
    queue.Clear();
}

TEST_F(TrackReflectorTest, MissingAnimationsEndTheirStatesAndTheSoundsStillPlay)
{
    EventRecorder sounds({"PlaySound"});
    // With no sequence to play, spawning and hits have nothing to wait for and end at the next
    // update.
    TrackReflector reflector("Wall", {0, 0}, {150, 0});
    theEventSystem->Fire("SpawnReflectors", nullptr);
    reflector.Update(0.0);
    EXPECT_EQ(reflector.GetState(), TrackReflector::REFLECTOR_STATE_IDLE);
    reflector.OnHit();
    reflector.Update(0.0);
    EXPECT_EQ(reflector.GetState(), TrackReflector::REFLECTOR_STATE_IDLE);
    EXPECT_EQ(reflector.GetCurrentAnim(), nullptr);
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"PlaySound ReflectorSpawn", "PlaySound ReflectorBounce"}));
}
}
