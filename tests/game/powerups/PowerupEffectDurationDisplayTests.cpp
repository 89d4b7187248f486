/*
 * Checks the bookkeeping that turns announced effect times into HUD countdowns. A test fires
 * OnPowerupEffectTimeChange, the display under test keeps a record per name and sends push, renew,
 * tick and clear events, and a journal writes those down as text lines. Taking the lines empties
 * the journal, so each comparison covers just what happened since the one before. Time passes only
 * through explicit Update calls.
 */
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "game/powerups/PowerupEffectDurationDisplay.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/PowerupRuleParser.h"
#include "game/powerups/Powerups.h"
#include "game/results/UIPowerupDurationDisplay.h"
#include "graphics/Texture.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/powerups/PowerupTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::Yellow;
using Lines = std::vector<std::string>;

namespace
{
// What the HUD hears, one line an event: "push <name> <duration> icon|none
// L<level> <r,g,b>", "tick <name> <time>", "renew <name>", "clear".
class DurationHudJournal : public EventTrackable
{
public:
    // Every handler is registered with this object as its owner and writes into m_lines, so lines
    // of different events keep the order in which they were fired.
    DurationHudJournal()
    {
        Listen("UIPushNewPowerupEffect", [this](const NamedParams& params) {
            UIPowerupDurationDisplay::NewPowerupData data;
            params.GetParam("NewData", &data);
            char line[160];
            std::snprintf(line, sizeof line, "push %s %g %s L%d %d,%d,%d", data.m_powerupName.c_str(),
                          data.m_duration, data.m_icon ? "icon" : "none", data.m_level, data.m_tint.r,
                          data.m_tint.g, data.m_tint.b);
            m_lines.push_back(line);
        });
        Listen("UIUpdateCurrentPowerups", [this](const NamedParams& params) {
            UIPowerupDurationDisplay::ExistingPowerupTickData data;
            params.GetParam("UpdateData", &data);
            char line[96];
            std::snprintf(line, sizeof line, "tick %s %g", data.m_powerupName.c_str(), data.m_timeRemaining);
            m_lines.push_back(line);
        });
        Listen("RenewPowerupEffect", [this](const NamedParams& params) {
            std::string name;
            params.GetParam("Name", &name);
            m_lines.push_back("renew " + name);
        });
        Listen("UIClearAllPowerupDurations", [this](const NamedParams&) { m_lines.push_back("clear"); });
    }

    // Swapping leaves the member empty, so a following check does not see these lines again.
    Lines Take()
    {
        Lines taken;
        taken.swap(m_lines);
        return taken;
    }

private:
    // A template because each lambda has its own type; the slot ties the handler to this journal.
    template <typename F>
    void Listen(const std::string& name, F handler)
    {
        theEventSystem->Register(name, EventSlot(*this, handler));
    }

    Lines m_lines;
};

class PowerupEffectDurationDisplayTest : public PowerupTestSupport::PowerupFixture
{
protected:
    // The base set-up has to come first, since the lines after it use the data folder and the rule
    // set.
    void SetUp() override
    {
        PowerupFixture::SetUp();
        WriteTexture("icons/slow", 8, 8);
        // The catch text colour 1, 2, 3 differs from the 0, 0, 200 expected in the pushes, so a
        // tint taken from the wrong field would show up. Three levels are listed so that level 2
        // can be set below.
        m_data.Write("Rules.txt", "Powerup Slow\n{\n AssociatedFlavor blue\n SpawnWeight 1\n CatchText \"Slow\"\n"
                                  " CatchTextColor (1, 2, 3)\n Icon icons/slow\n"
                                  " Level { cost 1 }\n Level { cost 2 }\n Level { cost 3 }\n}\n");
        PowerupRuleParser("Rules.txt", *thePowerups);
        // The lookup ignores case: the rule is written as Slow and found as slow.
        Powerups::GetPowerupRuleByName("slow")->SetLevel(2);
    }

    // The duration must be passed as a double, because a float one is ignored by the display.
    static void Announce(const std::string& name, double duration)
    {
        NamedParams params;
        params.SetParam("Name", name);
        params.SetParam("Duration", duration);
        theEventSystem->Fire("OnPowerupEffectTimeChange", &params);
    }

