#pragma once
#include <string>

// The images a widget style can name, one per piece of a widget's look; the
// style file names each by its keyword, without regard to ASCII case.
enum UIStylePieces : int
{
    UI_STYLE_PIECE_BACKGROUND = 0,
    UI_STYLE_PIECE_TOP = 1,
    UI_STYLE_PIECE_BOTTOM = 2,
    UI_STYLE_PIECE_LEFT = 3,
    UI_STYLE_PIECE_RIGHT = 4,
    UI_STYLE_PIECE_TOP_LEFT_CORNER = 5,
    UI_STYLE_PIECE_TOP_RIGHT_CORNER = 6,
    UI_STYLE_PIECE_BOTTOM_LEFT_CORNER = 7,
    UI_STYLE_PIECE_BOTTOM_RIGHT_CORNER = 8,
    UI_STYLE_PIECE_FILLED_AREA = 9,
    UI_STYLE_PIECE_THUMB = 10,
    UI_STYLE_PIECE_LISTBOX_UP_ARROW = 11,
    UI_STYLE_PIECE_LISTBOX_DOWN_ARROW = 12,
    UI_STYLE_PIECE_LISTBOX_SELECTION_BACKGROUND = 13,
    NUM_UI_STYLE_PIECES = 14,
};

// The piece a keyword names, or -1.
int GetUIStylePieceForParameter(const std::string& keyword);
