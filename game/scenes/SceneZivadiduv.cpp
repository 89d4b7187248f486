/*
 * Grows and breaks the mushrooms of a level by moving them between a pool of those that may grow
 * and a list of grown ones. One countdown, lowered in DoAdvanceTime, paces the setup, the play and
 * the breaking after a win, and each phase sets it anew for its own rhythm. PickMushroom takes a
 * mushroom out of the pool and GrowMushroom enters it in the grown list; the "OnBreakMushroom"
 * event brings it back. Every change of the grown list must be followed by SetIntervalScale, as
 * the wait during play depends on its size.
 */
#include "game/scenes/SceneZivadiduv.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Random.h"
#include "game/scenery/Mushroom.h"
#include "game/scenes/Map.h"
#include "game/scenes/ZivadiduvLevelData.h"
#include "game/tracks/Track.h"

#include <algorithm>

// In seconds. It paces the growing before play and also the breaking after the win.
GameVarFloat gv_onslaughtSetupTimeBetweenMushroomSpawns("OnslaughtSetupTimeBetweenMushroomSpawns", 0.5f,
                                                        GameVar::ARCHIVE, "(No description)");

namespace
{
// The row closing rules read rows 1 to 4 on every map, so the tables never
// have fewer rows than that.
constexpr int MIN_MUSHROOM_ROWS = 5;
// Shares in the draw: a mushroom in an unblocked row is three times as likely to be picked as one
// in a row that holds a grown mushroom. Where several rules meet on a row, the lowest weight wins.
constexpr int UNBLOCKED_ROW_WEIGHT = 3;
constexpr int NEIGHBOUR_ROW_WEIGHT = 2;
constexpr int GROWN_ROW_WEIGHT = 1;

// The score a row holding a grown mushroom adds towards closing the rows;
// rows above 4 score nothing.
int RowScore(int row, bool isFirstInRow)
{
    // The result replaces the row's score and is not added to it: a second mushroom raises row 1
    // from 4 to 6, and a third leaves it at 6.
    switch (row) {
    case 0:
    case 1:
    case 2:
        return isFirstInRow ? 4 : 6;
    case 3:
        return isFirstInRow ? 2 : 4;
    case 4:
        return isFirstInRow ? 1 : 3;
    default:
        return 0;
    }
}
} // namespace

// Only a reference to the level data is kept, so the data must outlive the scene.
SceneZivadiduv::SceneZivadiduv(const ZivadiduvLevelData& levelData, const GameCampaignBehavior& campaignBehavior)
    : SceneClassic(levelData, campaignBehavior), m_levelData(levelData)
{
    theEventSystem->Register("OnBreakMushroom",
                             EventSlot(*this, [this](const NamedParams& params) { OnBreakMushroom(params); }));
}

SceneZivadiduv::~SceneZivadiduv() = default;

// The base load comes first, because the map and the collideables read here are the ones it leaves
// behind. Every mushroom with a valid row starts in the pool.
void SceneZivadiduv::Load(const LevelData& levelData)
{
    SceneClassic::Load(levelData);
    GetMap().GetTrack().SetShouldDrawTrackSwitches(false);
    m_highestMushroomRow = 0;
    for (GameObjectCollideable* collideable : GetCollideables()) {
        Mushroom* mushroom = dynamic_cast<Mushroom*>(collideable);
        if (!mushroom)
            continue;
        // PickMushroom uses the row as an index into its tables, so a negative one must never
        // enter the pool.
        if (mushroom->GetRow() < 0) {
            theLog->Printf(Rgba::RED, "Mushroom %s of map %s has the row %d; rows start at 0, so it never grows.",
                           mushroom->GetData().m_name.c_str(), GetMapNameID().c_str(), mushroom->GetRow());
            continue;
        }
        m_mushroomPool.push_back(mushroom);
        m_highestMushroomRow = std::max(m_highestMushroomRow, mushroom->GetRow());
    }
}

