#pragma once
#include "ui/UIWidget.h"

// The plain widget: its texture or fill and its text, selectable while it
// has actions.
class UIButton : public UIWidget
{
public:
    static constexpr const char* NAME = "Button";

    std::string GetWidgetTypeString() const override { return NAME; }
};
