/*
 * Fetches the texture once at construction and, if one came back, marks it to stay loaded.
 */
#include "graphics/CursorTexture.h"

#include "files/QuilPath.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

CursorTexture::CursorTexture(const QuilPath& path, const Vector2& pointerPosition)
    : Cursor(pointerPosition), m_texture(theTextureManager->GetTextureForName(path, nullptr, true))
{
    if (m_texture)
        m_texture->SetToAlwaysLoad();
}
