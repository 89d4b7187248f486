// The puzzle and free-play roads from the menus: the campaign chosen, a
// level picked on its select screen and started at a difficulty.
#include "game/flow/TheGame.h"

#include "core/NamedParams.h"

void TheGame::RequestNewPuzzleCampaign(const NamedParams&)
{
}

void TheGame::OnSelectedFreeplayCampaign(const NamedParams&)
{
}

void TheGame::OnSelectedFreeplayLevel(const NamedParams&)
{
}

void TheGame::StartNewFreeplayCampaign(const NamedParams&)
{
}

void TheGame::DoneWithFreeplayCampaignMenu(const NamedParams&)
{
}
