/*
 * Drives a puzzle scene's viewport through its states by stepping time and firing global events,
 * then checks its state, the stack of UI screens and the events it fires in return. The fixture
 * builds a small UI from a layout text, and MakeViewport moves a newly loaded scene into the
 * viewport. Steps share one running time, and a UI frame follows each viewport step so that screen
 * changes show on the stack. A journal hears only what is fired after its construction, so where
 * it is made decides which events a test sees.
 */
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "game/flow/GameCampaignBehavior.h"
#include "game/scenes/SceneViewport.h"
#include "profiles/Zarel3ProfileData.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/game/scenes/PuzzleSceneTestSupport.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
using ViewportNames = std::vector<std::string>;

// Every game event the viewport fires, as "<name>" or "<name> <Name|Text|TrackName>".
class ViewportEventJournal : public EventTrackable
{
public:
    // The handler captures the name by value, so every entry carries the name it was registered
    // under after the loop variable is gone.
    explicit ViewportEventJournal(const ViewportNames& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         // Found values are appended in the order of the keys
                                         // below, not in the order the sender set them.
                                         std::string entry = name;
                                         for (const char* key : {"Name", "Text", "TrackName", "Difficulty"}) {
                                             std::string value;
                                             // A parameter that is present but empty still adds
                                             // its space, so "PlayMusicTrack " with a trailing
                                             // blank means an empty value was found, while
                                             // "StopMusic" had none of the four keys.
                                             if (params.GetParam(key, &value) == NamedParams::PARAM_FOUND)
                                                 entry += " " + value;
                                         }
                                         m_entries.push_back(entry);
                                     }));
    }
    ViewportNames Take()
    {
        // Swapping empties the journal, so the next call returns just the events fired since this
        // one.
        ViewportNames taken;
        taken.swap(m_entries);
        return taken;
    }

private:
    ViewportNames m_entries;
};

// Events outside this list go unheard, so the exact comparisons in the tests speak for these nine
// names alone.
const ViewportNames VIEWPORT_EVENTS = {"StopMusic", "PlayMusicTrack", "PlaySound", "UIDisplayCurrentStageAndLevel",
                                       "UIDisplayNoChainIndicators", "UIStopBonusLevelUnlockedEffect",
                                       "BonusLevelUnlocked", "ShowSkipLevelButton", "PuzzleCampaignComplete"};

