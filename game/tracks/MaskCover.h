#pragma once
// A map picture drawn through a mask that is opaque in places overwrites
// everything drawn under it there, so work spent there is lost. While the
// passes under the picture draw, the cover is active: draws it hides can
// be left out, and draws of the region can keep to the rectangle the mask
// lets show through (around its translucent texels, with margins for
// bilinear sampling and rounding). Drawing outside the region still shows.
// All in game render window coordinates. Main thread only.
#include "core/AABB2.h"
#include "core/IntVector2.h"

class Texture;

class MaskCover
{
public:
    explicit MaskCover(const Texture& picture) : m_picture(picture) {}
    ~MaskCover();
    MaskCover(const MaskCover&) = delete;
    MaskCover& operator=(const MaskCover&) = delete;

    // The picture is to be drawn over region once the passes under it are
    // drawn. The cover stays inactive until the picture's texture can tell
    // where it is translucent.
    void Begin(const AABB2& region);
    void End();
    // The cover of the passes being drawn, or null.
    static const MaskCover* GetActive() { return s_active; }

    // True when everything drawn inside bounds will be overwritten.
    bool Hides(const AABB2& bounds) const;
    // The part of the region that shows through; false when none does.
    bool FindSeeThrough(AABB2& part) const;

private:
    static const MaskCover* s_active;

    const Texture& m_picture;
    bool m_isTranslucencyKnown = false;
    IntVector2 m_translucentMins, m_translucentMaxs;
    AABB2 m_region;
    bool m_showsThrough = false; // false when the mask is opaque everywhere
    AABB2 m_seeThrough;
};
