/*
 * Checks the end-of-level dialogs of the real UI: which widgets each holds, which events opening
 * one sets off, and where its buttons sit. The tests look screens up in theGameUI by name, change
 * them by firing events through theEventSystem, then read text, visibility or position back from
 * the widgets. Where a tally has to start, a recorder is set up first, the dialog is opened with
 * GoTo, and the UI clock is stepped by hand. Most tests walk a table pairing a dialog's name with
 * what is expected of it, so a new dialog has to be entered in each table that concerns it.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "tests/game/results/StatsTestSupport.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The game's own result dialogs over the HUD fixture.
class EndOfLevelDialogDataTest : public HudWidgetTestSupport::GameScreensTest
{
protected:
    // Looks the widget up anew on each call, so a test can read it before and after an event. The
    // screen itself is used unchecked, so the name must be that of an existing one.
    static const UIWidget& Widget(const char* screen, const char* name)
    {
        const UIWidget* widget = theGameUI->GetScreenForName(screen)->GetWidgetByName(name);
        EXPECT_NE(widget, nullptr) << screen << " " << name;
        return *widget;
    }
};

// Copies character by character into plain chars, which suits only text whose characters each fit
// in one, such as the digits, commas and English words compared here.
std::string DialogNarrow(const UnicodeString& text)
{
    return std::string(text.begin(), text.end());
}

TEST_F(EndOfLevelDialogDataTest, EveryResultDialogShowsTheTallysLinesAndStartsBothTallies)
{
    // A missing name is reported without ending the loop, so one run lists all the absent dialogs.
    for (const char* name :
         {"NewRank", "EndOfLevelAdventureFinal", "EndOfLevelAdventureClassic", "EndOfLevelAdventureSurvival",
          "EndOfLevelAdventureOnslaught", "EndOfLevelAdventureRadirazeRorIdur", "EndOfLevelAdventurePuzzle",
          "EndOfLevelFreePlayClassic", "EndOfLevelFreePlaySurvival", "EndOfLevelFreePlayOnslaught",
          "EndOfLevelFreePlayRadirazeRorIdur", "EndOfLevelPuzzleCampaign", "EndOfLevelBonus"})
        EXPECT_NE(theGameUI->GetScreenForName(name), nullptr) << name;

    // Has to exist before GoTo, or events fired while the dialog opens would go unrecorded.
    StatsTestSupport::EventRecorder tallies({"TallyLevelScore", "TallyTotalScore"});
    GoTo("EndOfLevelAdventureClassic");
    NamedParams params;
    params.SetParam("Text", LocalizedString(1452u, "%u"));
    theEventSystem->Fire("UISetAccuracyScore", &params);
    // Label and number travel as one value under the same "Text" key, replacing the accuracy score
    // set above. The number is grouped on the way: 9000 reads "9,000".
    params.SetParam("Text", LocalizedString("#TotalScore ") + LocalizedString(9000u, "%u"));
    theEventSystem->Fire("UISetTotalScore", &params);
    EXPECT_EQ(DialogNarrow(Widget("EndOfLevelAdventureClassic", "AccuracyScore").GetText()), "1,452");
    EXPECT_EQ(DialogNarrow(Widget("EndOfLevelAdventureClassic", "TotalScore").GetText()), "Total score: 9,000");
    // Checked before the event as well as after, which shows that the event is what reveals the
    // widget.
    EXPECT_TRUE(Widget("EndOfLevelAdventureClassic", "NewItems").IsHidden());
    theEventSystem->Fire("UIShowNewItemsUnlocked", nullptr);
    EXPECT_FALSE(Widget("EndOfLevelAdventureClassic", "NewItems").IsHidden());

    // Ten steps of 0.1 move the UI clock on by 1.0 in all, with an Update after each, so both
    // tallies have to start within that span.
    for (int i = 0; i < 10; ++i) {
        theGameUI->GetUIClock()->AdvanceTime(0.1);
        theGameUI->Update();
    }
    // Compares the whole list, so the level score has to start before the total and neither may
    // start twice.
    EXPECT_EQ(tallies.Take(), (std::vector<std::string>{"TallyLevelScore", "TallyTotalScore"}));

    // The survival dialog is not the one opened above: its button must follow the event even while
    // another dialog is showing.
    EXPECT_TRUE(Widget("EndOfLevelAdventureSurvival", "BonusLevel").IsHidden());
    theEventSystem->Fire("UIShowBonusLevelButton", nullptr);
    EXPECT_FALSE(Widget("EndOfLevelAdventureSurvival", "BonusLevel").IsHidden());
}

// Only the adventure and the puzzle campaign keep a running total: free
// play's tallies show no score before the level and no total, and start
// the level score's count alone.
TEST_F(EndOfLevelDialogDataTest, FreePlaysTalliesShowNoRunningTotal)
{
    const std::pair<const char*, bool> dialogs[] = {
        {"EndOfLevelAdventureClassic", true},         {"EndOfLevelAdventureSurvival", true},
        {"EndOfLevelAdventureOnslaught", true},       {"EndOfLevelAdventureRadirazeRorIdur", true},
        {"EndOfLevelAdventurePuzzle", true},          {"EndOfLevelAdventureFinal", true},
        {"EndOfLevelFreePlayClassic", false},         {"EndOfLevelFreePlaySurvival", false},
        {"EndOfLevelFreePlayOnslaught", false},       {"EndOfLevelFreePlayRadirazeRorIdur", false},
        {"EndOfLevelPuzzleCampaign", true},
    };
    for (const auto& [name, hasTotal] : dialogs) {
        const UIScreen* screen = theGameUI->GetScreenForName(name);
        ASSERT_NE(screen, nullptr) << name;
        // Compares presence with the flag, so a free play dialog fails for having either line just
        // as an adventure dialog fails for lacking one.
        for (const char* line : {"ScoreWithoutLevel", "TotalScore"})
            EXPECT_EQ(screen->GetWidgetByName(line) != nullptr, hasTotal) << name << " " << line;
        EXPECT_NE(screen->GetWidgetByName("TotalCoins"), nullptr) << name;
        // Made afresh for each dialog, so tallies started by the one before don't count towards
        // this one.
        StatsTestSupport::EventRecorder tallies({"TallyLevelScore", "TallyTotalScore"});
        GoTo(name);
        for (int i = 0; i < 10; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
        const std::vector<std::string> started =
            hasTotal ? std::vector<std::string>{"TallyLevelScore", "TallyTotalScore"}
                     : std::vector<std::string>{"TallyLevelScore"};
        EXPECT_EQ(tallies.Take(), started) << name;
    }
}

// Whatever else a tally offers, one of its buttons leads to the main menu.
TEST_F(EndOfLevelDialogDataTest, EveryTallyHasAButtonToTheMainMenu)
{
    for (const char* name :
         {"EndOfLevelAdventureClassic", "EndOfLevelAdventureSurvival", "EndOfLevelAdventureOnslaught",
          "EndOfLevelAdventureRadirazeRorIdur", "EndOfLevelAdventurePuzzle", "EndOfLevelAdventureFinal",
          "EndOfLevelFreePlayClassic", "EndOfLevelFreePlaySurvival", "EndOfLevelFreePlayOnslaught",
          "EndOfLevelFreePlayRadirazeRorIdur", "EndOfLevelPuzzleCampaign", "EndOfLevelBonus"}) {
        const UIScreen* screen = theGameUI->GetScreenForName(name);
        ASSERT_NE(screen, nullptr) << name;
        bool toTheMenu = false;
        for (const auto& widget : screen->GetWidgets()) {
            // The cast also accepts classes derived from UIButton; other widgets are passed over
            // before Press. Hidden buttons are pressed too, since visibility isn't asked about.
            if (!dynamic_cast<const UIButton*>(widget.get()))
                continue;
            // A button may yield several commands, and "EndGame" may stand anywhere within one.
            // The flag is only ever raised, so a single match on the screen is enough.
            for (const std::string& command : UITestSupport::Press(*widget))
                toTheMenu |= command.find("EndGame") != std::string::npos;
        }
        EXPECT_TRUE(toTheMenu) << name;
    }
}

// The tally sends the jar lines in every campaign; only the adventure's
// regular levels spawn jars, so only their dialogs show the lines.
TEST_F(EndOfLevelDialogDataTest, OnlyTheAdventuresRegularLevelsShowTheCanopicJarLines)
{
    const std::pair<const char*, bool> dialogs[] = {
        {"EndOfLevelAdventureClassic", true},         {"EndOfLevelAdventureSurvival", true},
        {"EndOfLevelAdventureOnslaught", true},       {"EndOfLevelAdventureRadirazeRorIdur", true},
        {"EndOfLevelAdventurePuzzle", true},          {"EndOfLevelAdventureFinal", true},
        {"EndOfLevelFreePlayClassic", false},         {"EndOfLevelFreePlaySurvival", false},
        {"EndOfLevelFreePlayOnslaught", false},       {"EndOfLevelFreePlayRadirazeRorIdur", false},
        {"EndOfLevelPuzzleCampaign", false},          {"EndOfLevelBonus", false},
    };
    for (const auto& [name, hasJars] : dialogs) {
        const UIScreen* screen = theGameUI->GetScreenForName(name);
        ASSERT_NE(screen, nullptr) << name;
        // Each line is checked by itself, so a dialog holding just one or two of the three fails
        // whichever way its flag is set.
        for (const char* line : {"JarsDesc", "TotalJars", "GotAllJars"})
            EXPECT_EQ(screen->GetWidgetByName(line) != nullptr, hasJars) << name << " " << line;
    }
}

// Whether the tally offers the bonus level or not, the buttons a player
// sees make one row centred under the panel, apart from each other, and
// the bonus button is among them exactly when it is offered.
TEST_F(EndOfLevelDialogDataTest, EveryTallysVisibleButtonsAreCentredAndApartWithAndWithoutTheBonusButton)
{
    // The flag tells whether the dialog may offer the bonus level at all, which here holds for the
    // adventure's survival and final dialogs.
    const std::pair<const char*, bool> dialogs[] = {
        {"EndOfLevelAdventureClassic", false},        {"EndOfLevelAdventureSurvival", true},
        {"EndOfLevelAdventureOnslaught", false},      {"EndOfLevelAdventureRadirazeRorIdur", false},
        {"EndOfLevelAdventurePuzzle", false},         {"EndOfLevelAdventureFinal", true},
        {"EndOfLevelFreePlayClassic", false},         {"EndOfLevelFreePlaySurvival", false},
        {"EndOfLevelFreePlayOnslaught", false},       {"EndOfLevelFreePlayRadirazeRorIdur", false},
        {"EndOfLevelPuzzleCampaign", false},          {"EndOfLevelBonus", false},
    };
    // Both states are set by an event, hiding first, so the result doesn't rest on how the layout
    // starts out. One firing has to reach all the dialogs, as none is opened here.
    for (const char* bonusEvent : {"UIHideBonusLevelButton", "UIShowBonusLevelButton"}) {
        theEventSystem->Fire(bonusEvent, nullptr);
        const bool offered = std::string(bonusEvent) == "UIShowBonusLevelButton";
        for (const auto& [name, mayOfferBonus] : dialogs) {
            const UIScreen* screen = theGameUI->GetScreenForName(name);
            ASSERT_NE(screen, nullptr) << name;
            std::vector<const UIWidget*> row;
            for (const auto& widget : screen->GetWidgets())
                if (widget->GetWidgetTypeString() == UIButton::NAME && !widget->IsHidden())
                    row.push_back(widget.get());
            // Stops the test here because front() and back() below need at least one button.
            ASSERT_FALSE(row.empty()) << name << " " << bonusEvent;
            // Ordered by left edge, so neighbours in the vector are neighbours on screen and the
            // two ends of the vector are the ends of the row.
            std::sort(row.begin(), row.end(),
                      [](const UIWidget* a, const UIWidget* b) { return a->GetMins().x < b->GetMins().x; });
            const bool bonusShown = std::any_of(row.begin(), row.end(), [](const UIWidget* button) {
                return button->GetName() == "BonusLevel";
            });
            // For the survival dialog this expects false after the hide event and true after the
            // show event; for the classic one, false both times.
            EXPECT_EQ(bonusShown, mayOfferBonus && offered) << name << " " << bonusEvent;

            const UIWidget& panel = Widget(name, "Panel");
            const float left = row.front()->GetMins().x;
            const float right = row.back()->GetMins().x + row.back()->GetSize().x;
            // Compares twice the centres, which saves halving both sides. With a panel at x = 100
            // and 600 wide, the right side is 800, and a row from 250 to 550 matches it.
            EXPECT_FLOAT_EQ(left + right, 2.0f * panel.GetMins().x + panel.GetSize().x) << name << " " << bonusEvent;
            for (size_t i = 1; i < row.size(); ++i) {
                // The gap runs from the right edge of one button to the left edge of the next:
                // after a button at 250 that is 120 wide, the next may start at 400 at the
                // earliest. A row of one button skips the loop.
                EXPECT_GE(row[i]->GetMins().x - (row[i - 1]->GetMins().x + row[i - 1]->GetSize().x), 30.0f)
                    << name << " " << bonusEvent << " " << row[i]->GetName();
                EXPECT_EQ(row[i]->GetMins().y, row[0]->GetMins().y) << name << " " << row[i]->GetName();
            }
        }
    }
}
} // namespace
