/*
 * Checks how a puzzle's list of words turns into shooter ammo, when the UI is told of it and how
 * the list runs out. The fixture loads the flavours and their roll animations, then listens to two
 * UI events: one hands over the queue's contents, the other marks a piece taken. A test builds a
 * queue from words, lets its first Update announce the contents, then takes pieces with
 * GetNextAmmo, directly or through a selection strategy. Taken pieces belong to the test, so the
 * pointer form of Describe deletes them.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/shooter/ColorCloudProjectile.h"
#include "game/shooter/ColorReplacerProjectile.h"
#include "game/shooter/FireballProjectile.h"
#include "game/shooter/PuzzleAmmoQueue.h"
#include "game/shooter/PuzzleShooterAmmoSelectionStrategy.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/shooter/ShooterStoreTestSupport.h"
#include "tests/game/trains/BallSetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace ShooterTestSupport;

namespace
{
class PuzzleAmmoQueueTest : public ShooterStoreFixture
{
protected:
    void SetUp() override
    {
        ShooterStoreFixture::SetUp();
        WriteTexture("balls/roll0001", 32, 32);
        for (const char* name : {"BallRoll_red", "BallRoll_blue", "BallRoll_wild", "GemRoll_red", "GemRoll_blue", "GemRoll_wild"})
            theAnimSystem->AddAnimSequence(MakeInfo(name, {{"balls/roll", false}}));
        m_data.Write("GamePieceFlavors.txt", BallSetTestSupport::ReadFixture("GamePieceFlavors.txt"));
        GamePieceFlavor::LoadFlavors("GamePieceFlavors.txt");
        m_connections.push_back(theEventSystem->Register("UIPushAmmoQueue", [this](const NamedParams& params) {
            params.GetParam("AmmoQueue", &m_pushed);
            m_pushThread = std::this_thread::get_id();
            ++m_pushes;
        }));
        m_connections.push_back(
            theEventSystem->Register("UIPopFrontAmmoFromQueue", [this](const NamedParams&) { ++m_pops; }));
    }

    void TearDown() override
    {
        // The handlers capture this fixture, so they are disconnected before it goes away.
        for (const EventConnection& connection : m_connections)
            connection.Disconnect();
        ShooterStoreFixture::TearDown();
    }

    // Compares exact dynamic types, so a class derived from one of the three would read as a ball.
    // The flavour's name is added only when valid: a blue cloud gives "cloud blue", a fireball
    // just "fireball".
    static std::string Describe(const ShooterAmmo& ammo)
    {
        const GamePieceFlavor flavor = ammo.GetFlavor();
        const std::string kind = typeid(ammo) == typeid(ColorCloudProjectile)      ? "cloud"
                                 : typeid(ammo) == typeid(ColorReplacerProjectile) ? "replacer"
                                 : typeid(ammo) == typeid(FireballProjectile)      ? "fireball"
                                                                                   : "ball";
        return flavor.IsValid() ? kind + " " + flavor.GetName() : kind;
    }

    // Takes ownership and deletes the piece after describing it; null gives "none". Pieces still
    // held by a queue must go to the reference form instead.
    static std::string Describe(ShooterAmmo* ammo)
    {
        std::unique_ptr<ShooterAmmo> owned(ammo);
        return owned ? Describe(*owned) : "none";
    }

    std::vector<EventConnection> m_connections;
    std::vector<ShooterAmmo*> m_pushed;
    std::thread::id m_pushThread;
    int m_pushes = 0;
    int m_pops = 0;
    ConsoleTestSupport::LogRecorder m_log;
};

TEST_F(PuzzleAmmoQueueTest, BuildsTheQueueAndTellsTheHudAtItsFirstStep)
{
    // Four words go in and three pieces come out: the unknown word costs one red log line, but not
    // the rest of the queue.
    PuzzleAmmoQueue queue({"red", "ColorCloudblue", "Fireball", "xyz"});
    std::vector<std::string> red;
    for (const ConsoleTestSupport::LogEntry& entry : m_log.Take())
        if (entry.colour == "red" && entry.text.find("shooter ammo") != std::string::npos)
            red.push_back(entry.text);
    EXPECT_EQ(red, std::vector<std::string>{"Invalid shooter ammo 'xyz' for puzzle queue."});
    EXPECT_EQ(m_pushes, 0);

    // Joining first lets the count be read here without a race. The second Update finds the
    // contents already announced and leaves the count at 1.
    std::thread([&] { queue.Update(0.0); }).join();
    EXPECT_EQ(m_pushes, 1);
    queue.Update(0.0);
    EXPECT_EQ(m_pushes, 1);
    ASSERT_EQ(m_pushed.size(), 3u);
    EXPECT_EQ(Describe(*m_pushed[0]), "ball red");
    EXPECT_EQ(Describe(*m_pushed[1]), "cloud blue");
    EXPECT_EQ(Describe(*m_pushed[2]), "fireball");

    PuzzleShooterAmmoSelectionStrategy strategy([&] { return queue.GetNextAmmo(); });
    EXPECT_EQ(Describe(strategy.GenerateAmmo(nullptr)), "ball red");
    EXPECT_EQ(m_pops, 1);
    EXPECT_EQ(queue.GetSize(), 2u);
    EXPECT_EQ(Describe(queue.GetNextAmmo()), "cloud blue");
    EXPECT_EQ(Describe(queue.GetNextAmmo()), "fireball");
    EXPECT_EQ(m_pops, 3);
    EXPECT_TRUE(queue.IsQueueEmpty());
    EXPECT_EQ(strategy.GenerateAmmo(nullptr), nullptr);
    EXPECT_EQ(m_pops, 3);
}

TEST_F(PuzzleAmmoQueueTest, ReadsEachWordAsARuleAPrefixedFlavourOrAFlavour)
{
    struct Case
    {
        const char* word;
        const char* expected;
    };
    // Prefixes and flavours match in any letter case. A bare prefix falls back to a default, wild
    // for the cloud and red for the replacer, while a prefix with an unknown flavour gives nothing
    // rather than that default.
    for (const Case& c : {Case{"colorreplacerRed", "replacer red"}, Case{"COLORCLOUDwild", "cloud wild"},
                          Case{"ColorCloudPurple", "none"}, Case{"Colo", "none"}, Case{"ColorCloud", "cloud wild"},
                          Case{"ColorReplacer", "replacer red"}, Case{"Sandstorm", "none"}, Case{"BLUE", "ball blue"},
                          Case{"Wild", "ball wild"}})
        EXPECT_EQ(Describe(PuzzleAmmoQueue::CreateAmmoFromString(c.word)), c.expected) << c.word;
}

TEST_F(PuzzleAmmoQueueTest, AnswersForWildBallsAndReplacers)
{
    // The matching word stands second in both queues, so an answer taken from the front piece
    // alone would fail. A wild cloud counts as a wild ball.
    PuzzleAmmoQueue clouds({"ColorCloudred", "ColorCloudWild"});
    EXPECT_FALSE(clouds.GetContainsColorReplacer());
    EXPECT_TRUE(clouds.GetContainsWildBall());
    PuzzleAmmoQueue balls({"red", "ColorReplacerblue"});
    EXPECT_TRUE(balls.GetContainsColorReplacer());
    EXPECT_FALSE(balls.GetContainsWildBall());

    PuzzleShooterAmmoSelectionStrategy strategy([] { return nullptr; });
    EXPECT_TRUE(strategy.IsValidFlavor(GamePieceFlavor()));
    EXPECT_TRUE(strategy.GenerateRandomFlavor().IsWild());
}
}
