/*
 * Keeps a list of rows, the index of the selected one and the index of the top one, and draws the
 * part that fits. Loading fixes how many rows fit, PostInit ties the slider and buttons to the box
 * through events named after it, and those events move the top row. Moves that come from the
 * buttons or from a selection are passed back to the slider. Selections come from a mouse release
 * or an event and are reported by key.
 */
#include "ui/UIListBox.h"

#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "ui/GameUI.h"
#include "ui/UIAction.h"
#include "ui/UIButton.h"
#include "ui/UIScreen.h"
#include "ui/UISlider.h"
#include "ui/UIWidgetStyleInstance.h"

#include <algorithm>

namespace
{
UIWidget* UIListBoxFactoryFunc() { return new UIListBox; }
FactoryRegistrator<UIWidget> s_listBoxRegistrator(UIListBox::NAME, UIListBoxFactoryFunc);
}

// Font size plus 8 units, so 24 for a font of 16. Loading, hit testing and drawing all use it and
// so agree on where a row lies.
float UIListBox::GetRowHeight() const
{
    return GetTextFontSize() + 8.0f;
}

// The highest useful top row: 7 for 10 rows with 3 shown. It is negative when there is room to
// spare, so callers clamp it or test its sign.
int UIListBox::GetScrollRange() const
{
    return static_cast<int>(m_stringPairs.size()) - m_visibleRowCount;
}

void UIListBox::SetTopIndex(int top)
{
    m_topIndex = std::clamp(top, 0, std::max(GetScrollRange(), 0));
}

float UIListBox::GetTopFraction() const
{
    const int range = GetScrollRange();
    return range > 0 ? static_cast<float>(m_topIndex) / static_cast<float>(range) : 0.0f;
}

void UIListBox::MoveSliderToTop()
{
    if (m_slider)
        m_slider->SetPercentage(GetTopFraction());
}

void UIListBox::LoadFromParseBuffer(ParseBuffer& buffer)
{
    // Read first, since the row count needs the size and font size. A height of 100 with rows of
    // 24 gives 4.17 and so 4 rows: a row that fits only in part is not counted.
    UIWidget::LoadFromParseBuffer(buffer);
    // A size of the data's that makes no sense (negative, huge, not a
    // number) gives no rows or as many as could ever be drawn, never a count
    // whose sums with the row indices overflow.
    const float rows = GetSize().y / GetRowHeight();
    m_visibleRowCount = rows > 0.0f ? static_cast<int>(std::min(rows, static_cast<float>(MAXIMUM_VISIBLE_ROWS))) : 0;
}

void UIListBox::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("EventToPopulateFrom")) {
        theEventSystem->Register(buffer.ParseWord(), EventSlot(this, &UIListBox::PopulateStringPairList));
    } else if (is("EventToFireOnSelection")) {
        m_eventToFireOnSelection = buffer.ParseWord();
    } else if (is("EventToSetSelectedStringFrom") || is("EventToSetSelectedStringFromNoCallback")) {
        // Settled here and captured by value, because the handler outlives this call while keyword
        // is only a reference.
        const bool report = is("EventToSetSelectedStringFrom");
        theEventSystem->Register(buffer.ParseWord(), EventSlot(*this, [this, report](const NamedParams& params) {
                                     RequestSelectString(params, report);
                                 }));
    } else if (is("SliderToUse")) {
        m_sliderName = buffer.ParseWord();
    } else if (is("UpButtonToUse")) {
        m_upButtonName = buffer.ParseWord();
    } else if (is("DownButtonToUse")) {
        m_downButtonName = buffer.ParseWord();
    } else if (is("ImagePadding")) {
        m_imagePadding = buffer.ParseVector2();
    } else {
        UIWidget::ParseParameter(keyword, buffer);
    }
}

// Makes the link events particular to this box: one named Saves on screen Load listens to
// UIListBoxSavesOnScreenLoadOnSliderUpdate. Two boxes of the same name on one screen would share
// their events.
std::string UIListBox::GetLinkEventPrefix() const
{
    return "UIListBox" + GetName() + "OnScreen" + (GetParent() ? GetParent()->GetName() : std::string());
}

// The links wait until now instead of being made while parsing, because the named widgets may
// stand later in the screen's block than the list box.
void UIListBox::PostInit()
{
    RegisterScrollBar();
    m_upButton = RegisterButton(m_upButtonName, true);
    m_downButton = RegisterButton(m_downButtonName, false);
}

