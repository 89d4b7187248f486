/*
 * Owns the widgets and animations of one screen, read from its text block, and decides which
 * widget gets the input. Two plain pointers steer this: the highlighted widget lies under the
 * pointer, and the selected one has the focus. A click moves the focus to the highlighted widget;
 * keys go to the selected widget first, then to the actions, and last to focus movement. Many of
 * these steps run actions whose commands can change the screen, so pointers are mostly updated
 * before an action runs. Update handles focus and highlight, while AdvanceTime moves the
 * animations by the screen's own clock.
 */
#include "ui/UIScreen.h"

#include "core/AssertionFailure.h"
#include "core/Clock.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/StringUtils.h"
#include "core/TimeSystem.h"
#include "files/ParseBuffer.h"
#include "graphics/CursorSubsystem.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "input/InputChannel.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "ui/GameUI.h"
#include "files/LocalizedString.h"
#include "graphics/RendererSubsystem.h"
#include "ui/UIAnimation.h"
#include "ui/UIButton.h"
#include "ui/UISlider.h"
#include "ui/UITextBox.h"
#include "ui/UIWidget.h"

#include <algorithm>

// The UI clock is set before parsing, because UseApplicationClock in the block replaces it.
UIScreen::UIScreen(const std::string& name, ParseBuffer& buffer) : m_clock(theGameUI->GetUIClock())
{
    InitFromBuffer(name, buffer);
}

UIScreen::~UIScreen()
{
    m_animations.clear();
    m_widgets.clear();
    m_deletedWidgets.clear();
    m_selectedWidget = nullptr;
    m_highlightedWidget = nullptr;
    m_defaultWidget = nullptr;
    m_currentAnimation = nullptr;
}

void UIScreen::InitFromBuffer(const std::string& name, ParseBuffer& buffer)
{
    m_name = name;
    std::string defaultWidgetName;
    buffer.ParseExpectedToken('{');
    while (buffer.AdvanceToNextToken() != '}') {
        const std::string keyword = buffer.ParseWord();
        const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
        if (is("widget")) {
            const int line = buffer.GetLineNum();
            // Parsed even when the screen is full, so that the buffer moves past the block; the
            // widget is then destroyed on continue.
            std::unique_ptr<UIWidget> widget(UIWidget::ParseWidgetBlock(buffer));
            if (m_widgets.size() >= MAX_WIDGETS) {
                // Logged for the first surplus widget only.
                if (!m_isCut)
                    theLog->Printf(Rgba::RED,
                                   "ERROR: Screen \"%s\" has more than %zu widgets: the one on line %d of '%s' and "
                                   "those after it are left out.\n",
                                   ParseBuffer::QuoteForMessage(m_name).c_str(), MAX_WIDGETS, line,
                                   buffer.GetName().c_str());
                m_isCut = true;
                continue;
            }
            // emplace keeps the first widget of a name. A duplicate is still owned, updated and
            // drawn, but a lookup by name does not reach it.
            if (!m_widgetsByName.emplace(widget->GetName(), widget.get()).second)
                theLog->Printf(Rgba::RED, "While loading screen %s, found duplicate widget name: %s", m_name.c_str(),
                               widget->GetName().c_str());
            widget->SetParent(this);
            m_widgets.push_back(std::move(widget));
        } else if (is("defaultWidget")) {
            defaultWidgetName = buffer.ParseWord();
        } else if (is("onaction")) {
            m_actions.emplace_back(buffer);
        } else if (is("animation")) {
            m_animations.push_back(std::make_unique<UIAnimation>(this, buffer));
        } else if (is("OnlyDrawIfCurrentReadyScreen")) {
            m_onlyDrawIfCurrentReadyScreen = true;
        } else if (is("UseApplicationClock")) {
            m_clock = theTimeSystem->GetApplicationClock();
        } else if (is("ForceMouseCursor")) {
            m_forcedCursor = buffer.ParseWord();
        } else {
            // Also the end of the text before the closing brace, with an
            // empty keyword.
            QUIL_FAIL("UIScreen",
                      "Parse error in UI definition file; unknown keyword \"%s\" in screen definition, on %s\n",
                      ParseBuffer::QuoteForMessage(keyword).c_str(), buffer.DescribeLastWordPlace().c_str());
        }
    }
    buffer.ParseExpectedToken('}');
    // Looked up after the loop, since defaultWidget may stand before the widget it names.
    if (!defaultWidgetName.empty())
        m_defaultWidget = GetWidgetByName(defaultWidgetName);
}

