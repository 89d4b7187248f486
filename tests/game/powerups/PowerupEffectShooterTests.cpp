/*
 * Checks that overlapping shooter effects of one kind act together: the kind starts with its first
 * effect and is undone once, when the last one goes. The tests create and destroy effects in
 * different orders and compare a journal that collects both sounds and events. The effects of a
 * kind share state, so each test has to destroy what it created before that kind can start afresh.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupEffectMatchHighlighter.h"
#include "game/powerups/PowerupEffectNet.h"
#include "game/powerups/PowerupEffectSlow.h"
#include "game/powerups/PowerupEffectSpeedShot.h"
#include "game/trains/GamePieceFlavor.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/powerups/PowerupTestSupport.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Notes each sound started and stopped, and each event the shooter effects
// send, as "speed <float>", "net <bool>" or the event's name with the
// flavour it carries; "?" for a value missing or of another type.
class ShooterEffectJournal : public SoundSystem2D
{
public:
    bool Play(const std::string& name) override
    {
        m_entries.push_back("play " + name);
        return true;
    }
    void Stop(const std::string& name) override { m_entries.push_back("stop " + name); }

    // Sounds are stored as they happen, while events are turned into text here and added behind
    // them. The result therefore lists sounds first and says nothing about the order between a
    // sound and an event.
    std::vector<std::string> Take()
    {
        for (const auto& [event, bag] : m_events.m_events) {
            // Stays in place when the speed or net value is missing or has the wrong type, which
            // makes the comparison fail visibly.
            char text[64] = "?";
            float speed = 0.0f;
            bool enabled = false;
            GamePieceFlavor flavor;
            if (event == "SetShooterSpeedModifier") {
                if (bag.GetParam("SpeedModifier", &speed) == NamedParams::PARAM_FOUND)
                    std::snprintf(text, sizeof text, "speed %g", speed);
            } else if (event == "SetShooterNetEffect") {
                if (bag.GetParam("Enabled", &enabled) == NamedParams::PARAM_FOUND)
                    std::snprintf(text, sizeof text, "net %d", enabled);
            } else if (bag.GetParam("Flavor", &flavor) == NamedParams::PARAM_FOUND) {
                // A flavour that is present but not valid reads as none, which differs from an
                // event that carries no flavour at all.
                std::snprintf(text, sizeof text, "%s %s", event.c_str(),
                              flavor.IsValid() ? flavor.GetName().c_str() : "none");
            } else {
                std::snprintf(text, sizeof text, "%s", event.c_str());
            }
            m_entries.push_back(text);
        }
        // Both lists are emptied, so a later call returns only newer entries.
        m_events.m_events.clear();
        std::vector<std::string> taken;
        taken.swap(m_entries);
        return taken;
    }

    PowerupTestSupport::EventRecorder m_events{{"SetShooterSpeedModifier", "SetShooterNetEffect",
                                                "BeginHighlightOfPotentialMatches", "HighlightPotentialMatches",
                                                "ClearMatchHighlighting"}};

private:
    std::vector<std::string> m_entries;
};

using SoundHolder = UITestSupport::HolderAccess<Subsystem<SoundSystem2D>, SoundSystem2D>;

class ShooterEffectTest : public PowerupTestSupport::PowerupFixture
{
protected:
    // The journal replaces the fixture's sound system after the base has set things up.
    void SetUp() override
    {
        PowerupFixture::SetUp();
        SoundHolder::Install(theSoundSystem2D, &m_journal);
    }

    // The fixture's own sound system goes back first, so that the base tears down what it
    // installed and the global holder does not keep a pointer to the journal, which dies with this
    // class.
    void TearDown() override
    {
        SoundHolder::Install(theSoundSystem2D, &m_sound);
        PowerupFixture::TearDown();
    }

    static void Replaced(const char* flavor)
    {
        NamedParams params;
        // With a null flavour the event is still fired, but its parameters stay empty.
        if (flavor)
            params.SetParam("Flavor", GamePieceFlavor::GetSpecificFlavor(flavor));
        theEventSystem->Fire("OnPrimaryAmmoReplaced", &params);
    }

    ShooterEffectJournal m_journal;
};

TEST_F(ShooterEffectTest, OverlappingSpeedShotsKeepTheNewestModifierUntilTheLastGoes)
{
    for (const bool newestEndsFirst : {false, true}) {
        auto a = std::make_unique<PowerupEffectSpeedShot>(5.0f, 1.5f);
        auto b = std::make_unique<PowerupEffectSpeedShot>(5.0f, 2.0f);
        // Each new shot sends its own modifier, so the latest one wins.
        EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"speed 1.5", "speed 2"}));
        (newestEndsFirst ? b : a).reset();
        // Ending one of two changes nothing. Even when the newest goes first, the speed is not set
        // back to 1.5.
        EXPECT_TRUE(m_journal.Take().empty()) << newestEndsFirst;
        // One of the two pointers is already empty, and resetting it again does nothing, so the
        // remaining shot alone sends the return to 1.
        a.reset();
        b.reset();
        EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"speed 1"}) << newestEndsFirst;
    }
}

TEST_F(ShooterEffectTest, OverlappingNetsTurnTheNetAndItsHumOnAndOffOnce)
{
    auto first = std::make_unique<PowerupEffectNet>(5.0f);
    auto second = std::make_unique<PowerupEffectNet>(5.0f);
    // The second net adds neither a sound nor an event.
    EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"play NetPowerupActive", "net 1"}));
    first.reset();
    EXPECT_TRUE(m_journal.Take().empty());
    second.reset();
    EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"stop NetPowerupActive", "net 0"}));
    // Counted back to none: the next net starts afresh.
    PowerupEffectNet third(0.0f);
    EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"play NetPowerupActive", "net 1"}));
    // A net without time still switches the net on when created, and is at once ready to be
    // removed.
    EXPECT_TRUE(third.ShouldDestroy());
}

TEST_F(ShooterEffectTest, HighlightersPassOneReplacementOnPerStepAndClearAfterTheLast)
{
    auto first = std::make_unique<PowerupEffectMatchHighlighter>(5.0f);
    auto second = std::make_unique<PowerupEffectMatchHighlighter>(5.0f);
    EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"BeginHighlightOfPotentialMatches",
                                                          "BeginHighlightOfPotentialMatches"}));
    // Both highlighters hear both replacements, which could make four messages. The first passes
    // one on and closes a gate they share until the next update.
    Replaced("red");
    Replaced("blue");
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"HighlightPotentialMatches red"});
    // An update of either highlighter opens the gate for both.
    second->Update(0.1);
    Replaced(nullptr);
    // A replacement without a flavour is passed on as an invalid flavour rather than dropped.
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"HighlightPotentialMatches none"});
    // Refreshes are not held back: each highlighter restarts.
    theEventSystem->Fire("RefreshPotentialMatchHighlighting", nullptr);
    EXPECT_EQ(m_journal.Take(), (std::vector<std::string>{"BeginHighlightOfPotentialMatches",
                                                          "BeginHighlightOfPotentialMatches"}));
    first.reset();
    EXPECT_TRUE(m_journal.Take().empty());
    second.reset();
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"ClearMatchHighlighting"});

    // The last replacement passed on still counts for a new highlighter
    // until its own first update.
    auto third = std::make_unique<PowerupEffectMatchHighlighter>(5.0f);
    // Held back because the gate was closed by the replacement without flavour, and destroying
    // both highlighters did not open it.
    Replaced("red");
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"BeginHighlightOfPotentialMatches"});
    third->Update(5.0);
    EXPECT_TRUE(third->ShouldDestroy());
    // An expired highlighter goes on listening until it is destroyed.
    Replaced("blue");
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"HighlightPotentialMatches blue"});
    third.reset();
    // With none left nobody answers the refresh, so the clear sent on destruction is the sole
    // entry.
    theEventSystem->Fire("RefreshPotentialMatchHighlighting", nullptr);
    EXPECT_EQ(m_journal.Take(), std::vector<std::string>{"ClearMatchHighlighting"});
}

TEST_F(ShooterEffectTest, ADeletedSceneEndsEachRunningKindOnce)
{
    PowerupTestSupport::EventRecorder tracks({"SetTrackSpeedModifier"});
    for (int twice = 0; twice < 2; ++twice) {
        // The scene owns what it is given and deletes it along with itself, so the test does not
        // delete these objects.
        TheScene().AddGameObject(*new PowerupEffectSlow(5.0f, 0.5f));
        TheScene().AddGameObject(*new PowerupEffectSpeedShot(5.0f, 2.0f));
        TheScene().AddGameObject(*new PowerupEffectNet(5.0f));
        TheScene().AddGameObject(*new PowerupEffectMatchHighlighter(5.0f));
    }
    // The start messages are thrown away so that just the endings are compared.
    m_journal.Take();
    tracks.m_events.clear();
    m_scene.reset();
    std::vector<std::string> ends = m_journal.Take();
    // Sorted because the result should not depend on the order in which the scene deletes its
    // objects.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"ClearMatchHighlighting", "net 0", "speed 1", "stop NetPowerupActive"}));
    // Two slow effects were running, but the track speed is restored with a single event.
    EXPECT_EQ(tracks.m_events.size(), 1u);
}
}
