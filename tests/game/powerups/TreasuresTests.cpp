/*
 * Checks how treasures and coins are read, spawned, caught and drawn. TreasuresTest writes flavour
 * files into the test data, loads them into its own Treasures object and spawns falling objects
 * from it. Known image sizes, 24 x 40 for the gem and 30 x 30 for the coin, let the tests work out
 * collision radii and drawn rectangles by hand. Forced random draws fix which treasure appears and
 * how it is launched. Errors are compared through the log or the exception text, sounds through
 * Take and catches through recorded events.
 */
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "files/LocalizedStringTable.h"
#include "game/powerups/FallingCatchable.h"
#include "game/powerups/TreasureFlavor.h"
#include "game/powerups/Treasures.h"
#include "game/tracks/RenderQueue.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::Red;
using PowerupTestSupport::EventRecorder;

namespace
{
// Ruby's frames are 24 x 40, the coin's 30 x 30; Emerald names no animation.
const char* const TREASURE_FLAVORS = R"(Flavor Ruby
{
    TreasureAnim Gem_Ruby
    Points 100
    Collision
    {
        disc offset=(0, 4) radius=9
    }
}
Flavor "Emerald"
{
    TreasureAnim Gem_Missing
    Points 200
}
Flavor ruby
{
    TreasureAnim Gem_Ruby
    Points 1250
}
)";

class TreasuresTest : public PowerupTestSupport::PowerupFixture
{
protected:
    void SetUp() override
    {
        PowerupFixture::SetUp();
        // These sizes return as numbers in the tests, so a change here has to be followed there.
        // No sequence called Gem_Missing is added, which Emerald relies on.
        WriteTexture("gems/ruby0001", 24, 40);
        theAnimSystem->AddAnimSequence(MakeInfo("Gem_Ruby", {{"gems/ruby", false}}));
        WriteTexture("coins/ankh0001", 30, 30);
        theAnimSystem->AddAnimSequence(MakeInfo("AnkhCoin", {{"coins/ankh", false}}));
        // The delimiter turns 1250 into "1,250" in catch texts. The cached table is dropped next,
        // so that this file is the one read.
        m_data.Write("locale/strings/English.txt", "#ThousandDelimiter \",\"\n");
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
    }

    void TearDown() override
    {
        delete LocalizedStringTable::s_localeStringTable;
        LocalizedStringTable::s_localeStringTable = nullptr;
        PowerupFixture::TearDown();
    }

    // The error the read raised, "" when it read through.
    std::string Read(const std::string& text)
    {
        // Overwrites the same file each time, while m_treasures keeps the flavours of earlier
        // reads. A test can therefore load several texts one after another.
        m_data.Write("Treasures.txt", text);
        try {
            m_treasures.LoadFlavors("Treasures.txt");
        } catch (const QuilException& error) {
            return error.GetMessage();
        }
        return "";
    }

    // Half the width of the bounding box. For a single disc this is its radius, and an offset such
    // as (0, 4) moves the box without changing the width.
    static float Radius(const FallingCatchable& catchable)
    {
        const AABB2 box = catchable.GetAABB2FromBounds();
        return (box.maxs.x - box.mins.x) / 2.0f;
    }

    // What was logged, less the fixture's lack of the rewards' effects.
    std::vector<LogEntry> Reported()
    {
        std::vector<LogEntry> reported;
        // rfind with position 0 can match only at the start of the text, so this drops lines that
        // begin with the phrase and keeps those that merely contain it.
        for (const LogEntry& entry : m_log.Take())
            if (entry.text.rfind("Unknown effect definition", 0) != 0)
                reported.push_back(entry);
        return reported;
    }

    // googletest builds a new fixture for each test, so flavours never carry over from one test to
    // another.
    Treasures m_treasures;
    ConsoleTestSupport::LogRecorder m_log;
};

