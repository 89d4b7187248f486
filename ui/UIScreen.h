#pragma once
// One page of the UI, read from "screen Name { ... }" in the UI definition
// files: its widgets (drawn in block order, so a later one lies on top),
// its own actions, its animations, and the offset and colour those
// animations move and fade. Keywords ignore ASCII case; for the
// single-valued ones the last wins. A keyword the block does not know ends
// the program with a report naming it.
//
// Screens are built on the thread that builds the UI and used on the main
// thread; the screen owns its widgets and animations.
#include "core/BasicCaseInsensitiveString.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "ui/UIListener.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimSequence;
class Clock;
class InputEvent;
class ParseBuffer;
class UIAnimation;
class UIWidget;

class UIScreen : public UIListener
{
public:
    // Widgets past it are read and left out, with one red line: a widget
    // costs some hundred bytes of the memory the game has for everything.
    // The game's largest screen has 48.
    static constexpr std::size_t MAX_WIDGETS = 1'000;

    // The buffer stands after the screen's name.
    UIScreen(const std::string& name, ParseBuffer& buffer);
    ~UIScreen() override;
    UIScreen(const UIScreen&) = delete;
    UIScreen& operator=(const UIScreen&) = delete;

    void InitFromBuffer(const std::string& name, ParseBuffer& buffer);

    // Widgets past MAX_WIDGETS were left out: what names them is left out
    // too, rather than taken for a fault of the file.
    bool HasWidgetsLeftOut() const { return m_isCut; }
    // The first widget of that name without regard to ASCII case, or null.
    UIWidget* GetWidgetByName(const std::string& name) const;
    const std::vector<std::unique_ptr<UIWidget>>& GetWidgets() const { return m_widgets; }
    UIWidget* GetDefaultWidget() const { return m_defaultWidget; }
    const std::vector<std::unique_ptr<UIAnimation>>& GetAnimations() const { return m_animations; }

    void PostInit();
    void ResetAllWidgets();
    void GetListOfAnimations(std::vector<AnimSequence*>& sequences) const;
    // Repairs the focus, updates the widgets and, while the screen is the
    // UI's top screen and ready, follows the pointer with the highlight.
    void Update();

    // Focus and navigation. The selected widget (the focus) gets input and
    // the first chance at the triggers; the highlighted one is under the
    // pointer. Every focus change runs "losefocus" on the widget left, then
    // "gainfocus" on the new one.
    // True when the event was used. A pointer button is judged at the
    // pointer's position of the same poll: the highlight follows it first.
    bool ProcessInputEvent(const InputEvent& event);
    // Told by GameUI as the screen comes up. A pointer button held then was
    // pressed for what lay under the pointer before, not as an answer to
    // this screen: its release passes the screen by. A fresh press is the
    // player's own again.
    void SetPointerButtonHeldAsItCameUp(bool held) { m_ignoresPointerRelease = held; }
    // By name, ASCII case ignored; a missing or unselectable widget is only
    // reported.
    void SetSelectedWidget(const std::string& name);
    // The default widget when it is selectable, else the walk over every
    // selectable widget, which leaves the focus on the last.
    void SelectDefaultWidget();
    void UpdateMouseHighlight(const Vector2& pointer);
    bool HandleButtonDownOrRepeat(const InputEvent& event);
    bool OnTabForward();
    bool OnTabBackward();
    bool OnMoveUp();
    // Mirrors OnMoveUp, so that a pad walks a vertical menu both ways.
    bool OnMoveDown();
    bool OnMoveLeft();
    bool OnMoveRight();
    // The selectable widget with the best (d . direction) / |d|^2 from the
    // start to its centre, when any scores above 0.
    void SelectNearestWidgetInDirection(const Vector2& start, const Vector2& direction);
    void SelectWidgetClosestToPoint(const Vector2& point);
    UIWidget* GetSelectedWidget() const { return m_selectedWidget; }
    UIWidget* GetHighlightedWidget() const { return m_highlightedWidget; }
    // Draws the widgets in list order; the widget under the pointer is drawn
    // Highlighted (Depressed while the button is held) unless noHighlight.
    void Draw(bool noHighlight) const;

    // Choose the in- and out-animation. A name the screen has no animation
    // of empties the choice, with a yellow line in the log.
    void SetInAnimName(const std::string& name);
    void SetOutAnimName(const std::string& name);
    const std::string& GetInAnimName() const { return m_inAnimName; }
    const std::string& GetOutAnimName() const { return m_outAnimName; }

