// The game's own screens, read from data/ with its styles, its font and its
// English texts: every word a player can be shown fits the box that shows
// it, and each HUD shows what its level's scene sends.
#include "tests/ui/UITestSupport.h"

#include "animation/EffectSystem.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/LocalizedString.h"
#include "files/LocalizedStringTable.h"
#include "ui/UIAction.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UIStyleManager.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
namespace fs = std::filesystem;

const fs::path DATA = fs::path(QUIL_SOURCE_DIR) / "data";

// The English texts' keys, in file order.
std::vector<std::string> EnglishKeys()
{
    std::ifstream file(DATA / "locale" / "strings" / "English.txt");
    std::vector<std::string> keys;
    const std::regex line(R"(^\s*(#\w+)\s+")");
    for (std::string text; std::getline(file, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line))
            keys.push_back(match[1]);
    }
    return keys;
}

class ScreenDataTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        theEffectSystem.DoCreate();
        AddGameFont("Zarel3");
        AddEngineFont();
        theFontSystem.Startup();
        m_data.Write("UIScreenLayout.txt", FontTestSupport::ReadBytes(DATA / "UIScreenLayout.txt"));
        for (const auto& entry : fs::directory_iterator(DATA / "UIScreens"))
            m_data.Write("UIScreens/" + entry.path().filename().string(), FontTestSupport::ReadBytes(entry.path()));
        m_data.Write("locale/strings/English.txt",
                     FontTestSupport::ReadBytes(DATA / "locale" / "strings" / "English.txt"));
        m_data.Write("UIStyles.txt", FontTestSupport::ReadBytes(DATA / "UIStyles.txt"));
        UIStyleManager::LoadUIStyles("UIStyles.txt");
        theGameUI->BuildUIScreens();
    }

    void TearDown() override
    {
        theGameUI->DeleteScreens();
        theEffectSystem->Shutdown();
        theEffectSystem.DoDestroy();
        WidgetTest::TearDown();
    }

};
}

