/*
 * Checks what happens when a shot ball meets a train: finding the piece it hits, inserting the
 * ball, letting it grow to full size, and then matching, collapsing and chaining. FireAt runs the
 * collision test and the insertion, and Settle or a loop of Move calls carries the train on until
 * the new ball has arrived or a gap has closed. Events are turned into strings in one ordered
 * list, which Take empties, so tests drop what came before a step and compare exactly what the
 * step fired. Trains stand still at the start, which keeps the expected positions simple.
 */
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "game/shooter/BallProjectile.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using TrackTestSupport::Point;

namespace
{
using Events = std::vector<std::string>;

using TrainTestSupport::STEP;
// All of these go through the same handler into one list, so tests can check the order between
// different kinds of event as well.
const char* const SHOT_EVENTS[] = {"OnChainReactionMatch", "OnShotMatch", "OnShotMatchFromReflector", "OnShotNoMatch",
                                   "OnShotAccuracyMiss", "PlayEffect", "OnDestroyedBall"};

// A shot ball flying from a point.
class Shot : public BallProjectile
{
public:
    Shot(const std::string& flavor, const Vector2& position, const Vector2& velocity)
        : BallProjectile(GamePieceFlavor::GetSpecificFlavor(flavor))
    {
        // Sets the flight directly, so a test can start the shot anywhere without a shooter.
        m_position = position;
        m_velocity = velocity;
    }
};

// Trains on a track that stands still, so that only insertions and
// pull-backs move the balls; the shot and match events are noted with
// their bags.
class TrainShotTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        // The track comes from the base fixture, so its sections can be stopped only after the
        // base SetUp.
        for (const char* name : {"Start", "In", "SideStart", "Side", "M", "Out"})
            m_track->SetTrackSectionConstantSpeed(name, 0.0f);
        for (const char* name : SHOT_EVENTS)
            theEventSystem->Register(name, EventSlot(m_handlers, [this](const NamedParams& params) {
                                         Note(params);
                                     }));
    }

    // Flavors run from the back of the train to the front. Piece 0 is the pusher, so the first
    // flavor is piece 1.
    Train& MakeStillTrain(const std::vector<std::string>& flavors)
    {
        Train& train = MakeTrain(flavors);
        // Stopping the track sections does not replace this: the train has a velocity of its own,
        // which is set to 0 here.
        SetVelocity(train, 0.0f);
        return train;
    }

    // Fires a ball from below the point straight up and, as the scene does,
    // moves it to its hit and inserts it. The hit piece, or null.
    const TrainPiece* FireAt(Train& train, const std::string& flavor, float x, int reflectors = 0)
    {
        // At 800 units a second the step of 0.05 s covers 40 units, just enough to reach the track
        // at y 0, so a ball near x is touched within the step.
        Shot shot(flavor, Vector2(x, 40.0f), Vector2(0.0f, -800.0f));
        for (int i = 0; i < reflectors; ++i)
            shot.IncrementNumReflectorsHit();
        float step = 0.05f;
        TrainPiece* hit = train.TestCollision(&shot, &step);
        if (!hit)
            return nullptr;
        // TestCollision has cut the step down to the moment of contact. Moving by that much leaves
        // the shot where it touched the piece, and the insertion starts from there.
        shot.Update(step);
        train.InsertBallFromProjectile(&shot, hit);
        return hit;
    }

    // Moves until no ball is inserting; the frames it took.
    int Settle(Train& train)
    {
        int frames = 0;
        // The limit of 100 frames keeps a ball that does not arrive from hanging the test.
        while (train.AreAnyBallsInserting() && frames < 100) {
            train.Move(STEP);
            ++frames;
        }
        return frames;
    }

    Events Take()
    {
        Events events;
        // Swapping with an empty list both returns the events and clears them, so the next Take
        // holds later events only.
        events.swap(m_events);
        return events;
    }

    // Lists the balls from back to front without the pusher. A space stands before a ball coupled
    // to the piece behind it and a bar before one that is not, so " red | blue red" is one red, a
    // gap, and two coupled balls.
    static std::string Colours(const Train& train)
    {
        std::string colours;
        for (const TrainPiece* piece : train.GetPieces()) {
            if (piece->IsPusher())
                continue;
            colours += piece->IsCoupledToPrevious() ? " " : " | ";
            colours += piece->GetFlavor().GetName();
        }
        return colours;
    }

    // Open to the tests so that a loop can wait for the first event without taking it.
    Events m_events;