    // Built before SetUp runs, so the event system must already exist when the fixture is
    // constructed.
    DurationHudJournal m_hud;
};

TEST_F(PowerupEffectDurationDisplayTest, ANewNamePushesItsRuleAndALaterOneRenewsWithTheNewTime)
{
    auto display = std::make_unique<PowerupEffectDurationDisplay>();
    // The first announcement creates the record and pushes the rule's icon, level and tint. The
    // second finds the name and sends a renewal instead.
    Announce("Slow", 5.0);
    Announce("Slow", 5.0);
    EXPECT_EQ(m_hud.Take(), (Lines{"push Slow 5 icon L2 0,0,200", "renew Slow"}));
    display->Update(2.0);
    EXPECT_EQ(m_hud.Take(), Lines{"tick Slow 3"});
    // A renewal replaces the time; it does not add to it.
    Announce("Slow", 4.0);
    // Three seconds were left and 4 were announced, so one second later 3 remain; adding would
    // have given 6.
    display->Update(1.0);
    EXPECT_EQ(m_hud.Take(), (Lines{"renew Slow", "tick Slow 3"}));
    // An effect that ends early: its last tick still reaches the HUD.
    Announce("Slow", 0.0);
    // A time of zero does not remove the record at once. The next update ticks it at -0.5, and the
    // update after that is silent.
    display->Update(0.5);
    display->Update(0.5);
    EXPECT_EQ(m_hud.Take(), (Lines{"renew Slow", "tick Slow -0.5"}));
    // Gone, so the name starts over.
    Announce("Slow", 1.0);
    // Reaching exactly zero counts as expired too: one tick with 0, then nothing.
    display->Update(1.0);
    display->Update(1.0);
    EXPECT_EQ(m_hud.Take(), (Lines{"push Slow 1 icon L2 0,0,200", "tick Slow 0"}));
    // Destroying the display is what sends the clear, hence the pointer that can be reset before
    // the check.
    display.reset();
    EXPECT_EQ(m_hud.Take(), Lines{"clear"});
}

TEST_F(PowerupEffectDurationDisplayTest, NamesMatchByteForByteAndKeepTheirOrderAsOthersExpire)
{
    ConsoleTestSupport::LogRecorder log;
    PowerupEffectDurationDisplay display;
    Announce("Slow", 1.0);
    // The display keeps this apart from the capitalised name, yet both get the same icon and level
    // because the rule lookup ignores case.
    Announce("slow", 3.0);
    Announce("Mystery", 2.0);
    EXPECT_EQ(m_hud.Take(), (Lines{"push Slow 1 icon L2 0,0,200", "push slow 3 icon L2 0,0,200",
                                   "push Mystery 2 none L0 255,255,255"}));
    // An unknown name is still counted down, with level 0 and a white tint. The log holds exactly
    // one warning for it.
    EXPECT_EQ(log.Take(), std::vector<ConsoleTestSupport::LogEntry>{
                              Yellow("No power-up rule named 'Mystery': its countdown shows without an icon.\n")});
    display.Update(1.0);
    display.Update(1.0);
    // After the first name expires, the other two go on ticking in the order in which they were
    // announced.
    EXPECT_EQ(m_hud.Take(), (Lines{"tick Slow 0", "tick slow 2", "tick Mystery 1", "tick slow 1", "tick Mystery 0"}));
}

TEST_F(PowerupEffectDurationDisplayTest, AnnouncementsWithoutANameOrADoubleDurationAreIgnored)
{
    PowerupEffectDurationDisplay display;
    NamedParams floatDuration;
    floatDuration.SetParam("Name", std::string("Slow"));
    // A float is another type than the double the display reads, so the value does not count as
    // present.
    floatDuration.SetParam("Duration", 5.0f);
    NamedParams noName;
    noName.SetParam("Duration", 5.0);
    // The cast is needed because all elements of the braced list must have the same type. The null
    // entry stands for an event fired without any parameters.
    for (NamedParams* params : {&floatDuration, &noName, static_cast<NamedParams*>(nullptr)})
        theEventSystem->Fire("OnPowerupEffectTimeChange", params);
    // A record made by mistake would tick here, so silence shows that none was stored.
    display.Update(1.0);
    EXPECT_TRUE(m_hud.Take().empty());
}

TEST_F(PowerupEffectDurationDisplayTest, ADisplayWithoutRecordsStillClearsOnceWhenItGoes)
{
    { PowerupEffectDurationDisplay display; }
    EXPECT_EQ(m_hud.Take(), Lines{"clear"});
}
}
