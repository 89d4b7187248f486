#pragma once
// The HUD's countdown rings of the running power-up effects: five
// indicators, each the power-up's icon in a ring whose sweep shrinks with
// the time left, blinking faster through the last three seconds. Fed only by
// named events: new power-ups and time updates through the events its
// attributes name, renewals through "RenewPowerupEffect". Pushes, updates
// and renewals count only while the widget's screen is shown; clearing
// always does.
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

#include <memory>
#include <string>
#include <vector>

class EffectEmitter;
class Texture;

class UIPowerupDurationDisplay : public UIWidget
{
public:
    static constexpr const char* NAME = "PowerupDurationDisplay";
    static constexpr int NUM_INDICATORS = 5;
    static constexpr int NUM_LEVELS = 4;

    struct IndicatorInitializationData
    {
        const Texture* m_backgroundTexture = nullptr;
        const Texture* m_ringTexture = nullptr;
        const Texture* m_overlayTexture = nullptr;
        float m_ringRadius = 16.0f;
        std::vector<float> m_levelStartAngles = std::vector<float>(NUM_LEVELS, 360.0f);
    };

    // Sent under "NewData" with a new power-up.
    struct NewPowerupData
    {
        std::string m_powerupName;
        const Texture* m_icon = nullptr;
        double m_duration = 0.0;
        int m_level = 0;
        Rgba m_tint = Rgba::WHITE;
    };

    // Sent under "UpdateData"; the last update of an effect carries 0 or
    // less.
    struct ExistingPowerupTickData
    {
        std::string m_powerupName;
        double m_timeRemaining = 0.0;
    };

    class PowerupCountdownIndicator
    {
    public:
        PowerupCountdownIndicator(const Vector2& position, const IndicatorInitializationData& data);
        ~PowerupCountdownIndicator();
        PowerupCountdownIndicator(const PowerupCountdownIndicator&) = delete;
        PowerupCountdownIndicator& operator=(const PowerupCountdownIndicator&) = delete;

        // The tint plays only in the catch effect. A level outside the four
        // start angles counts as the nearest one.
        void PushNewPowerup(const std::string& name, int level, double duration, const Texture* icon,
                            const Rgba& tint);
        void RenewPowerup(const Rgba& tint);
        // 0 or less frees the indicator.
        void SetCurrentPowerupTime(double seconds);
        // The catch effect, then the blink.
        void Update(double deltaSeconds);
        // Background, ring arc, icon, overlay, each in the tint; nothing
        // while inactive.
        void Draw(const Vector2& origin) const;
        // The catch effect plays at the ring's centre: the indicator's
        // position and icon offset from the widget's corner, the origin.
        void PlaceEffect(const Vector2& origin);
        // Where PlaceEffect put the emitter.
        void DrawEffect(const Vector2& origin) const;

        bool IsActive() const { return m_timeRemaining > 0.0 && !m_powerupName.empty(); }
        const std::string& GetPowerupName() const { return m_powerupName; }
        const Vector2& GetPosition() const { return m_position; }
        const EffectEmitter& GetEffectEmitter() const { return *m_effectEmitter; }

    private:
        void UpdateRingAngle();

        const Texture* m_backgroundTexture;
        const Texture* m_ringTexture;
        const Texture* m_iconTexture = nullptr;
        const Texture* m_overlayTexture;
        std::unique_ptr<EffectEmitter> m_effectEmitter;
        double m_timeRemaining = 0.0;
        double m_duration = 0.0;
        double m_ringAngle = 0.0;
        double m_blinkPhase = 0.0;
        float m_ringRadius;
        Vector2 m_scale;
        Vector2 m_iconOffset;
        Rgba m_tint{255, 255, 255, 0};
        std::vector<float> m_levelStartAngles;
        std::string m_powerupName;
        int m_level = 0;
        Vector2 m_position;
    };

    UIPowerupDurationDisplay();
    ~UIPowerupDurationDisplay() override;

    std::string GetWidgetTypeString() const override { return NAME; }
    // Steps every indicator by the game clock.
    void Update() override;
    // The block, then the five indicators, so the attributes' order does not
    // matter.
    void LoadFromParseBuffer(ParseBuffer& buffer) override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    // Every indicator, then every effect over them.
    void DrawBody(UIWidgetState state) const override;

    void GetNewPowerupEffect(const NamedParams& params);
    void GetPowerupEffectTickData(const NamedParams& params);
    void RenewPowerupEffect(const NamedParams& params);
    void OnClearPowerupEffectsRequested(const NamedParams& params);
    // The first free one of 2, 1, 3, 0, 4, so the middle fills first; -1
    // when all are busy.
    int GetIndicatorToUseForNewPowerup() const;

    const std::vector<std::unique_ptr<PowerupCountdownIndicator>>& GetIndicators() const { return m_indicators; }

private:
    // The first active indicator showing that name, ASCII case ignored.
    PowerupCountdownIndicator* FindActiveIndicator(const std::string& name) const;
    const Texture* LoadIndicatorTexture(ParseBuffer& buffer) const;

    IndicatorInitializationData m_indicatorData;
    Vector2 m_startPosition;
    Vector2 m_deltaPosition{1.0f, 1.0f};
    std::vector<std::unique_ptr<PowerupCountdownIndicator>> m_indicators;
};
