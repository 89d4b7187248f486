#pragma once
#include "ui/UIWidget.h"

#include <string>

// Lets game code draw inside a screen: each time the widget draws, between
// its background and its frame, it fires its event with "Tint" (its faded
// colour) and "Position" (its top-left corner, screen offset included), and
// the handler draws there in the screen's draw order.
class UIWidgetGameDrawCallback : public UIWidget
{
public:
    static constexpr const char* NAME = "GameDrawCallback";

    ~UIWidgetGameDrawCallback() override;

    std::string GetWidgetTypeString() const override { return NAME; }
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void DrawBody(UIWidgetState state) const override;

    const std::string& GetEventToFireOnDraw() const { return m_eventToFireOnDraw; }

private:
    std::string m_eventToFireOnDraw;
};
