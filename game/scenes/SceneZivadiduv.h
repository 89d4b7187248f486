#pragma once
// The Zivadiduv mode: a Classic level whose switches carry mushrooms. A
// grown mushroom holds its switch and sends the trains down the other leg;
// a shot breaks it, and the scene grows mushrooms again while it plays,
// faster while the field is sparse. Which one grows is drawn by row: rows
// holding or next to a grown mushroom weigh less, and rows 1 to 4 close as
// the first rows fill. Before play the field grows to its ideal size (or as
// far as it can); once the level is won the grown mushrooms break one by
// one, last grown first.
#include "game/scenes/SceneClassic.h"

#include <vector>

class Mushroom;
class NamedParams;
class ZivadiduvLevelData;
template <class T>
class GameVarStreamableType;

extern GameVarStreamableType<float> gv_onslaughtSetupTimeBetweenMushroomSpawns;

class SceneZivadiduv : public SceneClassic
{
public:
    SceneZivadiduv(const ZivadiduvLevelData& levelData, const GameCampaignBehavior& campaignBehavior);
    ~SceneZivadiduv() override;

    void Load(const LevelData& levelData) override;

    std::string GetSceneTypeName() const override { return "Zivadiduv"; }
    std::string GetHudScreenName() const override { return "Zivadiduv_Hud"; }
    std::string GetIntroPlaqueScreenName() const override { return "Zivadiduv_LevelIntro"; }

    // The mushroom to grow next, taken out of the pool; null when none can
    // regrow. Leaves each pool mushroom's weight set for the draw.
    Mushroom* PickMushroom();

    const std::vector<Mushroom*>& GetGrownMushrooms() const { return m_grownMushrooms; }
    const std::vector<Mushroom*>& GetMushroomPool() const { return m_mushroomPool; }
    double GetSecondsUntilNextMushroom() const { return m_secondsUntilNextMushroom; }
    double GetMushroomIntervalScale() const { return m_mushroomIntervalScale; }

protected:
    void DoAdvanceTime(double previousSeconds, double currentSeconds) override;
    void OnStartWinning() override;
    void EnterStateSetup() override;
    void AdvanceTimeSetup() override;
    void WinningDoneEnter() override;
    void WinningDoneUpdate() override;

private:
    void OnBreakMushroom(const NamedParams& params);
    void GrowMushroom(Mushroom& mushroom);
    void SetIntervalScale();
    void EndSetup();
    bool IsAnyMushroomGrowing() const;
    int GetNumGrownMushrooms() const { return static_cast<int>(m_grownMushrooms.size()); }

    const ZivadiduvLevelData& m_levelData;
    // Both only watch: the scene's collideables own the mushrooms. Each
    // mushroom is in exactly one of them.
    std::vector<Mushroom*> m_grownMushrooms;
    std::vector<Mushroom*> m_mushroomPool;
    int m_highestMushroomRow = 0;
    double m_secondsUntilNextMushroom = 0.0;
    double m_mushroomIntervalScale = 1.0;
};
