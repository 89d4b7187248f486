/*
 * Keeps a value as a whole step from 0 to NUM_STEPS and draws it as a thumb on a track. Pointer
 * and arrow keys go through SetPercentage, which stores the step and fires the change event. A
 * value arriving by the set event is stored directly and fires nothing, so the two directions do
 * not feed each other. Update measures the thumb from its texture, and UpdateFromMousePos needs
 * that length to match the pointer to the place where GetThumbBounds puts the thumb.
 */
#include "ui/UISlider.h"

#include "core/EventSystem.h"
#include "core/FactoryRegistrator.h"
#include "core/NamedParams.h"
#include "core/StringUtils.h"
#include "files/ParseBuffer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "input/InputChannel.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "ui/GameUI.h"
#include "ui/UIWidgetStyleInstance.h"

#include <ostream>

namespace
{
UIWidget* UISliderFactoryFunc() { return new UISlider; }
FactoryRegistrator<UIWidget> s_sliderRegistrator(UISlider::NAME, UISliderFactoryFunc);

// Truncates toward zero into 0 ... NUM_STEPS; a fraction that is no number
// (a division by a zero length) counts as 0.
int ClampToStep(float steps)
{
    // Negated because a comparison with NaN is false: NaN takes this branch too, where a plain
    // "steps <= 0" would let it through to the cast.
    if (!(steps > 0.0f))
        return 0;
    // Tested before the cast, since converting a float too large for an int is undefined.
    if (steps >= static_cast<float>(UISlider::NUM_STEPS))
        return UISlider::NUM_STEPS;
    return static_cast<int>(steps);
}

// The fraction, or 0 where the length is zero.
float SafeDivide(float distance, float length)
{
    return length != 0.0f ? distance / length : 0.0f;
}
}

UISlider::UISlider() = default;

float UISlider::GetValueForStep(int step) const
{
    // Halfway through a range of -10 to 30 this gives 0.5 * 40 - 10 = 10. A range that runs
    // downward works as well, as the difference is then negative.
    return static_cast<float>(step) * (m_rangeMax - m_rangeMin) / static_cast<float>(NUM_STEPS) + m_rangeMin;
}

void UISlider::ParseParameter(const std::string& keyword, ParseBuffer& buffer)
{
    const auto is = [&keyword](const char* word) { return stricmp(keyword, word) == 0; };
    if (is("eventOnChange")) {
        m_eventOnChange = buffer.ParseWord();
    } else if (is("setValueEvent")) {
        m_setValueEvent = buffer.ParseWord();
        theEventSystem->Register(m_setValueEvent, EventSlot(this, &UISlider::SetValueFromEvent));
    } else if (is("range")) {
        m_rangeMin = buffer.ParseFloat();
        m_rangeMax = buffer.ParseFloat();
    } else if (is("orientation")) {
        // Any word other than "vertical" means horizontal; likewise, any slider type other than
        // "accurate" means standard.
        m_orientation = stricmp(buffer.ParseWord(), "vertical") == 0 ? Vertical : Horizontal;
    } else if (is("sliderType")) {
        m_sliderType = stricmp(buffer.ParseWord(), "accurate") == 0 ? Accurate : Standard;
    } else {
        UIWidget::ParseParameter(keyword, buffer);
    }
}

void UISlider::SaveParametersToTextStream(std::ostream& stream, int indentCount) const
{
    UIWidget::SaveParametersToTextStream(stream, indentCount);
    // A negative count would turn into a huge string length, so it counts as 0.
    const std::string indent(indentCount > 0 ? indentCount : 0, '\t');
    stream << indent << "eventOnChange \"" << m_eventOnChange << "\"\n";
    stream << indent << "setValueEvent \"" << m_setValueEvent << "\"\n";
    stream << indent << "range " << m_rangeMin << " " << m_rangeMax << "\n";
}

