#pragma once
#include "files/LocalizedString.h"
#include "ui/UIWidget.h"

#include <string>
#include <utility>
#include <vector>

class UIButton;
class UISlider;

// A list of rows, each a key for game code and a text to show, with one
// row selected. Game code speaks to it only through events: a populate
// event brings the rows in "StringPairList", set-selected events a key in
// "String", and the box reports its selection's key in "String". It shows a
// fixed number of rows (its height over the row height) from a top row on;
// a slider (range 0 to 1) and up and down buttons on the same screen, named
// in its block, scroll it and are disabled while every row fits.
class UIListBox : public UIWidget
{
public:
    static constexpr const char* NAME = "ListBox";
    // Far more rows than any screen shows.
    static constexpr int MAXIMUM_VISIBLE_ROWS = 4096;
    using StringPairList = std::vector<std::pair<std::string, LocalizedString>>;

    std::string GetWidgetTypeString() const override { return NAME; }
    // Never consumes the event, so the screen goes on with it.
    bool ProcessInputEvent(const InputEvent& event) override;
    bool IsSelectable() const override { return true; }
    void Update() override;
    // Links the named slider and buttons of the screen.
    void PostInit() override;
    void LoadFromParseBuffer(ParseBuffer& buffer) override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void DrawBody(UIWidgetState state) const override;
    virtual void SetStringPairList(const StringPairList& pairs);

    void PopulateStringPairList(const NamedParams& params);
    void RequestSelectString(const NamedParams& params, bool report);
    // "Value" is the fraction of the scroll range: 0 the first page, 1 the last.
    void SetStringOnTopFromPercentage(const NamedParams& params);
    void OnUIButtonPressed(const NamedParams& params, bool up);
    // The first key equal without regard to case; a row below the visible
    // ones scrolls to be the last shown.
    void SetSelectedString(const std::string& key, bool report);
    std::string GetSelectedString() const;
    // The row slot under the point, or -1.
    int GetTextPosIsOver(const Vector2& point) const;

    int GetSelectedIndex() const { return m_selectedIndex; }
    int GetTopIndex() const { return m_topIndex; }
    int GetVisibleRowCount() const { return m_visibleRowCount; }

private:
    float GetRowHeight() const;
    int GetScrollRange() const;
    void SetTopIndex(int top);
    float GetTopFraction() const;
    void MoveSliderToTop();
    void HandleSelectionEvent() const;
    void RegisterScrollBar();
    UIButton* RegisterButton(const std::string& name, bool up);
    std::string GetLinkEventPrefix() const;

    int m_selectedIndex = 0;
    int m_topIndex = 0;
    int m_visibleRowCount = 3;
    std::string m_eventToFireOnSelection;
    Vector2 m_imagePadding;
    std::string m_sliderName;
    std::string m_upButtonName;
    std::string m_downButtonName;
    bool m_pointerButtonHeld = false;
    UISlider* m_slider = nullptr;
    UIButton* m_upButton = nullptr;
    UIButton* m_downButton = nullptr;
    StringPairList m_stringPairs;
};
