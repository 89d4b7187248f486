/*
 * Parses short screen definitions from text and checks the screen that results: what its keywords
 * set, when it draws, how its animation names are chosen and how often its done callback runs.
 * Each test parses its own screen and reads the outcome through getters, a recording renderer, a
 * captured log or a counter.
 */
#include "tests/ui/UITestSupport.h"

#include "ui/UIWidget.h"

#include <gtest/gtest.h>

using namespace UITestSupport;

namespace
{
using Names = std::vector<std::string>;
using ScreenTest = UITest;

TEST_F(ScreenTest, KeywordsIgnoreCaseAndTheLastOneWins)
{
    const auto screen = ParseScreen("screen S {\n"
                                    "  WIDGET Button W { }\n"
                                    "  defaultwidget Missing\n"
                                    "  FORCEMOUSECURSOR Hidden\n"
                                    "  forceMouseCursor System\n"
                                    "  onlyDrawIfCurrentReadyScreen\n"
                                    "  ANIMATION In { }\n"
                                    "}");
    EXPECT_EQ(screen->GetWidgets().size(), 1u);
    // A default widget that names no widget of the screen ends as null; the parse still goes on to
    // the keywords after it.
    EXPECT_EQ(screen->GetDefaultWidget(), nullptr);
    EXPECT_EQ(screen->GetForcedCursor(), "System");
    EXPECT_TRUE(screen->ShouldOnlyDrawIfCurrentReadyScreen());
    EXPECT_EQ(screen->GetAnimations().size(), 1u);
    EXPECT_EQ(screen->GetScreenClock(), theGameUI->GetUIClock());
    EXPECT_EQ(screen->GetWidgetByName("w")->GetParent(), screen.get());
}

TEST_F(ScreenTest, AScreenThatOnlyDrawsWhenCurrentDrawsNothingWhileAnotherIsCurrent)
{
    RecordingRenderer renderer;
    RendererHolder::Install(theRenderer, &renderer);
    const auto screen = ParseScreen("screen S { OnlyDrawIfCurrentReadyScreen widget Button B { size 5 5 } }");
    screen->Draw(false);
    // The renderer is a local of this test, so the global must let go of it before the test
    // returns.
    RendererHolder::Install(theRenderer, nullptr);
    EXPECT_TRUE(renderer.fills.empty());
}

TEST_F(ScreenTest, NamingAMissingAnimationEmptiesTheChoiceWithAWarning)
{
    const auto screen = ParseScreen("screen S { animation Slide { } }");
    ColouredLog log;
    screen->SetInAnimName("slide");
    EXPECT_EQ(screen->GetInAnimName(), "slide");
    screen->SetOutAnimName("Fade");
    // The in animation was slide until here: a name that is not found clears the earlier choice
    // instead of keeping it.
    screen->SetInAnimName("Fade");
    EXPECT_EQ(screen->GetOutAnimName(), "");
    EXPECT_EQ(screen->GetInAnimName(), "");
    EXPECT_EQ(log.In(Rgba::YELLOW), (Names{"Trying to set out anim name for screen S to Fade, anim not found",
                                           "Trying to set in anim name for screen S to Fade, anim not found"}));
}

TEST_F(ScreenTest, TheDoneCallbackRunsOnce)
{
    const auto screen = ParseScreen("screen S { }");
    int runs = 0;
    screen->SetDoneCallback([&runs] { ++runs; });
    screen->ExecuteCallbackIfPresent();
    // The first call uses the callback up, so this one finds nothing to run and the count stays at
    // 1.
    screen->ExecuteCallbackIfPresent();
    EXPECT_EQ(runs, 1);
}
}