private:
    void Note(const NamedParams& params)
    {
        std::string entry;
        params.GetParam("EventName", &entry);
        std::string effect;
        // Parameters an event does not carry are left out of its string, so one handler serves
        // every event in the list.
        if (params.GetParam("EffectName", &effect) == NamedParams::PARAM_FOUND)
            entry += " " + effect;
        unsigned int chain = 0;
        // The chain count marks a match bag; its other fields are read only when the count is
        // there.
        if (params.GetParam("NumChainReactions", &chain) == NamedParams::PARAM_FOUND) {
            Train* train = nullptr;
            int pieces = 0;
            GamePieceFlavor flavor;
            int reflectors = -1;
            params.GetParam("Train", &train);
            params.GetParam("NumPieces", &pieces);
            params.GetParam("Flavor", &flavor);
            params.GetParam("NumReflectorsHit", &reflectors);
            // A match reported for a train other than the newest one gets an extra mark, which
            // makes an exact comparison fail.
            entry += " chain " + std::to_string(chain) + " pieces " + std::to_string(pieces) + " " +
                     flavor.GetName() + " reflectors " + std::to_string(reflectors) +
                     (train == m_trains.back().get() ? "" : " other train");
        }
        Vector2 position;
        if (params.GetParam("Position", &position) == NamedParams::PARAM_FOUND)
            entry += " at " + Point(position + Vector2::ZERO);  // -0 as 0
        m_events.push_back(entry);
    }

    // Declared after m_events and therefore destroyed before it, so the trackable behind the slots
    // goes before the list their handler fills.
    struct Handlers : EventTrackable
    {
    } m_handlers;
};

TEST_F(TrainShotTest, TheEarliestShootableVisiblePieceIsHitAndTheStepShortened)
{
    // Pusher at 200, balls at 232, 264, 296.
    Train& train = MakeStillTrain({"red", "blue", "red"});
    const std::vector<TrainPiece*>& pieces = train.GetPieces();
    struct Case
    {
        const char* what;
        Vector2 position;
        std::size_t hit;  // 9: none
        // The step left after the test: the time until contact, or the full 0.05 if nothing is
        // hit.
        float step;
    };
    // Contact is at a distance of 32, twice the radius of 16. Straight below, the shot flies from
    // y 40 to 32, and 8 units at 800 a second take 0.01 s. At x 248 it is 16 to the side of both
    // balls and touches them at the same moment, at y 27.712812, the root of 32² - 16²; the tie
    // goes to the ball further back.
    const Case cases[] = {
        {"straight below a ball", {264, 40}, 2, 0.01f},
        {"overlapping at the start", {264, 20}, 2, 0.0f},
        {"half way between two balls", {248, 40}, 1, 0.05f * (40.0f - 27.712812f) / 40.0f},
        {"beside the train", {400, 40}, 9, 0.05f},
    };
    for (const Case& c : cases) {
        Shot shot("red", c.position, Vector2(0.0f, -800.0f));
        float step = 0.05f;
        const TrainPiece* hit = train.TestCollision(&shot, &step);
        EXPECT_EQ(hit, c.hit == 9 ? nullptr : pieces[c.hit]) << c.what;
        EXPECT_NEAR(step, c.step, 1e-6f) << c.what;
    }

    // Hidden and unshootable pieces are passed through.
    pieces[2]->Hide();
    // The shot at 248 can touch just pieces 1 and 2; the pusher and piece 3 are 48 away, beyond
    // the 32 needed. With both neighbours ruled out, nothing may be hit, even by a step long
    // enough to cross the track.
    pieces[1]->SetIsShootable(false);
    Shot shot("red", Vector2(248, 40), Vector2(0.0f, -800.0f));
    float step = 1.0f;
    EXPECT_EQ(train.TestCollision(&shot, &step), nullptr);
    EXPECT_EQ(step, 1.0f);
}

