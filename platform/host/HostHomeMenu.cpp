/*
 * Runs and draws a menu of three buttons. Calc takes the remotes' state, finds the button under
 * the pointer and settles a choice, which then stays until Init clears it; Draw paints the result.
 * Positions are in pointer units, half picture heights with y growing downwards, and Emit converts
 * them with the factors Draw has just worked out. A black-out replaces the input: it darkens the
 * colours step by step and ends as a restart.
 */
#include "platform/host/HostHomeMenu.h"

#include "platform/host/SoftwareGX.h"
#include "platform/host/WPAD.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// centreX is in pointer units, before the layout scale is applied.
struct ButtonLook
{
    int choice;
    float centreX;
    uint8_t r, g, b;
};

// Left to right.
constexpr ButtonLook BUTTONS[] = {
    {HBM_CHOICE_SYSTEM_MENU, -0.86f, 52, 150, 84},
    {HBM_CHOICE_RESTART, 0.0f, 214, 120, 36},
    {HBM_CHOICE_CLOSE, 0.86f, 58, 98, 196},
};
constexpr float BUTTON_CENTRE_Y = 0.05f;
constexpr float BUTTON_HALF_WIDTH = 0.36f;
constexpr float BUTTON_HALF_HEIGHT = 0.42f;
constexpr float FRAME_WIDTH = 0.03f;
// The black-out takes this many steps of the frame delta: 20 frames at 2.4.
constexpr float BLACK_OUT_LENGTH = 48.0f;
constexpr float DEFAULT_FRAME_DELTA = 2.0f;

// An unknown choice gets the look of the close button, so the reference is valid for any value.
const ButtonLook& LookOf(int choice)
{
    for (const ButtonLook& look : BUTTONS) {
        if (look.choice == choice)
            return look;
    }
    return BUTTONS[2];
}

// Clamped before it is narrowed, so that 214 + 70 stops at 255 and does not wrap to 28.
uint8_t Brighten(uint8_t value, int amount)
{
    return uint8_t(std::clamp(int(value) + amount, 0, 255));
}
}

HostHomeMenu& HostHomeMenu::Get()
{
    static HostHomeMenu s_menu;
    return s_menu;
}

void HostHomeMenu::Create(const HBMMenuData& data)
{
    m_data = data;
    Init();
}

// Clears the latched choice and the black-out but leaves the menu's data alone, so the same menu
// can be run again.
void HostHomeMenu::Init()
{
    m_choice = HBM_CHOICE_NONE;
    m_hovered = HBM_CHOICE_NONE;
    m_isPointerValid = false;
    m_isBlackingOut = false;
    m_blackOutFrames = 0;
    m_darkness = 0.0f;
}

// Sets the flag only; the darkening advances with each later Calc.
void HostHomeMenu::StartBlackOut()
{
    m_isBlackingOut = true;
}

float HostHomeMenu::GetLayoutScale() const
{
    // Widens the layout to undo a horizontal squeeze: an adjustment of 0.75 gives about 1.33. Zero
    // or less counts as no adjustment, which also avoids dividing by zero.
    return m_adjust && m_data.horizontalAdjustment > 0.0f ? 1.0f / m_data.horizontalAdjustment : 1.0f;
}

void HostHomeMenu::GetButtonCentre(int button, float& x, float& y) const
{
    x = LookOf(button).centreX * GetLayoutScale();
    y = BUTTON_CENTRE_Y;
}

int HostHomeMenu::FindButtonAt(float x, float y) const
{
    const float scale = GetLayoutScale();
    for (const ButtonLook& look : BUTTONS) {
        // The edges count as inside. At scale 1 the left button spans -1.22 to -0.50 and the
        // middle one -0.36 to 0.36, so no two overlap and the order of the search does not matter.
        if (std::fabs(x - look.centreX * scale) <= BUTTON_HALF_WIDTH * scale &&
            std::fabs(y - BUTTON_CENTRE_Y) <= BUTTON_HALF_HEIGHT)
            return look.choice;
    }
    return HBM_CHOICE_NONE;
}