UIWidget* UIScreen::GetWidgetByName(const std::string& name) const
{
    const auto found = m_widgetsByName.find(name);
    return found == m_widgetsByName.end() ? nullptr : found->second;
}

void UIScreen::PostInit()
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->PostInit();
}

void UIScreen::ResetAllWidgets()
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->ResetToDefaults();
}

void UIScreen::GetListOfAnimations(std::vector<AnimSequence*>& sequences) const
{
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->GetListOfAnimations(sequences);
}

void UIScreen::Update()
{
    // The selected widget may have stopped being selectable since the last frame, so the focus
    // moves on. A screen with nothing selected is left that way.
    if (m_selectedWidget && !m_selectedWidget->IsSelectable() && !m_widgets.empty()) {
        if (m_defaultWidget && m_defaultWidget->IsSelectable())
            ChangeFocusTo(m_defaultWidget);
        else
            WalkFocusOverSelectableWidgets();
    }
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->Update();
    // Only the top screen, and only once it is ready, follows the pointer. The widgets of the
    // others are still updated above.
    if (theGameUI->GetScreenAtTopOfActiveStack() != this || !theGameUI->IsScreenAtTopOfActiveStackReadyToHandOff())
        return;
    HighlightWidgetUnderPointer();
}

void UIScreen::HighlightWidgetUnderPointer()
{
    // A widget being dragged in the edit mode keeps the highlight.
    if (theGameUI->IsInEditMode() && m_isPointerButtonHeld)
        return;
    UpdateMouseHighlight(theGameUI->GetVirtualMousePos());
}

// The old widget is still the selected one while its "losefocus" action runs, and the new one
// already is when "gainfocus" runs. Null takes the focus away without giving it to another.
void UIScreen::ChangeFocusTo(UIWidget* widget)
{
    if (widget == m_selectedWidget)
        return;
    if (UIWidget* left = m_selectedWidget) {
        left->SetFocus(false);
        left->ExecuteActionIfPresent("losefocus");
    }
    m_selectedWidget = widget;
    if (widget) {
        widget->SetFocus(true);
        widget->ExecuteActionIfPresent("gainfocus");
    }
}

// Passes the focus along the selectable widgets in list order, so it ends on the last of them. The
// focus actions of the widgets passed on the way run too.
void UIScreen::WalkFocusOverSelectableWidgets()
{
    // An action may change the list: walk by index.
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        if (m_widgets[i]->IsSelectable())
            ChangeFocusTo(m_widgets[i].get());
    }
}

void UIScreen::SelectDefaultWidget()
{
    if (m_widgets.empty())
        return;
    if (m_defaultWidget && m_defaultWidget->IsSelectable())
        ChangeFocusTo(m_defaultWidget);
    else
        WalkFocusOverSelectableWidgets();
}

// An unknown or unselectable widget is only logged, and the focus stays where it was.
void UIScreen::SetSelectedWidget(const std::string& name)
{
    UIWidget* widget = GetWidgetByName(name);
    if (!widget)
        theLog->Printf(Rgba::RED, "ERROR: SetSelectedWidget( \"%s\" ) - no such widget in screen \"%s\".\n",
                       name.c_str(), m_name.c_str());
    else if (!widget->IsSelectable())
        theLog->Printf(Rgba::YELLOW, "Tried to set widget '%s' as selected on screen '%s' when it's not selectable",
                       widget->GetName().c_str(), m_name.c_str());
    else
        ChangeFocusTo(widget);
}