namespace
{
// Where a text does not fit: the screen, the widget and the text.
std::string Misfit(const UIScreen& screen, const UIWidget& widget, const UnicodeString& text)
{
    return screen.GetName() + "/" + widget.GetName() + ": \"" + text.GetStringVersion() + "\"\n";
}

// A one-line text fits at the style's own size (before the widget would
// shrink it); a wrapped one fits the box's height once wrapped.
bool Fits(const UIWidget& widget, const UnicodeString& text)
{
    const float size = widget.GetTextFontSize();
    const FontBitmap* font = widget.GetFontBitmap();
    if (widget.IsWordWrapped())
        return theFontSystem->CalcStringWordWrappedHeight(text, widget.GetSize().x, font, size) <=
               widget.GetSize().y + 1.0f;
    const Vector2 needed = theFontSystem->CalcStringRenderSize(text, font, size);
    return needed.x + widget.GetTextOffset().x <= widget.GetSize().x + 0.5f && needed.y <= widget.GetSize().y + 1.0f;
}

// The screens a player can reach: the style gallery is the developer's
// sample of looks, squeezed text among them.
std::vector<const UIScreen*> PlayersScreens()
{
    std::vector<const UIScreen*> screens;
    for (const std::string& name : theGameUI->GetScreenNames())
        if (name != "StyleGallery")
            screens.push_back(theGameUI->GetScreenForName(name));
    return screens;
}

// A rolling text is longer than its box on purpose.
bool ShowsWhole(const UIWidget& widget)
{
    return widget.GetWidgetTypeString() != "ScrollingWidget" && widget.GetFontBitmap();
}

std::string MisfitsOfShownTexts()
{
    std::string misfits;
    for (const UIScreen* screen : PlayersScreens())
        for (const auto& widget : screen->GetWidgets())
            if (!widget->GetText().empty() && ShowsWhole(*widget) && !Fits(*widget, widget->GetText()))
                misfits += Misfit(*screen, *widget, widget->GetText());
    return misfits;
}

// Every text a screen's data writes in its widgets fits them.
TEST_F(ScreenDataTest, EveryWrittenTextFitsItsBox)
{
    EXPECT_EQ(MisfitsOfShownTexts(), "");
}

// The texts the game sends to the screens from the English table: each
// event with the keys whose texts it can carry. Every widget that takes
// the event's text shows each of them whole.
TEST_F(ScreenDataTest, EveryEnglishTextAnEventCanShowFitsTheWidgetsThatShowIt)
{
    const std::vector<std::pair<const char*, const char*>> events = {
        {"UIDisplayItemName", "#(PowerupName|BallSet\\w*Name|Shooter\\w*Name)\\w*"},
        {"UIDisplayPowerupName", "#PowerupName\\w*"},
        {"UIDisplayItemDescription", "#(PowerupDescription|BallSet\\w*Description|Shooter\\w*Description)\\w*"},
        {"UIDisplayPowerupDescription", "#PowerupDescription\\w*"},
        {"UIDisplayCurrentPowerupLevelDescription", "#(PowerupLevel\\w*|AtMaxLevel|FullyUpgraded)"},
        {"UIDisplayNextPowerupLevelDescription", "#(PowerupLevel\\w*|AtMaxLevel|FullyUpgraded)"},
        {"UISetJarsDesc", "#Jar(Caught|Missed)"},
        {"UISetGotAllJars", "#AllJarsCollected"},
        {"SetStageDisplayText", "#\\w*Stage\\d+Title"},
        {"SetStoryText", "#\\w*Stage\\d+Story"},
        {"UIDisplayCurrentStageAndLevel", "#FreePlay"},
        {"UIDisplayModeName", "#(Classic|Puzzle|Survival|RadirazeRorIdur|RororuruVezuzu|Zivadiduv)"},
    };
    const std::vector<std::string> keys = EnglishKeys();
    ASSERT_FALSE(keys.empty());
    std::string misfits;
    size_t shown = 0;
    for (const auto& [event, pattern] : events) {
        const std::regex matching(pattern);
        for (const std::string& key : keys) {
            if (!std::regex_match(key, matching))
                continue;
            // The widgets that take the event's text are those it empties.
            NamedParams empty;
            empty.SetParam("Text", LocalizedString(std::string()));
            theEventSystem->Fire(event, &empty);
            std::vector<const UIWidget*> listening;
            for (const UIScreen* screen : PlayersScreens())
                for (const auto& widget : screen->GetWidgets())
                    if (widget->GetText().empty() && ShowsWhole(*widget))
                        listening.push_back(widget.get());
            const LocalizedString text(key);
            NamedParams params;
            params.SetParam("Text", text);
            theEventSystem->Fire(event, &params);
            for (const UIWidget* widget : listening)
                if (widget->GetText() == text) {
                    ++shown;
                    if (!Fits(*widget, text))
                        misfits += Misfit(*widget->GetParent(), *widget, text) + "  (" + key + " by " + event + ")\n";
                }
        }
    }
    EXPECT_GT(shown, 50u);
    EXPECT_EQ(misfits, "");
}
}

