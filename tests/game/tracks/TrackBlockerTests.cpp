/*
 * Drives TrackBlocker on a short track and checks its travel, blinking, ball destruction,
 * explosion and drawing. A recording sound system, two event listeners and the recording trains
 * all write to one journal, so a test can check the order across them. Blink rate, stop and expiry
 * reach the blockers as events, while movement, blink phases and contact with the trains advance
 * in Update. A blocker is given a pointer to the list of trains, which may be null.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/TrackBlocker.h"
#include "game/trains/Train.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/tracks/MoverTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using MoverTestSupport::SoundHolder;
using TrackTestSupport::Chain;
using TrackTestSupport::Point;

namespace
{
using BlockerJournal = std::vector<std::string>;

// Without the sign of a zero, which the track's flip of y leaves behind.
std::string Place(const Vector2& point)
{
    return Point(point + Vector2::ZERO);
}

class RecordingSound : public SoundSystem2D
{
public:
    explicit RecordingSound(BlockerJournal& journal) : m_journal(journal) {}
    bool Play(const std::string& name) override
    {
        m_journal.push_back("sound " + name);
        return true;
    }

private:
    BlockerJournal& m_journal;
};

// Notes what it is asked; it destroys as many balls as it is told to.
class RecordingTrain : public Train
{
public:
    RecordingTrain(BlockerJournal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    void HandleTrackBlocker(TrackBlocker& blocker) override
    {
        m_journal.push_back(m_name + " touches");
        // Stops as soon as the blocker asks to be destroyed, so an expired one gets no
        // OnBallDestroyed calls and the balls left over stay in the count.
        for (; m_ballsToDestroy > 0 && !blocker.ShouldDestroy(); --m_ballsToDestroy)
            blocker.OnBallDestroyed();
    }
    int DestroyAllPiecesAroundPointRadius(const Vector2& point, float radius) override
    {
        m_journal.push_back(m_name + " clears " + Place(point) + " " + TrackTestSupport::Number(radius));
        return 0;
    }

    int m_ballsToDestroy = 0;

private:
    BlockerJournal& m_journal;
    std::string m_name;
};

// A, B and C of 100, 100 and 10 units along x; the blocker's frames are 24
// wide.
class TrackBlockerTest : public MoverTestSupport::MoverTest
{
protected:
    void SetUp() override
    {
        MoverTest::SetUp();
        SoundHolder::Install(theSoundSystem2D, &m_sound);
        AddRollingAnim("trainblocker", 8, 24);
        Build(Chain({100, 100, 10}));
        // The slot copies the name pointer, which refers to a string literal and stays valid after
        // the loop. Events without an EffectName are noted by name alone; those with one add the
        // effect and its place.
        for (const char* name : {"OnPowerupTrainBlockerDestroyedBall", "PlayEffect"})
            theEventSystem->Register(name, EventSlot(m_listener, [this, name](const NamedParams& params) {
                                         std::string effect;
                                         Vector2 position;
                                         params.GetParam("EffectName", &effect);
                                         params.GetParam("Position", &position);
                                         m_journal.push_back(std::string("event ") + name +
                                                             (effect.empty() ? "" : " " + effect + " at " +
                                                                                        Place(position)));
                                     }));
    }

    void TearDown() override
    {
        // Taken out before the base fixture goes down, so the holder isn't left pointing at a
        // member of this fixture.
        SoundHolder::Install(theSoundSystem2D, nullptr);
        MoverTest::TearDown();
    }

    static void Blink(const NamedParams& params)
    {
        // Fire takes a pointer to non-const parameters, so the caller's const ones are copied
        // first.
        NamedParams copy = params;
        theEventSystem->Fire("SetTrainBlockerBlinkRate", &copy);
    }

    static NamedParams Rate(double on, double off)
    {
        NamedParams params;
        params.SetParam("BlinkOnTime", on);
        params.SetParam("BlinkOffTime", off);
        return params;
    }

    BlockerJournal m_journal;
    RecordingSound m_sound{m_journal};
    struct Listener : EventTrackable
    {
    } m_listener;
};

TEST_F(TrackBlockerTest, ABlockerStartsTwentyIntoItsSectionAndRestsTwentyEightBack)
{
    // B runs from x = 100 to 200, so 20 units in is 120, and 28 back from there is 92, on A. C
    // covers only 200 to 210, so the start falls on its end, 210, and the limit is 182, on B.
    const struct
    {
        const char* section;
        Vector2 start, limit;
    } cases[] = {
        {"B", {120, 0}, {92, 0}},    // the limit lies on the section before
        {"C", {210, 0}, {182, 0}},   // shorter than 20: its last vertex
    };
    for (const auto& c : cases) {
        TrackBlocker blocker(&Section(c.section), nullptr);
        EXPECT_EQ(blocker.GetPos(), c.start) << c.section;
        EXPECT_EQ(blocker.GetLimitPos().GetPosition(), c.limit) << c.section;
        EXPECT_EQ(blocker.GetVelocity(), -30.0f);
        EXPECT_EQ(blocker.GetDepth(), 2.0f);
        EXPECT_FLOAT_EQ(blocker.GetRadius(), 12.0f);

        // 1.5 units a step: 18 steps leave it short, the 19th puts it to rest.
        for (int step = 0; step < 18; ++step)
            blocker.Update(0.05);
        // 18 steps cover 27 of the 28 units. The 19th would reach 28.5 and is cut to the limit,
        // which is why the position can be compared exactly below. The velocity stays at -30 even
        // at rest.
        EXPECT_NEAR(blocker.GetPos().x, c.start.x - 27.0f, 1e-3f);
        for (int step = 0; step < 5; ++step) {
            blocker.Update(0.05);
            EXPECT_EQ(blocker.GetPos(), c.limit);
        }
        EXPECT_EQ(blocker.GetVelocity(), -30.0f);
    }
}

TEST_F(TrackBlockerTest, BlockersBlinkInStepWithTheOvershootDropped)
{
    TrackBlocker first(&Section("B"), nullptr);
    TrackBlocker second(&Section("C"), nullptr);
    EXPECT_EQ(first.GetTint(true), Rgba(255, 255, 255, 255));  // the reflection flag changes nothing
    Blink(Rate(0.3, 0.2));
    EXPECT_FALSE(first.IsBlinkOn());  // the next update turns it red

    // Steps of 0.2 s: red for 0.3 (two steps, the overshoot lost), normal for 0.2.
    const bool expected[] = {true, true, false, true, true, false};
    // The first update starts red, the second makes 0.2 and the third 0.4, past 0.3, so normal
    // begins from zero and the fourth, at 0.2, ends it. Keeping the overshoot of 0.1 would end the
    // second red phase at the fifth update instead of the sixth.
    for (bool on : expected) {
        first.Update(0.2);
        second.Update(0.2);
        EXPECT_EQ(first.IsBlinkOn(), on);
        EXPECT_EQ(second.IsBlinkOn(), on);
        EXPECT_EQ(first.GetTint(false), on ? Rgba(255, 0, 0, 255) : Rgba(255, 255, 255, 255));
    }

    // Stopped between phases it shows its colour, and starts again with red.
    theEventSystem->Fire("TrainBlockerStopBlinking", nullptr);
    EXPECT_FALSE(first.IsBlinkOn());
    first.Update(0.2);
    EXPECT_FALSE(first.IsBlinkOn());
    Blink(Rate(0.3, 0.2));
    // A step of 0.05 is shorter than either phase, so the red comes from the restart itself and
    // not from elapsed time.
    first.Update(0.05);
    EXPECT_TRUE(first.IsBlinkOn());
}

TEST_F(TrackBlockerTest, ABlinkRateWithOnlyTheOnTimeKeepsTheOldOffTime)
{
    TrackBlocker blocker(&Section("B"), nullptr);
    NamedParams onlyOn;
    onlyOn.SetParam("BlinkOnTime", 0.1);
    onlyOn.SetParam("BlinkOffTime", 5.0f);  // not a double: ignored
    Blink(onlyOn);
    // Off for 0.0 s: the normal phase lasts one update.
    const bool expected[] = {true, false, true, false};
    // The first update starts red, the second fills the 0.1 and ends it, and the third ends the
    // normal phase of 0.0. Had 5.0 been taken, the third would still show normal.
    for (bool on : expected) {
        blocker.Update(0.1);
        EXPECT_EQ(blocker.IsBlinkOn(), on);
    }
}

TEST_F(TrackBlockerTest, EachDestroyedBallPlaysItsSoundThenTellsThePowerUp)
{
    std::vector<Train*> trains;
    RecordingTrain front(m_journal, "front");
    RecordingTrain back(m_journal, "back");
    trains = {&front, &back};
    TrackBlocker blocker(&Section("B"), &trains);
    // The front train is asked first and destroys nothing. The back one then destroys two balls
    // within its one call, and each gives a sound followed by an event.
    back.m_ballsToDestroy = 2;
    blocker.Update(0.05);
    EXPECT_EQ(m_journal, (BlockerJournal{"front touches", "back touches", "sound Collapse1",
                                  "event OnPowerupTrainBlockerDestroyedBall", "sound Collapse1",
                                  "event OnPowerupTrainBlockerDestroyedBall"}));
}

TEST_F(TrackBlockerTest, ExpiryExplodesEachBlockerOnceAndClearsAroundIt)
{
    RecordingTrain train(m_journal, "train");
    std::vector<Train*> trains{&train};
    TrackBlocker first(&Section("B"), &trains);
    TrackBlocker second(&Section("C"), &trains);
    // Made while a level loads, with neither section nor trains.
    auto registration = std::make_unique<TrackBlocker>(nullptr, nullptr);

    // The blockers answer in the order they were made. The one without a section explodes at
    // (0,0), and having no trains it clears nothing.
    theEventSystem->Fire("OnPowerupTrainBlockerExpire", nullptr);
    EXPECT_EQ(m_journal, (BlockerJournal{"event PlayEffect TrackBlocker_explode at (120,0)", "sound CollapseFireball",
                                  "train clears (120,0) 100", "event PlayEffect TrackBlocker_explode at (210,0)",
                                  "sound CollapseFireball", "train clears (210,0) 100",
                                  "event PlayEffect TrackBlocker_explode at (0,0)", "sound CollapseFireball"}));
    EXPECT_TRUE(first.ShouldDestroy());
    EXPECT_EQ(first.GetVelocity(), 0.0f);

    // Until the scene deletes them they stay put and destroy nothing more.
    m_journal.clear();
    train.m_ballsToDestroy = 3;
    first.Update(0.05);
    EXPECT_EQ(first.GetPos(), Vector2(120, 0));
    EXPECT_EQ(m_journal, BlockerJournal{"train touches"});
    m_journal.clear();
    theEventSystem->Fire("OnPowerupTrainBlockerExpire", nullptr);
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(TrackBlockerTest, AnUnplacedBlockerIsNeverDrawn)
{
    TrackBlocker blocker(nullptr, nullptr);
    RenderQueue queue;
    blocker.EnqueueDraw(queue);
    EXPECT_EQ(queue.GetCommands().size(), 1u);
    queue.Clear();
    TrackBlocker placed(&Section("B"), nullptr);
    placed.EnqueueDraw(queue);
    // The unplaced blocker queued one command, a placed one queues two. No Sort has run, so index
    // 1 is the command queued second, and it carries the blocker's depth of 2.
    ASSERT_EQ(queue.GetCommands().size(), 2u);  // no mirror image
    EXPECT_EQ(queue.GetCommands()[1]->GetDepth(), 2.0f);
    queue.Clear();
}
}
