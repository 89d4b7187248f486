/*
 * Checks a HUD queue that shows the coming shots as a small train on a track of its own. An
 * announcement event carries a list of shot pointers, front first; the queue builds a train from
 * it with a pusher at the tail, and a hand-out event removes the piece at the head. The fixture
 * owns the shots and the train merely points at them, so the train has to be dropped before they
 * are freed. Most tests use a short straight track written by the fixture, the last one the track
 * from the game's data.
 */
#include "game/results/UIPuzzleAmmoQueue.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/shooter/BallProjectile.h"
#include "game/shooter/ShooterAmmo.h"
#include "game/trains/Train.h"
#include "game/trains/TrainBall.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "tests/game/tracks/TrackTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using Queue = UIPuzzleAmmoQueue;

namespace
{
// A shot that is no plain ball; it notes the steps it is given.
class QueueTestAmmo : public ShooterAmmo
{
public:
    // Keeps the step it was given, so a test can tell that the queue passes the game clock on to
    // the shots it shows.
    void Update(double deltaSeconds) override { steps.push_back(deltaSeconds); }
    void DrawAt(const Vector2& position, DrawPass) const override { drawnAt.push_back(position); }
    void ShootFrom(const Vector2&, Scene&) override {}
    Rgba GetTint() const override { return Rgba::WHITE; }
    std::string GetLaunchSound() const override { return ""; }

    std::vector<double> steps;
    // Mutable because DrawAt is const, yet has to note where it was asked to draw.
    mutable std::vector<Vector2> drawnAt;
};

// The path starts with a slash, yet finds the file that WriteTrack puts at "hud/queue.zr3trk" in
// the data folder.
const char* const QUEUE_BLOCK = "PuzzleAmmoQueue W { mins 300 400 EventToPopulateAmmoFrom UIPushAmmoQueue "
                                "EventToPopFrontAmmoOn UIPopFrontAmmoFromQueue TrackPath \"/hud/queue.zr3trk\" }";

class AmmoQueueTest : public HudWidgetTestSupport::HudWidgetTest
{
protected:
    // The track is written before a test shows the queue. A test that needs another one overwrites
    // it first, as the one for the missing start section does.
    void SetUp() override
    {
        HudWidgetTest::SetUp();
        WriteTrack("Arc01");
    }

    // The train points at the ammo, whose looks go back to the animations.
    void TearDown() override
    {
        // Makes the queue drop its train while the shots still exist. The shots go next, and the
        // base tear-down comes last.
        theEventSystem->Fire("BeginLoadingScene", nullptr);
        m_ammo.clear();
        HudWidgetTest::TearDown();
    }

    void WriteTrack(const std::string& section)
    {
        m_data.Write("hud/queue.zr3trk", TrackTestSupport::Verts({"0 0 0", "600 0 0"}) +
                                             TrackTestSupport::Sections({{section, "0 1"}}));
        m_data.Write("hud/queueGamePlayData.txt", "StartSpeed " + section + " 50\n");
    }

    // Balls red, blue, red around a special shot in the middle; front first.
    void Announce()
    {
        m_ammo.clear();
        for (const char* flavor : {"red", "blue", "", "red", "blue"}) {
            if (*flavor)
                m_ammo.push_back(std::make_unique<BallProjectile>(Flavor(flavor)));
            else
                m_ammo.push_back(std::make_unique<QueueTestAmmo>());
        }
        // The event carries plain pointers; ownership stays with m_ammo.
        std::vector<ShooterAmmo*> list;
        for (const auto& ammo : m_ammo)
            list.push_back(ammo.get());
        NamedParams params;
        params.SetParam("AmmoQueue", list);
        theEventSystem->Fire("UIPushAmmoQueue", &params);
    }

    // Gives null for the pusher and for plain balls, as the cast fails for a piece that does not
    // wrap a shot.
    static const ShooterAmmo* AmmoOf(const TrainPiece* piece)
    {
        const auto* special = dynamic_cast<const Queue::ShooterAmmoTrainPiece*>(piece);
        return special ? &special->GetAmmo() : nullptr;
    }

