#include "tests/input/InputTestSupport.h"
#include "tests/ui/UITestSupport.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarBool.h"
#include "core/EngineGameVars.h"
#include "graphics/FontSystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace UITestSupport;

namespace
{
struct EditGlyphRow
{
    float y;
    Rgba colour;
};

// The rows of glyphs drawn right of x, in drawing order, each with its
// first glyph's colour.
std::vector<EditGlyphRow> EditGlyphRows(const RecordingRenderer& renderer, float x)
{
    std::vector<EditGlyphRow> rows;
    for (const RecordingRenderer::Rect& glyph : renderer.rects) {
        if (glyph.mins.x >= x && (rows.empty() || std::fabs(glyph.mins.y - rows.back().y) > 10.0f))
            rows.push_back({glyph.mins.y, glyph.colour});
    }
    return rows;
}

// Developer mode on over a ready screen with one button.
class EditModeTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The overlays write in the default font.
        AddEngineFont();
        theFontSystem.Startup();
        gv_developer.Set(true);
        gv_debugUI.Set(false);
        m_data.Write("UIScreenLayout.txt", "screen S { widget Button B { mins 10 10 size 40 20 onaction enter \"x\" } "
                                           "defaultWidget B animation Blink { at 0 ms showWidget B } }\n");
        theGameUI->BuildUIScreens();
        theGameUI->GotoScreen("S", "", {}, true);
        for (int i = 0; i < 3; ++i) {
            theGameUI->GetUIClock()->AdvanceTime(0.1);
            theGameUI->Update();
        }
    }

    void TearDown() override
    {
        gv_debugUI.Set(false);
        gv_developer.Set(false);
        WidgetTest::TearDown();
    }

    static bool Press(InputDescription code)
    {
        return theGameUI->ProcessInputEvent(InputEvent(InputEvent::PRESSED, code, 0));
    }
};

TEST_F(EditModeTest, TheGridDoublesToItsMaximumAndHalvesToItsMinimumOnlyInEditMode)
{
    EXPECT_FALSE(Press(KeyNumpadPlus));
    EXPECT_EQ(theGameUI->GetGridSize(), 8);
    EXPECT_TRUE(Press(KeyScrollLock));
    ASSERT_TRUE(theGameUI->IsInEditMode());

    std::vector<int> sizes;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Press(KeyNumpadPlus));
        sizes.push_back(theGameUI->GetGridSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 64, 128, 256, 256}));
    sizes.clear();
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Press(KeyMinus));
        sizes.push_back(theGameUI->GetGridSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{128, 64, 32, 16, 8, 4, 2, 2, 2}));

    // Without Ctrl, G goes on to the screen, which does not take it.
    EXPECT_FALSE(Press(KeyG));
    EXPECT_TRUE(theGameUI->IsGridSnapOn());

    EXPECT_TRUE(Press(KeyScrollLock));
    EXPECT_FALSE(theGameUI->IsInEditMode());
    gv_developer.Set(false);
    EXPECT_FALSE(Press(KeyScrollLock));
    EXPECT_FALSE(theGameUI->IsInEditMode());
}

TEST_F(EditModeTest, UTogglesTheOverlayWhichDrawsTheStackStateAndTheStripItsStatus)
{
    EXPECT_TRUE(Press(KeyU));
    EXPECT_TRUE(gv_debugUI.Get());
    {
        RecordingScope scope;
        theGameUI->DrawUI();
        std::vector<float> lines;
        for (const RecordingRenderer::Rect& glyph : scope.renderer.rects) {
            if (glyph.mins.x >= 580.0f && glyph.mins.y >= 430.0f &&
                (lines.empty() || glyph.mins.y > lines.back() + 10.0f))
                lines.push_back(glyph.mins.y);
        }
        // Ghost pool, transition, stack size, top screen, push list size;
        // the push list head is left out.
        EXPECT_EQ(lines.size(), 5u);
        for (const RecordingRenderer::Box& fill : scope.renderer.fills)
            EXPECT_NE(fill.colour, Rgba(0, 0, 0, 192));
    }
    EXPECT_TRUE(Press(KeyScrollLock));
    EXPECT_TRUE(Press(KeyU));
    EXPECT_FALSE(gv_debugUI.Get());
    {
        RecordingScope scope;
        theGameUI->DrawUI();
        const AABB2 bounds = theGameUI->GetVirtualScreenBounds();
        ASSERT_FALSE(scope.renderer.fills.empty());
        const RecordingRenderer::Box& strip = scope.renderer.fills.back();
        EXPECT_EQ(strip.colour, Rgba(0, 0, 0, 192));
        EXPECT_EQ(strip.mins, Vector2(bounds.mins.x, bounds.maxs.y));
        EXPECT_EQ(strip.maxs, Vector2(bounds.maxs.x, bounds.maxs.y - 32.0f));
        EXPECT_FALSE(scope.renderer.rects.empty());
        // The screen's help line on the strip, then the status line above
        // it, both red; no debug line.
        const std::vector<EditGlyphRow> rows = EditGlyphRows(scope.renderer, 0.0f);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NEAR(rows[0].y, bounds.maxs.y - 20.0f, 8.0f);
        EXPECT_NEAR(rows[1].y, bounds.maxs.y - 40.0f, 8.0f);
        EXPECT_EQ(rows[0].colour, Rgba::RED);
        EXPECT_EQ(rows[1].colour, Rgba::RED);
    }
    gv_developer.Set(false);
    EXPECT_FALSE(Press(KeyU));
    EXPECT_FALSE(gv_debugUI.Get());
}

