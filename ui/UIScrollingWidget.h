#pragma once
#include "ui/UIWidget.h"

#include <string>

// The widget's text clipped to its box and scrolled vertically: position 0
// shows the text's top at the box's top, 1 its last line at the box's
// bottom. The scroll event sets the position ("Params" as number text, or
// a float "Value"); the start event scrolls on from the current position
// at the whole range per "Params" seconds of the screen's clock, firing the
// scroll event as it goes and running "AutoScrollExit" at the end, as a
// roll of credits does.
class UIScrollingWidget : public UIWidget
{
public:
    static constexpr const char* NAME = "ScrollingWidget";

    UIScrollingWidget();

    std::string GetWidgetTypeString() const override { return NAME; }
    void Update() override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void DrawBody(UIWidgetState state) const override;

    void OnScrollRequested(const NamedParams& params);
    // An auto-scroll running stops unless isAutoScrolling; none starts.
    void SetScrollPos(float position, bool isAutoScrolling);
    void OnStartAutoScrollRequested(const NamedParams& params);
    void OnStopAutoScrollRequested(const NamedParams& params);

    float GetScrollPos() const { return m_scrollPos; }
    bool IsAutoScrolling() const { return m_isAutoScrolling; }

private:
    float GetScreenTime() const;

    float m_scrollPos = 0.0f;
    float m_autoScrollStartTime = 0.0f;
    float m_autoScrollEndTime = 0.0f;
    bool m_isAutoScrolling = false;
    std::string m_eventToScrollOn;
};