void UIScreen::UpdateMouseHighlight(const Vector2& pointer)
{
    // A widget that can no longer be selected loses the highlight here without its "hoverOff"
    // action.
    if (m_highlightedWidget && !m_highlightedWidget->IsSelectable())
        m_highlightedWidget = nullptr;
    const bool everyWidgetCounts = theGameUI->IsInEditMode();
    UIWidget* found = nullptr;
    // Searched from the back: Draw goes from the front, so where widgets overlap the last one lies
    // on top and must get the pointer.
    for (auto widget = m_widgets.rbegin(); widget != m_widgets.rend() && !found; ++widget) {
        if ((everyWidgetCounts || (*widget)->IsSelectable()) && (*widget)->IsPointInBounds(pointer))
            found = widget->get();
    }
    if (found == m_highlightedWidget)
        return;
    UIWidget* left = m_highlightedWidget;
    // Changed before the two actions run, so that their commands already see the new highlight.
    m_highlightedWidget = found;
    if (left)
        left->ExecuteActionIfPresent("hoverOff");
    if (found)
        found->ExecuteActionIfPresent("hoverOn");
}

// The selected widget's action hides the screen's action of the same trigger; the screen's runs
// only when the widget has none.
bool UIScreen::RunTriggerOnSelectedThenScreen(const std::string& trigger)
{
    if (m_selectedWidget && m_selectedWidget->ExecuteActionIfPresent(trigger))
        return true;
    return ExecuteActionIfPresent(trigger);
}

// Returns true when the event is used up. The order sets the priority: edit mode, the selected
// widget itself, actions, then focus movement.
bool UIScreen::ProcessInputEvent(const InputEvent& event)
{
    const int code = event.GetData();
    const bool isPointerButton = code == MouseButton0;
    const bool isPress = event.IsType(InputEvent::PRESSED);
    const bool isRelease = event.IsType(InputEvent::RELEASED);
    // The flag lasts for one event of the pointer button. A release is dropped, while a press
    // clears the flag and is handled as usual.
    if (isPointerButton && m_ignoresPointerRelease) {
        m_ignoresPointerRelease = false;
        if (isRelease)
            return false;
    }
    // A click made while the pointer moves lands where the pointer is now:
    // the move and the press come in one poll, before this frame's Update.
    if (isPointerButton && (isPress || isRelease))
        HighlightWidgetUnderPointer();
    // Whether the selected widget gets the event. Keys always may pass; the pointer button needs a
    // highlighted widget, or a selected one that asks for clicks made elsewhere.
    bool mayForward = !isPointerButton;
    if (isPointerButton && isPress)
        m_isPointerButtonHeld = true;
    else if (isPointerButton && isRelease)
        m_isPointerButtonHeld = false;
    if (m_highlightedWidget) {
        mayForward = true;
        // The focus moves before the event is forwarded, so the widget under the pointer is the
        // one that receives it.
        if (isPointerButton && (isPress || isRelease))
            ChangeFocusTo(m_highlightedWidget);
    }
    if (m_selectedWidget && m_selectedWidget->ExecuteClickEventsEvenWhenNotHighlighted())
        mayForward = true;
    if (theGameUI->IsInEditMode() && EditModeProcessInputEvent(event))
        return true;
    // A widget that returns false, as a list box does, has seen the event and still lets the
    // actions below run.
    if (mayForward && m_selectedWidget && m_selectedWidget->ProcessInputEvent(event))
        return true;
    if (isPress) {
        bool ran = false;
        // The press runs "leftclick" and the release runs "enter". A highlighted widget that takes
        // clicks keeps the screen's own "leftclick" from running, even when it has no such action
        // itself.
        if (isPointerButton) {
            if (m_highlightedWidget && m_highlightedWidget->ExecuteEnterOnClick())
                ran = m_highlightedWidget->ExecuteActionIfPresent("leftclick");
            else
                ran = ExecuteActionIfPresent("leftclick");
        } else if (code == KeyReturn || code == GamepadButton2) {
            ran = RunTriggerOnSelectedThenScreen("enter");
        } else if (code == KeyEscape) {
            ran = RunTriggerOnSelectedThenScreen("escape");
        }
        if (ran)
            return true;
    }
    if (isRelease && isPointerButton && m_highlightedWidget && m_highlightedWidget->ExecuteEnterOnClick() &&
        m_highlightedWidget->ExecuteActionIfPresent("enter"))
        return true;
    // Repeats reach only this point, so a held key keeps moving the focus but does not run "enter"
    // or "escape" again.
    if (isPress || event.IsType(InputEvent::REPEATED))
        return HandleButtonDownOrRepeat(event);
    return false;
}