namespace
{
// Each level's HUD shows what its scene sends: the figures as texts, the
// chain lamps lit one more for each matching shot in a row and all put out
// at a miss.
TEST_F(ScreenDataTest, EachHudShowsWhatItsSceneSends)
{
    struct Hud
    {
        const char* screen;
        std::vector<std::pair<const char*, const char*>> figures;  // event, widget
        bool lamps;
    };
    const std::vector<Hud> huds = {
        {"Classic_Hud",
         {{"UIDisplayScore", "Score"},
          {"UIDisplayNumTrainsRemaining", "TrainsLeft"},
          {"UIDisplayCurrentStageAndLevel", "StageAndLevel"},
          {"UIDisplayAnkhCoinCount", "CoinCount"}},
         true},
        {"Zivadiduv_Hud",
         {{"UIDisplayScore", "Score"},
          {"UIDisplayNumTrainsRemaining", "TrainsLeft"},
          {"UIDisplayCurrentStageAndLevel", "StageAndLevel"}},
         true},
        {"Survival_Hud",
         {{"UIDisplayScore", "Score"}, {"UIDisplayCurrentStageAndLevel", "StageAndLevel"}},
         true},
        {"RadirazeRorIdur_Hud",
         {{"UIDisplayScore", "Score"}, {"UIDisplayCurrentStageAndLevel", "StageAndLevel"}},
         true},
        {"Puzzle_Hud", {{"UIDisplayScore", "Score"}, {"UIDisplayCurrentStageAndLevel", "StageAndLevel"}}, false},
        {"RororuruVezuzu_Hud",
         {{"UIDisplayScore", "Score"}, {"UIDisplayCurrentStageAndLevel", "StageAndLevel"}},
         false},
    };
    for (const Hud& hud : huds) {
        SCOPED_TRACE(hud.screen);
        const UIScreen* screen = theGameUI->GetScreenForName(hud.screen);
        ASSERT_NE(screen, nullptr);
        // Each figure rises or falls as the scene sends it anew.
        for (const auto& [event, name] : hud.figures) {
            const UIWidget* widget = screen->GetWidgetByName(name);
            ASSERT_NE(widget, nullptr) << name;
            for (const char* value : {"120", "3,450"}) {
                NamedParams params;
                params.SetParam("Text", LocalizedString(std::string(value)));
                theEventSystem->Fire(event, &params);
                EXPECT_EQ(widget->GetText(), UnicodeString(value)) << name;
            }
        }
        if (!hud.lamps)
            continue;
        const auto lit = [screen] {
            std::string lamps;
            for (const char* name : {"Chain1", "Chain2", "Chain3"})
                lamps += screen->GetWidgetByName(name)->IsHidden() ? '-' : '*';
            return lamps;
        };
        theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
        EXPECT_EQ(lit(), "---");
        theEventSystem->Fire("UIDisplayChainIndicator1", nullptr);
        EXPECT_EQ(lit(), "*--");
        theEventSystem->Fire("UIDisplayChainIndicator2", nullptr);
        theEventSystem->Fire("UIDisplayChainIndicator3", nullptr);
        EXPECT_EQ(lit(), "***");
        theEventSystem->Fire("UIDisplayNoChainIndicators", nullptr);
        EXPECT_EQ(lit(), "---");
    }
}
}

namespace
{
// The shooter moves from side to side along the foot of the field, its
// picture reaching up to about y 490: no label of a level's HUD, text or
// picture, lies there for it to pass under. (The power-up rings and the
// puzzle's queue of shots are the HUD's own kinds of widget.)
TEST_F(ScreenDataTest, NoHudLabelLiesInTheShootersWay)
{
    for (const char* hud : {"Classic_Hud", "Zivadiduv_Hud", "Survival_Hud", "RadirazeRorIdur_Hud", "Puzzle_Hud",
                            "RororuruVezuzu_Hud"}) {
        const UIScreen* screen = theGameUI->GetScreenForName(hud);
        ASSERT_NE(screen, nullptr) << hud;
        for (const auto& widget : screen->GetWidgets()) {
            if (dynamic_cast<const UILabel*>(widget.get())) {
                EXPECT_LT(widget->GetBounds().maxs.y, 480.0f) << hud << "/" << widget->GetName();
            }
        }
    }
}
}

namespace
{
// A lost level's heading says what lost it: the HUD that showed as the
// level began picks the words of its mode.
TEST_F(ScreenDataTest, ALostLevelSaysWhatLostItInItsMode)
{
    const UIScreen& over = *theGameUI->GetScreenForName("GameOver");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Classic_Hud", "#LostCaravanThrough"},   {"Puzzle_Hud", "#LostPuzzleMiss"},
        {"Survival_Hud", "#LostCaravanThrough"},  {"RadirazeRorIdur_Hud", "#LostRingFull"},
        {"Zivadiduv_Hud", "#LostCaravanThrough"}, {"RororuruVezuzu_Hud", "#LostCaravanThrough"},
        {"Classic_Hud", "#LostCaravanThrough"},
    };
    for (const auto& [hud, key] : cases) {
        theEventSystem->Fire(std::string("ShowScreen") + hud, nullptr);
        std::vector<std::string> shown;
        for (const char* name : {"Heading", "PuzzleHeading", "RingHeading"})
            if (!over.GetWidgetByName(name)->IsHidden())
                shown.push_back(over.GetWidgetByName(name)->GetText().GetStringVersion());
        EXPECT_EQ(shown, std::vector<std::string>{LocalizedString(std::string(key)).GetStringVersion()}) << hud;
    }
}
}