// A puzzle level with a wild ball, a colour replacer and a reflector, in a
// viewport over a UI of plain screens (no animations: each is ready as soon
// as it is pushed).
class SceneViewportTest : public SceneTestSupport::PuzzleSceneTest
{
protected:
    // The layout has to be written before BuildUIScreens, which makes the screens from it.
    // How-to-play is reset so that a test starts as a new player, whatever ran before.
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        theZarel3ProfileData->ResetHasViewedHowToPlay();
        std::string layout;
        for (const char* name : {"Playing", "Puzzle_Hud", "Puzzle_LevelIntro", "HowToPlayPuzzle", "IntroduceWildBall",
                                 "IntroduceColorReplacer", "IntroduceReflector", "GameOver", "EndOfStageCanopicJars"})
            layout += std::string("screen ") + name + "\n{\n}\n";
        m_data.Write("UIScreenLayout.txt", layout);
        theGameUI.DoCreate();
        theGameUI->Startup();
        theGameUI->BuildUIScreens();
        // "Playing" becomes the bottom of the stack; the frame after it lets the change take
        // effect before the test body starts.
        theGameUI->GotoScreen("Playing", "", {}, true);
        UIFrame();
    }

    void TearDown() override
    {
        // The viewport, and the scene it took over, go while the UI still exists; then the UI and
        // the base fixture are taken down in the reverse order of SetUp.
        m_viewport.reset();
        theGameUI->PrepareForShutdown();
        theGameUI->Shutdown();
        theGameUI.DoDestroy();
        PuzzleSceneTest::TearDown();
    }

    // Stage and level count from zero, so the defaults 2 and 0 display as "3 - 1", and level -1
    // displays as the bonus level. The default ammo and the reflector give each of the three help
    // screens a reason to appear.
    void MakeViewport(int stage = 2, int level = 0, bool isAtEndOfGame = false,
                      const std::string& ammo = "Ammo { red wild ColorReplacerred red }\n")
    {
        LoadLevel(ammo + "Train { TrackSegment A TrackSegmentOffset 300 FlavorList { red red blue } }\n",
                  TrackTestSupport::Chain({800.0f}) + "Reflectors { \"Mirror\" { (350, -350) to (450, -250) } }\n");
        // The move leaves m_scene empty, so each viewport needs the LoadLevel above to make a new
        // scene first.
        m_viewport = std::make_unique<SceneViewport>(std::move(m_scene), stage, level, false, isAtEndOfGame);
    }

    // The UI runs on its own clock, so this can be called alone to settle the stack without
    // advancing the viewport.
    static void UIFrame()
    {
        theGameUI->GetUIClock()->AdvanceTime(1.0 / 60.0);
        theGameUI->Update();
    }

    void ViewportStep()
    {
        // The viewport moves before the UI frame, so screens it asks for in this step are handled
        // before the step returns.
        m_viewport->AdvanceTime(m_time, m_time + 1.0 / 60.0);
        m_time += 1.0 / 60.0;
        UIFrame();
    }

    static ViewportNames Stack()
    {
        ViewportNames names;
        // A null screen marks the end of the stack and ends the loop. Index 0 is the bottom, so
        // "Playing" comes first in the result.
        for (int i = 0; const UIScreen* screen = theGameUI->GetScreenOnActiveStack(i); ++i)
            names.push_back(screen->GetName());
        return names;
    }

    // Steps until the state changes (at most a second); the new state.
    SceneViewport::SceneViewportStates NextState()
    {
        // The starting state is read here, so a change made by an event before the call does not
        // count. If 60 steps pass without a change the old state comes back, and the caller's
        // comparison fails instead of the loop hanging.
        const SceneViewport::SceneViewportStates old = m_viewport->GetState();
        for (int i = 0; i < 60 && m_viewport->GetState() == old; ++i)
            ViewportStep();
        return m_viewport->GetState();
    }

    // How-to-play is set on the profile directly; the three helps are recorded through the same
    // events their screens fire on dismissal. It must run before the viewport queries them, or the
    // screens would be shown.
    static void MarkEverythingSeen()
    {
        theZarel3ProfileData->OnHasViewedHowToPlay("Puzzle");
        for (const char* event :
             {"OnViewedWildBallPuzzleHelp", "OnViewedColorReplacerPuzzleHelp", "OnViewedReflectorHelp"})
            theEventSystem->Fire(event, nullptr);
    }

    void PlayToPlaying()
    {
        MarkEverythingSeen();
        m_viewport->Begin();
        // The limit is on the running time m_time, not on the steps taken in this call.
        while (m_viewport->GetState() != SceneViewport::Playing && m_time < 2.0)
            ViewportStep();
        // A failing ASSERT leaves this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ(m_viewport->GetState(), SceneViewport::Playing);
    }

    // Owns the scene as well once MakeViewport has run.
    std::unique_ptr<SceneViewport> m_viewport;
};

