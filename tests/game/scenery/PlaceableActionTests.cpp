/*
 * Steps scenery actions by hand in fixed slices of time and checks what they leave on one bare
 * placeable. Where an action draws from a range, the random source is first forced to 0 or 32767,
 * the two ends of that range, so the outcome can be worked out beforehand. An action is built,
 * begun and then updated until it reports completion, and some are begun a second time to show
 * that Begin starts them afresh. A queue needs no Begin from outside: it starts its first action
 * while it is being built, and a recorder shows which effects it played.
 */
#include "game/scenery/Placeable.h"
#include "game/scenery/PlaceableActionMoveTrack.h"
#include "game/scenery/PlaceableActionPlayAnim.h"
#include "game/scenery/PlaceableActionPlayEffect.h"
#include "game/scenery/PlaceableActionQueue.h"
#include "game/scenery/PlaceableActionRotate.h"
#include "game/scenery/PlaceableActionTranslate.h"
#include "game/scenery/PlaceableActionWait.h"
#include "tests/game/scenery/PlaceableTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;

namespace
{
// Gives each test a fresh placeable with no animation, no collision discs and no effect. Actions
// hold a reference to it and are locals of the test body, so they are gone before TearDown
// destroys it.
class PlaceableActionTest : public PlaceableTestSupport::PlaceableTest
{
protected:
    // Updates until the action completes; the number of updates it took,
    // or -1 when it never did within the limit.
    static int UpdatesToComplete(PlaceableAction& action, double step, int limit = 1000)
    {
        // Completion is looked at after an update, never before one, so an action that needs no
        // time at all still counts as 1.
        for (int i = 1; i <= limit; ++i) {
            action.Update(step);
            if (action.IsComplete())
                return i;
        }
        // No test expects -1, so an action that never ends fails its comparison instead of hanging
        // the run.
        return -1;
    }

    void SetUp() override
    {
        // The base fixture goes up before the placeable is built and comes down after it is
        // destroyed, so the placeable never outlives the systems the fixture provides.
        PlaceableTest::SetUp();
        m_owned = std::make_unique<Placeable>(Placeable::Data(), std::vector<GameObjectCollideable::Disc>(), "");
        m_placeable = m_owned.get();
    }

    void TearDown() override
    {
        m_owned.reset();
        PlaceableTest::TearDown();
    }

    std::unique_ptr<Placeable> m_owned;
    // Borrowed from m_owned, and stale once TearDown has reset it.
    Placeable* m_placeable = nullptr;
};
}

TEST_F(PlaceableActionTest, WaitsRunFromTheMinimumToTheMaximum)
{
    struct Case
    {
        float minimum, maximum;
        int random;
        int updates;  // of 0.5 seconds
    };
    // A draw of 0 gives the minimum and 32767 the maximum: 0..2 at 32767 waits 2 seconds, which is
    // 4 updates of 0.5, and 1..3 waits 3 seconds, which is 6. A wait of zero seconds still takes
    // one update.
    const Case cases[] = {
        {0, 0, 0, 1}, {0, 0, 32767, 1}, {2, 2, 0, 4}, {0, 2, 0, 1}, {0, 2, 32767, 4}, {1, 3, 32767, 6},
    };
    for (const Case& c : cases) {
        // Forced before the action exists, so the value is in place whether the draw is made while
        // building it or in Begin.
        ForceRandom(c.random);
        PlaceableActionWait wait(*m_placeable, c.minimum, c.maximum);
        wait.Begin();
        EXPECT_EQ(UpdatesToComplete(wait, 0.5), c.updates) << c.minimum << ".." << c.maximum << " at " << c.random;
        wait.Begin();  // again, in full
        EXPECT_EQ(UpdatesToComplete(wait, 0.5), c.updates);
    }
}

TEST_F(PlaceableActionTest, TranslationsGlideToTheTargetOrReachItAtOnceWithoutTime)
{
    ForceRandom(32767);
    m_placeable->SetPosition(Vector2(10, 10));
    // Left without travel times, so the whole way is covered in the first update, however short
    // that update is.
    PlaceableActionTranslate::Data instant;
    instant.m_destination = Vector2(50, 20);
    PlaceableActionTranslate jump(*m_placeable, instant);
    jump.Begin();
    EXPECT_EQ(UpdatesToComplete(jump, 1.0 / 60.0), 1);
    EXPECT_EQ(m_placeable->GetPosition(), Vector2(50, 20));

    PlaceableActionTranslate::Data glide;
    glide.m_destination = Vector2(150, 20);
    glide.m_minimumTravelSeconds = 0.0f;
    glide.m_maximumTravelSeconds = 1.0f;
    glide.m_randomOffset = 10.0f;  // a full turn and the whole offset: 10 to the right
    PlaceableActionTranslate move(*m_placeable, glide);
    // The glide starts from (50, 20), where the jump left the placeable. The offset makes the
    // target (160, 20), so there are 110 units to cover in the drawn 1 second, and a quarter of a
    // second covers 27.5 of them.
    move.Begin();
    move.Update(0.25);
    EXPECT_FALSE(move.IsComplete());
    EXPECT_NEAR(m_placeable->GetPosition().x, 50.0f + 0.25f * 110.0f, 1e-3f);
    EXPECT_NEAR(m_placeable->GetPosition().y, 20.0f, 1e-3f);
    // One quarter second is already spent, so three more make up the full second.
    EXPECT_EQ(UpdatesToComplete(move, 0.25), 3);
    EXPECT_NEAR(m_placeable->GetPosition().x, 160.0f, 1e-3f);
}

