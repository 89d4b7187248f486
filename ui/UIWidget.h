#pragma once
// The base of every widget type: a rectangle of a screen with a position,
// size, colour, text, texture, rotation and blend mode, actions run on
// triggers, and hidden and disabled flags. A widget is read from a
// "widget Type Name { ... }" block of its screen: the type word picks the
// class in Factory<UIWidget>, each attribute word goes to the virtual
// ParseParameter, and a word no class knows ends the program with a report
// naming it and the widget.
//
// Positions are the UI's virtual coordinates relative to the screen; the
// screen's animated offset and alpha apply when the widget draws.
//
// A widget may take a named style (see UIStyleManager), which then draws its
// background, frame and text; a styled widget never fills with its colour.
// Attributes that name an event hook the widget to it until it is destroyed.
#include "core/AABB2.h"
#include "core/Rgba.h"
#include "core/UnicodeString.h"
#include "core/Vector2.h"
#include "graphics/HorizontalAlignment.h"
#include "graphics/VerticalAlignment.h"
#include "ui/UIListener.h"
#include "ui/UIWidgetState.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class AnimInstance;
class AnimSequence;
class FontBitmap;
class InputEvent;
class NamedParams;
class ParseBuffer;
class Texture;
class UIScreen;
class UIWidgetStyleInstance;

class UIWidget : public UIListener
{
public:
    UIWidget();
    ~UIWidget() override;
    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    // Reads the rest of a block after the word "widget"; the caller owns the
    // result. An unregistered type is the syntax error for the expected
    // token "Valid Widget type".
    static UIWidget* ParseWidgetBlock(ParseBuffer& buffer);
    // "Normal", "Highlighted", "Selected", "Disabled" or "Depressed" in any
    // case; any other name ends the program with a report.
    // Fatal for any other name; the place (DescribeLastWordPlace) goes into
    // the report.
    static UIWidgetState GetWidgetStateForName(const std::string& name, const std::string& place = "");

    virtual std::string GetWidgetTypeString() const = 0;
    // Runs "enter" on a released pointer button or a pressed Return, Space
    // or gamepad A, when the widget is selectable.
    virtual bool ProcessInputEvent(const InputEvent& event);
    // Position, colour and text scale back to their defined values.
    virtual void ResetToDefaults();
    virtual bool IsSelectable() const;
    virtual bool ExecuteEnterOnClick() const { return true; }
    virtual bool ExecuteClickEventsEvenWhenNotHighlighted() const { return false; }
    virtual void Update() {}
    virtual void PostInit() {}
    virtual void LoadFromParseBuffer(ParseBuffer& buffer);
    virtual void ParseParameter(const std::string& keyword, ParseBuffer& buffer);
    virtual void SaveParametersToTextStream(std::ostream& stream, int indentCount) const;
    virtual void DrawBody(UIWidgetState state) const;
    virtual bool ShouldDrawBackgroundColorIfNoTexture() const { return true; }

    void Draw(UIWidgetState state) const;

    // Appends the frame animation the widget shows, if any, then every
    // image of its style.
    void GetListOfAnimations(std::vector<AnimSequence*>& sequences) const;
    void UpdateStyleAnimations(double seconds);
    const UIWidgetStyleInstance* GetStyleInstance() const { return m_styleInstance.get(); }
    AnimInstance* GetAnimInstance() const { return m_animInstance; }

    bool IsHidden() const;
    // Runs the widget's "hide" or "show" action on every call.
    void Hide(bool hide);
    void Show() { Hide(false); }
    bool IsDisabled() const { return m_isDisabled; }
    void SetDisabled(bool disabled) { m_isDisabled = disabled; }
    // Set by the screen while the widget is its selected widget.
    void SetFocus(bool hasFocus) { m_hasFocus = hasFocus; }
    bool HasFocus() const { return m_hasFocus; }

    // Merges by trigger: a second command for a trigger joins the first
    // after "; ".
    void AddAction(const UIAction& action);
    // Adds the actions of the style's current state.
    void PopulateActionsFromStyle();
    // A styled widget keeps its style's actions.
    void ClearActions();

    // The event hooks.
    void OnHideRequested(const NamedParams& params);
    void OnShowRequested(const NamedParams& params);
    void OnDisableRequested(const NamedParams& params);
    void OnEnableRequested(const NamedParams& params);
    void PopulateTextFromEvent(const NamedParams& params);
    void OnExecuteActionRequested(const NamedParams& params);
    void SetMinsFromEvent(const NamedParams& params);
    void SetSizeFromEvent(const NamedParams& params);
    void SetTextureFromEvent(const NamedParams& params);
    void OnRestartAnimRequested(const NamedParams& params);

    void SetParent(const UIScreen* parent) { m_parent = parent; }
    const UIScreen* GetParent() const { return m_parent; }