void UISlider::SetPercentage(float fraction)
{
    const int step = ClampToStep(static_cast<float>(NUM_STEPS) * fraction);
    // Pointer moves within one step end here, so the change event fires once per new step and not
    // once per move.
    if (step == m_position)
        return;
    m_position = step;
    if (m_eventOnChange.empty())
        return;
    NamedParams params;
    params.SetParam<float>("Value", GetValueForStep(step));
    // A listener may answer the change by firing the set event. While this flag is up
    // SetValueFromEvent ignores it, so the answer cannot overwrite the step just stored.
    m_isFiringChangeEvent = true;
    theEventSystem->Fire(m_eventOnChange, &params);
    m_isFiringChangeEvent = false;
}

void UISlider::SetValueFromEvent(const NamedParams& params)
{
    if (m_isFiringChangeEvent)
        return;
    float value = 0.0f;
    if (params.GetParam("Value", &value) != NamedParams::PARAM_FOUND)
        return;
    const float fraction = SafeDivide(value - m_rangeMin, m_rangeMax - m_rangeMin);
    // The added half rounds to the nearest step: a value sent out for step 7 may come back as
    // 6.9999, which plain truncation would turn into 6.
    m_position = ClampToStep(0.5f + static_cast<float>(NUM_STEPS) * fraction);
}

void UISlider::OnIncreaseKeyPress()
{
    // SetPercentage limits the result: from 0.95 the sum 1.05 ends at NUM_STEPS. A further press
    // there changes no step and fires no event.
    SetPercentage(GetFraction() + 0.1f);
}

void UISlider::OnDecreaseKeyPress()
{
    SetPercentage(GetFraction() - 0.1f);
}

void UISlider::UpdateFromMousePos()
{
    const Vector2 pointer = theGameUI->GetVirtualMousePos();
    const int axis = m_orientation == Vertical ? 1 : 0;
    const float point = axis ? pointer.y : pointer.x;
    const float edge = axis ? GetMinsCurrent().y : GetMinsCurrent().x;
    const float length = axis ? GetSize().y : GetSize().x;
    // Accurate spreads the value over the whole length. Standard lets the thumb's centre travel
    // from half a thumb inside one end to half a thumb inside the other. With length 200, thumb 20
    // and the pointer 55 from the edge, Accurate gives 55 / 200 = 0.275 and Standard (55 - 10) /
    // 180 = 0.25.
    if (m_sliderType == Accurate)
        SetPercentage(SafeDivide(point - edge, length));
    else
        SetPercentage(SafeDivide(point - m_thumbLength * 0.5f - edge, length - m_thumbLength));
}

bool UISlider::IsSelectable() const
{
    return !IsHidden() && !IsDisabled();
}

bool UISlider::ProcessInputEvent(const InputEvent& event)
{
    if (event.IsType(InputEvent::CHARACTER))
        return false;
    const int code = event.GetData();
    if (code == MouseButtonLeft) {
        if (event.IsType(InputEvent::PRESSED) && IsPointInBounds(theGameUI->GetVirtualMousePos())) {
            UpdateFromMousePos();
            m_isDragging = true;
            return true;
        }
        // Bounds are not tested here, so a drag that began on the slider ends wherever the pointer
        // is. A release without a drag is left unused.
        if (event.IsType(InputEvent::RELEASED) && m_isDragging) {
            // Let go on the move: the thumb stays where the pointer is now.
            FollowPointerWhileDragging();
            // Cleared after the last follow, which does nothing once the flag is down.
            m_isDragging = false;
            return true;
        }
        return false;
    }
    if (event.IsType(InputEvent::PRESSED)) {
        // "down" and "up" refer to the value: on a vertical slider it grows with y from the mins
        // edge, so KeyUp lowers it. Arrows across the slider's axis go on to the base class.
        const int down = m_orientation == Vertical ? KeyUp : KeyLeft;
        const int up = m_orientation == Vertical ? KeyDown : KeyRight;
        if (code == down) {
            OnDecreaseKeyPress();
            return true;
        }
        if (code == up) {
            OnIncreaseKeyPress();
            return true;
        }
    }
    return UIWidget::ProcessInputEvent(event);
}

void UISlider::Update()
{
    if (!theInputSystem.IsReady() ||
        !theInputSystem->GetInputChannel(MouseX, PlatformInputSystem::DEVICEID_UNKNOWN))
        return;
    FollowPointerWhileDragging();
    // Measured again at each update, as the style's texture may change; without a thumb texture
    // the last length stays.
    if (const Texture* thumb = GetPiece(UI_STYLE_PIECE_THUMB))
        m_thumbLength = m_orientation == Vertical ? thumb->GetHeight() : thumb->GetWidth();
}

