/*
 * Starts the named sequence once, then asks its instance for the picture on each call; a null
 * instance gives no picture and skips the memory request.
 */
#include "graphics/CursorAnimation.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"

CursorAnimation::CursorAnimation(const std::string& sequenceName, const Vector2& pointerPosition)
    : Cursor(pointerPosition), m_animInstance(theAnimSystem->Play(sequenceName, nullptr))
{
    if (m_animInstance)
        theAnimSystem->SetSequenceToAlwaysInMemory(sequenceName);
}

Texture* CursorAnimation::GetTexture() const
{
    return m_animInstance ? m_animInstance->GetTexture() : nullptr;
}