namespace
{
bool IsInputHeld(InputDescription input)
{
    const std::shared_ptr<InputChannel>& channel =
        theInputSystem->GetInputChannel(input, PlatformInputSystem::DEVICEID_UNKNOWN);
    return channel && channel->GetValue() != 0;
}

float GetWindowWidth()
{
    // Without a window the width is 0, and the starting points of focus movement lie at the left
    // edge.
    return theGameRenderWindow.IsReady() ? static_cast<float>(theGameRenderWindow->GetWidth()) : 0.0f;
}
}

bool UIScreen::HandleButtonDownOrRepeat(const InputEvent& event)
{
    switch (event.GetData()) {
    case KeyTab: {
        const bool isShiftHeld =
            theInputSystem.IsReady() && IsInputHeld(KeyShift);
        return isShiftHeld ? OnTabBackward() : OnTabForward();
    }
    case KeyUp:
    case DPadUp: return OnMoveUp();
    case KeyDown:
    case DPadDown: return OnMoveDown();
    case KeyLeft:
    case DPadLeft: return OnMoveLeft();
    case KeyRight:
    case DPadRight: return OnMoveRight();
    default: return false;
    }
}

bool UIScreen::OnTabForward()
{
    return OnTab(true);
}

bool UIScreen::OnTabBackward()
{
    return OnTab(false);
}

bool UIScreen::OnTab(bool forward)
{
    if (RunTriggerOnSelectedThenScreen(forward ? "tabforward" : "tabbackward"))
        return true;
    if (m_widgets.empty())
        return false;
    // With nothing selected there is no place to step from, so the focus is passed over the list
    // instead.
    if (!m_selectedWidget) {
        WalkFocusOverSelectableWidgets();
        return true;
    }
    const size_t n = m_widgets.size();
    size_t i = 0;
    while (i < n && m_widgets[i].get() != m_selectedWidget)
        ++i;
    // With 5 widgets and the fourth selected (i = 3), forward tries 4, 0, 1, 2 and backward 2, 1,
    // 0, 4. Adding n before subtracting keeps the unsigned index from wrapping below zero, and
    // stopping before n leaves out the selected widget.
    for (size_t k = 1; k < n; ++k) {
        UIWidget* candidate = m_widgets[forward ? (i + k) % n : (i + n - k) % n].get();
        if (candidate->IsSelectable()) {
            ChangeFocusTo(candidate);
            return true;
        }
    }
    return false;
}

// An action for the trigger replaces the movement. Otherwise the key counts as used on any screen
// with widgets, even when none lies that way.
bool UIScreen::OnMove(const char* trigger, const Vector2& startWithoutFocus, const Vector2& direction)
{
    if (RunTriggerOnSelectedThenScreen(trigger))
        return true;
    if (m_widgets.empty())
        return false;
    if (!m_selectedWidget)
        SelectWidgetClosestToPoint(startWithoutFocus);
    else
        SelectNearestWidgetInDirection(m_selectedWidget->GetCenter(), direction);
    return true;
}

bool UIScreen::OnMoveUp()
{
    // Up is negative y. The slight lean to the left gives a widget at exactly the same height a
    // small positive score, so it can be reached when nothing better lies above.
    return OnMove("uparrow", Vector2(0.5f * GetWindowWidth(), 0.0f), Vector2(-0.1f, -1.0f));
}

