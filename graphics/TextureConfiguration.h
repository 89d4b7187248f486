/*
 * Keeps three independent flags as a plain value with ordinary copying, so a copy can be changed
 * without touching the one it came from.
 */
#pragma once

// How the platform samples a texture. Textures are clamped both ways and
// without mipmaps unless asked otherwise.
class TextureConfiguration
{
public:
    TextureConfiguration() = default;
    TextureConfiguration(const TextureConfiguration&) = default;
    TextureConfiguration& operator=(const TextureConfiguration&) = default;

    // Overwrites both axes, including one set singly before. To clamp one axis only, call this
    // with false first and then that axis's own setter.
    void SetIsClamped(bool isClamped)
    {
        m_isClampedVertical = isClamped;
        m_isClampedHorizontal = isClamped;
    }
    void SetIsClampedHorizontal(bool isClamped) { m_isClampedHorizontal = isClamped; }
    void SetIsClampedVertical(bool isClamped) { m_isClampedVertical = isClamped; }
    void SetUseMipmaps(bool useMipmaps) { m_useMipmaps = useMipmaps; }

    bool IsClampedVertical() const { return m_isClampedVertical; }
    bool IsClampedHorizontal() const { return m_isClampedHorizontal; }
    bool UseMipmaps() const { return m_useMipmaps; }

private:
    bool m_isClampedVertical = true;
    bool m_isClampedHorizontal = true;
    bool m_useMipmaps = false;
};