TEST_F(SceneViewportTest, AFreshProfileSeesTheHowToPlayThenEachHelpScreenOnceThenPlays)
{
    // Made before the viewport because the constructor already fires the stage display and the
    // chain reset.
    ViewportEventJournal events(VIEWPORT_EVENTS);
    MakeViewport();
    EXPECT_EQ(events.Take(), (ViewportNames{"UIDisplayCurrentStageAndLevel 3 - 1", "UIDisplayNoChainIndicators"}));
    EXPECT_EQ(m_viewport->GetState(), SceneViewport::Waiting);
    m_viewport->Begin();
    UIFrame();
    EXPECT_EQ(Stack(), (ViewportNames{"Playing", "Puzzle_Hud", "Puzzle_LevelIntro"}));
    // Music stops at Begin and starts again when the intro gives way to the querying state.
    EXPECT_EQ(events.Take(), ViewportNames{"StopMusic"});
    EXPECT_EQ(NextState(), SceneViewport::QueryingHowToPlay);
    EXPECT_EQ(events.Take(), ViewportNames{"PlayMusicTrack "});

    // Each screen fires its own events when the player dismisses it; the
    // help screens record themselves as seen.
    const struct
    {
        // One row per stop: the state entered, the screen on top, and the events that dismiss it,
        // in firing order. For the helps the "viewed" event comes first, so the next query no
        // longer picks the same help.
        SceneViewport::SceneViewportStates state;
        const char* screen;
        std::vector<const char*> dismissal;
    } screens[] = {
        {SceneViewport::HowToPlay, "HowToPlayPuzzle", {"OnInstructionScreenComplete"}},
        {SceneViewport::WildBallHelp, "IntroduceWildBall", {"OnViewedWildBallPuzzleHelp", "OnPuzzleHelpOK"}},
        {SceneViewport::ColorReplacerHelp, "IntroduceColorReplacer",
         {"OnViewedColorReplacerPuzzleHelp", "OnPuzzleHelpOK"}},
        {SceneViewport::ReflectorHelp, "IntroduceReflector", {"OnViewedReflectorHelp", "OnPuzzleHelpOK"}},
    };
    for (const auto& test : screens) {
        ASSERT_EQ(NextState(), test.state) << test.screen;
        EXPECT_EQ(Stack(), (ViewportNames{"Playing", "Puzzle_Hud", test.screen}));
        for (const char* event : test.dismissal)
            theEventSystem->Fire(event, nullptr);
        // The state returns to querying inside Fire itself, whereas the screen leaves the stack
        // with the next UI frame.
        EXPECT_EQ(m_viewport->GetState(), SceneViewport::QueryingHowToPlay) << test.screen;
        UIFrame();
        EXPECT_EQ(Stack(), (ViewportNames{"Playing", "Puzzle_Hud"})) << test.screen;
    }
    EXPECT_TRUE(theZarel3ProfileData->HasViewedHowToPlay("Puzzle"));
    EXPECT_EQ(NextState(), SceneViewport::Playing);
    EXPECT_TRUE(m_viewport->GetScene().HasStarted());
    // The journal was last emptied before the loop, so this also shows that none of the dismissals
    // fired a listed event.
    EXPECT_EQ(events.Take(), ViewportNames{"PlaySound ReflectorSpawn"});
}

TEST_F(SceneViewportTest, AProfileThatSawEverythingPlaysAfterOneQueryingStepAndTheBonusLevelSaysSo)
{
    ViewportEventJournal events(VIEWPORT_EVENTS);
    // Level -1 makes the display text "#Bonus" instead of a pair of numbers, and adds
    // "BonusLevelUnlocked" after the reflector sound when play starts.
    MakeViewport(0, -1);
    MarkEverythingSeen();
    m_viewport->Begin();
    ASSERT_EQ(NextState(), SceneViewport::QueryingHowToPlay);
    ViewportStep();
    EXPECT_EQ(m_viewport->GetState(), SceneViewport::Playing);
    EXPECT_EQ(events.Take(),
              (ViewportNames{"UIDisplayCurrentStageAndLevel #Bonus", "UIDisplayNoChainIndicators", "StopMusic",
                             "PlayMusicTrack ", "PlaySound ReflectorSpawn", "BonusLevelUnlocked"}));
    EXPECT_EQ(Stack(), (ViewportNames{"Playing", "Puzzle_Hud"}));
}

