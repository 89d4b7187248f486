/*
 * Feeds broken layout and style text to the UI loaders and checks that the program ends with a
 * report naming the fault and, in most cases, its line. The loops write a definition through
 * m_data and then build the screens inside a death test, whose child process takes the fatal error
 * while the parent matches its error output. The expected reports are regular expressions that
 * need to match just a part of that output, so parentheses and braces meant literally are escaped.
 * The last test covers a definition that parses and is fatal only once its animation starts.
 */
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

using namespace UITestSupport;

namespace
{
using UIDeathTest = UITest;

// Each definition ends the program with a report naming what was wrong.
TEST_F(UIDeathTest, BrokenDefinitionsAreFatalWithTheirReport)
{
    // In this style the child starts the test program anew and runs this test again up to the
    // death check at hand, so whatever the check depends on has to be set up before it within the
    // test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string widget = "  widget Button W { }\n";
    struct Case
    {
        std::string layout;
        std::string report;
    };
    // Widget names are looked up as the animation is read, so a widget defined after it, such as
    // Late in the hideWidget case, counts as unknown. The layout that stops before its closing
    // brace reports an empty keyword, since the end of the text reads as an empty word.
    for (const Case& c : std::vector<Case>{
             {"widget Button W { }", "unknown file-scope block type \"widget\", on line 1 of 'UIScreenLayout.txt'"},
             {"screen S {\n  colour 1 2 3\n}",
              "unknown keyword \"colour\" in screen definition, on line 2 of 'UIScreenLayout.txt'"},
             {"screen S {\n  animation In { wait 5 }\n}",
              "unknown UI animation attribute \"wait\" in animation \"In\", on line 2 of 'UIScreenLayout.txt'"},
             {"screen S {\n" + widget + "  animation In {\n    at 0 ms jumpWidget W\n  }\n}",
              "In screen \"S\" unknown animation action \"jumpWidget\" in animation \"In\" "
              "\\(line 4 of 'UIScreenLayout.txt'\\)"},
             {"screen S {\n  animation In {\n    init thing\n  }\n}",
              "in screen \"S\", anim \"In\", line 3 of 'UIScreenLayout.txt': unknown init command type \"thing\""},
             {"screen S {\n  animation In { at 0 ms hideWidget Late }\n  widget Label Late { }\n}",
              "refers to widget \"Late\" in a \"hideWidget\" command \\(line 2 of 'UIScreenLayout.txt'\\)"},
             {"screen S {\n  animation In { at 0 ms moveWidget Late from relative 0 0 to relative 1 1 over 5 ms }\n}",
              "Failed to load widget \"Late\" in UI screen \"S\", on line 2 of 'UIScreenLayout.txt'"},
             {"screen S {\n  animation In { init widget Late show }\n}",
              "refers to widget \"Late\" in an \"init\" command \\(line 2 of 'UIScreenLayout.txt'\\)"},
             {"screen S {\n" + widget +
                  "  animation In {\n    at 0 ms moveWidget W from parent 0 0 to relative 1 1 over 5 ms\n  }\n}",
              "unknown movement relative type \"parent\" \\(line 4\\)"},
             {"screen S {\n  animation In {\n    init screen size=(1, 2)\n  }\n}",
              "anim \"In\", initScreen command:\nUnknown parameter: size"},
             {"screen S {\n" + widget +
                  "  animation In {\n    at 0 ms rotateWidget W from 0 to 1 over 5 ms speed=Wobbly\n  }\n}",
              "In screen \"S\", animation \"In\" \\(line 4\\)"},
             {"screen S {\n  widget Button W { }\n", "unknown keyword \"\" in screen definition"},
             {"screen S {\n  widget Button W { colour 1 2 3 4 }\n}",
              "unknown widget attribute \"colour\" in widget \"W\", on line 2 of 'UIScreenLayout.txt'"},
             // The attribute alone on its line: the report names its line,
             // not the line the read went on to.
             {"screen S {\n  widget Button W {\n    colour\n\n  }\n}",
              "unknown widget attribute \"colour\" in widget \"W\", on line 3 of 'UIScreenLayout.txt'"},
         }) {
        // Replaces the layout of the case before. It must come ahead of the death check because
        // the child also passes through here and builds from what this wrote.
        m_data.Write("UIScreenLayout.txt", c.layout);
        EXPECT_DEATH(theGameUI->BuildUIScreens(), c.report) << c.layout;
    }
    // Styles are loaded by a call of their own. The bad state name stands on the third line, after
    // a valid state on the second.
    m_data.Write("UIStyles.txt", "WidgetStyle S {\n Normal { }\n Pressed { } }");
    EXPECT_DEATH(UIStyleManager::LoadUIStyles("UIStyles.txt"),
                 "UIWidget::GetWidgetStateForName : Unknown state name \"Pressed\", on line 3 of 'UIStyles.txt'");
}

// A report quotes a word of the file by its start: the whole word (here
// 20,000 braces opened and closed) would fill the report's 2047 bytes and
// leave out the file and line that follow it.
TEST_F(UIDeathTest, AReportOfAWordOfThousandsOfBracesStillNamesFileAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One word of 40,000 characters without a space. Its start is all opening braces, so the
    // shortened quote holds no closing one.
    const std::string braces = std::string(20'000, '{') + std::string(20'000, '}');
    // As the report quotes it, written as a pattern.
    std::string quoted;
    // The quote keeps the first 200 characters and adds three dots. Each brace is escaped because
    // a bare one would start a repetition count in the pattern.
    for (int i = 0; i < 200; ++i)
        quoted += "\\{";
    quoted += "\\.\\.\\.";
    struct Case
    {
        std::string layout;
        std::string report;
    };
    for (const Case& c : std::vector<Case>{
             {braces, "block type \"" + quoted + "\", on line 1 of 'UIScreenLayout.txt'"},
             {"screen S {\n" + braces + "\n}",
              "keyword \"" + quoted + "\" in screen definition, on line 2 of 'UIScreenLayout.txt'"},
             {"screen S {\n  widget Button " + braces + " {\n  colour\n  }\n}",
              "attribute \"colour\" in widget \"" + quoted + "\", on line 3 of 'UIScreenLayout.txt'"},
             {"screen S {\n  widget Button W {\n  " + braces + "\n  }\n}",
              "attribute \"" + quoted + "\" in widget \"W\", on line 3 of 'UIScreenLayout.txt'"},
             {"screen S {\n  animation In {\n  " + braces + "\n  }\n}",
              "attribute \"" + quoted + "\" in animation \"In\", on line 3 of 'UIScreenLayout.txt'"},
             {"screen S {\n  animation In {\n    at 0 ms hideWidget " + braces + "\n  }\n}",
              "widget \"" + quoted + "\" in a \"hideWidget\" command \\(line 3 of 'UIScreenLayout.txt'\\)"},
         }) {
        m_data.Write("UIScreenLayout.txt", c.layout);
        // A failure prints the expected report rather than the layout, which would put 40,000
        // braces in the log.
        EXPECT_DEATH(theGameUI->BuildUIScreens(), c.report) << c.report;
    }
}

TEST_F(UIDeathTest, ACurrentPositionIsFatalWhenTheAnimationRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Parsed outside the death check: "position=current" is accepted in the definition, and a
    // fatal error here would end the test itself. The init is applied when the animation starts,
    // so no step is needed to reach the report.
    const auto screen = ParseScreen("screen S { widget Button W { } animation In { init widget W position=current 0 0 } }");
    EXPECT_DEATH(screen->StartAnimation("In"), "UIAMR_FROM_CURRENT not yet implemented");
}
}
