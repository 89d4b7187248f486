// The panels that fill a wide display's margins beside the gameplay region
// between levels and in play.
#include "game/flow/TheGame.h"

#include "core/AABB2.h"
#include "core/Rgba.h"
#include "files/QuilPath.h"
#include "game/flow/GameCampaign.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Indices into m_sidePanels, from left to right. FetchSidePanels fills the array in this same
// order, so the two must change together.
enum SidePanel
{
    LEFT_EDGE,
    LEFT_PANEL,
    RIGHT_PANEL,
    RIGHT_EDGE
};

// A missing texture and one of zero width both come back as null, so the caller has one failure to
// test.
const Texture* FetchSidePanel(const std::string& name)
{
    Texture* texture =
        theTextureManager->GetTextureForName(QuilPath("GameDataPath", BasicPath<>::GroomSlashes(name)), nullptr, true);
    if (!texture || texture->GetWidth() == 0)
        return nullptr;
    texture->SetToAlwaysLoad();
    return texture;
}

void DrawSidePanel(const Texture& texture, const Vector2& corner)
{
    theRenderer->DrawTexturedRect2d(texture, corner, corner + texture.GetSize(), 0.0f, Vector2::ONE, Rgba::WHITE);
}
} // namespace

void TheGame::FetchSidePanels(const std::string& leftPanel, const std::string& rightPanel)
{
    // Remembered even when a fetch fails, so a missing panel is not looked up again on each draw.
    // The left name alone identifies the pair.
    m_sidePanelNames = leftPanel;
    m_sidePanels = {FetchSidePanel("gfx/StoryGates/left_edge"), FetchSidePanel(leftPanel), FetchSidePanel(rightPanel),
                    FetchSidePanel("gfx/StoryGates/right_edge")};
    // All four or none: one missing panel clears the whole array, so the caller need only test
    // LEFT_EDGE before using the others.
    if (std::find(m_sidePanels.begin(), m_sidePanels.end(), nullptr) != m_sidePanels.end())
        m_sidePanels = {};
}

void TheGame::DisplayDoorsIfWidescreen()
{
    if (!m_showWidescreenDoors)
        return;
    std::string leftPanel = "gfx/StoryGates/left_edge_story_panel";
    std::string rightPanel = "gfx/StoryGates/right_edge_story_panel";
    if (m_campaign && m_campaignName == "Adventure") {
        // The campaign counts stages from 0 and the pictures from 1, so stage 0 uses
        // "gfx/ui/stage_1_screen_L" and its right-hand partner.
        const int stage = m_campaign->GetStageNumber() + 1;
        char name[64];
        std::snprintf(name, sizeof name, "gfx/ui/stage_%d_screen_L", stage);
        leftPanel = name;
        std::snprintf(name, sizeof name, "gfx/ui/stage_%d_screen_R", stage);
        rightPanel = name;
    }
    // Fetched once per stage, never while a worker holds the registration
    // open: a lookup then would tag the panels with the worker's batch.
    const bool isLoading = m_gameState.m_currentState == GAME_STATE_LOADING_SCENE ||
                           m_gameState.m_currentState == GAME_STATE_LOADING_MENUS;
    // During a load the panels fetched earlier go on being drawn, and the change of name is
    // noticed once loading ends.
    if (leftPanel != m_sidePanelNames && !isLoading)
        FetchSidePanels(leftPanel, rightPanel);
    if (!m_sidePanels[LEFT_EDGE])
        return;
    const AABB2& region = theGameRenderWindow->GetGameplayRegionBounds();
    const float x0 = region.mins.x;
    const float y0 = region.mins.y;
    const float x1 = region.maxs.x;
    // The panels are laid outwards from the region's sides. With a region from x 100 to 700,
    // panels 80 wide and a left edge 20 wide, the left edge starts at 0, the left panel at 20, the
    // right panel at 700 and the right edge at 780.
    const float leftPanelWidth = m_sidePanels[LEFT_PANEL]->GetSize().x;
    DrawSidePanel(*m_sidePanels[LEFT_EDGE], Vector2(x0 - leftPanelWidth - m_sidePanels[LEFT_EDGE]->GetSize().x, y0));
    DrawSidePanel(*m_sidePanels[LEFT_PANEL], Vector2(x0 - leftPanelWidth, y0));
    DrawSidePanel(*m_sidePanels[RIGHT_PANEL], Vector2(x1, y0));
    DrawSidePanel(*m_sidePanels[RIGHT_EDGE], Vector2(x1 + m_sidePanels[RIGHT_PANEL]->GetSize().x, y0));
}
