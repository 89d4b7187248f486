/*
 * Turns a style file's keyword into the number of the piece it names, by a linear search that
 * ignores ASCII case.
 */
#include "ui/UIStylePieces.h"

#include "core/StringUtils.h"

int GetUIStylePieceForParameter(const std::string& keyword)
{
    // The position is the result, so the order must match UIStylePieces: "thumb" is found at index
    // 10, which is UI_STYLE_PIECE_THUMB.
    static const char* const s_keywords[NUM_UI_STYLE_PIECES] = {
        "Background",       "Top",       "Bottom",         "Left",           "Right",
        "TopLeftCorner",    "TopRightCorner", "BottomLeftCorner", "BottomRightCorner", "FilledArea",
        "Thumb",            "ListboxUpArrow", "ListboxDownArrow", "ListboxSelectionBackground",
    };
    for (int piece = 0; piece < NUM_UI_STYLE_PIECES; ++piece) {
        if (stricmp(keyword, s_keywords[piece]) == 0)
            return piece;
    }
    return -1;
}
