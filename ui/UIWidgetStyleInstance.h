#pragma once
// A widget's own live copy of its style: the values of one state, resolved
// through the parent chain once per change of state so that drawing reads
// plain fields, and the style's piece animations played for this widget
// alone. Every change of state restarts every piece animation.
#include "core/BasicCaseInsensitiveString.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "ui/UIAction.h"
#include "ui/UIStylePieces.h"
#include "ui/UIWidgetState.h"

#include <map>
#include <memory>
#include <vector>

class AnimInstance;
class AnimSequence;
class Texture;
class UIWidgetStyle;

class UIWidgetStyleInstance
{
public:
    explicit UIWidgetStyleInstance(UIWidgetStyle& style);
    ~UIWidgetStyleInstance();
    UIWidgetStyleInstance(const UIWidgetStyleInstance&) = delete;
    UIWidgetStyleInstance& operator=(const UIWidgetStyleInstance&) = delete;

    void SetWidgetState(UIWidgetState state);
    UIWidgetState GetWidgetState() const { return static_cast<UIWidgetState>(m_currentState); }
    // Null when the current state shows no image for the piece.
    Texture* GetTextureForUIStylePiece(UIStylePieces piece) const;
    const AnimInstance* GetAnimInstanceForPiece(UIStylePieces piece) const;
    bool ShouldTileBackground() const;
    bool ShouldUseTraditionalBorderDrawingMethod() const;
    // Advances the piece animations by the step in seconds.
    void Update(double seconds);
    void GetListOfAnimations(std::vector<AnimSequence*>& sequences) const;

    const BasicCaseInsensitiveString<>& GetFontName() const { return m_fontName; }
    const Rgba& GetFontColor() const { return m_fontColor; }
    float GetFontSize() const { return m_fontSize; }
    const Vector2& GetTextOffset() const { return m_textOffset; }
    bool ShouldDrawDropShadow() const { return m_drawDropShadow; }
    const Vector2& GetDropShadowOffset() const { return m_dropShadowOffset; }
    const Rgba& GetDropShadowColor() const { return m_dropShadowColor; }
    const std::vector<UIAction>& GetActions() const { return m_actions; }

private:
    UIWidgetStyle& m_style;
    int m_currentState = -1;
    std::map<UIStylePieces, std::unique_ptr<AnimInstance>> m_pieceAnimations;
    BasicCaseInsensitiveString<> m_fontName;
    Rgba m_fontColor = Rgba::WHITE;
    float m_fontSize = 12.0f;
    Vector2 m_textOffset;
    bool m_drawDropShadow = false;
    Vector2 m_dropShadowOffset{2.0f, 2.0f};
    Rgba m_dropShadowColor = Rgba::BLACK;
    std::vector<UIAction> m_actions;
};