TEST_F(SceneViewportTest, AModeWithoutItsHowToPlayScreenWarnsAndPlays)
{
    // The layout is replaced and the screens rebuilt before the viewport exists, leaving out the
    // how-to-play and help screens.
    m_data.Write("UIScreenLayout.txt", "screen Playing\n{\n}\nscreen Puzzle_Hud\n{\n}\nscreen Puzzle_LevelIntro\n{\n}\n");
    theGameUI->BuildUIScreens();
    MakeViewport();
    LogRecorder log;
    m_viewport->Begin();
    EXPECT_EQ(NextState(), SceneViewport::QueryingHowToPlay);
    EXPECT_EQ(NextState(), SceneViewport::Playing);
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{
                              ConsoleTestSupport::Yellow("No valid how-to-play screen found for mode type Puzzle")}));
    // A how-to-play that could not be shown is not recorded as seen.
    EXPECT_FALSE(theZarel3ProfileData->HasViewedHowToPlay("Puzzle"));
}

TEST_F(SceneViewportTest, TheLastLevelWonCompletesTheCampaignBeforeTheTally)
{
    MakeViewport(1, 2, true);
    PlayToPlaying();
    // Made once play has begun, so the events of the start-up do not mix with those of the win.
    ViewportEventJournal events(VIEWPORT_EVENTS);
    EXPECT_FALSE(m_viewport->IsGameWon());
    theEventSystem->Fire("OnGameWon", nullptr);
    EXPECT_EQ(events.Take(), (ViewportNames{"UIStopBonusLevelUnlockedEffect", "StopMusic", "PlaySound LevelComplete",
                                            "PuzzleCampaignComplete LevelComplete Medium"}));
    EXPECT_TRUE(m_viewport->IsGameWon());
    EXPECT_EQ(m_viewport->GetState(), SceneViewport::Won);
    UIFrame();
    EXPECT_EQ(Stack(), ViewportNames{"Playing"});

    // The campaign counts the level, then ends the viewport's run.
    m_viewport->GetStateMachine().event(SceneViewport::Finish, m_viewport.get());
    EXPECT_EQ(m_viewport->GetState(), SceneViewport::Done);
}

TEST_F(SceneViewportTest, ALostLevelShowsGameOverAndOnlyAnAdventurePuzzleOffersTheSkip)
{
    for (const char* campaign : {"Adventure", "Puzzle"}) {
        // The campaign is replaced before MakeViewport loads the level, so each pass plays under
        // its own mode.
        m_campaign = std::make_unique<GameCampaignBehavior>(campaign, GameDifficulty(GameDifficulty::EASY));
        MakeViewport();
        PlayToPlaying();
        ViewportEventJournal events(VIEWPORT_EVENTS);
        theEventSystem->Fire("OnGameLostEnd", nullptr);
        ViewportNames expected{"UIStopBonusLevelUnlockedEffect", "StopMusic", "PlaySound LevelFail"};
        // Wrapped in a string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(campaign) == "Adventure")
            expected.push_back("ShowSkipLevelButton");
        EXPECT_EQ(events.Take(), expected) << campaign;
        EXPECT_EQ(m_viewport->GetState(), SceneViewport::Lost);
        EXPECT_FALSE(m_viewport->IsGameWon());
        UIFrame();
        EXPECT_EQ(Stack(), (ViewportNames{"Playing", "GameOver"})) << campaign;
        // A win arriving now still plays its part but leaves the state.
        theEventSystem->Fire("OnGameWon", nullptr);
        EXPECT_EQ(m_viewport->GetState(), SceneViewport::Lost);
        // The viewport is dropped before the next pass replaces the campaign, and the stack is
        // taken back to "Playing" so that GameOver does not linger into that pass.
        m_viewport.reset();
        theGameUI->GotoScreen("Playing", "", {}, true);
        UIFrame();
    }
}

TEST_F(SceneViewportTest, TheEndOfAStageClearsTheStackForTheJars)
{
    MakeViewport();
    PlayToPlaying();
    // A dialog is put on top first, so there is something to clear. The HUD below it stays and the
    // jars screen takes the dialog's place.
    theGameUI->PushDialog("GameOver");
    UIFrame();
    theEventSystem->Fire("BeginEndOfStage", nullptr);
    for (int i = 0; i < 3; ++i)
        UIFrame();
    EXPECT_EQ(Stack(), (ViewportNames{"Playing", "Puzzle_Hud", "EndOfStageCanopicJars"}));
}
}