namespace
{
// The words a player reads, each with where it comes from: the English
// texts and those the screens write.
std::vector<std::pair<std::string, std::string>> PlayersWords()
{
    std::vector<std::pair<std::string, std::string>> words;
    for (const std::string& key : EnglishKeys())
        words.emplace_back(key, LocalizedString(key).GetStringVersion());
    for (const UIScreen* screen : PlayersScreens())
        for (const auto& widget : screen->GetWidgets())
            if (!widget->GetText().empty())
                words.emplace_back(screen->GetName() + "/" + widget->GetName(), widget->GetText().GetStringVersion());
    return words;
}

// The texts name each thing one way: a mirror is never called a reflector,
// and a power-up is spelt with its hyphen.
TEST_F(ScreenDataTest, EveryTextAPlayerReadsNamesEachThingOneWay)
{
    const struct
    {
        const char* pattern;
        std::set<std::string> allowed;
    } terms[] = {
        {"reflect\\w*", {}},
        {"power[ -]?ups?", {"power-up", "Power-up", "power-ups", "Power-ups"}},
    };
    const std::vector<std::pair<std::string, std::string>> words = PlayersWords();
    ASSERT_GT(words.size(), 200u);
    std::string strays;
    for (const auto& term : terms) {
        const std::regex pattern(term.pattern, std::regex::icase);
        for (const auto& [where, text] : words)
            for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match)
                if (!term.allowed.count(match->str()))
                    strays += where + ": \"" + match->str() + "\" in \"" + text + "\"\n";
    }
    EXPECT_EQ(strays, "");
}
}

namespace
{
// A dialog's column of buttons, with its optional button hidden and shown:
// the buttons a player sees follow one another without an empty place
// between them, and the panel that shows ends close under the last. The
// adventure's difficulty panel also ends above the pyramid's row of
// buttons (whose top is at 536).
TEST_F(ScreenDataTest, ADialogsButtonsCloseUpWhereItsOptionalButtonIsHidden)
{
    const struct
    {
        const char* screen;
        const char* hide;  // empty: hidden until shown
        const char* show;
        float panelFoot;  // at most
    } dialogs[] = {
        {"difficultyAdventure", "UIHideInsaneDifficultySelection", "UIShowInsaneDifficultySelection", 520.0f},
        {"difficultyFreeplay", "UIHideInsaneDifficultySelection", "UIShowInsaneDifficultySelection", 600.0f},
        {"GameOver", "", "ShowSkipLevelButton", 600.0f},
    };
    for (const auto& dialog : dialogs) {
        const UIScreen& screen = *theGameUI->GetScreenForName(dialog.screen);
        for (const char* event : {dialog.hide, dialog.show}) {
            if (*event)
                theEventSystem->Fire(event, nullptr);
            std::vector<const UIWidget*> buttons;
            const UIWidget* panel = nullptr;
            for (const auto& widget : screen.GetWidgets()) {
                if (widget->IsHidden())
                    continue;
                if (widget->GetWidgetTypeString() == UIButton::NAME)
                    buttons.push_back(widget.get());
                else if (widget->GetName().find("Panel") == 0) {
                    EXPECT_EQ(panel, nullptr) << dialog.screen << " " << event << ": two panels";
                    panel = widget.get();
                }
            }
            ASSERT_NE(panel, nullptr) << dialog.screen << " " << event;
            ASSERT_GE(buttons.size(), 2u) << dialog.screen << " " << event;
            std::sort(buttons.begin(), buttons.end(),
                      [](const UIWidget* a, const UIWidget* b) { return a->GetMins().y < b->GetMins().y; });
            for (size_t i = 1; i < buttons.size(); ++i) {
                const float gap = buttons[i]->GetMins().y - (buttons[i - 1]->GetMins().y + buttons[i - 1]->GetSize().y);
                EXPECT_GT(gap, 0.0f) << dialog.screen << " " << event << " " << buttons[i]->GetName();
                EXPECT_LE(gap, 20.0f) << dialog.screen << " " << event << " " << buttons[i]->GetName();
            }
            const float last = buttons.back()->GetMins().y + buttons.back()->GetSize().y;
            const float foot = panel->GetMins().y + panel->GetSize().y;
            EXPECT_GE(foot, last + 10.0f) << dialog.screen << " " << event;
            EXPECT_LE(foot, last + 30.0f) << dialog.screen << " " << event;
            EXPECT_LE(foot, dialog.panelFoot) << dialog.screen << " " << event;
        }
    }
}
}