TEST_F(TrainShotTest, TheNewBallGoesInFrontOrBehindByTheHalfStruckAndTakesOverTheCoupling)
{
    struct Case
    {
        const char* what;
        float x;
        bool gap;
        const char* colours;
        // The new ball starts on the struck ball's edge: 264 + 16 = 280 in front, 264 - 16 = 248
        // behind. A hit exactly at 264 counts as behind.
        float newX;  // 0: in front of the pusher, by its radius
    };
    // Pusher at 200, balls at 232 and 264; the new ball is blue.
    const Case cases[] = {
        {"the pusher", 200.0f, false, " blue red red", 0.0f},
        {"the head's front half", 270.0f, false, " red red blue", 280.0f},
        {"a ball's rear half", 258.0f, false, " red blue red", 248.0f},
        {"exactly a ball's side", 264.0f, false, " red blue red", 248.0f},
        {"the rear half of a ball behind a gap", 258.0f, true, " red | blue red", 248.0f},
    };
    for (const Case& c : cases) {
        Train& train = MakeStillTrain({"red", "red"});
        if (c.gap)
            train.GetPieces()[2]->SetIsCoupledToPrevious(false);
        // The pusher is struck at its exact centre, which for a ball would mean behind. The ball
        // still goes in front, so the pusher stays last.
        const TrainPiece* hit = FireAt(train, "blue", c.x);
        ASSERT_NE(hit, nullptr) << c.what;
        // In the gap case the new ball takes over the struck ball's missing coupling, and the
        // struck ball is now coupled to the new one. The gap thus stays behind both.
        EXPECT_EQ(Colours(train), c.colours) << c.what;
        const TrainPiece* ball = nullptr;
        // The new ball is found by its unfinished insertion, since its index differs from case to
        // case.
        for (const TrainPiece* piece : train.GetPieces())
            if (!piece->IsDoneInserting())
                ball = piece;
        ASSERT_NE(ball, nullptr) << c.what;
        const float newX = c.newX != 0.0f ? c.newX : hit->GetPos().x + hit->GetRadius();
        EXPECT_FLOAT_EQ(ball->GetPos().x, newX) << c.what;
        // It takes no room yet and is drawn where the shot struck.
        EXPECT_EQ(ball->GetRadius(), 0.0f) << c.what;
        // The shot flies straight up, so its x at contact is still c.x. The draw offset bridges
        // the distance from there to the ball's place on the track.
        EXPECT_FLOAT_EQ((ball->GetPos() + ball->GetDrawOffset()).x, c.x) << c.what;
        EXPECT_TRUE(train.AreAnyBallsInserting()) << c.what;
        EXPECT_FALSE(train.GetPieces()[1]->IsOrphanedFromPusher());
    }
    // A train without balls has nothing to insert.
    EXPECT_FALSE(MakeStillTrain({}).AreAnyBallsInserting());
}

TEST_F(TrainShotTest, TheLandingSoundTellsWhetherTheShotLandedNextToItsColour)
{
    const std::string postfix = GamePieceFlavor::GetCurrentSetSoundPostfix();
    struct Case
    {
        const char* what;
        std::vector<std::string> flavors;
        float x;
        const char* sound;
        Events events;
    };
    // The shot is red. At 258 it lands between the balls at 232 and 264, at 238 in front of the
    // ball at 232. One red neighbour on either side is enough for the hit sound, although no run
    // of three is formed.
    const Case cases[] = {
        {"between two balls of other colours", {"blue", "blue"}, 258.0f, "CollideSpheresShotMissed",
         {"OnShotAccuracyMiss"}},
        {"behind a ball of its colour", {"blue", "red"}, 258.0f, "CollideSpheresShotHit", {}},
        {"in front of a ball of its colour", {"red", "blue"}, 238.0f, "CollideSpheresShotHit", {}},
        {"in front of the pusher", {"blue"}, 200.0f, "CollideSpheresShotMissed", {"OnShotAccuracyMiss"}},
    };
    for (const Case& c : cases) {
        Train& train = MakeStillTrain(c.flavors);
        // Drops earlier sounds so that the landing sound must be the only one.
        m_sound.Take();
        ASSERT_NE(FireAt(train, "red", c.x), nullptr) << c.what;
        EXPECT_EQ(m_sound.Take(), (std::vector<std::string>{c.sound + postfix})) << c.what;
        // No Move has run yet, so the accuracy miss is decided at the insertion, not when the ball
        // arrives.
        EXPECT_EQ(Take(), c.events) << c.what;
    }
}