    // Owns the announced shots. Holding them by pointer keeps their addresses fixed while the
    // vector grows, which the long-list test relies on.
    std::vector<std::unique_ptr<ShooterAmmo>> m_ammo;
};

TEST_F(AmmoQueueTest, TheTrainIsThePusherThenTheListBackToFrontWithTheFrontAtTheHead)
{
    Queue& queue = ShowHud<Queue>(QUEUE_BLOCK);
    // Showing the HUD builds no train; that waits for the first announcement.
    EXPECT_EQ(queue.GetTrain(), nullptr);
    Announce();
    ASSERT_NE(queue.GetTrain(), nullptr);
    const std::vector<TrainPiece*>& pieces = queue.GetTrain()->GetPieces();
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_TRUE(pieces[0]->IsPusher());
    // The announced list read backwards, since piece 1 is the last shot and piece 5 the next to be
    // fired. Piece i therefore matches entry i - 1, and the empty entry is the special shot, in
    // the middle either way.
    const std::vector<std::string> flavors{"blue", "red", "", "blue", "red"};
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (flavors[i - 1].empty()) {
            EXPECT_EQ(AmmoOf(pieces[i]), m_ammo[2].get());
        } else {
            // The exact type is compared, so a ball wrapped as a shot piece would fail here, even
            // if that type derived from TrainBall.
            ASSERT_EQ(typeid(*pieces[i]), typeid(TrainBall)) << i;
            EXPECT_EQ(pieces[i]->GetFlavor().GetName(), flavors[i - 1]) << i;
        }
        // Laid one behind the other from the start of "Arc01".
        EXPECT_GT(pieces[i]->GetPos().x, pieces[i - 1]->GetPos().x);
    }
    EXPECT_EQ(pieces[0]->GetPos().x, 0.0f);
    EXPECT_EQ(pieces[3]->GetRadius(), 16.0f);

    // The special shot is drawn by itself, at the widget's position.
    const auto& special = static_cast<const QueueTestAmmo&>(*m_ammo[2]);
    queue.DrawBody(UI_WIDGET_STATE_NORMAL);
    ASSERT_EQ(special.drawnAt.size(), 1u);
    EXPECT_EQ(special.drawnAt[0], pieces[3]->GetPos() + Vector2(300, 400));

    // A second announcement replaces the train; a new scene drops it.
    Announce();
    // Six again, not eleven: the new list is not added to the old train.
    EXPECT_EQ(queue.GetTrain()->GetPieces().size(), 6u);
    theEventSystem->Fire("BeginLoadingScene", nullptr);
    EXPECT_EQ(queue.GetTrain(), nullptr);
    // With no train, updating and drawing must simply do nothing; getting through both calls is
    // the check.
    queue.Update();
    queue.DrawBody(UI_WIDGET_STATE_NORMAL);
}

TEST_F(AmmoQueueTest, EachHandOutTakesTheHeadUntilOnlyThePusherIsLeft)
{
    Queue& queue = ShowHud<Queue>(QUEUE_BLOCK);
    // Without a train a hand-out does nothing.
    theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    Announce();
    const Train& train = *queue.GetTrain();
    theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    ASSERT_EQ(train.GetPieces().size(), 5u);
    // The announced front, a red ball, has gone, so the second shot in the list is now at the
    // head.
    EXPECT_EQ(train.GetPieces().back()->GetFlavor().GetName(), "blue");
    // Two more than the four shots left, to show that a hand-out with just the pusher remaining
    // changes nothing.
    for (int i = 0; i < 6; ++i)
        theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    ASSERT_EQ(train.GetPieces().size(), 1u);
    EXPECT_TRUE(train.GetPieces()[0]->IsPusher());
}

