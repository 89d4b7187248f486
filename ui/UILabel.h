#pragma once
#include "ui/UIWidget.h"

// Text (and a texture) that never takes the focus and, without a texture,
// fills no background.
class UILabel : public UIWidget
{
public:
    static constexpr const char* NAME = "Label";

    std::string GetWidgetTypeString() const override { return NAME; }
    bool IsSelectable() const override { return false; }
    bool ShouldDrawBackgroundColorIfNoTexture() const override { return false; }
};
