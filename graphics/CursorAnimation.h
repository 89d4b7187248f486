#pragma once
// A cursor drawn from an animation sequence, playing on the application
// clock. The instance belongs to the animation system, which advances it
// and deletes it at its shutdown. The sequence's frames are kept always
// loaded, as the cursor may be drawn on any frame.
#include "graphics/Cursor.h"

#include <string>

class AnimInstance;

class CursorAnimation : public Cursor
{
public:
    CursorAnimation(const std::string& sequenceName, const Vector2& pointerPosition);

    // Null when no sequence of that name was defined.
    Texture* GetTexture() const override;

private:
    AnimInstance* m_animInstance;
};