void UISlider::FollowPointerWhileDragging()
{
    if (!m_isDragging || !HasFocus() || !theInputSystem.IsReady())
        return;
    const IntVector2 moved = theInputSystem->GetIntVector2FromInputChannelsDelta(MouseX, MouseY);
    // A resting pointer leaves the value alone, so a step set by key or event during a drag is not
    // pulled back at the next update.
    if (moved.x != 0 || moved.y != 0)
        UpdateFromMousePos();
}

const Texture* UISlider::GetPiece(int piece) const
{
    const UIWidgetStyleInstance* style = GetStyleInstance();
    return style ? style->GetTextureForUIStylePiece(static_cast<UIStylePieces>(piece)) : nullptr;
}

AABB2 UISlider::GetThumbBounds() const
{
    const Texture* thumb = GetPiece(UI_STYLE_PIECE_THUMB);
    const Vector2 half = thumb ? Vector2(thumb->GetWidth() * 0.5f, thumb->GetHeight() * 0.5f) : Vector2(0.0f, 0.0f);
    const int axis = m_orientation == Vertical ? 1 : 0;
    Vector2 track = GetSize();
    Vector2 origin = GetMinsCurrent();
    // Reverses the Standard sum of UpdateFromMousePos: with length 200, thumb 20 and fraction 0.25
    // the track is 180 and the centre lies at 10 + 45 = 55 from the edge. Change both together, or
    // the thumb will jump away from the pointer.
    if (m_sliderType == Standard) {
        (axis ? track.y : track.x) -= 2.0f * (axis ? half.y : half.x);
        (axis ? origin.y : origin.x) += axis ? half.y : half.x;
    }
    // Centres the thumb across the track; the next line replaces the coordinate along it.
    Vector2 centre = track * 0.5f;
    (axis ? centre.y : centre.x) = GetFraction() * (axis ? track.y : track.x);
    return AABB2(origin + centre - half, origin + centre + half);
}

void UISlider::DrawFilledArea() const
{
    const Texture* filled = GetPiece(UI_STYLE_PIECE_FILLED_AREA);
    if (!filled || IsDisabled())
        return;
    const AABB2 thumb = GetThumbBounds();
    const Vector2 mins = GetMinsCurrent();
    const Vector2 maxs((thumb.mins.x + thumb.maxs.x) * 0.5f, mins.y + GetSize().y);
    // The texture is cut at the same fraction, so a growing fill uncovers more of the picture
    // instead of stretching it.
    theRenderer->DrawTexturedRect2d(*filled, mins, maxs, Vector2(0.0f, 0.0f), Vector2(GetFraction(), 1.0f), 0.0f,
                                    Vector2(1.0f, 1.0f), GetColorCurrent());
}

void UISlider::DrawBody(UIWidgetState state) const
{
    const AABB2 thumbBounds = GetThumbBounds();
    // The highlight shows when the pointer is on the thumb itself, not merely somewhere on the
    // slider.
    if (state == UI_WIDGET_STATE_HIGHLIGHTED) {
        const Vector2 pointer = theGameUI->GetVirtualMousePos();
        if (pointer.x < thumbBounds.mins.x || pointer.x > thumbBounds.maxs.x || pointer.y < thumbBounds.mins.y ||
            pointer.y > thumbBounds.maxs.y)
            state = UI_WIDGET_STATE_NORMAL;
    }
    // The style gets its state before DrawFilledArea and GetPiece ask it for textures.
    if (UIWidgetStyleInstance* style = GetMutableStyleInstance())
        style->SetWidgetState(state);
    DrawFilledArea();
    const Texture* thumb = GetPiece(UI_STYLE_PIECE_THUMB);
    if (thumb && !IsDisabled())
        theRenderer->DrawTexturedRect2d(*thumb, thumbBounds.mins, thumbBounds.maxs, Vector2(0.0f, 0.0f),
                                        Vector2(1.0f, 1.0f), 0.0f, Vector2(1.0f, 1.0f), GetColorCurrent());
}
