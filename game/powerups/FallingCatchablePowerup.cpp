/*
 * Gives a falling power-up its layered picture, its collision shape and its response to the end of
 * a level. The constructor copies what it needs from the rule and registers for the won and lost
 * events, which only set flags. ShouldDestroy acts on those flags later, after the base has dealt
 * with a catch or a miss. A catch runs the kind's DoOnCatch, which can use AnnounceCatch to fire
 * its events, and then fires an event named after the rule's flavour.
 */
#include "game/powerups/FallingCatchablePowerup.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/QuilPath.h"
#include "game/powerups/PowerupRule.h"
#include "graphics/PlatformRenderer.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>
#include <string>

namespace
{
GameVarFloat gv_powerupFallingAcceleration("PowerupFallingAcceleration", 400.0f, GameVar::ARCHIVE,
                                           "(No description)");

// The icon and its underlay sit this far below the base's centre.
const Vector2 ICON_OFFSET(0.0f, 5.0f);

// Levels 0, 1 and 2 show bases 1 to 3; every level from 3 up shows base 4.
Texture* GetPowerupLevelBase(int level)
{
    // The lower bound also gives a negative level base 1. Level 6 becomes 7 and is cut to 4.
    const int base = std::clamp(level + 1, 1, 4);
    return theTextureManager->GetTextureForName(
        QuilPath("GameDataPath", "gfx/powerups/fall/base_0" + std::to_string(base)), nullptr, true);
}

void DrawPowerupPicture(const Texture& texture, const Vector2& centre, const Rgba& tint)
{
    theRenderer->DrawTexturedRectCentered2d(texture, centre, texture.GetSize(), 0.0f, Vector2::ONE, tint);
}
}

FallingCatchablePowerup::FallingCatchablePowerup(const PowerupRule& rule, const Vector2& position,
                                                 const Vector2& velocity)
    : FallingCatchable(position, velocity, "FallingPowerup_OnSpawn", rule.GetAssociatedFlavor().GetTint(),
                       "FallingPowerup_WhileFalling", rule.GetAssociatedFlavor().GetTint(), "FallingPowerup_OnCatch",
                       rule.GetAssociatedFlavor().GetTint()),
      m_baseTexture(GetPowerupLevelBase(rule.GetLevel())),
      m_icon(rule.GetIcon()),
      m_underlayIcon(rule.GetUnderlayIcon()),
      m_flavor(rule.GetAssociatedFlavor())
{
    // The base picture is needed from here on: its size sets the starting height and the collision
    // disc, and drawing dereferences it without a test.
    const float baseHeight = m_baseTexture->GetHeight();
    // A base 100 high starts 45 higher. The emitter was already placed at the unraised position by
    // the base constructor and catches up at the next Update.
    SetPosition(GetPosition() - Vector2(0.0f, 0.45f * baseHeight));
    SetCatchText(rule.GetCatchText());
    SetCatchTextColor(rule.GetCatchTextColor());
    // A disc is added only if no collision shape exists yet. Its radius is just under half the
    // longer side: a base of 100 by 80 gets 48.
    if (!HasCollision())
        AddCollisionDisc(0.48f * std::max<float>(m_baseTexture->GetWidth(), baseHeight), Vector2::ZERO);
    RegisterEvents();
}

void FallingCatchablePowerup::RegisterEvents()
{
    theEventSystem->Register("OnGameWonBegin", EventSlot(this, &FallingCatchablePowerup::OnGameWon));
    theEventSystem->Register("OnGameLostBegin", EventSlot(this, &FallingCatchablePowerup::OnGameLost));
}

float FallingCatchablePowerup::GetFallingAcceleration() const
{
    return gv_powerupFallingAcceleration.Get();
}

// The order decides the outcome. A power-up already caught or missed brings no treasure when the
// level is won, and a win is tested before a loss. Like the base's miss, the treasure event fires
// at each call that reaches it, so asking must stop after true.
bool FallingCatchablePowerup::ShouldDestroy() const
{
    if (FallingCatchable::ShouldDestroy())
        return true;
    if (m_isGameWon) {
        NamedParams params;
        params.SetParam("Position", GetPosition());
        theEventSystem->Fire("SpawnTreasure", &params);
        return true;
    }
    return m_isGameLost;
}

void FallingCatchablePowerup::RenderQueueCallback() const
{
    const Vector2 position = GetPosition();
    FallingCatchable::RenderQueueCallback();
    DrawPowerupPicture(*m_baseTexture, position, Rgba::WHITE);
    // The underlay is optional. It is drawn between base and icon and stays white, while the icon
    // takes the tint its kind chooses.
    if (m_underlayIcon)
        DrawPowerupPicture(*m_underlayIcon, position + ICON_OFFSET, Rgba::WHITE);
    // A rule the rules file does not describe has no icon.
    if (m_icon)
        DrawPowerupPicture(*m_icon, position + ICON_OFFSET, GetIconTint());
}

void FallingCatchablePowerup::OnCatch()
{
    // The kind's own events come before the colour event, whose name ends in the name of the
    // rule's flavour.
    DoOnCatch();
    theEventSystem->Fire("OnCatchPowerupColor" + m_flavor.GetName(), nullptr);
}

void FallingCatchablePowerup::AnnounceCatch(NamedParams& bag, bool firesOnCatchPowerup, const char* kindEvent,
                                            bool kindEventHasBag, const char* sound)
{
    if (firesOnCatchPowerup)
        theEventSystem->Fire("OnCatchPowerup", &bag);
    // The kind's event fires in either case; without the bag its listeners receive null.
    theEventSystem->Fire(kindEvent, kindEventHasBag ? &bag : nullptr);
    theSoundSystem2D->Play(sound);
}