TEST_F(TrainShotTest, TheBallGrowsInPushingTheBallsAheadAndIsTestedOnArrival)
{
    Train& train = MakeStillTrain({"blue", "blue", "blue"});
    ASSERT_NE(FireAt(train, "red", 258.0f), nullptr);
    ASSERT_EQ(Colours(train), " blue red blue blue");
    // Piece 2 is the new ball; the struck ball has moved up to index 3.
    const TrainPiece& ball = *train.GetPieces()[2];
    const float pusherX = X(train, 0);
    float radius = 0.0f;
    // The red shot among blue balls has already fired its accuracy miss, which would spoil the
    // checks per frame.
    Take();
    for (int frame = 0; train.AreAnyBallsInserting(); ++frame) {
        ASSERT_LT(frame, 20);
        train.Move(STEP);
        EXPECT_GE(ball.GetRadius(), radius) << frame;
        // Neighbouring centres lie a full radius of 16 plus the new ball's current radius apart.
        // This grows from 16 to 32 on both sides, so the struck ball is pushed from 264 to 296
        // while the pusher stays put.
        radius = ball.GetRadius();
        // Set at spacing on both sides: the balls ahead moved by the growth.
        EXPECT_NEAR(X(train, 2) - X(train, 1), 16.0f + radius, 1e-3f) << frame;
        EXPECT_NEAR(X(train, 3) - X(train, 2), 16.0f + radius, 1e-3f) << frame;
        EXPECT_NEAR(X(train, 4) - X(train, 3), 32.0f, 1e-3f) << frame;
        EXPECT_EQ(X(train, 0), pusherX) << frame;
        // The match test comes in the frame of arrival.
        EXPECT_EQ(Take(), ball.IsDoneInserting() ? Events{"OnShotNoMatch"} : Events{}) << frame;
    }
    EXPECT_EQ(radius, 16.0f);
    EXPECT_EQ(ball.GetDrawOffset(), Vector2::ZERO);
}

// Keeps the collapse sounds only, in the order played, so that other sounds made during the
// insertion do not matter.
std::vector<std::string> Collapses(const std::vector<std::string>& played)
{
    std::vector<std::string> collapses;
    for (const std::string& sound : played)
        if (sound.rfind("Collapse", 0) == 0)
            collapses.push_back(sound);
    return collapses;
}

TEST_F(TrainShotTest, AShotCompletingARunOfThreeRemovesItAndOpensTheGap)
{
    for (const int reflectors : {0, 1}) {
        Train& train = MakeStillTrain({"red", "red", "blue"});
        // On the rear half of the second red, at 264.
        ASSERT_NE(FireAt(train, "red", 258.0f, reflectors), nullptr);
        ASSERT_EQ(Colours(train), " red red red blue");
        // Landing events and sounds are dropped here; what follows comes from the growth and the
        // match.
        Take();
        m_sound.Take();
        Settle(train);

        // Once grown, the reds stand at 232, 264 and 296. The match is reported at 264, the middle
        // of the run and the place of the new ball.
        const std::string bag = " chain 1 pieces 3 red reflectors " + std::to_string(reflectors) + " at (264,0)";
        Events expected{"OnChainReactionMatch" + bag, "OnShotMatch" + bag};
        if (reflectors)
            expected.push_back("OnShotMatchFromReflector");
        // After the match events come the balls from back to front, each with its burst followed
        // by its destruction.
        for (const char* at : {"(232,0)", "(264,0)", "(296,0)"}) {
            expected.push_back(std::string("PlayEffect ball_burst_red at ") + at);
            expected.push_back("OnDestroyedBall");
        }
        EXPECT_EQ(Take(), expected) << reflectors;
        EXPECT_EQ(Collapses(m_sound.Take()), (std::vector<std::string>{"Collapse1"}));
        // The blue ball has lost the ball it was coupled to, so a gap separates it from the
        // pusher. The chain count stays at 1 while that gap is open.
        EXPECT_EQ(Colours(train), " | blue");
        EXPECT_EQ(train.GetNumChainReactions(), 1);
    }
}

