#pragma once
// A named look that many widgets share, read from a "WidgetStyle Name { ... }"
// block of the style file: one sub-style per widget state. A sub-style sets
// what it names and leaves the rest to its parent state, so a value is found
// by walking the parent chain; action lists are taken whole from the first
// sub-style that has any, never merged. States the block does not mention
// keep the default parents (Highlighted, Selected and Disabled: Normal;
// Depressed: Highlighted); a state written without ": Parent" has none.
#include "core/BasicCaseInsensitiveString.h"
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "ui/UIAction.h"
#include "ui/UIStylePieces.h"
#include "ui/UIWidgetState.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimSequence;
class ParseBuffer;

class UIWidgetStyle
{
public:
    class UIWidgetSubStyle
    {
    public:
        void SetParent(UIWidgetSubStyle* parent) { m_parent = parent; }
        const UIWidgetSubStyle* GetParent() const { return m_parent; }
        // Reads one state block, braces included, under the given parent.
        void LoadFromBuffer(ParseBuffer& buffer, UIWidgetSubStyle* parent);
        // One piece's appearance after its keyword; null when the named
        // animation has no sequence.
        const AnimSequence* ParsePieceAppearance(ParseBuffer& buffer, UIStylePieces piece);

        const AnimSequence* GetAnimForPiece(UIStylePieces piece) const;
        const BasicCaseInsensitiveString<>& GetFontName() const;
        Rgba GetFontColor() const;
        float GetFontSize() const;
        Vector2 GetTextOffset() const;
        bool GetShouldDrawDropShadow() const;
        Vector2 GetDropShadowOffset() const;
        Rgba GetDropShadowColor() const;
        std::vector<UIAction> GetUIActions() const;

        // This sub-style's own flags; the chain plays no part in them.
        bool ShouldTileBackground() const { return m_tileBackground; }
        bool ShouldUseTraditionalBorderDrawingMethod() const { return m_useTraditionalBorderDrawingMethod; }

        // Appends the sequences this sub-style itself sets, in piece order.
        void GetListOfAnimations(std::vector<AnimSequence*>& sequences) const;

    private:
        // The first sub-style of the chain, this one included, whose member
        // is set.
        template <class Member>
        const UIWidgetSubStyle* FindInChain(Member member) const;

        UIWidgetSubStyle* m_parent = nullptr;
        std::map<UIStylePieces, const AnimSequence*> m_pieces;
        BasicCaseInsensitiveString<> m_fontName;
        std::optional<Rgba> m_textColor;
        std::optional<float> m_textSize;
        std::optional<Vector2> m_textOffset;
        std::optional<bool> m_drawDropShadow;
        std::optional<Vector2> m_dropShadowOffset;
        std::optional<Rgba> m_dropShadowColor;
        bool m_tileBackground = false;
        bool m_useTraditionalBorderDrawingMethod = false;
        std::vector<UIAction> m_actions;
    };

    // Reads one style block, braces included.
    void LoadFromBuffer(ParseBuffer& buffer);
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    // Every caller passes true: a missing state gets an empty sub-style.
    UIWidgetSubStyle* GetSubStyle(UIWidgetState state, bool create);
    // A state whose parent chain comes back to itself, or -1. Such a chain
    // would make every lookup walk for ever.
    int FindStateInParentLoop() const;

private:
    std::map<UIWidgetState, std::unique_ptr<UIWidgetSubStyle>> m_subStyles;
    std::string m_name;
};