    const Vector2& GetMinsDefault() const { return m_minsDefault; }
    void SetMinsDefault(const Vector2& mins) { m_minsDefault = mins; }
    const Vector2& GetMins() const { return m_mins; }
    void SetMins(const Vector2& mins) { m_mins = mins; }
    // The position plus the screen's current offset.
    Vector2 GetMinsCurrent() const;
    Vector2 GetCenter() const { return GetMinsCurrent() + m_size * 0.5f; }
    AABB2 GetBounds() const;
    const Vector2& GetSize() const { return m_size; }
    void SetSize(const Vector2& size) { m_size = size; }
    const Rgba& GetColor() const { return m_color; }
    void SetColor(const Rgba& color) { m_color = color; }
    // The colour with its alpha scaled by the screen's.
    Rgba GetColorCurrent() const;
    float GetFontSizeScale() const { return m_fontSizeScale; }
    void SetFontSizeScale(float scale) { m_fontSizeScale = scale; }
    float GetRotationDegrees() const { return m_rotationDegrees; }
    void SetRotationDegrees(float degrees) { m_rotationDegrees = degrees; }
    const UnicodeString& GetText() const { return m_text; }
    void SetText(const UnicodeString& text) { m_text = text; }
    // Localises first: a leading "#" is a string-table key.
    void SetText(const std::string& text);
    bool IsWordWrapped() const { return m_wordWrap; }
    HorizontalAlignment GetTextAlignment() const { return m_textAlignment; }
    VerticalAlignment GetTextVerticalAlignment() const { return m_textVerticalAlignment; }
    void SetTextVerticalAlignment(VerticalAlignment alignment) { m_textVerticalAlignment = alignment; }
    int GetBlendMode() const { return m_blendMode; }

    // The style's, or TEXT_FONT_SIZE without style.
    float GetTextFontSize() const;
    Vector2 GetTextOffset() const;
    // The text's size, the widget's name standing in for an empty text.
    Vector2 GetTextSize(const UnicodeString& text) const;
    // The size shrunk so that the text, the text offset and twice the extra
    // offset fit the width, down to MinFontHeightScale; word-wrapped and
    // empty texts keep the size.
    float GetAdjustedFontSize(const UnicodeString& text, float size, float extraOffset) const;
    // Rotation included; the edges count as inside.
    bool IsPointInBounds(const Vector2& point) const;
    // Where the text's top-left corner goes in the box under the alignments.
    Vector2 GetTextPosForAlignment(const UnicodeString& text, const AABB2& box) const;
    Vector2 GetActualRotationOrigin() const;
    // Text in the widget's font, size and colours; extraOffset moves it right.
    void DrawStyledText(const UnicodeString& text, const Vector2& position, UIWidgetState state,
                        float extraOffset) const;
    const FontBitmap* GetFontBitmap() const;
    // The style's colour; without style light grey when highlighted, white
    // when selected, else grey. Faded with the widget.
    Rgba GetTextFontColor(UIWidgetState state) const;

    static constexpr float TEXT_FONT_SIZE = 16.0f;

protected:
    // Drawing sets the live copy's state, so even a const widget hands it out.
    UIWidgetStyleInstance* GetMutableStyleInstance() const { return m_styleInstance.get(); }
    void DrawBackground(UIWidgetState state) const;
    void DrawTexture(const Texture& texture) const;
    // The style's sides scaled to the box and its corners; in the UI's edit
    // mode an outline first.
    void DrawFrame(UIWidgetState state) const;
    // The style's pieces at their pixel size, the sides repeated.
    void DrawFrameTraditional(UIWidgetState state) const;

private:
    void SetTextureFromAttribute(const std::string& relativePath, bool isClamped, int line);
    void SetAnimFromAttribute(const std::string& name, bool startRandom, int line);
    void SetStyleFromAttribute(const std::string& name);
    void ReplaceAnimInstance(AnimInstance* instance);
    void AddEventHook(const std::string& eventName, void (UIWidget::*handler)(const NamedParams&));
    Texture* GetOwnTexture() const;
    Texture* GetPieceTexture(int piece) const;

    Vector2 m_minsDefault;
    Vector2 m_mins;
    Rgba m_colorDefault = Rgba::WHITE;
    Rgba m_color = Rgba::WHITE;
    float m_fontSizeScale = 1.0f;
    float m_rotationDegrees = 0.0f;
    int m_rotationOriginHorizontal = 1;
    int m_rotationOriginVertical = 1;
    Vector2 m_rotationPointOffset;
    bool m_areTexCoordsGiven = false;
    Vector2 m_texCoordsForMins;
    Vector2 m_texCoordsForMaxs{1.0f, 1.0f};
    UnicodeString m_text;
    int m_blendMode = 1;
    AnimInstance* m_animInstance = nullptr;
    std::unique_ptr<UIWidgetStyleInstance> m_styleInstance;
    const UIScreen* m_parent = nullptr;
    HorizontalAlignment m_textAlignment = HALIGN_LEFT;
    VerticalAlignment m_textVerticalAlignment = VALIGN_CENTER;
    Vector2 m_size;
    bool m_isHidden = false;
    bool m_hasFocus = false;
    bool m_isDisabled = false;
    bool m_hideIfDisabled = false;
    bool m_wordWrap = false;
    bool m_standardScreenOnly = false;
    bool m_wideScreenOnly = false;
};