TEST_F(TrainShotTest, RunsGrowThroughCouplingsAndMatchingNeighbours)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> flavors;
        const char* shot;
        const char* left;
        Events events;
    };
    // Each shot lands on the rear half of the second ball, at 264.
    const Case cases[] = {
        {"next to one ball of its colour", {"blue", "red"}, "red", " blue red red", {"OnShotNoMatch"}},
        {"a wild between two colours", {"red", "blue"}, "wild", "",
         {"OnChainReactionMatch chain 1 pieces 3 wild reflectors 0 at (264,0)",
          "OnShotMatch chain 1 pieces 3 wild reflectors 0 at (264,0)"}},
    };
    for (const Case& c : cases) {
        Train& train = MakeStillTrain(c.flavors);
        ASSERT_NE(FireAt(train, c.shot, 258.0f), nullptr) << c.what;
        Take();
        Settle(train);
        Events events = Take();
        // Bursts and destructions are checked elsewhere; without them the list shows just the
        // outcome of the shot.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const std::string& event) {
                                        return event.rfind("PlayEffect", 0) == 0 || event == "OnDestroyedBall";
                                    }),
                     events.end());
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(Colours(train), c.left) << c.what;
    }

    // Two balls brought together by a pull-back: a run of two, nothing fired.
    Train& train = MakeStillTrain({"blue", "red", "red", "blue"});
    // Piece 3 is the second red, so the gap opens between the two reds. No shot takes part when
    // they meet again, so even "OnShotNoMatch" stays out.
    OpenGap(train, 3, 20.0f);
    for (int i = 0; i < 30; ++i)
        train.Move(STEP);
    EXPECT_EQ(Colours(train), " blue red red blue");
    EXPECT_TRUE(Take().empty());
}

TEST_F(TrainShotTest, ARunWaitsForAnAttractingBallAcrossTheGapAndMatchesWithIt)
{
    Train& train = MakeStillTrain({"blue", "red", "red", "red", "blue"});
    // The third red and the blue ahead of it are cut off, leaving a red on each side of the gap.
    OpenGap(train, 4, 200.0f);
    ASSERT_NE(FireAt(train, "red", 258.0f), nullptr);
    Take();
    Settle(train);
    // Three reds already touch, yet neither a match nor a miss is reported while the red across
    // the gap is on its way.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Colours(train), " blue red red red | red blue");

    int frames = 0;
    for (; frames < 200 && m_events.empty(); ++frames)
        train.Move(STEP);
    const Events events = Take();
    ASSERT_FALSE(events.empty());
    // The text is cut after "ref", so neither the reflector count nor the place of the match is
    // compared.
    EXPECT_EQ(events[0].substr(0, 45), "OnChainReactionMatch chain 1 pieces 4 red ref");
    // One chain event and two for each of the four balls make nine, which leaves no room for an
    // "OnShotMatch".
    EXPECT_EQ(events.size(), 9u);
    EXPECT_EQ(Colours(train), " blue | blue");
}

