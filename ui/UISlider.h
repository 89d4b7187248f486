#pragma once
#include "core/AABB2.h"
#include "ui/UIWidget.h"

#include <string>

// A value on a track, drawn as the style's "FilledArea" up to the value and
// its "Thumb" on it. The pointer drags the thumb and the arrows of the
// slider's axis step it by a tenth. The value lives in 65535 steps from
// the range's start to its end; every change of step fires the change event
// with the new "Value", while a set through the set-value event fires
// nothing, so a slider may listen to its own change event without echo.
class UISlider : public UIWidget
{
public:
    static constexpr const char* NAME = "Slider";

    enum SliderOrientation : int
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Accurate: the thumb's centre travels the whole track, half the thumb
    // overhanging each end. Standard: the thumb stays inside.
    enum SliderType : int
    {
        Accurate = 0,
        Standard = 1,
    };

    static constexpr int NUM_STEPS = 65535;

    UISlider();

    std::string GetWidgetTypeString() const override { return NAME; }
    bool ProcessInputEvent(const InputEvent& event) override;
    // Actions are not needed: a visible, enabled slider takes the focus.
    bool IsSelectable() const override;
    // A drag ends on a release over no widget too.
    bool ExecuteClickEventsEvenWhenNotHighlighted() const override { return true; }
    void Update() override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void SaveParametersToTextStream(std::ostream& stream, int indentCount) const override;
    void DrawBody(UIWidgetState state) const override;

    // The step the fraction truncates to, clamped; fires only on a change.
    void SetPercentage(float fraction);
    // The nearest step to "Value", clamped; fires nothing.
    void SetValueFromEvent(const NamedParams& params);
    void OnIncreaseKeyPress();
    void OnDecreaseKeyPress();
    void UpdateFromMousePos();
    AABB2 GetThumbBounds() const;

    int GetPosition() const { return m_position; }
    float GetValue() const { return GetValueForStep(m_position); }
    float GetFraction() const { return static_cast<float>(m_position) / NUM_STEPS; }
    bool IsDragging() const { return m_isDragging; }
    void SetEventOnChange(const std::string& eventName) { m_eventOnChange = eventName; }

private:
    float GetValueForStep(int step) const;
    // While the focused slider is dragged, the pointer's move of the latest
    // poll moves the thumb with it.
    void FollowPointerWhileDragging();
    void DrawFilledArea() const;
    const Texture* GetPiece(int piece) const;

    float m_rangeMin = 0.0f;
    float m_rangeMax = 100.0f;
    int m_position = 0;
    int m_thumbLength = 0;
    SliderOrientation m_orientation = Horizontal;
    SliderType m_sliderType = Standard;
    bool m_isDragging = false;
    bool m_isFiringChangeEvent = false;
    std::string m_eventOnChange;
    std::string m_setValueEvent;
};
