/*
 * Exercises the operations that destroy, recolour, sort, merge and query the pieces of a train,
 * and the questions a train answers about its path and its state of rest. Most tests build a train
 * from a string of colour letters, apply one operation and spell the train back, so order, colours
 * and gaps are compared in a single string. Event and sound recorders catch the side effects, and
 * they are started or emptied after the train is made so that its creation does not count. Tests
 * that run through several cases call BuildTrack for each one where leftover trains or switch
 * locks would disturb the next.
 */
#include "core/AABB2.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/powerups/PowerupEffectTrainBlocker.h"
#include "game/scenery/Scorpion.h"
#include "game/shooter/BallProjectile.h"
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using TrackTestSupport::EventRecorder;

namespace
{
// Has no behaviour of its own; it is the object an EventSlot needs as the owner of a lambda.
struct Tracker : EventTrackable
{
};

class TrainOperationsTest : public TrainTestSupport::TrainTest
{
protected:
    // "P R B W": the pusher, then the balls by their colour's first letter;
    // a "|" stands for a gap before the piece after it.
    static std::string Spell(const Train& train)
    {
        std::string text;
        for (const TrainPiece* piece : train.GetPieces()) {
            // The first piece gets no separator, so its own coupling flag never shows.
            if (!text.empty())
                text += piece->IsCoupledToPrevious() ? " " : "|";
            const std::string name = piece->GetFlavor().GetName();
            // The pusher is known by its empty flavour name. A purple ball would spell P as well,
            // so the tests here keep to red, blue and wild.
            text += name.empty() ? 'P' : static_cast<char>(std::toupper(name[0]));
        }
        return text;
    }

    static std::vector<std::string> Flavors(const std::string& letters)
    {
        std::vector<std::string> names;
        // Any letter other than R and B gives a wild ball, W being the one in use.
        for (const char letter : letters)
            names.push_back(letter == 'R' ? "red" : letter == 'B' ? "blue" : "wild");
        return names;
    }

