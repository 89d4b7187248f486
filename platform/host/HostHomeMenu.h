#pragma once
// The host's own HOME button menu, behind the console library's calls
// (HBM.h). Three large buttons side by side: back to the system menu (green,
// a house), restart (orange, a circling arrow) and close (blue, a cross).
// The pointer aims, A chooses the button under it; HOME or B closes. The
// black-out darkens the menu over a few frames and then reports the restart.
//
// The layout is in the remotes' pointer units (half picture heights from the
// centre, y down), so aiming needs no knowledge of the display; drawing maps
// it onto the projection and viewport in force. With the adjust flag on, the
// layout is narrowed by the horizontal adjustment, so that a widescreen
// picture does not stretch it.
//
// The menu needs none of the console's files and plays no sounds: the sound
// calls do nothing.
#include "platform/host/HBM.h"

#include <cstdint>

class HostHomeMenu : public HBMLibrary
{
public:
    static HostHomeMenu& Get();

    void Create(const HBMMenuData& data) override;
    void CreateSound(const void* soundArchive, void* buffer, uint32_t size) override {}
    void Init() override;
    void SetAdjustFlag(bool on) override { m_adjust = on; }
    void UpdateSound() override {}
    int Calc(const HBMControllerData& controllers) override;
    int GetSelectBtnNum() const override { return m_choice; }
    void Draw() override;
    void Delete() override {}
    void DeleteSound() override {}
    void StartBlackOut() override;

    // The button under the pointer: HBM_CHOICE_SYSTEM_MENU, HBM_CHOICE_RESTART,
    // HBM_CHOICE_CLOSE, or HBM_CHOICE_NONE.
    int GetHoveredButton() const { return m_hovered; }
    // The centre of a button, in pointer units, as the current settings place it.
    void GetButtonCentre(int button, float& x, float& y) const;

private:
    struct Rgb
    {
        uint8_t r, g, b;
    };

    float GetLayoutScale() const;
    int FindButtonAt(float x, float y) const;
    void DrawButton(int button);
    // Pointer units to the projection's units.
    void Emit(float x, float y, Rgb colour) const;
    void DrawQuad(float left, float top, float right, float bottom, Rgb topColour, Rgb bottomColour) const;

    HBMMenuData m_data;
    bool m_adjust = false;
    int m_choice = HBM_CHOICE_NONE;
    int m_hovered = HBM_CHOICE_NONE;
    bool m_isPointerValid = false;
    float m_pointerX = 0.0f;
    float m_pointerY = 0.0f;
    bool m_isBlackingOut = false;
    int m_blackOutFrames = 0;
    // 0 shows the menu, 1 is black.
    float m_darkness = 0.0f;
    // Set at each draw from the projection and viewport.
    float m_unitsPerPointerX = 0.0f;
    float m_unitsPerPointerY = 0.0f;
};