TEST_F(PlaceableActionTest, RotationsTurnByTheirDrawAndOscillationsSwingBothWays)
{
    PlaceableActionRotate::Data still;
    PlaceableActionRotate none(*m_placeable, still);
    // A start other than zero tells turning by nothing, which is expected here, from turning to
    // zero.
    m_placeable->SetRotationDegrees(15.0f);
    none.Begin();
    EXPECT_EQ(UpdatesToComplete(none, 0.1), 1);
    EXPECT_EQ(m_placeable->GetRotationDegrees(), 15.0f);

    struct Case
    {
        int random;
        float minimum, maximum;
        // The angles at which the swing reverses, followed by the one where it comes to rest.
        std::vector<float> visits;
    };
    // The drawn angle is visited first, then its opposite, then the start. At 10 degrees a second
    // and 0.5 seconds an update, the first case passes through 5, 10, 5, 0, -5, -10, -5, 0. A
    // negative range swings the other way first.
    const Case cases[] = {
        {0, 10, 20, {10, -10, 0}},
        {32767, 10, 20, {20, -20, 0}},
        {0, -10, -20, {-10, 10, 0}},
    };
    for (const Case& c : cases) {
        ForceRandom(c.random);
        m_placeable->SetRotationDegrees(0.0f);
        PlaceableActionRotate::Data data;
        data.m_minimumDegrees = c.minimum;
        data.m_maximumDegrees = c.maximum;
        data.m_degreesPerSecond = 10.0f;
        data.m_isOscillating = true;
        PlaceableActionRotate swing(*m_placeable, data);
        swing.Begin();
        std::vector<float> visits;
        float previousStep = 0.0f;
        float previous = 0.0f;
        for (int i = 0; i < 100 && !swing.IsComplete(); ++i) {
            swing.Update(0.5);
            const float step = m_placeable->GetRotationDegrees() - previous;
            // A change of sign between two steps means the angle before this step was a turning
            // point. The first step has no earlier one to compare with, hence the check on i.
            if (i > 0 && (step > 0.0f) != (previousStep > 0.0f))
                visits.push_back(previous);
            previousStep = step;
            previous = m_placeable->GetRotationDegrees();
        }
        // No reversal follows the resting angle, so the loop cannot record it and it is added
        // here.
        visits.push_back(previous);
        EXPECT_TRUE(swing.IsComplete()) << c.minimum << " at " << c.random;
        EXPECT_EQ(visits, c.visits) << c.minimum << " at " << c.random;
    }
}