namespace
{
// Each screen a player may click last before the pause dialog shows, and
// which of its buttons: the help pages and the screens that start or
// restart a level (all their buttons), and the Store's pages, whose Back
// returns to the dialog. None lies on the dialog's Quit, so that a second
// click at the same place never ends the level.
TEST_F(ScreenDataTest, NoButtonClickedJustBeforeAPauseLiesOnThePauseDialogsQuit)
{
    const struct
    {
        const char* screenPrefix;
        const char* button;  // empty: every button
    } leadingIn[] = {
        {"HowToPlay", ""},       {"Introduce", ""},        {"LevelIntro", ""},
        {"Story", ""},           {"StageTransition", ""},  {"Pyramid", ""},
        {"difficulty", ""},      {"FreeplayLevelSelect", ""}, {"PuzzleLevelSelect", ""},
        {"GameOver", ""},        {"EndOfLevel", ""},       {"EndOfStage", ""},
        {"NewRank", ""},         {"WonPuzzle", ""},        {"Store", "Back"},
    };
    const UIWidget* quit = theGameUI->GetScreenForName("Paused")->GetWidgetByName("Quit");
    ASSERT_NE(quit, nullptr);
    const AABB2 q = quit->GetBounds();
    std::set<std::string> checked;
    std::string onQuit;
    for (const UIScreen* screen : PlayersScreens()) {
        const std::string& name = screen->GetName();
        for (const auto& entry : leadingIn) {
            const bool isLevelIntro = std::string(entry.screenPrefix) == "LevelIntro";
            if (isLevelIntro ? name.find("_LevelIntro") == std::string::npos : name.rfind(entry.screenPrefix, 0) != 0)
                continue;
            checked.insert(name);
            for (const auto& widget : screen->GetWidgets()) {
                if (widget->GetWidgetTypeString() != UIButton::NAME || (*entry.button && widget->GetName() != entry.button))
                    continue;
                const AABB2 b = widget->GetBounds();
                if (b.mins.x <= q.maxs.x && q.mins.x <= b.maxs.x && b.mins.y <= q.maxs.y && q.mins.y <= b.maxs.y)
                    onQuit += name + "/" + widget->GetName() + "\n";
            }
        }
    }
    // The help pages of every mode and power-up, the tallies and the shops.
    EXPECT_GE(checked.size(), 40u);
    EXPECT_EQ(onQuit, "");
}
}

namespace
{
// A screen runs only the first of its actions for one trigger (a widget
// joins its own into one command): a second would never run.
TEST_F(ScreenDataTest, NoScreenHasTwoActionsForOneTrigger)
{
    std::string twice;
    size_t actions = 0;
    for (const std::string& name : theGameUI->GetScreenNames()) {
        std::set<std::string> triggers;
        for (const UIAction& action : theGameUI->GetScreenForName(name)->GetActions()) {
            ++actions;
            if (!triggers.insert(LowerCase(action.GetTrigger())).second)
                twice += name + ": " + action.GetTrigger() + " \"" + action.GetCommand() + "\"\n";
        }
    }
    EXPECT_GT(actions, 20u);
    EXPECT_EQ(twice, "");
}
}