// The same with a pointer the test moves.
class EditDragTest : public EditModeTest
{
protected:
    void SetUp() override
    {
        m_device = new InputTestSupport::ScriptedDevice;
        m_system.Add(m_device);
        m_device->SetInputChannelSupportFor(MouseX);
        m_device->SetInputChannelSupportFor(MouseY);
        InputTestSupport::InputHolderAccess::Install(&m_system);
        theInputSystem.StartupComplete();
        EditModeTest::SetUp();
        Press(KeyScrollLock);
    }

    void TearDown() override
    {
        EditModeTest::TearDown();
        InputTestSupport::InputHolderAccess::Install(nullptr);
    }

    void PointAt(int x, int y)
    {
        m_device->SetInputChannelValue(MouseX, x);
        m_device->SetInputChannelValue(MouseY, y);
        theGameUI->Update();
    }

    static UIWidget& Button() { return *theGameUI->GetScreenForName("S")->GetWidgetByName("B"); }

    InputTestSupport::TestInputSystem m_system;
    InputTestSupport::ScriptedDevice* m_device = nullptr;
};

TEST_F(EditDragTest, TheToolFollowsTheCornerDistanceAndDragsSnapToTheGrid)
{
    // The lower-right corner is (50, 30).
    PointAt(47, 30);
    EXPECT_EQ(theGameUI->GetEditTool(), GameUI::EDIT_TOOL_RESIZE);
    PointAt(46, 30);
    EXPECT_EQ(theGameUI->GetEditTool(), GameUI::EDIT_TOOL_MOVE);

    // Grabbed at (20, 15): 10 and 5 right of and below the corner it drags.
    PointAt(20, 15);
    EXPECT_TRUE(Press(MouseButtonLeft));
    PointAt(13, 21);
    EXPECT_EQ(Button().GetMins(), Vector2(6, 19));
    EXPECT_EQ(Button().GetMinsDefault(), Vector2(6, 19));
    theGameUI->ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0));

    // Resizing keeps at least 16 x 16.
    PointAt(46, 39);
    ASSERT_EQ(theGameUI->GetEditTool(), GameUI::EDIT_TOOL_RESIZE);
    EXPECT_TRUE(Press(MouseButtonLeft));
    PointAt(0, 100);
    // y snaps to 104, 85 below the top at 19.
    EXPECT_EQ(Button().GetSize(), Vector2(16, 85));
}

// The pointer moves and the button goes down in one poll, before the UI's
// update has chosen the tool for the new place: the press grabs with the
// tool of where the pointer is now, both ways.
TEST_F(EditDragTest, APressOnTheMoveGrabsWithTheToolOfWhereThePointerIs)
{
    const struct
    {
        int fromX, fromY, toX, toY;
        GameUI::EditTool_t tool;
    } cases[] = {
        {20, 15, 47, 30, GameUI::EDIT_TOOL_RESIZE},
        {47, 30, 20, 15, GameUI::EDIT_TOOL_MOVE},
    };
    for (const auto& c : cases) {
        PointAt(c.fromX, c.fromY);
        m_device->SetInputChannelValue(MouseX, c.toX);
        m_device->SetInputChannelValue(MouseY, c.toY);
        EXPECT_TRUE(Press(MouseButtonLeft));
        EXPECT_EQ(theGameUI->GetEditTool(), c.tool) << c.toX;
        theGameUI->ProcessInputEvent(InputEvent(InputEvent::RELEASED, MouseButtonLeft, 0));
    }
}

