/*
 * Checks how a building strategy lays a chain of pieces along a track, and the speed at which a
 * finished train starts. The fixture owns four pieces that share one journal, so a case can
 * compare positions, coupling flags and the order of notifications after a single MovePieceChain
 * call. The same four pieces serve each case in turn, which is why positions, flags and journal
 * are reset before every call. The speed test builds a whole train instead and leaves those pieces
 * alone.
 */
#include "tests/game/trains/TrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

// A piece of radius 10 that notes each time it is told it is no longer
// orphaned.
class NotingPiece : public TrainPiece
{
public:
    // Radius 10 puts touching neighbours 20 apart, the step seen in the expected positions.
    NotingPiece(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) { m_radius = 10.0f; }

    float GetAnimationRadiusMovementModifier() const override { return 1.0f; }
    void NoLongerOrphanedFromPusher() override { m_journal.push_back(m_name); }

private:
    std::string m_name;
    // Held by reference, so the journal must outlive the piece.
    Journal& m_journal;
};

// Concrete only so that MovePieceChain can be called; it builds no pieces of its own.
class Placing : public TrainBuildingStrategy
{
public:
    std::vector<TrainPiece*> CreatePieces(Track&) const override { return {}; }
};

class TrainBuildingStrategyTest : public TrainTestSupport::TrainTest
{
protected:
    void SetUp() override
    {
        TrainTest::SetUp();
        for (const char* name : {"P", "A", "B", "C"}) {
            m_owned.push_back(std::make_unique<NotingPiece>(name, m_journal));
            m_pieces.push_back(m_owned.back().get());
        }
    }

    // Before the animation system goes.
    void TearDown() override
    {
        m_pieces.clear();
        m_owned.clear();
        TrainTest::TearDown();
    }

    // Declared before the pieces that refer to it, so it is destroyed after them.
    Journal m_journal;
    std::vector<std::unique_ptr<NotingPiece>> m_owned;
    // Non-owning pointers in the order P, A, B, C, in the base type that MovePieceChain takes.
    std::vector<TrainPiece*> m_pieces;
};

TEST_F(TrainBuildingStrategyTest, MovePieceChainLaysPiecesTouchingAndCouplesThem)
{
    struct Case
    {
        const char* what;
        int first;
        int last;
        std::vector<bool> coupledBefore;
        std::vector<float> x; // of P, A, B, C afterwards; -1 for not placed
        std::vector<bool> coupledAfter;
        Journal journal;
        float endX;
    };
    // Forwards from 100, the centres land on 100, 120 and 140, and each new pair notes both its
    // pieces: P and A, then A and B. Backwards, C stays at 100 while B and A go to 80 and 60; only
    // C and B, whose flags are set, are noted. A pair that was already coupled notes nothing.
    const std::vector<Case> cases{
        {"one piece", 1, 1, {false, false, false, false}, {-1, 100, -1, -1}, {false, false, false, false}, {}, 100},
        {"pusher, A, B forwards",
         0,
         2,
         {false, false, false, false},
         {100, 120, 140, -1},
         {false, true, true, false},
         {"P", "A", "A", "B"},
         140},
        {"already coupled",
         0,
         2,
         {true, true, true, false},
         {100, 120, 140, -1},
         {true, true, true, false},
         {},
         140},
        {"C, B, A backwards",
         3,
         1,
         {false, false, false, false},
         {-1, 60, 80, 100},
         {false, false, true, true},
         {"C", "B"},
         60},
    };
    for (const Case& c : cases) {
        m_journal.clear();
        for (std::size_t i = 0; i < 4; ++i) {
            m_pieces[i]->SetIsCoupledToPrevious(c.coupledBefore[i]);
            // A default position has no section, which is how a piece the call left alone is
            // recognised below.
            m_pieces[i]->SetTrackPos(TrackPos());
        }
        TrackPos pos = At("Start", 100.0f);
        // Both ends are included, and a first iterator beyond the last lays the chain backwards.
        // The position is updated in place and ends on the last piece laid.
        Placing().MovePieceChain(m_pieces.begin() + c.first, m_pieces.begin() + c.last, pos);
        for (std::size_t i = 0; i < 4; ++i) {
            const TrackPos& placed = m_pieces[i]->GetTrackPos();
            EXPECT_EQ(placed.GetTrackSection() ? placed.GetPosition().x : -1.0f, c.x[i]) << c.what << " " << i;
            EXPECT_EQ(m_pieces[i]->IsCoupledToPrevious(), c.coupledAfter[i]) << c.what << " " << i;
        }
        EXPECT_EQ(m_journal, c.journal) << c.what;
        EXPECT_EQ(pos.GetPosition().x, c.endX) << c.what;
    }
}

TEST_F(TrainBuildingStrategyTest, TheTrainSetsOffAtTheSpeedUnderItsHead)
{
    m_track->SetTrackSectionConstantSpeed("In", 40.0f);
    m_track->SetSpeedModifier(0.5f);
    // The pusher on "Start", the head on "In".
    Train& train = MakeTrain(Balls(3), 3800.0f - 50.0f);
    // The pusher too starts at 40 * 0.5 = 20, although it stands on another section than the head.
    for (const TrainPiece* piece : train.GetPieces())
        EXPECT_EQ(piece->GetVelocity(), 20.0f);
}
}
