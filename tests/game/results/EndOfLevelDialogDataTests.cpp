#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "tests/game/results/HudWidgetTestSupport.h"
#include "tests/game/results/StatsTestSupport.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// The game's own result dialogs over the HUD fixture.
class EndOfLevelDialogDataTest : public HudWidgetTestSupport::GameScreensTest
{
protected:
    static const UIWidget& Widget(const char* screen, const char* name)
    {
        const UIWidget* widget = theGameUI->GetScreenForName(screen)->GetWidgetByName(name);
        EXPECT_NE(widget, nullptr) << screen << " " << name;
        return *widget;
    }
};

std::string DialogNarrow(const UnicodeString& text)
{
    return std::string(text.begin(), text.end());
}

TEST_F(EndOfLevelDialogDataTest, EveryResultDialogShowsTheTallysLinesAndStartsBothTallies)
{
    for (const char* name :
         {"NewRank", "EndOfLevelAdventureFinal", "EndOfLevelAdventureClassic", "EndOfLevelAdventureSurvival",
          "EndOfLevelAdventureOnslaught", "EndOfLevelAdventureRadirazeRorIdur", "EndOfLevelAdventurePuzzle",
          "EndOfLevelFreePlayClassic", "EndOfLevelFreePlaySurvival", "EndOfLevelFreePlayOnslaught",
          "EndOfLevelFreePlayRadirazeRorIdur", "EndOfLevelPuzzleCampaign", "EndOfLevelBonus"})
        EXPECT_NE(theGameUI->GetScreenForName(name), nullptr) << name;

    StatsTestSupport::EventRecorder tallies({"TallyLevelScore", "TallyTotalScore"});
    GoTo("EndOfLevelFreePlayClassic");
    NamedParams params;
    params.SetParam("Text", LocalizedString(1452u, "%u"));
    theEventSystem->Fire("UISetAccuracyScore", &params);
    params.SetParam("Text", LocalizedString("#TotalScore ") + LocalizedString(9000u, "%u"));
    theEventSystem->Fire("UISetTotalScore", &params);
    EXPECT_EQ(DialogNarrow(Widget("EndOfLevelFreePlayClassic", "AccuracyScore").GetText()), "1,452");
    EXPECT_EQ(DialogNarrow(Widget("EndOfLevelFreePlayClassic", "TotalScore").GetText()), "Total score: 9,000");
    EXPECT_TRUE(Widget("EndOfLevelFreePlayClassic", "NewItems").IsHidden());
    theEventSystem->Fire("UIShowNewItemsUnlocked", nullptr);
    EXPECT_FALSE(Widget("EndOfLevelFreePlayClassic", "NewItems").IsHidden());

    for (int i = 0; i < 10; ++i) {
        theGameUI->GetUIClock()->AdvanceTime(0.1);
        theGameUI->Update();
    }
    EXPECT_EQ(tallies.Take(), (std::vector<std::string>{"TallyLevelScore", "TallyTotalScore"}));

    EXPECT_TRUE(Widget("EndOfLevelAdventureSurvival", "BonusLevel").IsHidden());
    theEventSystem->Fire("UIShowBonusLevelButton", nullptr);
    EXPECT_FALSE(Widget("EndOfLevelAdventureSurvival", "BonusLevel").IsHidden());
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
        for (const char* line : {"JarsDesc", "TotalJars", "GotAllJars"})
            EXPECT_EQ(screen->GetWidgetByName(line) != nullptr, hasJars) << name << " " << line;
    }
}
} // namespace