int HostHomeMenu::Calc(const HBMControllerData& controllers)
{
    // Once made, a choice is returned on every call and later input cannot change it.
    if (m_choice != HBM_CHOICE_NONE)
        return m_choice;
    if (m_isBlackingOut) {
        // A delta of zero or less falls back to 2, which takes 24 calls to reach full darkness.
        // The remotes are not read meanwhile.
        const float step = m_data.frameDelta > 0.0f ? m_data.frameDelta : DEFAULT_FRAME_DELTA;
        ++m_blackOutFrames;
        // Worked out from the count rather than added up, so rounding errors do not gather.
        m_darkness = std::min(1.0f, float(m_blackOutFrames) * step / BLACK_OUT_LENGTH);
        if (m_darkness >= 1.0f)
            m_choice = HBM_CHOICE_RESTART;
        return m_choice;
    }
    uint32_t pressed = 0;
    m_isPointerValid = false;
    for (const HBMRemote& remote : controllers.remotes) {
        if (!remote.reading)
            continue;
        // Presses of all remotes are joined, but the pointer comes from the first remote with a
        // valid one. One player's A can therefore choose the button another player points at.
        pressed |= remote.reading->trig;
        if (!m_isPointerValid && remote.reading->pointerValid > 0) {
            m_isPointerValid = true;
            m_pointerX = remote.x;
            m_pointerY = remote.y;
        }
    }
    m_hovered = m_isPointerValid ? FindButtonAt(m_pointerX, m_pointerY) : HBM_CHOICE_NONE;
    // HOME or B wins over A in the same call. A with no button under the pointer chooses nothing.
    if (pressed & (WPAD_BUTTON_HOME | WPAD_BUTTON_B))
        m_choice = HBM_CHOICE_CLOSE;
    else if ((pressed & WPAD_BUTTON_A) && m_hovered != HBM_CHOICE_NONE)
        m_choice = m_hovered;
    return m_choice;
}

void HostHomeMenu::Emit(float x, float y, Rgb colour) const
{
    // The black-out dims every vertex instead of drawing a cover over the picture: at a darkness
    // of 0.25 a value of 200 becomes 150.
    const float light = 1.0f - m_darkness;
    // y changes sign because pointer units grow downwards and drawing units upwards.
    theGX->Position2f32(x * m_unitsPerPointerX, -y * m_unitsPerPointerY);
    theGX->Color3u8(uint8_t(std::lround(colour.r * light)), uint8_t(std::lround(colour.g * light)),
                    uint8_t(std::lround(colour.b * light)));
}

void HostHomeMenu::DrawQuad(float left, float top, float right, float bottom, Rgb topColour, Rgb bottomColour) const
{
    // The last argument promises the number of vertices, so it must match the Emit calls before
    // End. They go round the outline; another order would cross the quad's sides.
    theGX->Begin(GXPrimitive::Quads, 4, 4);
    Emit(left, top, topColour);
    Emit(right, top, topColour);
    Emit(right, bottom, bottomColour);
    Emit(left, bottom, bottomColour);
    theGX->End();
}

void HostHomeMenu::Draw()
{
    // The projection's half extents in its units, and the viewport's aspect,
    // turn pointer units (half picture heights) into drawing units.
    SoftwareGX& gx = *theGX;
    const Mtx44& projection = gx.GetProjection();
    const float* viewport = gx.GetViewport();
    // All three are divisors below. Nothing is drawn if one is unusable.
    if (projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f || viewport[2] <= 0.0f)
        return;
    // These must be set before the first Emit. With half extents of 320 by 240 and a 640 x 480
    // viewport, y gives 240 and x gives 480 / 640 * 320 = 240, so shapes keep their proportions.
    m_unitsPerPointerY = 1.0f / projection.m[1][1];
    m_unitsPerPointerX = viewport[3] / viewport[2] / projection.m[0][0];
    gx.LoadPosMtxImm(Mtx34::Identity(), GX_PNMTX1);

    // Far beyond the picture's edges on every screen.
    DrawQuad(-3.0f, -1.0f, 3.0f, 1.0f, {24, 34, 64}, {6, 10, 26});
    // Drawn from back to front: the bands at top and bottom cover the background, then come the
    // buttons, and the pointer last.
    DrawQuad(-3.0f, -1.0f, 3.0f, -0.72f, {48, 70, 122}, {34, 52, 96});
    DrawQuad(-3.0f, 0.72f, 3.0f, 1.0f, {34, 52, 96}, {48, 70, 122});
    for (const ButtonLook& look : BUTTONS)
        DrawButton(look.choice);

    if (m_isPointerValid && !m_isBlackingOut) {
        // A white arrowhead with a dark rim, seen on every button.
        const float x = m_pointerX;
        const float y = m_pointerY;
        gx.Begin(GXPrimitive::Triangles, 4, 6);
        Emit(x - 0.015f, y - 0.03f, {16, 18, 28});
        Emit(x - 0.015f, y + 0.155f, {16, 18, 28});
        Emit(x + 0.115f, y + 0.115f, {16, 18, 28});
        Emit(x, y, {250, 250, 250});
        Emit(x, y + 0.12f, {250, 250, 250});
        Emit(x + 0.08f, y + 0.09f, {250, 250, 250});
        gx.End();
    }
}

