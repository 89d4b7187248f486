#pragma once
// A cursor drawn from one texture. The texture stays with the texture
// manager, always loaded: the cursor may be drawn on any frame, whatever the
// registration batches of levels and screens want.
#include "graphics/Cursor.h"

class QuilPath;

class CursorTexture : public Cursor
{
public:
    CursorTexture(const QuilPath& path, const Vector2& pointerPosition);

    Texture* GetTexture() const override { return m_texture; }

private:
    Texture* m_texture;
};