void UIListBox::RegisterScrollBar()
{
    if (m_sliderName.empty() || !GetParent())
        return;
    // A missing widget or one of another type gives null, and the box then works without a slider.
    m_slider = dynamic_cast<UISlider*>(GetParent()->GetWidgetByName(m_sliderName));
    if (!m_slider)
        return;
    const std::string eventName = GetLinkEventPrefix() + "OnSliderUpdate";
    m_slider->SetEventOnChange(eventName);
    m_slider->SetPercentage(0.0f);
    theEventSystem->Register(eventName, EventSlot(this, &UIListBox::SetStringOnTopFromPercentage));
}

UIButton* UIListBox::RegisterButton(const std::string& name, bool up)
{
    if (name.empty() || !GetParent())
        return nullptr;
    UIButton* button = dynamic_cast<UIButton*>(GetParent()->GetWidgetByName(name));
    if (!button)
        return nullptr;
    const std::string eventName = GetLinkEventPrefix() + "OnButtonPress" + (up ? "Up" : "Down");
    // Triggers are compared without regard to case, so this answers the screen's "enter" trigger.
    button->AddAction(UIAction("Enter", "event " + eventName));
    theEventSystem->Register(eventName, EventSlot(*this, [this, up](const NamedParams& params) {
                                 OnUIButtonPressed(params, up);
                             }));
    return button;
}

void UIListBox::SetStringPairList(const StringPairList& pairs)
{
    m_topIndex = 0;
    m_selectedIndex = 0;
    m_stringPairs = pairs;
    // Reports the first row's key, or an empty key when the new list is empty.
    HandleSelectionEvent();
}

void UIListBox::PopulateStringPairList(const NamedParams& params)
{
    params.GetParam("StringPairList", &m_stringPairs);
    m_topIndex = 0;
    m_selectedIndex = 0;
    if (m_slider)
        m_slider->SetPercentage(0.0f);
    HandleSelectionEvent();
}

void UIListBox::RequestSelectString(const NamedParams& params, bool report)
{
    std::string key;
    params.GetParam("String", &key);
    SetSelectedString(key, report);
}

// An unknown key leaves the selection as it was; with report set, the current selection is still
// sent.
void UIListBox::SetSelectedString(const std::string& key, bool report)
{
    const auto found = std::find_if(m_stringPairs.begin(), m_stringPairs.end(),
                                    [&key](const auto& pair) { return stricmp(pair.first, key) == 0; });
    if (found != m_stringPairs.end()) {
        const int index = static_cast<int>(found - m_stringPairs.begin());
        m_selectedIndex = index;
        // With 3 rows shown from top 0, index 5 moves the top to 3, so that rows 3, 4 and 5 show.
        if (static_cast<int>(m_stringPairs.size()) > m_visibleRowCount && index >= m_topIndex + m_visibleRowCount)
            SetTopIndex(index - m_visibleRowCount + 1);
    }
    MoveSliderToTop();
    if (report)
        HandleSelectionEvent();
}

std::string UIListBox::GetSelectedString() const
{
    // The index can be out of range: 0 is also its value for an empty list, and a shorter list may
    // have arrived.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_stringPairs.size()))
        return std::string();
    return m_stringPairs[m_selectedIndex].first;
}

void UIListBox::HandleSelectionEvent() const
{
    if (m_eventToFireOnSelection.empty())
        return;
    NamedParams params;
    params.SetParam<std::string>("String", GetSelectedString());
    theEventSystem->Fire(m_eventToFireOnSelection, &params);
}

void UIListBox::SetStringOnTopFromPercentage(const NamedParams& params)
{
    float value = 0.0f;
    if (params.GetParam("Value", &value) != NamedParams::PARAM_FOUND)
        return;
    // The extra 1 gives every top row an equal share of the slider. With a range of 7, 0.5 gives
    // 4, while 1.0 gives 8 and is cut to 7. It also undoes GetTopFraction: top 3 is shown as 3/7,
    // and 3/7 times 8 is 3.43, which is 3 again.
    const float top = value * (static_cast<float>(GetScrollRange()) + 1.0f);
    // Clamped before the cast, so that no fraction overflows the integer.
    const float highest = static_cast<float>(std::max(GetScrollRange(), 0));
    m_topIndex = top > 0.0f ? static_cast<int>(std::min(top, highest)) : 0;
}

void UIListBox::OnUIButtonPressed(const NamedParams&, bool up)
{
    if (static_cast<int>(m_stringPairs.size()) <= m_visibleRowCount)
        return;
    // Up means a smaller index. SetTopIndex clamps, so a press at either end changes nothing.
    SetTopIndex(m_topIndex + (up ? -1 : 1));
    MoveSliderToTop();
}