bool UIScreen::OnMoveDown()
{
    // The mirror of up: from the bottom centre when nothing is selected.
    const float height = theGameRenderWindow.IsReady() ? static_cast<float>(theGameRenderWindow->GetHeight()) : 0.0f;
    return OnMove("downarrow", Vector2(0.5f * GetWindowWidth(), height), Vector2(0.1f, 1.0f));
}

bool UIScreen::OnMoveLeft()
{
    // Leans slightly upwards, as right leans downwards: at the same x, a widget above can be
    // reached with left and one below with right.
    return OnMove("leftarrow", Vector2(0.0f, 0.0f), Vector2(-1.0f, -0.1f));
}

bool UIScreen::OnMoveRight()
{
    return OnMove("rightarrow", Vector2(GetWindowWidth(), 0.0f), Vector2(1.0f, 0.1f));
}

void UIScreen::SelectNearestWidgetInDirection(const Vector2& start, const Vector2& direction)
{
    // Starting from 0 leaves out widgets behind the direction, whose score is negative, and the
    // start widget itself, whose score is 0.
    float best = 0.0f;
    UIWidget* candidate = nullptr;
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        if (!widget->IsSelectable())
            continue;
        const Vector2 d = widget->GetCenter() - start;
        // The dot product over the squared distance favours widgets that are both near and well
        // aligned. Going right with (1, 0.1), an offset of (100, 0) scores 0.01 and one of (50,
        // 50) scores 55 / 5000 = 0.011, so the nearer diagonal one wins. The small constant
        // prevents a division by zero at offset (0, 0).
        const float score = (d.x * direction.x + d.y * direction.y) / (d.x * d.x + d.y * d.y + 0.0001f);
        if (score > best) {
            best = score;
            candidate = widget.get();
        }
    }
    if (candidate)
        ChangeFocusTo(candidate);
}

void UIScreen::SelectWidgetClosestToPoint(const Vector2& point)
{
    // Starts at about the largest float, so that the first selectable widget at an ordinary
    // distance is taken. The strict comparison below keeps the earlier of two equally near ones.
    float best = 3.4028235e38f;
    UIWidget* closest = nullptr;
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        if (!widget->IsSelectable())
            continue;
        const Vector2 d = widget->GetCenter() - point;
        const float distanceSquared = d.x * d.x + d.y * d.y;
        if (distanceSquared < best) {
            best = distanceSquared;
            closest = widget.get();
        }
    }
    if (closest)
        ChangeFocusTo(closest);
}

void UIScreen::Draw(bool noHighlight) const
{
    const bool isCurrent = theGameUI->GetCurrentReadyScreen() == this;
    if (!isCurrent && m_onlyDrawIfCurrentReadyScreen)
        return;
    if (isCurrent && !m_forcedCursor.empty() && theCursorSystem.IsReady()) {
        // The cursor is not given back when the screen stops being current.
        if (stricmp(m_forcedCursor, "Hidden") == 0)
            theCursorSystem->ShowCursor(false);
        else if (stricmp(m_forcedCursor, "System") == 0)
            theCursorSystem->ShowCursor(true);
    }
    // Only the current screen shows a highlight, even if another one still remembers a highlighted
    // widget.
    const bool mayHighlight = !noHighlight && isCurrent;
    // List order is drawing order, with later widgets on top; the pointer search relies on this.
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        UIWidgetState state = UI_WIDGET_STATE_NORMAL;
        if (mayHighlight && widget.get() == m_highlightedWidget)
            state = m_isPointerButtonHeld ? UI_WIDGET_STATE_DEPRESSED : UI_WIDGET_STATE_HIGHLIGHTED;
        widget->Draw(state);
    }
}

UIAnimation* UIScreen::FindAnimation(const std::string& name) const
{
    for (const std::unique_ptr<UIAnimation>& animation : m_animations) {
        if (stricmp(animation->GetName(), name) == 0)
            return animation.get();
    }
    return nullptr;
}

void UIScreen::SetInAnimName(const std::string& name)
{
    SetAnimName(name, "in", m_inAnimName);
}

