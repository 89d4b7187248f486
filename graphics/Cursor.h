#pragma once
// A data-defined picture that follows the pointer. The pointer position is
// the point of the picture that sits under the pointer, in fractions of the
// picture's size: (0, 0) its top-left corner, (1, 1) its bottom-right. The
// picture itself belongs to the texture manager or the animation system;
// deleting a cursor frees only the cursor.
#include "core/Vector2.h"

#include <string>

class Texture;

class Cursor
{
public:
    // One cursor as read from the cursor file.
    struct Info
    {
        std::string m_name;
        // A texture path under the game data, or an animation sequence's name.
        std::string m_fileName;
        bool m_isAnimation = false;
        Vector2 m_pointerPosition = Vector2(0.0f, 0.0f);
    };

    explicit Cursor(const Vector2& pointerPosition) : m_pointerPosition(pointerPosition) {}
    virtual ~Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The picture to draw now; null when the cursor has none.
    virtual Texture* GetTexture() const = 0;

    const Vector2& GetPointerPosition() const { return m_pointerPosition; }

protected:
    Vector2 m_pointerPosition;
};