TEST_F(TrainShotTest, AFurtherMatchOfAChainKnocksBothSidesBackAndTheCountEndsWithTheLastGap)
{
    // The reds vanish, the blues meet and vanish, then the reds meet.
    Train& train = MakeStillTrain({"red", "blue", "blue", "red", "red", "blue", "red"});
    // The rear half of the second red, at 360.
    ASSERT_NE(FireAt(train, "red", 354.0f), nullptr);
    // The three reds vanish as the first match, which leaves blues on both sides of the gap and so
    // sets up the second.
    Settle(train);
    ASSERT_EQ(Colours(train), " red blue blue | blue red");
    EXPECT_EQ(train.GetNumChainReactions(), 1);
    Take();

    // Stops in the very frame of the second match, because the velocities checked below are those
    // right after the knock-back.
    int frames = 0;
    for (; frames < 200 && m_events.empty(); ++frames)
        train.Move(STEP);
    const Events events = Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].substr(0, 46), "OnChainReactionMatch chain 2 pieces 3 blue ref");
    EXPECT_EQ(Colours(train), " red | red");
    EXPECT_EQ(train.GetNumChainReactions(), 2);
    // The rear part is knocked back; the front part, knocked too, is
    // already being pulled back further.
    EXPECT_EQ(V(train, 0), -340.0f);
    EXPECT_EQ(V(train, 1), -340.0f);
    EXPECT_LE(V(train, 2), -340.0f);

    // Piece 2 is the front red. Once it is coupled again no gap is left, which ends the chain and
    // puts the count back to 0; two reds are too few for another match.
    for (frames = 0; frames < 200 && !train.GetPieces()[2]->IsCoupledToPrevious(); ++frames)
        train.Move(STEP);
    EXPECT_EQ(Colours(train), " red red");
    EXPECT_EQ(train.GetNumChainReactions(), 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TrainShotTest, EightBallsMatchedAtOnceSoundTheLargestCollapse)
{
    Train& train = MakeStillTrain(Balls(7));
    ASSERT_NE(FireAt(train, "red", 258.0f), nullptr);
    m_sound.Take();
    Settle(train);
    EXPECT_EQ(Collapses(m_sound.Take()), (std::vector<std::string>{"Collapse5"}));
    // Only the pusher is left, so the shot matched with all seven balls.
    EXPECT_EQ(train.GetPieces().size(), 1u);
}

TEST_F(TrainShotTest, AnOrphanStaysOrphanedOnlyBehindABallOfItsColourOrUntilAShotLandsBehindIt)
{
    Train& train = MakeStillTrain({"red", "red", "blue", "blue"});
    // Orphans the second red and both blues. After one Move the first blue, with a red behind it,
    // has lost the mark; the other two have their own colour behind them and keep it.
    for (std::size_t i = 2; i <= 4; ++i)
        train.GetPieces()[i]->OrphanFromPusher();
    train.Move(STEP);
    EXPECT_TRUE(train.GetPieces()[2]->IsOrphanedFromPusher());
    EXPECT_FALSE(train.GetPieces()[3]->IsOrphanedFromPusher());
    EXPECT_TRUE(train.GetPieces()[4]->IsOrphanedFromPusher());

    // A shot on the rear half of the second red.
    const TrainPiece* struck = train.GetPieces()[2];
    ASSERT_EQ(FireAt(train, "blue", 258.0f), struck);
    // The new ball has taken index 2, so the struck red is now piece 3. It loses its mark at the
    // insertion, before any Move.
    EXPECT_FALSE(train.GetPieces()[3]->IsOrphanedFromPusher());
}
}

namespace
{
// The recipe of the chain above, at two places: each train is one match
// into a chain when they merge.
TEST_F(TrainShotTest, AMergedTrainCarriesOnTheChainsOfBoth)
{
    const std::vector<std::string> flavors{"red", "blue", "blue", "red", "red", "blue", "red"};
    Train& behind = MakeStillTrain(flavors);
    Train& ahead = MakeTrain(flavors, 1000.0f);
    // MakeStillTrain takes no starting place, so this train is stopped by hand.
    SetVelocity(ahead, 0.0f);
    ASSERT_NE(FireAt(behind, "red", 354.0f), nullptr);
    // This train stands 800 units further along than the first, so the same ball is struck at 354
    // + 800.
    ASSERT_NE(FireAt(ahead, "red", 354.0f + 800.0f), nullptr);
    Settle(behind);
    Settle(ahead);
    ASSERT_EQ(behind.GetNumChainReactions(), 1);
    ASSERT_EQ(ahead.GetNumChainReactions(), 1);
    behind.Merge(ahead);
    // The counts are added, 1 + 1 = 2; neither train's count replaces the other's.
    EXPECT_EQ(behind.GetNumChainReactions(), 2);
}
}
