/*
 * Works out which part of a region a masked picture will leave visible, so that passes drawn
 * before it can skip hidden work. Begin maps the picture's translucent texels into the region and
 * publishes the cover through one static pointer. Hides and FindSeeThrough answer from the stored
 * rectangles, and End or the destructor withdraws the pointer.
 */
#include "game/tracks/MaskCover.h"

#include "graphics/Texture.h"

#include <algorithm>

namespace
{
// A pixel's bilinear sample reads texels up to one away; the region's edge
// pixels round.
constexpr float TEXEL_MARGIN = 2.0f;
constexpr float REGION_MARGIN = 1.0f;

// Touching edges count as overlap, so a doubtful draw is kept.
bool Overlap(const AABB2& a, const AABB2& b)
{
    return a.mins.x <= b.maxs.x && b.mins.x <= a.maxs.x && a.mins.y <= b.maxs.y && b.mins.y <= a.maxs.y;
}
} // namespace

const MaskCover* MaskCover::s_active = nullptr;

MaskCover::~MaskCover()
{
    End();
}

void MaskCover::Begin(const AABB2& region)
{
    // Asked at each Begin until the texture can answer, then kept.
    if (!m_isTranslucencyKnown)
        m_isTranslucencyKnown = m_picture.FindTranslucentTexels(m_translucentMins, m_translucentMaxs);
    if (!m_isTranslucencyKnown || m_picture.GetWidth() == 0 || m_picture.GetHeight() == 0)
        return;
    m_region = region;
    // Minima above the maxima mean that no texel is translucent.
    m_showsThrough = m_translucentMins.x <= m_translucentMaxs.x;
    const Vector2 texel(region.CalcSize().x / m_picture.GetWidth(), region.CalcSize().y / m_picture.GetHeight());
    // For 100 texels across a region 200 wide from x = 0, a texel is 2 wide; translucent columns
    // 10 to 19 give (10 - 2) * 2 = 16 to (19 + 1 + 2) * 2 = 44. The 1 takes in the last column's
    // full width.
    m_seeThrough = AABB2(region.mins.x + (float(m_translucentMins.x) - TEXEL_MARGIN) * texel.x,
                         region.mins.y + (float(m_translucentMins.y) - TEXEL_MARGIN) * texel.y,
                         region.mins.x + (float(m_translucentMaxs.x) + 1.0f + TEXEL_MARGIN) * texel.x,
                         region.mins.y + (float(m_translucentMaxs.y) + 1.0f + TEXEL_MARGIN) * texel.y);
    s_active = this;
}

void MaskCover::End()
{
    // Another cover may have begun since, and it must stay active.
    if (s_active == this)
        s_active = nullptr;
}

bool MaskCover::Hides(const AABB2& bounds) const
{
    return bounds.mins.x >= m_region.mins.x + REGION_MARGIN && bounds.maxs.x <= m_region.maxs.x - REGION_MARGIN &&
           bounds.mins.y >= m_region.mins.y + REGION_MARGIN && bounds.maxs.y <= m_region.maxs.y - REGION_MARGIN &&
           !(m_showsThrough && Overlap(bounds, m_seeThrough));
}

bool MaskCover::FindSeeThrough(AABB2& part) const
{
    part = AABB2(std::max(m_region.mins.x, m_seeThrough.mins.x), std::max(m_region.mins.y, m_seeThrough.mins.y),
                 std::min(m_region.maxs.x, m_seeThrough.maxs.x), std::min(m_region.maxs.y, m_seeThrough.maxs.y));
    return m_showsThrough && part.mins.x < part.maxs.x && part.mins.y < part.maxs.y;
}