    // The events without their positions.
    static std::vector<std::string> Names(std::vector<std::string> events)
    {
        for (std::string& event : events)
            event = event.substr(0, event.find(" at "));
        return events;
    }
};

TEST_F(TrainOperationsTest, DestroyingOperationsChooseTheirBallsAndOpenGapsBehindEachRun)
{
    // The operation returns how many balls it destroyed. Where the train's method reports no
    // number, the lambda returns the expected one, and the check rests on the events fired.
    struct Case
    {
        const char* what;
        std::string balls;
        std::function<int(Train&)> operation;
        std::string after;
        int count;
    };
    // The fixture's balls touch end to end, their centres one diameter apart.
    const auto spacing = [](const Train& train) { return X(train, 2) - X(train, 1); };
    const std::vector<Case> cases = {
        {"a wild bomb takes every ball", "RBWR",
         [](Train& train) {
             train.DestroyAllPiecesMatching(GamePieceFlavor::GetSpecificFlavor("wild"));
             return 4;
         },
         "P", 4},
        {"a red bomb takes the wild balls too", "RBWRB",
         [](Train& train) {
             // R, W and the second R go from "RBWRB". Both blues lose the neighbour behind them,
             // so each one now stands after a gap.
             train.DestroyAllPiecesMatching(GamePieceFlavor::GetSpecificFlavor("red"));
             return 3;
         },
         "P|B|B", 3},
        {"the middle three around a point leave a gap", "RBBBBBR",
         [&](Train& train) {
             // One spacing plus 1 reaches the direct neighbours but not the balls two spacings
             // away, so pieces 3, 4 and 5 go and the gap opens before piece 6.
             return train.DestroyAllPiecesAroundPointRadius(train.GetPieces()[4]->GetPos(), spacing(train) + 1.0f);
         },
         "P R B|B R", 3},
        {"a neighbour exactly at the radius stays", "RBR",
         [&](Train& train) {
             // The neighbours' centres lie exactly at the radius, which does not count as within
             // it, so only the middle ball goes.
             return train.DestroyAllPiecesAroundPointRadius(train.GetPieces()[2]->GetPos(), spacing(train));
         },
         "P R|R", 1},
        {"a box touching a ball's square takes it", "RBR",
         [](Train& train) {
             const TrainPiece& ball = *train.GetPieces()[3];
             // The box begins just where the ball's extent ends. Touching counts as a hit, and
             // since the ball is the head, no piece is left after it to carry a gap.
             const float edge = ball.GetPos().x + ball.GetRadius();
             return train.DestroyAllPiecesInBox(AABB2(edge, -1.0f, edge + 10.0f, 1.0f));
         },
         "P R B", 1},
        {"a box just clear of it takes nothing", "RBR",
         [](Train& train) {
             const TrainPiece& ball = *train.GetPieces()[3];
             // A clearance of 0.01 is enough to miss, which pins the comparison between this case
             // and the one above.
             const float edge = ball.GetPos().x + ball.GetRadius() + 0.01f;
             return train.DestroyAllPiecesInBox(AABB2(edge, -1.0f, edge + 10.0f, 1.0f));
         },
         "P R B R", 0},
        {"a section takes what lies on it", "RBR",
         [this](Train& train) {
             train.DestroyAllPiecesInTrackSection(&Section("Start"));
             return 3;
         },
         "P", 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh track for each case, so no train from an earlier one is left on it.
        BuildTrack();
        Train& train = MakeTrain(Flavors(test.balls));
        EventRecorder events({"PlayEffect", "OnDestroyedBall", "AddToPoints"});
        EXPECT_EQ(test.operation(train), test.count);
        EXPECT_EQ(Spell(train), test.after);
        const std::vector<std::string> fired = Names(events.Take());
        // Each destroyed ball fires one of each recorded event, so four balls give 12, and a case
        // that destroys nothing must stay silent.
        ASSERT_EQ(fired.size(), 3u * static_cast<std::size_t>(test.count));
        if (test.count > 0) {
            EXPECT_EQ(fired[1], "OnDestroyedBall ");
        }
    }
}

TEST_F(TrainOperationsTest, TheColourBombBurstsEachBallForTheGameVariablesPoints)
{
    Train& train = MakeTrain(Flavors("RB"));
    int points = 0;
    Tracker tracker;
    // Adds up the points of all events, so a ball scored twice would show in the total.
    theEventSystem->Register("AddToPoints", EventSlot(tracker, [&points](const NamedParams& params) {
                                 int each = 0;
                                 params.GetParam("Points", &each);
                                 points += each;
                             }));
    EventRecorder events({"PlayEffect", "OnDestroyedBall"});
    train.DestroyAllPiecesMatching(GamePieceFlavor::GetSpecificFlavor("blue"));
    // AddToPoints is missing from this list only because the recorder was not asked for it; the
    // slot above counts it.
    EXPECT_EQ(Names(events.Take()), (std::vector<std::string>{"PlayEffect Color_Bomb_Burst", "OnDestroyedBall "}));
    EXPECT_EQ(points, 100);
}

TEST_F(TrainOperationsTest, ASilentBoxStillCountsWhatItDestroyed)
{
    Train& train = MakeTrain(Flavors("RBR"));
    EventRecorder events({"PlayEffect", "OnDestroyedBall", "AddToPoints"});
    // With the last argument false, OnDestroyedBall and AddToPoints are not fired, yet the return
    // value still counts the three balls. The pusher lies in the huge box as well and stays.
    EXPECT_EQ(train.DestroyAllPiecesInBoxUsingEffect(AABB2(-10000.0f, -10000.0f, 10000.0f, 10000.0f), "Fire", false),
              3);
    EXPECT_EQ(Names(events.Take()), (std::vector<std::string>(3, "PlayEffect Fire")));
    EXPECT_EQ(Spell(train), "P");
}

TEST_F(TrainOperationsTest, RecolouringAndSortingQueueNoMatch)
{
    Train& train = MakeTrain(Flavors("RBRB"));
    train.SortAllPiecesByFlavor();
    EXPECT_EQ(Spell(train), "P R R B B");

    Tracker tracker;
    std::vector<Rgba> tints;
    // The tint sits one level down, in the variables nested inside the event's own parameters.
    // Events without one are skipped.
    theEventSystem->Register("PlayEffect", EventSlot(tracker, [&tints](const NamedParams& params) {
                                 NamedParams variables;
                                 params.GetParam("EffectVariables", &variables);
                                 Rgba tint;
                                 if (variables.GetParam("tint", &tint) == NamedParams::PARAM_FOUND)
                                     tints.push_back(tint);
                             }));
    const GamePieceFlavor blue = GamePieceFlavor::GetSpecificFlavor("blue");
    train.ConvertAllPiecesOfColor(GamePieceFlavor::GetSpecificFlavor("red"), blue);
    EXPECT_EQ(Spell(train), "P B B B B");
    // Two reds were recoloured, so there are two effects, both in the new colour's tint. The balls
    // that were blue already fire none.
    EXPECT_EQ(tints, (std::vector<Rgba>(2, blue.GetTint())));

    // A radius of 1 around the first ball's own centre reaches no neighbour.
    train.ConvertAllPiecesAroundPointRadius(GamePieceFlavor::GetSpecificFlavor("red"), train.GetPieces()[1]->GetPos(),
                                            1.0f);
    EXPECT_EQ(Spell(train), "P R B B B");
    EXPECT_TRUE(train.GetPotentialMatches().empty());
    // Three touching blues remain, enough to burst if a match had been queued. A move would carry
    // that out, so the pusher and all four balls must still be there.
    train.Move(0.02f);
    EXPECT_EQ(train.GetPieces().size(), 5u);
}

TEST_F(TrainOperationsTest, TheHeadPopsWithoutPointsAndThePusherGoesToTheCaller)
{
    Train& train = MakeTrain(Flavors("RB"));
    EventRecorder events({"PlayEffect", "OnDestroyedBall", "AddToPoints"});
    train.DestroyHeadPiece();
    // AddToPoints is recorded too, so its absence here shows that the popped ball scored nothing.
    EXPECT_EQ(Names(events.Take()), (std::vector<std::string>{"PlayEffect PuzzleQueueRemovePiece", "OnDestroyedBall "}));
    EXPECT_EQ(Spell(train), "P R");

    // Takes the last ball, which makes the pusher the head piece whose place OnDestroyed returns.
    train.DestroyHeadPiece();
    float fraction = 0.0f;
    const Vector2 where = train.OnDestroyed(fraction);
    EXPECT_EQ(where, train.GetHeadPiece()->GetPos());
    // The pusher stands behind where the head started.
    EXPECT_GT(fraction, 1.0f);
    EXPECT_LT(fraction, 1.1f);
    EXPECT_EQ(m_sound.Take(), (std::vector<std::string>{"CollapseScarab"}));
    // Empties the train and hands the pusher over, so the caller has to delete it.
    TrainPiece* pusher = train.ReleasePusher();
    EXPECT_TRUE(train.GetPieces().empty());
    delete pusher;
}

TEST_F(TrainOperationsTest, HiddenPiecesShowAfterTheDrawnDelay)
{
    Train& train = MakeTrain(Flavors("RB"));
    train.HideAllPieces();
    // Equal lower and upper bounds fix the random delay at 0.5. After 0.49 a piece is still
    // hidden, and 0.02 more brings it to 0.51 and shows it.
    train.ShowPiecesRandomlyWithEffect("", 0.5f, 0.5f);
    for (TrainPiece* piece : train.GetPieces()) {
        EXPECT_TRUE(piece->IsHidden());
        piece->UpdateShowTimer(0.49);
        EXPECT_TRUE(piece->IsHidden());
        piece->UpdateShowTimer(0.02);
        EXPECT_FALSE(piece->IsHidden());
    }
}
}

namespace
{
TEST_F(TrainOperationsTest, TheScorpionEatsTheHeadWithinOneRadiusUpToItsLimit)
{
    {
        Train& train = MakeTrain(Flavors("RBRBR"));
        Scorpion scorpion(3, At("Start", 10.0f), *m_track);
        EventRecorder events({"OnDestroyedBall"});
        // Five turns against a limit of 3: the last two must eat nothing, though the scorpion
        // again stands on the head.
        for (int turn = 0; turn < 5; ++turn) {
            // Standing on the head: only the head lies within its radius.
            scorpion.SetTrackPos(train.GetHeadPieceTrackPos());
            train.HandleScorpion(scorpion);
        }
        EXPECT_EQ(Spell(train), "P R B");
        EXPECT_EQ(scorpion.GetNumBallsDestroyed(), 3);
        EXPECT_EQ(events.Take().size(), 3u);
    }

    // The last ball gone, it has nothing more to eat.
    Train& shorter = MakeTrain(Flavors("R"), 1000.0f);
    Scorpion hungry(5, At("Start", 10.0f), *m_track);
    hungry.SetTrackPos(shorter.GetHeadPieceTrackPos());
    shorter.HandleScorpion(hungry);
    EXPECT_EQ(Spell(shorter), "P");
    // Only one ball was there to eat, yet the count reads the full limit of 5. Running out of
    // balls thus ends its work just as reaching the limit does.
    EXPECT_EQ(hungry.GetNumBallsDestroyed(), 5);
}

TEST_F(TrainOperationsTest, CollideWithTellsWhichEndMeetsAndHowDeep)
{
    Train& behind = MakeTrain(Flavors("RR"));
    Train& ahead = MakeTrain(Flavors("BBBBB"), 1000.0f);
    // Moves the whole train ahead from piece 0 on, by the difference that brings its tail to the
    // wanted x. Each case therefore starts from the tail's current place, not from the first one.
    const auto shiftAheadTo = [&](float tailX) { OpenGap(ahead, 0, tailX - X(ahead, 0)); };
    const TrainPiece& head = *behind.GetHeadPiece();
    // Centre distance at which the two end pieces just meet: the sum of their radii beyond the
    // head.
    const float touching = head.GetPos().x + head.GetRadius() + ahead.GetTailPiece()->GetRadius();

    struct Case
    {
        const char* what;
        float tailX;
        int answer;
        float overlap;
    };
    // The overlap is the touching distance minus the actual one, so a gap of 0.0005 reads -0.0005
    // and still counts as contact. A gap of 1 does not, and leaves the caller's 7 unchanged. A
    // tail 10 behind the head is reported as a plain -1 and not by its depth.
    for (const Case& test : {Case{"exactly touching", touching, 1, 0.0f},
                             Case{"inside the tolerance", touching + 0.0005f, 1, -0.0005f},
                             Case{"a gap", touching + 1.0f, 0, 7.0f},
                             Case{"behind the head", head.GetPos().x - 10.0f, 1, -1.0f}}) {
        SCOPED_TRACE(test.what);
        shiftAheadTo(test.tailX);
        float overlap = 7.0f;
        EXPECT_EQ(behind.CollideWith(ahead, overlap), test.answer);
        EXPECT_NEAR(overlap, test.overlap, 0.0002f);
        int other = ahead.CollideWith(behind, overlap);
        // The answer names the end of the asking train: 1 when its head meets the other, 2 when
        // its tail is met.
        EXPECT_EQ(other, test.answer == 1 ? 2 : 0);
    }
}

TEST_F(TrainOperationsTest, MergingTakesTheBallsBehindTheHeadAndOrphansAMatchingMeetingBall)
{
    for (const bool matching : {true, false}) {
        SCOPED_TRACE(matching);
        BuildTrack();
        // The meeting balls are blue and blue in the first round, blue and red in the second.
        Train& behind = MakeTrain(Flavors("RB"));
        Train& ahead = MakeTrain(Flavors(matching ? "BR" : "RB"), 1000.0f);
        // Empties the sound record, so only what the merge plays is compared below.
        m_sound.Take();
        behind.Merge(ahead);
        EXPECT_EQ(Spell(behind), matching ? "P R B|B R" : "P R B|R B");
        // Piece 3 is the first ball taken over. It is orphaned only when it has the colour of the
        // old head, while the gap before it stays in both rounds.
        EXPECT_EQ(behind.GetPieces()[3]->IsOrphanedFromPusher(), matching);
        // The train ahead is not destroyed by the merge; it keeps its pusher and loses its balls.
        EXPECT_EQ(Spell(ahead), "P");
        EXPECT_EQ(m_sound.Take(), (std::vector<std::string>{"CollapseScarab"}));
    }
}

TEST_F(TrainOperationsTest, TheWayToTheEndIsClearUnlessASwitchIsHeld)
{
    Train& train = MakeTrain(Flavors("RB"));
    EXPECT_TRUE(train.DoesHaveClearPathToEndSections());
    TrackTestSupport::Locker other;
    ASSERT_TRUE(OtherEnters(other));
    EXPECT_FALSE(train.DoesHaveClearPathToEndSections());
    // Short of the held merge the way is clear.
    bool blockedAnswer = false;
    {
        // While this object lives and the permission is granted, the path counts as clear although
        // the merge is still held. The inner scope ends it again, as the check after the brace
        // shows.
        PowerupEffectTrainBlocker blocker(5);
        ASSERT_TRUE(PowerupEffectTrainBlocker::GetPermissionToCreateTrackBlocker());
        blockedAnswer = train.DoesHaveClearPathToEndSections();
    }
    EXPECT_FALSE(PowerupEffectTrainBlocker::IsTrackBlocked());
    EXPECT_TRUE(blockedAnswer);

    TrackPos from;
    TrackPos to;
    float fraction = 0.0f;
    EXPECT_FALSE(train.OnLastTrainDestroyed(from, to, fraction));
    EXPECT_EQ(from.GetTrackSection(), &Section("Start"));
    // The sweep stops at the held merge at 4000, with 0.01 allowed for rounding, where a free one
    // would let it run on to the end.
    EXPECT_LT(to.GetPosition().x, 4000.0f + 0.01f);
    EXPECT_FLOAT_EQ(fraction, 1.0f);
}
}

namespace
{
TEST_F(TrainOperationsTest, ColourQueriesCountWhatRemainsInPlay)
{
    const GamePieceFlavor red = GamePieceFlavor::GetSpecificFlavor("red");
    const GamePieceFlavor blue = GamePieceFlavor::GetSpecificFlavor("blue");
    Train& train = MakeTrain(Flavors("RRBRRW"));
    // A ball weighs as much as its place counted from the pusher: the reds at 1, 2, 4 and 5 give
    // 12, the blue at 3 gives 3. The wild ball has no entry.
    EXPECT_EQ(train.GetAvailableFlavorsWithEndWeights(), (FlavorWeights{{red, 12}, {blue, 3}}));
    EXPECT_EQ(train.GetAvailableFlavorFrequencies(false), (FlavorCounts{{red, 4}, {blue, 1}}));
    // Taking the blue out lets the reds meet.
    EXPECT_EQ(train.FindFlavorThatCausesBiggestChainReaction(0), blue);

    // A new train queued before the start.
    Train& queued = MakeTrain(Flavors("RB"), -500.0f);
    EXPECT_EQ(queued.GetAvailableFlavorFrequencies(false), (FlavorCounts{{red, 1}, {blue, 1}}));
    // With true, balls that still wait before the track's start are left out, and here that is
    // both of them.
    EXPECT_TRUE(queued.GetAvailableFlavorFrequencies(true).empty());

    Train& bare = MakeTrain({}, 3000.0f);
    EXPECT_TRUE(bare.GetAvailableFlavorsWithEndWeights().empty());
    // No balls, no colour to name: the answer is an invalid flavour, which a caller has to test
    // for.
    EXPECT_FALSE(bare.FindFlavorThatCausesBiggestChainReaction(0).IsValid());
    // The length of a lone pusher is its radius, not its diameter.
    EXPECT_FLOAT_EQ(bare.GetLengthOfAllPieces(), bare.GetHeadPiece()->GetRadius());
    EXPECT_EQ(bare.FindNextPiece(bare.GetHeadPiece()), nullptr);
    EXPECT_EQ(train.FindNextPiece(train.GetPieces()[2]), train.GetPieces()[3]);
    // A piece that belongs to another train gives null, the same answer as for the head.
    EXPECT_EQ(train.FindNextPiece(bare.GetHeadPiece()), nullptr);
}

TEST_F(TrainOperationsTest, HighlightsLightPairsOfTheColourOnly)
{
    Train& train = MakeTrain(Flavors("RRBRB"));
    NamedParams params;
    params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor("red"));
    theEventSystem->Fire("HighlightPotentialMatches", &params);
    std::string lit;
    for (const TrainPiece* piece : train.GetPieces())
        lit += piece->IsHighlighted() ? '*' : '.';
    // The pusher comes first, then the two touching reds light up. The single red between the
    // blues stays dark because it has no red neighbour.
    EXPECT_EQ(lit, ".**...");
    theEventSystem->Fire("ClearMatchHighlighting", nullptr);
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_FALSE(piece->IsHighlighted());
}

TEST_F(TrainOperationsTest, ATrainResolvesWhileItDrivesOrABallSlidesIn)
{
    Train& train = MakeTrain(Flavors("RR"));
    // Covers the driving half of the rule. The sliding ball is checked in the insertion test
    // further down, on a train at rest.
    SetVelocity(train, 0.0f);
    EXPECT_FALSE(train.IsResolving());
    SetVelocity(train, TrainTestSupport::TRACK_SPEED);
    EXPECT_TRUE(train.IsResolving());
}

TEST_F(TrainOperationsTest, ATrainDrivenPastTheEndAtItsOwnPaceRestsWhateverTheDifficulty)
{
    struct Case
    {
        float difficulty;
        float slowing;
        float scale;
    };
    // Easy, Medium, Hard and Insane, a slowing power-up, trains of either scale.
    const std::vector<Case> cases = {{0.9f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.05f}, {1.15f, 1.0f, 0.95f},
                                     {1.3f, 1.0f, 1.0f}, {1.15f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        BuildTrack();
        m_track->SetDifficultySpeedMultiplier(c.difficulty);
        m_track->SetSpeedModifier(c.slowing);
        // Near the end of "Out", which runs on to 5100.
        Train& train = MakeTrain(Balls(3), 700.0f, "Out");
        train.SetSpeedScale(c.scale);
        for (int step = 0; step < 300; ++step)
            train.Move(TrainTestSupport::STEP);
        // Makes sure the run was long enough; a train still on the track would say nothing about
        // resting past its end.
        ASSERT_TRUE(train.GetHeadPieceTrackPos().IsOffEnd());
        EXPECT_FALSE(train.IsResolving());
        // Faster than its drive gives it, it is still settling.
        SetVelocity(train, 1.01f * V(train, 0));
        EXPECT_TRUE(train.IsResolving());
    }
}
}

namespace
{
// A red shot ball that has reached the given place.
class ArrivedShot : public BallProjectile
{
public:
    explicit ArrivedShot(const Vector2& position) : BallProjectile(GamePieceFlavor::GetSpecificFlavor("red"))
    {
        // Puts the shot in place by hand, so it can be inserted without being flown there.
        m_position = position;
    }
};

TEST_F(TrainOperationsTest, TwoRedsBesideAnInsertingRedAreAboutToBeMatchedNotOnceInPlace)
{
    Train& inPlace = MakeTrain(Flavors("RRRB"));
    // Three reds in a row, but none is being inserted, so nothing is about to happen to them.
    EXPECT_FALSE(inPlace.IsAboutToBeMatched(inPlace.GetPieces().begin() + 1));

    Train& train = MakeTrain(Flavors("RRB"), 2000.0f);
    // With the train at rest, only the inserting ball can make IsResolving true below.
    SetVelocity(train, 0.0f);
    const TrainPiece* hit = train.GetPieces()[2];
    // Ten to the side of the second red, so the new ball still has a way to slide.
    const ArrivedShot shot(hit->GetPos() + Vector2(0.0f, 10.0f));
    train.InsertBallFromProjectile(&shot, hit);
    ASSERT_EQ(Spell(train), "P R R R B");
    EXPECT_TRUE(train.IsAboutToBeMatched(train.GetPieces().begin() + 1));
    // Position 4 is the blue, which is no part of the match. The end iterator on the next line is
    // a valid argument and answers false.
    EXPECT_FALSE(train.IsAboutToBeMatched(train.GetPieces().begin() + 4));
    EXPECT_FALSE(train.IsAboutToBeMatched(train.GetPieces().end()));
    EXPECT_TRUE(train.IsResolving());
    // A shot already completes the reds: no colour is worth another.
    EXPECT_FALSE(train.FindFlavorThatCausesBiggestChainReaction(0).IsValid());
}
}

namespace
{
TEST_F(TrainOperationsTest, PoppingTheHeadDoesNoSwitchWork)
{
    // The head alone on the merge's leg.
    Train& train = MakeTrain(Balls(2), 3800.0f - 100.0f);
    // With 32 between centres the head starts at 3764 and the ball behind it at 3732. Pushed by 50
    // they reach 3814 and 3782, so only the head passes 3800, where the merge's leg begins, and
    // the lock is taken for it.
    ASSERT_TRUE(train.PushSubChainForward(0, 2, 50.0f, true));
    ASSERT_TRUE(Merge().IsLocked());
    EventRecorder events({"OnTrainExitReverse"});
    train.DestroyHeadPiece();
    // The remaining pieces are short of the leg, yet the lock stays and no reverse exit is
    // announced. Removing a piece is not treated as the train backing out.
    EXPECT_TRUE(Merge().IsLocked());
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(Spell(train), "P R");
}
}