// The countdown runs in every state, as setup and winning read it too. While the field is full it
// goes on falling below 0, so a mushroom broken then is replaced at the next step of play. If
// nothing can be picked it stays expired, and the pick is tried again each step.
void SceneZivadiduv::DoAdvanceTime(double previousSeconds, double currentSeconds)
{
    m_secondsUntilNextMushroom -= currentSeconds - previousSeconds;
    if (GetSceneState() == Playing && GetNumGrownMushrooms() < m_levelData.GetMaxMushroomCount() &&
        m_secondsUntilNextMushroom <= 0.0) {
        if (Mushroom* mushroom = PickMushroom()) {
            GrowMushroom(*mushroom);
            m_secondsUntilNextMushroom = m_mushroomIntervalScale * m_levelData.GetMushroomRespawnInterval();
        }
    }
    SceneClassic::DoAdvanceTime(previousSeconds, currentSeconds);
}

void SceneZivadiduv::OnStartWinning()
{
    theEventSystem->Fire("OnslaughtLevelBeaten", nullptr);
    SceneClassic::OnStartWinning();
}

// Makes the first mushroom of the setup wait one interval.
void SceneZivadiduv::EnterStateSetup()
{
    m_secondsUntilNextMushroom = gv_onslaughtSetupTimeBetweenMushroomSpawns.Get();
}

// Grows one mushroom per interval until the ideal number stands, then lets one more interval pass
// before play. With an ideal of 3 and 0.5 seconds, they grow at about 0.5, 1.0 and 1.5, and setup
// ends at about 2.0. It stalls only when none can be picked and none is still growing.
void SceneZivadiduv::AdvanceTimeSetup()
{
    // A field that cannot reach its ideal size plays with what it has.
    bool isStalled = false;
    if (GetNumGrownMushrooms() < m_levelData.GetIdealMushroomCount() && m_secondsUntilNextMushroom <= 0.0) {
        if (Mushroom* mushroom = PickMushroom())
            GrowMushroom(*mushroom);
        else
            isStalled = !IsAnyMushroomGrowing();
        m_secondsUntilNextMushroom = gv_onslaughtSetupTimeBetweenMushroomSpawns.Get();
    }
    if (isStalled ||
        (GetNumGrownMushrooms() >= m_levelData.GetIdealMushroomCount() && m_secondsUntilNextMushroom <= 0.0))
        EndSetup();
}

// Replaces the short setup interval with the scaled one of play, so the first mushroom of play
// does not follow at once.
void SceneZivadiduv::EndSetup()
{
    m_sceneStateMachine.event(SetupComplete, this);
    SetIntervalScale();
    m_secondsUntilNextMushroom = m_mushroomIntervalScale * m_levelData.GetMushroomRespawnInterval();
}

void SceneZivadiduv::WinningDoneEnter()
{
    m_secondsUntilNextMushroom = gv_onslaughtSetupTimeBetweenMushroomSpawns.Get();
}

// Breaks one mushroom per interval and reports the end once none is left. The second flag makes
// sure that the end is set only once, however often this runs afterwards.
void SceneZivadiduv::WinningDoneUpdate()
{
    if (m_secondsUntilNextMushroom > 0.0)
        return;
    if (!m_grownMushrooms.empty()) {
        // A standing mushroom leaves the grown list through "OnBreakMushroom";
        // one still growing stays and is tried again.
        m_grownMushrooms.back()->Break();
        // Set after Break, so that it overrides what OnBreakMushroom may have left in the
        // countdown.
        m_secondsUntilNextMushroom = gv_onslaughtSetupTimeBetweenMushroomSpawns.Get();
    } else if (!m_hasFinishedWinning) {
        m_isFinishedWinning = true;
        m_hasFinishedWinning = true;
    }
}

void SceneZivadiduv::OnBreakMushroom(const NamedParams& params)
{
    Mushroom* mushroom = nullptr;
    if (params.GetParam("Mushroom", &mushroom) != NamedParams::PARAM_FOUND)
        return;
    // A mushroom not in the grown list is ignored, so an event sent twice cannot put it into the
    // pool twice.
    const auto grown = std::find(m_grownMushrooms.begin(), m_grownMushrooms.end(), mushroom);
    if (grown == m_grownMushrooms.end())
        return;
    m_grownMushrooms.erase(grown);
    m_mushroomPool.push_back(mushroom);
    SetIntervalScale();
    // A break can only shorten the wait: with 8 seconds left and a scaled interval of 5 it becomes
    // 5, while 2 seconds left stay 2.
    m_secondsUntilNextMushroom = std::min(m_secondsUntilNextMushroom,
                                          m_mushroomIntervalScale * m_levelData.GetMushroomRespawnInterval());
}

