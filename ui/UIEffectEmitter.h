#pragma once
#include "ui/UIWidget.h"

#include <memory>
#include <string>

class EffectEmitter;

// Plays a named particle effect at the widget's top-left corner, moving
// with the screen's animations and stepped by the application clock. Named
// events start (only while the screen shows), stop and remove its effects.
class UIEffectEmitter : public UIWidget
{
public:
    static constexpr const char* NAME = "EffectEmitter";

    UIEffectEmitter();
    ~UIEffectEmitter() override;

    std::string GetWidgetTypeString() const override { return NAME; }
    void Update() override;
    void ParseParameter(const std::string& keyword, ParseBuffer& buffer) override;
    void DrawBody(UIWidgetState state) const override;
    bool ShouldDrawBackgroundColorIfNoTexture() const override { return false; }

    void StartEmittingEffects(const NamedParams& params);
    void StopEmittingEffects(const NamedParams& params);
    void KillEmittingEffects(const NamedParams& params);

    const EffectEmitter& GetEmitter() const { return *m_emitter; }

private:
    std::unique_ptr<EffectEmitter> m_emitter;
    std::string m_effectName;
};