TEST_F(PlaceableActionTest, WalksSnapAFarPlaceableOntoThePathAndKeepANearOnesOffset)
{
    // Two sections of 100 units along the x axis, at 100 units a second throughout, so one second
    // of walking covers one section.
    Build(TrackTestSupport::Chain({100, 100}), "StartSpeed A 100\nEndSpeed A 100\nStartSpeed B 100\nEndSpeed B 100\n");
    ForceRandom(0);
    PlaceableActionMoveTrack::Data data;
    data.m_startPos = At("A", 0.0f);
    data.m_randomOffset = 5.0f;
    PlaceableActionMoveTrack walk(*m_placeable, data);

    // At 20 units from the path's start the placeable is pulled onto it by Begin; the 4 units used
    // further down are kept. The distance that divides the two cases is not pinned more closely
    // than that.
    m_placeable->SetPosition(Vector2(0, 20));
    walk.Begin();
    EXPECT_EQ(m_placeable->GetPosition(), Vector2(0, 0));
    walk.Update(0.5);
    EXPECT_NEAR(m_placeable->GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(m_placeable->GetPosition().y, 0.0f, 1e-3f);

    // The same action begun again returns to the start of A and looks at the placeable's position
    // anew.
    m_placeable->SetPosition(Vector2(0, 4));
    walk.Begin();
    EXPECT_EQ(m_placeable->GetPosition(), Vector2(0, 4));
    walk.Update(1.0);  // halfway: half the offset is left
    EXPECT_NEAR(m_placeable->GetPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(m_placeable->GetPosition().y, 2.0f, 1e-3f);
    EXPECT_FALSE(walk.IsComplete());
    EXPECT_EQ(UpdatesToComplete(walk, 0.5), 3);  // the end itself is still on the track

    // A backward walk from B's end, with the random offset drawn at its
    // greatest: the whole offset, a full turn round to the right.
    ForceRandom(32767);
    PlaceableActionMoveTrack::Data back;
    back.m_startPos = At("B", 100.0f);
    back.m_isBackward = true;
    back.m_randomOffset = 5.0f;
    back.m_minimumSpeedModifier = 1.0f;
    back.m_maximumSpeedModifier = 2.0f;
    PlaceableActionMoveTrack home(*m_placeable, back);
    // Standing exactly on the start leaves no offset of its own to mix with the random one.
    m_placeable->SetPosition(Vector2(200, 0));
    home.Begin();
    home.Update(0.5);  // at twice the speed
    // The greatest modifier doubles the speed to 200 units a second, so half a second leads from
    // 200 to 100. The random offset grows in with the distance walked, so at halfway 2.5 of its 5
    // units show.
    EXPECT_NEAR(m_placeable->GetPosition().x, 100.0f + 2.5f, 1e-3f);
    EXPECT_EQ(UpdatesToComplete(home, 0.5), 2);
}

TEST_F(PlaceableActionTest, PlayAnimShowsItsSequenceForItsLengthThenTheOneBefore)
{
    // Both sequences loop, so the action cannot wait for the animation to finish and has to go by
    // time.
    const AnimSequence& idle = AddSprite("Idle", 2, 2, 1, 24.0f, true);
    const AnimSequence& wave = AddSprite("Wave", 2, 2, 4, 8.0f, true);
    m_placeable->SetAnimSequence(&idle);

    // With a negative duration the action lasts as long as the sequence itself.
    PlaceableActionPlayAnim play(*m_placeable, wave, -1.0f);
    play.Begin();
    EXPECT_EQ(m_placeable->GetAnimSequence(), &wave);
    EXPECT_EQ(UpdatesToComplete(play, 0.125), 4);  // four frames at eight a second
    EXPECT_EQ(m_placeable->GetAnimSequence(), &idle);

    PlaceableActionPlayAnim brief(*m_placeable, wave, 0.2f);
    brief.Begin();
    // 0.125 seconds fall short of 0.2 and 0.25 pass it, hence two updates.
    EXPECT_EQ(UpdatesToComplete(brief, 0.125), 2);

    // Without an animation before, it is done after one update and the new
    // one plays on.
    m_placeable->SetAnimSequence(nullptr);
    // The action ran before with "Idle" to return to. That it now leaves "Wave" showing means the
    // earlier sequence is looked up at each Begin and not kept from the last run.
    play.Begin();
    EXPECT_EQ(UpdatesToComplete(play, 0.125), 1);
    EXPECT_EQ(m_placeable->GetAnimSequence(), &wave);
}

TEST_F(PlaceableActionTest, QueuesBeginAtOnceLoopAndCompleteOneActionPerStep)
{
    EventRecorder effects({"PlayEffect"});
    m_placeable->SetPosition(Vector2(3, 4));
    PlaceableActionQueue pair({new PlaceableActionPlayEffect(*m_placeable, "First"),
                               new PlaceableActionPlayEffect(*m_placeable, "Second")});
    // Recorded before any update, so building the queue is what begins "First".
    EXPECT_EQ(effects.Take(), (std::vector<std::string>{"PlayEffect First at (3,4)"}));
    // An effect completes in one update even when no time passes. If the queue ran on through
    // completed actions within a step, a loop made up of such effects would never return.
    for (const char* expected : {"Second", "First", "Second"}) {
        pair.Update(0.0);
        EXPECT_EQ(effects.Take(), (std::vector<std::string>{std::string("PlayEffect ") + expected + " at (3,4)"}));
    }

    // A queue of one action restarts it as soon as it completes.
    PlaceableActionQueue single({new PlaceableActionPlayEffect(*m_placeable, "Solo")});
    single.Update(0.0);
    single.Update(0.0);
    // One from building the queue and one from each of the two updates.
    EXPECT_EQ(effects.Take(), (std::vector<std::string>(3, "PlayEffect Solo at (3,4)")));

    ForceRandom(0);
    PlaceableActionQueue withEffect(
        {new PlaceableActionWait(*m_placeable, 1.0f, 1.0f), new PlaceableActionPlayEffect(*m_placeable, "Tick")});
    std::vector<int> ticks;
    // One round takes three steps, two for the wait and one for the effect to complete, so the
    // ticks lie three apart.
    for (int step = 1; step <= 8; ++step) {
        withEffect.Update(0.5);
        if (!effects.Take().empty())
            ticks.push_back(step);
    }
    // The wait ends in the second step, which begins the tick; the tick
    // completes in the third, which begins the wait again.
    EXPECT_EQ(ticks, (std::vector<int>{2, 5, 8}));

    // Nothing is checked afterwards: the point is that building and updating a queue with no
    // action to run both return.
    PlaceableActionQueue empty({});
    empty.Update(1.0);
}