// The mushroom must already be out of the pool, as PickMushroom leaves it; otherwise it would
// stand in both lists.
void SceneZivadiduv::GrowMushroom(Mushroom& mushroom)
{
    mushroom.Grow();
    m_grownMushrooms.push_back(&mushroom);
    SetIntervalScale();
}

void SceneZivadiduv::SetIntervalScale()
{
    const int grown = GetNumGrownMushrooms();
    const int minimum = m_levelData.GetMinMushroomCount();
    const int ideal = m_levelData.GetIdealMushroomCount();
    if (grown >= ideal) {
        m_mushroomIntervalScale = 1.0;
        return;
    }
    // Reckoned in double, so that counts near the integers' ends cannot
    // overflow; a level whose ideal is below its minimum has a divisor of 1.
    const double divisor = std::max(1.0, static_cast<double>(ideal) - minimum + 1.0);
    m_mushroomIntervalScale = (static_cast<double>(grown) - minimum + 1.0) / divisor;
}

bool SceneZivadiduv::IsAnyMushroomGrowing() const
{
    return std::any_of(m_grownMushrooms.begin(), m_grownMushrooms.end(),
                       [](const Mushroom* mushroom) { return mushroom->GetState() == Mushroom::Growing; });
}

// Weighs the rows by the grown mushrooms, closes rows by their scores, then draws from the pool by
// weight. The caller must hand the result to GrowMushroom, or it is lost to both lists.
Mushroom* SceneZivadiduv::PickMushroom()
{
    if (m_mushroomPool.empty())
        return nullptr;

    const int rows = std::max(m_highestMushroomRow + 1, MIN_MUSHROOM_ROWS);
    std::vector<int> weights(rows, UNBLOCKED_ROW_WEIGHT);
    std::vector<int> scores(rows, 0);
    for (const Mushroom* mushroom : m_grownMushrooms) {
        const int row = mushroom->GetRow();
        weights[row] = std::min(GROWN_ROW_WEIGHT, weights[row]);
        // Row 0 is left alone by a mushroom in row 1.
        if (row > 1)
            weights[row - 1] = std::min(NEIGHBOUR_ROW_WEIGHT, weights[row - 1]);
        // The bound keeps row + 1 inside the tables, which reach at least to the highest row.
        if (row < m_highestMushroomRow)
            weights[row + 1] = std::min(NEIGHBOUR_ROW_WEIGHT, weights[row + 1]);
        scores[row] = RowScore(row, scores[row] == 0);
    }

    // Row 0's score does not count.
    const int total = scores[1] + scores[2] + scores[3] + scores[4];
    // A row closes at a high total, or at a middling one if it holds a grown mushroom itself. One
    // mushroom in row 1 totals 4 and closes only row 1; a second there makes 6 and closes row 2 as
    // well.
    const auto isClosed = [&](int row, int always, int low, int high) {
        return total >= always || (total >= low && total <= high && scores[row] > 0);
    };
    if (isClosed(1, 6, 4, 5))
        weights[1] = 0;
    if (isClosed(2, 6, 4, 5))
        weights[2] = 0;
    if (isClosed(3, 8, 6, 7))
        weights[3] = 0;
    if (isClosed(4, 9, 7, 8))
        weights[4] = 0;

    int sum = 0;
    for (Mushroom* mushroom : m_mushroomPool) {
        const int weight = mushroom->CanRegrow() ? weights[mushroom->GetRow()] : 0;
        mushroom->SetWeight(weight);
        sum += weight;
    }
    // Also keeps the remainder below from dividing by 0.
    if (sum == 0)
        return nullptr;

    // Walks the pool until the weights use up the draw. With weights 3, 0 and 2, draws 1 to 3 take
    // the first and 4 or 5 the third; a weight of 0 is never taken, as the draw is still above 0
    // when it gets there.
    int draw = Random::Next() % sum + 1;
    for (auto it = m_mushroomPool.begin(); it != m_mushroomPool.end(); ++it) {
        draw -= (*it)->GetWeight();
        if (draw <= 0) {
            Mushroom* picked = *it;
            m_mushroomPool.erase(it);
            return picked;
        }
    }
    return nullptr;
}