void HostHomeMenu::DrawButton(int button)
{
    const ButtonLook& look = LookOf(button);
    const float scale = GetLayoutScale();
    const float x = look.centreX * scale;
    const float y = BUTTON_CENTRE_Y;
    const float halfWidth = BUTTON_HALF_WIDTH * scale;
    const bool hovered = button == m_hovered;
    const Rgb frame = hovered ? Rgb{255, 255, 255} : Rgb{120, 130, 150};
    const int lift = hovered ? 40 : 0;
    // The face shades from 30 lighter at the top to 30 darker at the bottom, and hovering lifts
    // both by 40. A red of 214 runs from 244 to 184, or from 255 to 224 when hovered.
    const Rgb top = {Brighten(look.r, lift + 30), Brighten(look.g, lift + 30), Brighten(look.b, lift + 30)};
    const Rgb bottom = {Brighten(look.r, lift - 30), Brighten(look.g, lift - 30), Brighten(look.b, lift - 30)};
    // The frame is a full quad, and the smaller face drawn over it leaves its border showing.
    DrawQuad(x - halfWidth, y - BUTTON_HALF_HEIGHT, x + halfWidth, y + BUTTON_HALF_HEIGHT, frame, frame);
    const float inset = FRAME_WIDTH * scale;
    DrawQuad(x - halfWidth + inset, y - BUTTON_HALF_HEIGHT + FRAME_WIDTH, x + halfWidth - inset,
             y + BUTTON_HALF_HEIGHT - FRAME_WIDTH, top, bottom);

    const Rgb white = {255, 255, 255};
    SoftwareGX& gx = *theGX;
    if (button == HBM_CHOICE_SYSTEM_MENU) {
        // A house, not an arrow: a chimney, a roof overhanging the walls
        // and a door in the button's own colour.
        DrawQuad(x + 0.09f * scale, y - 0.2f, x + 0.15f * scale, y - 0.08f, white, white);
        gx.Begin(GXPrimitive::Triangles, 4, 3);
        Emit(x - 0.25f * scale, y - 0.03f, white);
        Emit(x, y - 0.23f, white);
        Emit(x + 0.25f * scale, y - 0.03f, white);
        gx.End();
        DrawQuad(x - 0.16f * scale, y - 0.04f, x + 0.16f * scale, y + 0.2f, white, white);
        DrawQuad(x - 0.045f * scale, y + 0.06f, x + 0.045f * scale, y + 0.2f, bottom, bottom);
    } else if (button == HBM_CHOICE_RESTART) {
        // Most of a ring, with an arrowhead at its open end.
        constexpr int SEGMENTS = 24;
        constexpr float START = 0.6f;
        constexpr float END = 2.0f * std::numbers::pi_v<float> - 0.3f;
        const float outer = 0.19f;
        const float inner = 0.12f;
        // Each step adds an outer and an inner vertex, so 24 segments need 25 pairs.
        gx.Begin(GXPrimitive::TriangleStrip, 4, uint16_t(2 * (SEGMENTS + 1)));
        for (int i = 0; i <= SEGMENTS; ++i) {
            // Runs anticlockwise on the screen from 0.6 to about 5.98 radians, leaving a gap of
            // 0.9 at the right.
            const float angle = START + (END - START) * float(i) / SEGMENTS;
            Emit(x + std::cos(angle) * outer * scale, y - std::sin(angle) * outer, white);
            Emit(x + std::cos(angle) * inner * scale, y - std::sin(angle) * inner, white);
        }
        gx.End();
        // The arrowhead sits at the ring's starting end, centred on its band at radius 0.155, and
        // points down the screen.
        const float middle = (outer + inner) * 0.5f;
        const float tipX = x + std::cos(START) * middle * scale;
        const float tipY = y - std::sin(START) * middle;
        gx.Begin(GXPrimitive::Triangles, 4, 3);
        Emit(tipX - 0.1f * scale, tipY, white);
        Emit(tipX + 0.1f * scale, tipY, white);
        Emit(tipX, tipY + 0.1f, white);
        gx.End();
    } else {
        // Two bars crossing.
        const float reach = 0.17f;
        const float thickness = 0.045f;
        // The first pass runs from top left to bottom right; the second mirrors it in y, which
        // also reverses the order of its corners.
        for (const float direction : {1.0f, -1.0f}) {
            gx.Begin(GXPrimitive::Quads, 4, 4);
            Emit(x + (-reach - thickness) * scale, y - reach * direction, white);
            Emit(x + (-reach + thickness) * scale, y - reach * direction, white);
            Emit(x + (reach + thickness) * scale, y + reach * direction, white);
            Emit(x + (reach - thickness) * scale, y + reach * direction, white);
            gx.End();
        }
    }
}