void UIScreen::SetOutAnimName(const std::string& name)
{
    SetAnimName(name, "out", m_outAnimName);
}

void UIScreen::SetAnimName(const std::string& name, const char* which, std::string& chosen)
{
    if (FindAnimation(name)) {
        chosen = name;
        return;
    }
    // An unknown name drops the earlier choice instead of keeping it.
    chosen.clear();
    theLog->Printf(Rgba::YELLOW, "Trying to set %s anim name for screen %s to %s, anim not found", which,
                   m_name.c_str(), name.c_str());
}

void UIScreen::ExecuteCallbackIfPresent()
{
    if (!m_doneCallback)
        return;
    // Emptied first: the callback may set a new one.
    const std::function<void()> callback = std::move(m_doneCallback);
    // Needed because a moved-from std::function may still hold something. The call goes through
    // the local copy and comes last, so the callback may replace the member freely.
    m_doneCallback = nullptr;
    callback();
}

// Makes the screen visible even when the animation is not found; false then tells the caller that
// nothing was started. A new animation replaces the running one and starts from time 0.
bool UIScreen::StartAnimation(const std::string& name)
{
    m_isVisible = true;
    UIAnimation* animation = FindAnimation(name);
    if (!animation)
        return false;
    m_currentAnimation = animation;
    m_animationTime = 0.0;
    animation->RunInitialization();
    return true;
}

bool UIScreen::StartInAnimation()
{
    // Fired before the animation starts, and also when the screen has none.
    theEventSystem->Fire("ShowScreen" + m_name, nullptr);
    return StartAnimation(m_inAnimName);
}

bool UIScreen::StartOutAnimation()
{
    return StartAnimation(m_outAnimName);
}

void UIScreen::AdvanceTime()
{
    // Without a clock, or while it stands still, the step is 0 and neither styles nor animations
    // move.
    const double step = m_clock ? m_clock->GetLastDeltaSeconds() : 0.0;
    if (step == 0.0)
        return;
    for (const std::unique_ptr<UIWidget>& widget : m_widgets)
        widget->UpdateStyleAnimations(step);
    if (!m_currentAnimation)
        return;
    const double t0 = m_animationTime;
    const double t1 = t0 + step;
    // Stored before the commands run, so that a command that starts another animation can set the
    // time back to 0. A step of 0.04 from 0.48 runs the commands between 0.48 and 0.52, and the
    // next step goes on from there.
    m_animationTime = t1;
    m_currentAnimation->ExecuteCommandsInTimePeriod(t0, t1);
    // At exactly the end time the animation stays current; the next step drops it.
    if (m_currentAnimation && t1 > m_currentAnimation->GetEndTime())
        m_currentAnimation = nullptr;
}

bool UIScreen::EditModeProcessInputEvent(const InputEvent& event)
{
    if (!event.IsType(InputEvent::PRESSED))
        return false;
    switch (event.GetData()) {
    case KeyB:
    case KeyS:
    case KeyT:
        // A new widget needs a name entered beforehand. Without one nothing is made, but the key
        // is still used up.
        if (!theGameUI->GetNewWidgetName().empty()) {
            const int code = event.GetData();
            if (code == KeyB)
                EditModeInitNewWidget(std::make_unique<UIButton>());
            else if (code == KeyS)
                EditModeInitNewWidget(std::make_unique<UISlider>());
            else
                EditModeInitNewWidget(std::make_unique<UITextBox>());
        }
        return true;
    case KeyDelete:
        // All of the screen's pointers to the widget are cleared before it leaves the list, since
        // input, drawing and focus would go on using them.
        if (UIWidget* doomed = m_highlightedWidget) {
            if (m_selectedWidget == doomed) {
                doomed->SetFocus(false);
                m_selectedWidget = nullptr;
            }
            if (m_defaultWidget == doomed)
                m_defaultWidget = nullptr;
            m_highlightedWidget = nullptr;
            const auto found = std::find_if(m_widgets.begin(), m_widgets.end(),
                                            [doomed](const std::unique_ptr<UIWidget>& widget) {
                                                return widget.get() == doomed;
                                            });
            if (found != m_widgets.end()) {
                // Set aside instead of destroyed, because other widgets may hold plain pointers to
                // it, as a list box does to its slider. It must be moved out before the erase,
                // which would otherwise delete it.
                m_deletedWidgets.push_back(std::move(*found));
                m_widgets.erase(found);
                ForgetWidgetName(*doomed);
            }
            // Last: its "hide" action may run any command.
            doomed->SetDisabled(true);
            doomed->Hide(true);
        }
        return true;
    default: return false;
    }
}

