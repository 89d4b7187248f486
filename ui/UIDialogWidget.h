#pragma once
#include <string>

class UIScreen;
class UIWidget;

// A named widget of a dialog screen, or null with a red line naming the
// screen and the widget: a dialog whose data lacks a widget still shows.
UIWidget* FindDialogWidget(const UIScreen& screen, const std::string& name);