TEST_F(TreasuresTest, FlavorsMatchWithoutCaseAndALaterEntryUpdatesTheFirst)
{
    ASSERT_EQ(Read(TREASURE_FLAVORS), "");
    const TreasureFlavor* ruby = m_treasures.GetTreasureFlavorForName("RUBY");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby, m_treasures.GetTreasureFlavorForName("ruby"));
    // The first spelling stays although the later entry is written "ruby"; only the values given
    // again, such as the points, are replaced.
    EXPECT_EQ(ruby->GetName(), "Ruby");
    EXPECT_EQ(ruby->GetPointValue(), 1250);
    EXPECT_EQ(ruby->GetAnimName(TreasureFlavor::ANIM_TREASURE), "Gem_Ruby");
    // The second entry had no "Collision": the first one's disc stays.
    ASSERT_EQ(ruby->GetCollisionData().size(), 1u);
    EXPECT_EQ(ruby->GetCollisionData()[0].offset, Vector2(0, 4));
    EXPECT_EQ(ruby->GetCollisionData()[0].radius, 9.0f);
    EXPECT_EQ(m_treasures.GetTreasureFlavorForName("Topaz"), nullptr);

    // Flavours stay where they are while more are read.
    ASSERT_EQ(Read("Flavor Topaz { TreasureAnim Gem_Ruby Points 5 }\nFlavor Onyx { TreasureAnim Gem_Ruby Points 6 }"),
              "");
    // The pointer taken before the second read must still be the answer, so code that holds a
    // flavour is not left with a stale one when more are loaded.
    EXPECT_EQ(m_treasures.GetTreasureFlavorForName("Ruby"), ruby);
    EXPECT_EQ(m_treasures.GetTreasureFlavorForName("onyx")->GetPointValue(), 6);
}

TEST_F(TreasuresTest, BrokenFilesNameWhatIsMissing)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // An empty text already lacks its first Flavor. The other texts leave out one required key
    // each or, last, add a key that is not known. Missing keys inside a flavour are reported in
    // lower case.
    for (const Case& c : {Case{"", "Required key 'Flavor' has not been set!"},
                          Case{"Flavor Ruby { Points 5 }", "Required key 'treasureanim' has not been set!"},
                          Case{"Flavor Ruby { TreasureAnim Gem_Ruby }", "Required key 'points' has not been set!"},
                          Case{"Flavor Ruby { TreasureAnim Gem_Ruby Points 5 Sparkle 2 }", "Sparkle"}}) {
        const std::string error = Read(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(TreasuresTest, DiscsComeFromTheFlavorOrElseTheImageOrElseAFixedRadius)
{
    // Topaz has an empty Collision block, which gives no disc and so counts the same as leaving it
    // out.
    ASSERT_EQ(Read(std::string(TREASURE_FLAVORS) + "Flavor Topaz { TreasureAnim Gem_Ruby Points 5 Collision { } }"),
              "");
    Reported();
    struct Case
    {
        const char* name;
        float radius;
        std::vector<LogEntry> log;
    };
    // Ruby uses its own disc of 9. Topaz takes 0.48 of the longer image side, 0.48 * 40 = 19.2.
    // Emerald has no image to measure, so it gets the fixed 16 and an error in the log, but still
    // spawns.
    for (const Case& c : {Case{"Ruby", 9.0f, {}},
                          Case{"Topaz", 0.48f * 40, {}},
                          Case{"Emerald", 16.0f, {Red("Could not find the falling reward animation 'Gem_Missing'.\n")}}}) {
        std::unique_ptr<FallingCatchable> treasure(m_treasures.SpawnSpecificTreasure(Vector2(300, 200), c.name));
        ASSERT_NE(treasure, nullptr) << c.name;
        EXPECT_NEAR(Radius(*treasure), c.radius, 1e-4f) << c.name;
        EXPECT_EQ(Reported(), c.log) << c.name;
    }
    // An unknown name gives null without a message here; SpawnTreasure does report it.
    EXPECT_EQ(m_treasures.SpawnSpecificTreasure(Vector2(300, 200), "Nope"), nullptr);
    EXPECT_TRUE(Reported().empty());
}

TEST_F(TreasuresTest, SpawnTreasureDrawsANameBeforeTheLaunchAndReportsUnknownNamesWhenDrawn)
{
    ASSERT_EQ(Read(TREASURE_FLAVORS), "");
    Reported();
    // Index 2 (Nope), then index 0 (Ruby), then a straight-up launch at the
    // slowest speed.
    ForceRandom({2, 0, 16383, 0});
    std::unique_ptr<FallingCatchable> treasure(
        m_treasures.SpawnTreasure(Vector2(300, 200), {"Ruby", "Ruby", "Nope"}));
    ASSERT_NE(treasure, nullptr);
    // The unknown name is reported once it is drawn and the choice goes on among the two that
    // remain, so the spawn still succeeds.
    EXPECT_EQ(Reported(), std::vector<LogEntry>{Red("Could not find flavor named Nope.\n")});
    // 16383 is about the middle of the range up to 32767, which leaves almost no sideways speed.
    // Up is negative y.
    EXPECT_NEAR(treasure->GetVelocity().x, 0.0f, 0.01f);
    EXPECT_NEAR(treasure->GetVelocity().y, -150.0f, 1e-3f);
    EXPECT_EQ(treasure->GetCatchText(), UnicodeString("1,250"));
    EXPECT_TRUE(Take().empty()) << "making a treasure plays no sound";

    // With only unknown names each entry is tried and reported once, so the repeated "Nope"
    // appears twice, and the result is null. An empty list gives null and no message.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"Nope", "Gone", "Nope"}, std::vector<std::string>{}}) {
        EXPECT_EQ(m_treasures.SpawnTreasure(Vector2(300, 200), names), nullptr);
        std::vector<LogEntry> expected;
        for (const std::string& name : names)
            expected.push_back(Red("Could not find flavor named " + name + ".\n"));
        EXPECT_EQ(Reported(), expected);
    }
}

TEST_F(TreasuresTest, ACoinShowsItsValueWithDigitGroupsAndTakesItsDiscFromItsImage)
{
    ShooterTestSupport::SetGameVar("AnkhCounPointValue", 1250);
    std::unique_ptr<FallingCatchable> coin(m_treasures.SpawnAnkhCoin(Vector2(300, 200)));
    // Put back before the first ASSERT, which could leave the test early. It also shows that the
    // text is fixed at the spawn: the coin still says 1,250 below.
    ShooterTestSupport::SetGameVar("AnkhCounPointValue", 250);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Take(), std::vector<std::string>{"sound SpawnCoin"});
    EXPECT_EQ(coin->GetCatchText(), UnicodeString("1,250"));
    EXPECT_EQ(coin->GetCatchTextColor(), Rgba(192, 192, 192, 255));
    // 0.48 * 30 = 14.4. No flavour file was loaded, so a coin does not depend on one.
    EXPECT_NEAR(Radius(*coin), 0.48f * 30, 1e-4f);
}

