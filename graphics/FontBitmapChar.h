#pragma once
#include "core/Vector2.h"

class Texture;

// One glyph. Every metric is in units of the glyph's own pixel height, so
// text drawn at size s gives the glyph a quad of s x m_size and an advance
// of s x (A + m_size.x + C).
struct FontBitmapChar
{
    // The page holding the glyph; the texture manager owns it.
    const Texture* m_texture = nullptr;
    Vector2 m_uvTopLeft;
    Vector2 m_uvSize;
    Vector2 m_size;
    // The A width (room before the glyph) and the C width (room after it);
    // either may be negative.
    Vector2 m_acWidths;

    float GetAdvance() const { return m_acWidths.x + m_size.x + m_acWidths.y; }
};