void UIScreen::EditModeInitNewWidget(std::unique_ptr<UIWidget> widget)
{
    // Copied before the entered name is cleared. Clearing it means one name makes one widget.
    const std::string name = theGameUI->GetNewWidgetName();
    theGameUI->ClearNewWidgetName();
    widget->SetName(name);
    widget->SetText(name);
    const Vector2 pointer = theGameUI->GetVirtualMousePos();
    widget->SetMins(pointer);
    widget->SetMinsDefault(pointer);
    widget->SetSize(Vector2(16.0f, 16.0f));
    widget->SetParent(this);
    // The pointer is taken before the move below empties the unique_ptr. A name already in use
    // keeps finding the earlier widget.
    m_widgetsByName.emplace(name, widget.get());
    m_widgets.push_back(std::move(widget));
}

// The widget must already be out of the list, or the search below would find it again and put it
// back.
void UIScreen::ForgetWidgetName(const UIWidget& gone)
{
    const auto named = m_widgetsByName.find(gone.GetName());
    // The name may belong to another widget when this one was a duplicate; that entry must stay.
    if (named == m_widgetsByName.end() || named->second != &gone)
        return;
    m_widgetsByName.erase(named);
    // A later widget of the same name is found from now on.
    for (const std::unique_ptr<UIWidget>& widget : m_widgets) {
        if (stricmp(widget->GetName(), gone.GetName()) == 0) {
            m_widgetsByName.emplace(widget->GetName(), widget.get());
            return;
        }
    }
}

namespace
{
constexpr float STATUS_TEXT_SIZE = 16.0f;
}

void UIScreen::EditDrawHelp(const Vector2& position) const
{
    theRenderer->XYPrintString(position,
                               LocalizedSPrintf("Widgets: [Del] Delete Highlighted |[B] New Button |[S] New Slider "
                                                "|[T] New Text Box |New widget name: {%s}",
                                                theGameUI->GetNewWidgetName().c_str()),
                               Rgba::RED, STATUS_TEXT_SIZE, 0.0f);
}

void UIScreen::DebugPrintStatus() const
{
    // Prints one row of the status column at x 580. The format must hold exactly one %s, since the
    // value is its only argument.
    const auto line = [](float y, const Rgba& colour, const char* format, const std::string& value) {
        theRenderer->XYPrintString(Vector2(580.0f, y), LocalizedSPrintf(format, value.c_str()), colour,
                                   STATUS_TEXT_SIZE, 0.0f);
    };
    // Returns a string by value, so that a missing widget can be shown as "(none)".
    const auto nameOr = [](const UIWidget* widget) { return widget ? widget->GetName() : std::string("(none)"); };
    line(280.0f, Rgba::WHITE, "Current Screen Name: %s", m_name);
    line(300.0f, Rgba::WHITE, "ForceMouseCursor: %s", m_forcedCursor.empty() ? std::string("none") : m_forcedCursor);
    line(320.0f, Rgba::GREEN, "Current anim name: %s",
         m_currentAnimation ? m_currentAnimation->GetName() : std::string("(none)"));
    line(340.0f, Rgba::WHITE, "Highlighted Widget: %s", nameOr(m_highlightedWidget));
    line(360.0f, Rgba::WHITE, "Selected Widget: %s", nameOr(m_selectedWidget));
    line(380.0f, Rgba::WHITE, "Default Widget: %s", nameOr(m_defaultWidget));
}