TEST_F(TreasuresTest, CatchesAnnounceTheirPlaceAndPlayTheirSound)
{
    ASSERT_EQ(Read(TREASURE_FLAVORS), "");
    EventRecorder recorder({"OnCatchAnkhCoin", "OnCatchTreasure"});
    std::unique_ptr<FallingCatchable> coin(m_treasures.SpawnAnkhCoin(Vector2(300, 200)));
    std::unique_ptr<FallingCatchable> treasure(m_treasures.SpawnSpecificTreasure(Vector2(400, 100), "ruby"));
    // Drops the coin's spawn sound, so that only the catch sounds are compared.
    Take();
    coin->OnShooterCollision();
    treasure->OnShooterCollision();
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound CatchCoin", "sound CatchTreasure"}));
    // Must hold before the events are indexed below.
    ASSERT_EQ(recorder.Names(), (std::vector<std::string>{"OnCatchAnkhCoin", "OnCatchTreasure"}));
    Vector2 position;
    int points = 0;
    ASSERT_EQ(recorder.m_events[0].second.GetParam("Position", &position), NamedParams::PARAM_FOUND);
    EXPECT_EQ(position, coin->GetPosition());
    ASSERT_EQ(recorder.m_events[1].second.GetParam("Position", &position), NamedParams::PARAM_FOUND);
    // A treasure announces a point 10 above its own position, as y grows downwards; a coin
    // announces its position unchanged.
    EXPECT_EQ(position, treasure->GetPosition() + Vector2(0, -10));
    ASSERT_EQ(recorder.m_events[1].second.GetParam("Points", &points), NamedParams::PARAM_FOUND);
    EXPECT_EQ(points, 1250);
}

TEST_F(TreasuresTest, CoinsAndTreasuresFallAtTheirOwnAccelerationAndDrawTheirFrameUnscaled)
{
    ASSERT_EQ(Read(TREASURE_FLAVORS), "");
    struct Case
    {
        std::unique_ptr<FallingCatchable> catchable;
        float acceleration;
        std::vector<std::string> quads;
    };
    // Frames are centred on the spawn point at full size: the coin covers 300 and 200 plus or
    // minus 15, the ruby 300 plus or minus 12 and 200 plus or minus 20. Ruby's disc offset does
    // not move the picture. Emerald has no animation and draws nothing.
    Case cases[] = {
        {std::unique_ptr<FallingCatchable>(m_treasures.SpawnAnkhCoin(Vector2(300, 200))), 300.0f, {"(285,185)-(315,215)"}},
        {std::unique_ptr<FallingCatchable>(m_treasures.SpawnSpecificTreasure(Vector2(300, 200), "Ruby")), 350.0f,
         {"(288,180)-(312,220)"}},
        {std::unique_ptr<FallingCatchable>(m_treasures.SpawnSpecificTreasure(Vector2(300, 200), "Emerald")), 350.0f,
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.catchable->GetFallingAcceleration(), c.acceleration);
        // Cleared for each case, so that DrawnQuads returns only what this object draws.
        m_recorder.Clear();
        c.catchable->RenderQueueCallback();
        EXPECT_EQ(DrawnQuads(), c.quads);
    }
}
}