TEST_F(EditDragTest, BSAndTMakeTheNamedWidgetAtThePointerOnlyWithAPendingName)
{
    UIScreen& screen = *theGameUI->GetScreenForName("S");
    PointAt(200, 120);
    // Without a name the keys are used and make nothing.
    EXPECT_TRUE(Press(KeyB));
    EXPECT_EQ(screen.GetWidgets().size(), 1u);

    const struct
    {
        InputDescription key;
        const char* type;
    } cases[] = {{KeyB, "Button"}, {KeyS, "Slider"}, {KeyT, "TextBox"}};
    for (const auto& made : cases) {
        theCommandSystem->ExecuteCommandString(std::string("NewWidgetName Fresh") + made.type);
        EXPECT_TRUE(Press(made.key));
        const UIWidget& widget = *screen.GetWidgets().back();
        EXPECT_EQ(widget.GetWidgetTypeString(), made.type);
        EXPECT_EQ(widget.GetName(), std::string("Fresh") + made.type);
        EXPECT_EQ(widget.GetText(), UnicodeString(widget.GetName()));
        EXPECT_EQ(widget.GetMins(), Vector2(200, 120));
        EXPECT_EQ(widget.GetMinsDefault(), Vector2(200, 120));
        EXPECT_EQ(widget.GetSize(), Vector2(16, 16));
        EXPECT_EQ(widget.GetParent(), &screen);
        EXPECT_TRUE(theGameUI->GetNewWidgetName().empty());
    }
    EXPECT_EQ(screen.GetWidgets().size(), 4u);
    // Outside the edit mode the screen does not take them.
    Press(KeyScrollLock);
    EXPECT_FALSE(Press(KeyB));
}

TEST_F(EditDragTest, DeleteTakesTheHighlightedDefaultWidgetOutButKeepsItForItsAnimations)
{
    UIScreen& screen = *theGameUI->GetScreenForName("S");
    UIWidget* button = screen.GetWidgetByName("B");
    ASSERT_EQ(screen.GetSelectedWidget(), button);
    // Nothing under the pointer: used, nothing changes.
    PointAt(300, 300);
    EXPECT_TRUE(Press(KeyDelete));
    EXPECT_EQ(screen.GetWidgets().size(), 1u);

    PointAt(20, 15);
    ASSERT_EQ(screen.GetHighlightedWidget(), button);
    EXPECT_TRUE(Press(KeyDelete));
    EXPECT_TRUE(screen.GetWidgets().empty());
    EXPECT_EQ(screen.GetWidgetByName("B"), nullptr);
    EXPECT_EQ(screen.GetDefaultWidget(), nullptr);
    EXPECT_EQ(screen.GetSelectedWidget(), nullptr);
    EXPECT_EQ(screen.GetHighlightedWidget(), nullptr);
    EXPECT_FALSE(button->HasFocus());
    EXPECT_TRUE(button->IsHidden());
    EXPECT_TRUE(button->IsDisabled());

    // Its animation still reaches it; the widget stays out of the screen.
    theGameUI->PlayAnimation("S", "Blink");
    theGameUI->GetUIClock()->AdvanceTime(0.1);
    theGameUI->Update();
    EXPECT_FALSE(button->IsHidden());
    EXPECT_TRUE(screen.GetWidgets().empty());
    theGameUI->BuildUIScreens();
    theGameUI->Update();
    EXPECT_NE(theGameUI->GetScreenForName("S")->GetWidgetByName("B"), nullptr);
}

TEST_F(EditModeTest, TheOverlayShowsTheReadyScreensStatusAboveTheStackLines)
{
    theCommandSystem->ExecuteCommandString("NewWidgetName Pending");
    gv_debugUI.Set(true);
    RecordingScope scope;
    theGameUI->DrawUI();
    const std::vector<EditGlyphRow> rows = EditGlyphRows(scope.renderer, 580.0f);
    // Six status lines at 280 ... 380, the "anim" one green, then five
    // stack lines in yellow from 440.
    ASSERT_EQ(rows.size(), 11u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(rows[i].y, 280.0f + 20.0f * static_cast<float>(i), 8.0f);
        EXPECT_EQ(rows[i].colour, i == 2 ? Rgba::GREEN : Rgba::WHITE) << i;
    }
    EXPECT_NEAR(rows[6].y, 440.0f, 8.0f);
    for (size_t i = 6; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].colour, Rgba::YELLOW) << i;
}
}
