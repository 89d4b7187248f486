#pragma once

// The look a widget is drawn in; styles keep one look per state.
enum UIWidgetState : int
{
    UI_WIDGET_STATE_NORMAL = 0,
    UI_WIDGET_STATE_HIGHLIGHTED = 1,
    UI_WIDGET_STATE_SELECTED = 2,
    UI_WIDGET_STATE_DISABLED = 3,
    UI_WIDGET_STATE_DEPRESSED = 4,
};
