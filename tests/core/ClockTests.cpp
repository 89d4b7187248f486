/*
 * Steps small trees of clocks by hand and checks the time each clock ends up with and the order of
 * the child lists. A step enters at the clock whose AdvanceTime is called, is scaled and then
 * clamped there, and the result goes on to the children as their step. Further tests move, detach
 * and destroy clocks, since parent and child refer to each other and both sides must agree
 * afterwards. The last one changes the tree on one thread while another advances it.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using Children = std::vector<Clock*>;

TEST(Clock, NewRootTakesTheStepItIsGiven)
{
    Clock clock(nullptr);
    EXPECT_EQ(clock.GetCurrentTimeSeconds(), 0.0);
    EXPECT_EQ(clock.GetLastDeltaSeconds(), 0.0);
    EXPECT_EQ(clock.GetTimescale(), 1.0);
    EXPECT_FALSE(clock.IsPaused());

    clock.AdvanceTime(0.1);
    // The first step is added to 0.0, which is exact, so EXPECT_EQ will do. Where rounded values
    // are added up or multiplied, the tests use EXPECT_DOUBLE_EQ.
    EXPECT_EQ(clock.GetCurrentTimeSeconds(), 0.1);
    EXPECT_EQ(clock.GetLastDeltaSeconds(), 0.1);

    // The default bounds let negative steps through: time runs backwards.
    clock.AdvanceTime(-0.3);
    EXPECT_EQ(clock.GetLastDeltaSeconds(), -0.3);
    EXPECT_LT(clock.GetCurrentTimeSeconds(), 0.0);
}

TEST(Clock, ScaleThenClampWithBoundsKeptWhenEqual)
{
    struct Case
    {
        double timescale, minimum, maximum, step, expected;
    };
    // The first row fixes the order: 0.04 times 2 is 0.08, cut to 0.05. Clamping first would leave
    // 0.04 alone and end at 0.08.
    const Case cases[] = {
        {2.0, -1.0, 0.05, 0.04, 0.05},   // scaled 0.08 is cut to the maximum
        {2.0, -1.0, 0.05, 0.025, 0.05},  // exactly the maximum, kept
        {1.0, 0.0, 1.0, -0.3, 0.0},      // below the minimum
        {0.5, 0.01, 1.0, 0.02, 0.01},    // exactly the minimum, kept
        {3.0, 0.0, 0.05, 1.0 / 60, 0.05},
    };
    for (const Case& c : cases) {
        // A new clock for each row starts at zero, so its time after one step equals that step.
        Clock clock(nullptr);
        clock.SetTimescale(c.timescale);
        clock.SetMinimumDeltaSeconds(c.minimum);
        clock.SetMaximumDeltaSeconds(c.maximum);
        clock.AdvanceTime(c.step);
        EXPECT_EQ(clock.GetLastDeltaSeconds(), c.expected) << "scale " << c.timescale << " step " << c.step;
        EXPECT_EQ(clock.GetCurrentTimeSeconds(), c.expected);
    }
}

TEST(Clock, PausedClockStillAdvancesItsChildrenByZero)
{
    Clock parent(nullptr);
    Clock freeChild(&parent);
    Clock boundedChild(&parent);
    boundedChild.SetMinimumDeltaSeconds(0.01);
    parent.AdvanceTime(0.5);
    parent.SetPaused(true);
    parent.SetTimescale(7.0);  // neither scale nor bounds apply while paused

    // The parent hands down a step of 0. The free child stays at 0.5, but the bounded child lifts
    // the 0 to its own minimum of 0.01 and so reaches 0.51 while its parent stands still.
    parent.AdvanceTime(1.0);
    EXPECT_EQ(parent.GetLastDeltaSeconds(), 0.0);
    EXPECT_EQ(parent.GetCurrentTimeSeconds(), 0.5);
    EXPECT_EQ(freeChild.GetLastDeltaSeconds(), 0.0);
    EXPECT_EQ(freeChild.GetCurrentTimeSeconds(), 0.5);
    EXPECT_EQ(boundedChild.GetLastDeltaSeconds(), 0.01);
    EXPECT_DOUBLE_EQ(boundedChild.GetCurrentTimeSeconds(), 0.51);
}

TEST(Clock, ChildrenTakeTheParentsOwnStep)
{
    Clock parent(nullptr);
    Clock child(&parent);
    Clock grandchild(&child);
    parent.SetTimescale(0.5);
    child.SetTimescale(4.0);
    grandchild.SetMaximumDeltaSeconds(0.1);

    // The step shrinks and grows on its way down: 0.1 times 0.5 is 0.05 in the parent, times 4 is
    // 0.2 in the child, and the grandchild cuts that to 0.1.
    parent.AdvanceTime(0.1);
    EXPECT_DOUBLE_EQ(parent.GetLastDeltaSeconds(), 0.05);
    EXPECT_DOUBLE_EQ(child.GetLastDeltaSeconds(), 0.2);
    EXPECT_DOUBLE_EQ(grandchild.GetLastDeltaSeconds(), 0.1);
}

TEST(Clock, ANewChildStartsAtZeroWhateverItsParentsTime)
{
    Clock parent(nullptr);
    parent.AdvanceTime(3.0);
    Clock child(&parent);
    EXPECT_EQ(child.GetCurrentTimeSeconds(), 0.0);
    EXPECT_EQ(child.GetParentClock(), &parent);
    // Steps are passed down, not times: the child reaches 0.25 while the parent stands at 3.25.
    parent.AdvanceTime(0.25);
    EXPECT_EQ(child.GetCurrentTimeSeconds(), 0.25);
}

TEST(Clock, ReattachingToTheSameParentMovesTheClockLast)
{
    Clock parent(nullptr);
    Clock c1(&parent);
    Clock c2(&parent);
    Clock c3(&parent);
    c1.SetParentClock(&parent);
    // The parentheses around the list are needed because the preprocessor would otherwise split
    // the macro's arguments at the commas between the braces.
    EXPECT_EQ(parent.GetChildClocks(), (Children{&c2, &c3, &c1}));
}

TEST(Clock, MovingAndDetachingKeepBothListsConsistent)
{
    Clock first(nullptr);
    Clock second(nullptr);
    Clock moving(&first);
    moving.SetTimescale(2.0);
    // A clock that has a parent can also be stepped directly. Here 0.5 times the scale of 2 gives
    // the 1.0 that must survive the move.
    moving.AdvanceTime(0.5);

    moving.SetParentClock(&second);
    EXPECT_TRUE(first.GetChildClocks().empty());
    EXPECT_EQ(second.GetChildClocks(), Children{&moving});
    EXPECT_EQ(moving.GetCurrentTimeSeconds(), 1.0);  // the move keeps time and settings
    EXPECT_EQ(moving.GetTimescale(), 2.0);

    moving.SetParentClock(nullptr);
    EXPECT_TRUE(second.GetChildClocks().empty());
    EXPECT_EQ(moving.GetParentClock(), nullptr);
    moving.SetParentClock(nullptr);  // a root detached again: nothing changes
    EXPECT_EQ(moving.GetParentClock(), nullptr);
}

TEST(Clock, DestroyedClockHandsItsChildrenToItsParentInOrder)
{
    Clock a(nullptr);
    Clock f(&a);
    // On the heap, so that it can be destroyed while its children d and e live on.
    auto* b = new Clock(&a);
    Clock d(b);
    Clock e(b);
    d.SetTimescale(3.0);
    a.AdvanceTime(0.1);

    delete b;
    EXPECT_EQ(a.GetChildClocks(), (Children{&f, &d, &e}));
    EXPECT_EQ(d.GetParentClock(), &a);
    EXPECT_EQ(e.GetParentClock(), &a);
    EXPECT_DOUBLE_EQ(d.GetCurrentTimeSeconds(), 0.3);
    EXPECT_EQ(d.GetTimescale(), 3.0);

    // The new parent's steps reach d and e directly, on top of the time they already had: d adds
    // 0.1 times 3 to its 0.3, e adds 0.1 to its 0.1.
    a.AdvanceTime(0.1);
    EXPECT_DOUBLE_EQ(d.GetCurrentTimeSeconds(), 0.6);
    EXPECT_DOUBLE_EQ(e.GetCurrentTimeSeconds(), 0.2);
}

TEST(Clock, DestroyedRootLeavesItsChildrenRoots)
{
    auto* root = new Clock(nullptr);
    Clock child1(root);
    Clock child2(root);
    child1.SetPaused(true);
    root->AdvanceTime(0.2);
    // The children outlive the root, so their parent pointers must become null rather than point
    // at freed memory. Their own state stays: child1 is still paused at 0, child2 keeps its 0.2.
    delete root;

    EXPECT_EQ(child1.GetParentClock(), nullptr);
    EXPECT_EQ(child2.GetParentClock(), nullptr);
    EXPECT_EQ(child1.GetCurrentTimeSeconds(), 0.0);
    EXPECT_TRUE(child1.IsPaused());
    EXPECT_EQ(child2.GetCurrentTimeSeconds(), 0.2);
}

// The game attaches its clock on the loading thread while the main thread
// advances the tree, and command files set scales there: the tree and the
// numbers must survive both at once.
TEST(Clock, TreeChangesOnAnotherThreadRaceNoAdvance)
{
    Clock root(nullptr);
    Clock application(&root);
    application.SetMaximumDeltaSeconds(0.05);
    std::atomic<bool> done{false};

    std::thread loader([&] {
        // Every pass attaches two clocks to application, moves one to root and destroys both at
        // the closing brace. Both lists are thus changed during the advances, yet end as they
        // began.
        for (int i = 0; i < 2000; ++i) {
            Clock game(&application);
            Clock ui(&application);
            game.SetParentClock(&root);
            application.SetTimescale(i % 2 ? 0.5 : 1.0);
        }
        done = true;
    });
    int frames = 0;
    // At least 100 frames run even if the loader finishes first, so application's time is sure to
    // have grown.
    while (!done || frames < 100) {
        root.AdvanceTime(0.01);
        ++frames;
    }
    // The lists are compared only after the join, when no other thread can change them.
    loader.join();

    EXPECT_TRUE(application.GetChildClocks().empty());
    EXPECT_EQ(root.GetChildClocks(), Children{&application});
    EXPECT_GT(application.GetCurrentTimeSeconds(), 0.0);
}
}