    // The callback runs once, at the next ExecuteCallbackIfPresent.
    void SetDoneCallback(const std::function<void()>& callback) { m_doneCallback = callback; }
    void ExecuteCallbackIfPresent();

    // Starting an animation sets the visible flag whether or not the screen
    // has one of that name; the in-animation first fires "ShowScreen"
    // followed by the screen's name. False when there is no such animation;
    // a running one then plays on.
    bool StartAnimation(const std::string& name);
    bool StartInAnimation();
    bool StartOutAnimation();
    // The per-frame step by the screen clock's last step, also for the
    // widgets' style images; a step of 0 freezes the screen's animations.
    void AdvanceTime();

    UIAnimation* GetCurrentAnimation() const { return m_currentAnimation; }
    // Drops the animation where it stands.
    void StopAnimation() { m_currentAnimation = nullptr; }
    double GetAnimationTime() const { return m_animationTime; }
    bool IsVisible() const { return m_isVisible; }
    void SetVisible(bool visible) { m_isVisible = visible; }
    const Vector2& GetOffset() const { return m_offset; }
    void SetOffset(const Vector2& offset) { m_offset = offset; }
    const Vector2& GetDefaultOffset() const { return m_defaultOffset; }
    const Rgba& GetColor() const { return m_color; }
    void SetColor(const Rgba& color) { m_color = color; }
    Clock* GetScreenClock() const { return m_clock; }
    bool ShouldOnlyDrawIfCurrentReadyScreen() const { return m_onlyDrawIfCurrentReadyScreen; }
    const std::string& GetForcedCursor() const { return m_forcedCursor; }

    // The edit mode's keys: B, S and T make a button, slider or text box
    // named by the UI's pending new-widget name; Delete takes the widget
    // under the pointer out of the list. True when used.
    bool EditModeProcessInputEvent(const InputEvent& event);
    // Takes the pending name, sits at the pointer, 16 x 16, drawn on top.
    void EditModeInitNewWidget(std::unique_ptr<UIWidget> widget);
    void EditDrawHelp(const Vector2& position) const;
    void DebugPrintStatus() const;

private:
    UIAnimation* FindAnimation(const std::string& name) const;
    void ChangeFocusTo(UIWidget* widget);
    // A widget taken out of the list: its name finds the next of that name.
    void ForgetWidgetName(const UIWidget& gone);
    // The highlight to the widget under the pointer as it stands now.
    void HighlightWidgetUnderPointer();
    void WalkFocusOverSelectableWidgets();
    // The selected widget's action for the trigger, or else the screen's;
    // true when one ran.
    bool RunTriggerOnSelectedThenScreen(const std::string& trigger);
    bool OnTab(bool forward);
    bool OnMove(const char* trigger, const Vector2& startWithoutFocus, const Vector2& direction);
    void SetAnimName(const std::string& name, const char* which, std::string& chosen);

    std::vector<std::unique_ptr<UIAnimation>> m_animations;
    std::vector<std::unique_ptr<UIWidget>> m_widgets;
    // The first of the widgets of each name: a screen of many widgets
    // finds each name without going through all of them.
    std::map<BasicCaseInsensitiveString<>, UIWidget*> m_widgetsByName;
    // Widgets deleted in the edit mode, hidden and disabled: animation
    // commands and list boxes may still point at them, so they live as long
    // as the screen, until the next rebuild.
    std::vector<std::unique_ptr<UIWidget>> m_deletedWidgets;
    UIWidget* m_selectedWidget = nullptr;
    UIWidget* m_highlightedWidget = nullptr;
    UIWidget* m_defaultWidget = nullptr;
    UIAnimation* m_currentAnimation = nullptr;
    std::string m_outAnimName = "Out";
    std::string m_inAnimName = "In";
    double m_animationTime = 0.0;
    bool m_isVisible = true;
    Vector2 m_offset;
    Vector2 m_defaultOffset;
    Rgba m_color = Rgba::WHITE;
    std::function<void()> m_doneCallback;
    bool m_onlyDrawIfCurrentReadyScreen = false;
    bool m_isPointerButtonHeld = false;
    // Widgets were left out past MAX_WIDGETS.
    bool m_isCut = false;
    bool m_ignoresPointerRelease = false;
    Clock* m_clock;
    std::string m_forcedCursor;
};