// A long list: the train holds its front only, and is laid again from the
// new front once half of those have been handed out, to the list's end.
TEST_F(AmmoQueueTest, ALongListShowsItsFrontAndIsLaidAgainAsItIsHandedOut)
{
    Queue& queue = ShowHud<Queue>(QUEUE_BLOCK);
    // More than two full trains' worth, so the train has to be laid again at least twice before
    // the list runs out.
    const std::size_t total = Queue::MOST_SHOWN * 2 + 10;
    std::vector<ShooterAmmo*> list;
    for (std::size_t i = 0; i < total; ++i) {
        m_ammo.push_back(std::make_unique<QueueTestAmmo>());
        list.push_back(m_ammo.back().get());
    }
    NamedParams params;
    params.SetParam("AmmoQueue", list);
    theEventSystem->Fire("UIPushAmmoQueue", &params);
    EXPECT_EQ(queue.GetTrain()->GetPieces().size(), Queue::MOST_SHOWN + 1);
    for (std::size_t handedOut = 0; handedOut < total; ++handedOut) {
        // Fetched again in every round, because laying the train again may put another one in its
        // place.
        const std::vector<TrainPiece*>& pieces = queue.GetTrain()->GetPieces();
        ASSERT_LE(pieces.size(), Queue::MOST_SHOWN + 1) << handedOut;
        // The head must be the next shot in the list at each step, also right after the train is
        // laid again: no shot is skipped or shown twice.
        ASSERT_EQ(AmmoOf(pieces.back()), m_ammo[handedOut].get()) << handedOut;
        theEventSystem->Fire("UIPopFrontAmmoFromQueue", nullptr);
    }
    EXPECT_EQ(queue.GetTrain()->GetPieces().size(), 1u);
}

TEST_F(AmmoQueueTest, TheGameClockMovesTheTrainAndItsShotsLooks)
{
    Queue& queue = ShowHud<Queue>(QUEUE_BLOCK);
    Announce();
    const TrainPiece& head = *queue.GetTrain()->GetPieces().back();
    const auto& special = static_cast<const QueueTestAmmo&>(*m_ammo[2]);
    const float start = head.GetPos().x;
    // Update takes no time of its own but follows the game clock, so with a step of 0 the train
    // must stand still however often it is called.
    MoverTestSupport::SetGameStep(0.0);
    for (int i = 0; i < 5; ++i)
        queue.Update();
    EXPECT_EQ(head.GetPos().x, start);
    MoverTestSupport::SetGameStep(0.1);
    for (int i = 0; i < 5; ++i)
        queue.Update();
    EXPECT_GT(head.GetPos().x, start);
    ASSERT_FALSE(special.steps.empty());
    // The last step noted is the clock's own 0.1, passed on unscaled to the shot.
    EXPECT_FLOAT_EQ(static_cast<float>(special.steps.back()), 0.1f);
}

TEST_F(AmmoQueueTest, WithoutTheStartSectionNoTrainIsBuiltAndThatIsReportedOnce)
{
    // Replaces the fixture's track before the queue is shown, so that no section is called
    // "Arc01".
    WriteTrack("Elsewhere");
    Queue& queue = ShowHud<Queue>(QUEUE_BLOCK);
    // Recording starts after the HUD is up, so just the two announcements are covered.
    ConsoleTestSupport::LogRecorder log;
    Announce();
    Announce();
    EXPECT_EQ(queue.GetTrain(), nullptr);
    int reports = 0;
    // The comparison counts as 1 or 0, so this sums the red entries that name the missing section.
    for (const ConsoleTestSupport::LogEntry& entry : log.Take())
        reports += entry.colour == "red" && entry.text.find("Arc01") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(AmmoQueueTest, OnTheGamesTrackTheQueueCreepsOnAndComesToRestBeforeTheEnd)
{
    // Both files are copied from the source tree into the test's data folder under the path that
    // the block names.
    for (const char* file : {"path.zr3trk", "pathGamePlayData.txt"})
        m_data.Write(std::string("maps/HudAmmoQueue/") + file,
                     FontTestSupport::ReadBytes(std::string(QUIL_SOURCE_DIR "/data/maps/HudAmmoQueue/") + file));
    Queue& queue = ShowHud<Queue>("PuzzleAmmoQueue W { EventToPopulateAmmoFrom UIPushAmmoQueue "
                                  "TrackPath \"maps/HudAmmoQueue/path.zr3trk\" }");
    Announce();
    ASSERT_NE(queue.GetTrain(), nullptr);
    const TrainPiece& head = *queue.GetTrain()->GetPieces().back();
    const float start = head.GetPos().x;
    MoverTestSupport::SetGameStep(0.1);
    // 600 steps of 0.1 make a minute of game time, after which the head must be almost still and
    // on the track.
    for (int i = 0; i < 600; ++i)
        queue.Update();
    EXPECT_GT(head.GetPos().x, start);
    EXPECT_FALSE(head.GetTrackPos().IsOffEnd());
    EXPECT_LT(head.GetVelocity(), 1.0f);
}
}