void UIListBox::Update()
{
    if (m_stringPairs.empty())
        return;
    // Falls back to the first row without reporting it as a selection.
    if (m_selectedIndex >= static_cast<int>(m_stringPairs.size()))
        m_selectedIndex = 0;
    const bool allFit = static_cast<int>(m_stringPairs.size()) <= m_visibleRowCount;
    for (UIWidget* linked : {static_cast<UIWidget*>(m_slider), static_cast<UIWidget*>(m_upButton),
                             static_cast<UIWidget*>(m_downButton)})
        if (linked)
            linked->SetDisabled(allFit);
}

bool UIListBox::ProcessInputEvent(const InputEvent& event)
{
    if (m_stringPairs.empty() || event.GetData() != MouseButtonLeft)
        return false;
    if (event.IsType(InputEvent::PRESSED)) {
        m_pointerButtonHeld = true;
    } else if (event.IsType(InputEvent::RELEASED)) {
        m_pointerButtonHeld = false;
        const int slot = GetTextPosIsOver(theGameUI->GetVirtualMousePos());
        // The slot may be an empty one below the last row, when the list is shorter than the box.
        if (slot >= 0 && m_topIndex + slot < static_cast<int>(m_stringPairs.size())) {
            m_selectedIndex = m_topIndex + slot;
            HandleSelectionEvent();
        }
    }
    return false;
}

int UIListBox::GetTextPosIsOver(const Vector2& point) const
{
    const Vector2 mins = GetMinsCurrent();
    const float rowHeight = GetRowHeight();
    // Leaves a strip of font size plus 4 units at the right edge out of the hit area, 20 units for
    // a font of 16, although rows are drawn over the full width.
    const float width = GetSize().x - (GetTextFontSize() + 4.0f);
    for (int slot = 0; slot < m_visibleRowCount; ++slot) {
        const float top = mins.y + slot * rowHeight;
        // All edges count as inside. A point on the border of two rows goes to the upper one,
        // which is tested first.
        if (mins.x <= point.x && point.x <= mins.x + width && top <= point.y && point.y <= top + rowHeight)
            return slot;
    }
    return -1;
}

void UIListBox::DrawBody(UIWidgetState) const
{
    if (m_stringPairs.empty())
        return;
    const int count = static_cast<int>(m_stringPairs.size());
    // Fewer than the visible count when the list ends early: 10 rows from top 8 with 3 visible
    // draws 2.
    const int rows = std::min(m_visibleRowCount, count - m_topIndex);
    const int hoverSlot = GetTextPosIsOver(theGameUI->GetVirtualMousePos());
    // Slots count from the top row, so a selection scrolled out of view matches no drawn slot: row
    // 2 with top 5 gives -3.
    int selectedSlot = m_selectedIndex - m_topIndex;
    // The look of the pointer wins over that of the selection when both are on one row.
    if (selectedSlot == hoverSlot)
        selectedSlot = -1;
    UIWidgetStyleInstance* style = GetMutableStyleInstance();
    if (style)
        style->SetWidgetState(UI_WIDGET_STATE_NORMAL);
    const Vector2 mins = GetMinsCurrent();
    const float rowHeight = GetRowHeight();
    for (int slot = 0; slot < rows; ++slot) {
        UIWidgetState state = UI_WIDGET_STATE_NORMAL;
        if (slot == selectedSlot)
            state = UI_WIDGET_STATE_SELECTED;
        else if (slot == hoverSlot)
            state = m_pointerButtonHeld ? UI_WIDGET_STATE_DEPRESSED : UI_WIDGET_STATE_HIGHLIGHTED;
        const AABB2 row(Vector2(mins.x, mins.y + slot * rowHeight),
                        Vector2(mins.x + GetSize().x, mins.y + (slot + 1) * rowHeight));
        if (style) {
            style->SetWidgetState(state);
            if (const Texture* background =
                    style->GetTextureForUIStylePiece(UI_STYLE_PIECE_LISTBOX_SELECTION_BACKGROUND))
                theRenderer->DrawTexturedRect2d(*background, row.mins - m_imagePadding, row.maxs + m_imagePadding,
                                                Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f, Vector2(1.0f, 1.0f),
                                                GetColorCurrent());
        }
        const LocalizedString& text = m_stringPairs[m_topIndex + slot].second;
        DrawStyledText(text, GetTextPosForAlignment(text, row), state, 0.0f);
    }
}
