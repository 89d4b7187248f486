/*
 * Checks how widget styles are read from text and how each widget state finds its values. A state
 * may name a parent, and what it does not set itself is looked up along that chain, ending in
 * built-in defaults. The tests load small style texts into the shared style table and query the
 * resolved sub-styles, or create an instance that holds a current state and plays the animations
 * of its pieces. Malformed text and parent loops must end in a syntax error.
 */
#include "tests/ui/UITestSupport.h"

#include "animation/AnimInstance.h"
#include "files/SyntaxErrorException.h"
#include "ui/UIWidget.h"
#include "ui/UIWidgetStyleInstance.h"

#include <gtest/gtest.h>

#include <memory>

using namespace UITestSupport;

namespace
{
using StyleTest = WidgetTest;

// Gives the background's animation as resolved for the state, or null if the chain has none. Tests
// compare the pointers: the same sequence means that the value was inherited, not copied.
const AnimSequence* Background(UIWidgetStyle& style, UIWidgetState state)
{
    return style.GetSubStyle(state, true)->GetAnimForPiece(UI_STYLE_PIECE_BACKGROUND);
}

// Mentioning a state without a parent cuts it off from Normal, so Highlighted in NoParent has no
// background. Selected, which is not mentioned there, still falls back to Normal.
TEST_F(StyleTest, StatesFallBackToTheirParentsAndOnlyUnmentionedStatesKeepTheDefaults)
{
    WriteTexture("ui/plain", 4, 4);
    WriteTexture("ui/chosen", 4, 4);
    LoadStyles("WidgetStyle NoParent { Normal { Background texture ui/plain } Highlighted { TextColor (1, 2, 3) } }\n"
               "widgetstyle WithParent {\n"
               "  Normal { Background texture ui/plain }\n"
               "  Highlighted : Normal { TextColor (1, 2, 3) }\n"
               "  Depressed : Selected { }\n"
               "}\n"
               "WidgetStyle Chain { Normal { Background texture ui/plain } Selected : normal { Background texture ui/chosen }"
               " Depressed : Selected { } }");
    UIWidgetStyle& noParent = *UIStyleManager::GetStyleByName("noparent");
    UIWidgetStyle& withParent = *UIStyleManager::GetStyleByName("WithParent");
    UIWidgetStyle& chain = *UIStyleManager::GetStyleByName("Chain");
    const AnimSequence* plain = Background(noParent, UI_WIDGET_STATE_NORMAL);
    ASSERT_NE(plain, nullptr);

    EXPECT_EQ(Background(noParent, UI_WIDGET_STATE_HIGHLIGHTED), nullptr);
    EXPECT_EQ(Background(noParent, UI_WIDGET_STATE_SELECTED), plain);
    EXPECT_EQ(Background(noParent, UI_WIDGET_STATE_DEPRESSED), nullptr);
    EXPECT_EQ(Background(withParent, UI_WIDGET_STATE_HIGHLIGHTED), plain);
    // Depressed goes to Selected, which this style never mentions, and from there by default to
    // Normal.
    EXPECT_EQ(Background(withParent, UI_WIDGET_STATE_DEPRESSED), plain);
    // White is the default colour. The (1, 2, 3) belongs to Highlighted, which is not on the chain
    // of Depressed.
    EXPECT_EQ(withParent.GetSubStyle(UI_WIDGET_STATE_DEPRESSED, true)->GetFontColor(), Rgba::WHITE);
    // The nearest state that sets a value wins: Selected's own texture hides the one from Normal
    // further up.
    EXPECT_NE(Background(chain, UI_WIDGET_STATE_DEPRESSED), plain);
    EXPECT_EQ(Background(chain, UI_WIDGET_STATE_DEPRESSED), Background(chain, UI_WIDGET_STATE_SELECTED));

    // Defaults where nothing of the chain says otherwise.
    const UIWidgetStyle::UIWidgetSubStyle& normal = *noParent.GetSubStyle(UI_WIDGET_STATE_NORMAL, true);
    EXPECT_EQ(normal.GetFontSize(), 12.0f);
    EXPECT_EQ(normal.GetTextOffset(), Vector2(0, 0));
    EXPECT_FALSE(normal.GetShouldDrawDropShadow());
    EXPECT_TRUE(normal.GetFontName().empty());
    EXPECT_TRUE(normal.GetUIActions().empty());
}

// Shadow values are inherited one by one, but a list of actions is taken whole from the nearest
// state that has any.
TEST_F(StyleTest, ShadowsAndActionsResolveThroughTheChainWithoutMerging)
{
    LoadStyles("WidgetStyle S {\n"
               "  Normal { DropShadowOffset 3 4 Action enter \"event Parent\" Action hide \"event Gone\" }\n"
               "  Highlighted : Normal { DropShadowColor 255 0 0 255 Action enter \"event Own\" }\n"
               "}");
    UIWidgetStyle& style = *UIStyleManager::GetStyleByName("S");
    const UIWidgetStyle::UIWidgetSubStyle& normal = *style.GetSubStyle(UI_WIDGET_STATE_NORMAL, true);
    const UIWidgetStyle::UIWidgetSubStyle& highlighted = *style.GetSubStyle(UI_WIDGET_STATE_HIGHLIGHTED, true);
    // Setting only an offset is enough to turn the shadow on; its colour is then black.
    EXPECT_TRUE(normal.GetShouldDrawDropShadow());
    EXPECT_EQ(normal.GetDropShadowColor(), Rgba::BLACK);
    EXPECT_EQ(normal.GetDropShadowOffset(), Vector2(3, 4));
    EXPECT_EQ(highlighted.GetDropShadowColor(), Rgba(255, 0, 0, 255));
    EXPECT_EQ(highlighted.GetDropShadowOffset(), Vector2(3, 4));
    ASSERT_EQ(normal.GetUIActions().size(), 2u);
    // Normal's "hide" action does not carry over, because Highlighted has an action of its own.
    ASSERT_EQ(highlighted.GetUIActions().size(), 1u);
    EXPECT_EQ(highlighted.GetUIActions()[0].GetCommand(), "event Own");
}

// "tile" and "textureTile" set the flag, while "tileU" does not.
TEST_F(StyleTest, OnlyAWholeTilingOfTheBackgroundSetsTheTileFlagAndNamesMergeWithoutCase)
{
    WriteTexture("ui/plain", 4, 4);
    LoadStyles("WidgetStyle Tiled { Normal { Background texture tile ui/plain } }\n"
               "WidgetStyle TiledU { Normal { Background texture tileU ui/plain } }\n"
               "WidgetStyle TileWord { Normal { Background textureTile \"ui/plain\" } Highlighted { } }\n"
               "WidgetStyle Twice { Normal { TextSize 20 } }\n"
               "WidgetStyle TWICE { Normal { TextColor (1, 2, 3) } }\n");
    EXPECT_TRUE(UIStyleManager::GetStyleByName("Tiled")->GetSubStyle(UI_WIDGET_STATE_NORMAL, true)->ShouldTileBackground());
    EXPECT_FALSE(UIStyleManager::GetStyleByName("TiledU")->GetSubStyle(UI_WIDGET_STATE_NORMAL, true)->ShouldTileBackground());
    // The flag is the state's own: an instance in Highlighted does not tile.
    std::unique_ptr<UIWidgetStyleInstance> instance(UIStyleManager::GetStyleInstanceByName("tileword"));
    // The caller owns the instance, hence the unique_ptr. It starts in Normal, where the flag is
    // set.
    EXPECT_TRUE(instance->ShouldTileBackground());
    instance->SetWidgetState(UI_WIDGET_STATE_HIGHLIGHTED);
    EXPECT_FALSE(instance->ShouldTileBackground());

    UIWidgetStyle& twice = *UIStyleManager::GetStyleByName("twice");
    // Two blocks whose names differ only in case fill one style. The later spelling becomes its
    // name, the size of 20 from the first block stays, and the colour from the second is added.
    EXPECT_EQ(twice.GetName(), "TWICE");
    EXPECT_EQ(twice.GetSubStyle(UI_WIDGET_STATE_NORMAL, true)->GetFontSize(), 20.0f);
    EXPECT_EQ(twice.GetSubStyle(UI_WIDGET_STATE_NORMAL, true)->GetFontColor(), Rgba(1, 2, 3, 255));
    EXPECT_EQ(UIStyleManager::GetStyleInstanceByName("Nope"), nullptr);
}

// Each text must throw, and the message must contain the given part. The loops tested are a state
// that is its own parent and two states that name each other.
TEST_F(StyleTest, ABrokenStyleFileIsASyntaxErrorAndALoopOfParentsIsRefused)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"Style S { }", "a valid style type keyword"},
        {"WidgetStyle S { Normal { Colour 1 2 3 } }", "a valid sub-style parameter name"},
        {"WidgetStyle S { Normal { Top picture ui/x } }", "Valid style appearance keyword"},
        {"WidgetStyle S { Normal : Normal { } }", "Style 'S': the parent states of state 'Normal' lead back to it."},
        {"WidgetStyle Pair { Selected : Disabled { } Disabled : Selected { } }",
         "Style 'Pair': the parent states of state 'Selected' lead back to it."},
    };
    for (const Case& c : cases) {
        // Reaching the line after the load means that nothing was thrown. ADD_FAILURE records this
        // and lets the remaining cases run.
        try {
            LoadStyles(c.text);
            ADD_FAILURE() << c.text;
        } catch (const SyntaxErrorException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Setting the state the instance already has must not disturb a running animation; a real change
// starts it again from zero.
TEST_F(StyleTest, AnInstanceRestartsItsPieceAnimationsOnlyWhenTheStateChanges)
{
    WriteTexture("ui/plain", 4, 4);
    LoadStyles("WidgetStyle S { Normal { Background texture ui/plain } Highlighted { TextSize 30 } }");
    std::unique_ptr<UIWidgetStyleInstance> instance(UIStyleManager::GetStyleInstanceByName("S"));
    instance->Update(1.5);
    EXPECT_EQ(instance->GetAnimInstanceForPiece(UI_STYLE_PIECE_BACKGROUND)->GetTime(), 1.5);
    instance->SetWidgetState(UI_WIDGET_STATE_NORMAL);
    EXPECT_EQ(instance->GetAnimInstanceForPiece(UI_STYLE_PIECE_BACKGROUND)->GetTime(), 1.5);
    // Selected resolves to the very same background as Normal, yet the time goes back to 0, so it
    // is the change of state that counts and not a change of sequence.
    instance->SetWidgetState(UI_WIDGET_STATE_SELECTED);
    EXPECT_EQ(instance->GetAnimInstanceForPiece(UI_STYLE_PIECE_BACKGROUND)->GetTime(), 0.0);
    EXPECT_NE(instance->GetTextureForUIStylePiece(UI_STYLE_PIECE_BACKGROUND), nullptr);
    // Highlighted names no parent and no background, so the texture is null, while its own text
    // size applies.
    instance->SetWidgetState(UI_WIDGET_STATE_HIGHLIGHTED);
    EXPECT_EQ(instance->GetTextureForUIStylePiece(UI_STYLE_PIECE_BACKGROUND), nullptr);
    EXPECT_EQ(instance->GetFontSize(), 30.0f);
}
}
