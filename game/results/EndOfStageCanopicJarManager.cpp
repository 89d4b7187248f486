/*
 * Runs the jar sequence in up to two passes over m_stageJarNames, both counted by m_jarIndex. The
 * first, in MoveJars, starts a flying jar or a fading marker for one name at a time and waits on
 * the objects' CanGameProgress in between. Once the names are used up and all jars rest, it goes
 * either to PlayEndEffect or to BreakJars, which makes the second pass; neither has a way out, and
 * each ends by setting m_canGameProgress. Update moves the objects and emitters before the state
 * machine, so state decisions see this frame's results.
 */
#include "game/results/EndOfStageCanopicJarManager.h"

#include "console/GameVarStreamableType.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "game/results/EndOfStageCanopicJar.h"
#include "game/scenery/GameObjectFadeInOut.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "ui/GameUI.h"
#include "ui/UIScreen.h"
#include "ui/UIWidget.h"
#include "sound/SoundSystem2D.h"

#include <algorithm>

namespace
{
// Copied into each jar as it is made, so a change affects only jars not yet started.
GameVarFloat gv_endOfStageCanopicJarSecondsForJarToTravel("EndOfStageCanopicJarSecondsForJarToTravel", 1.0f,
                                                          GameVar::ARCHIVE);
GameVarDouble gv_endOfStageCanopicJarSecondsForMadeBonusLevelEffect(
    "EndOfStageCanopicJarSecondsForMadeBonusLevelEffect", 4.0, GameVar::ARCHIVE);
GameVarDouble gv_endOfStageCanopicJarSecondsBetweenBreaking("EndOfStageCanopicJarSecondsBetweenBreaking", 0.3,
                                                            GameVar::ARCHIVE);
GameVarDouble gv_endOfStageCanopicJarMissedSecondsBeforeEnd("EndOfStageCanopicJarMissedSecondsBeforeEnd", 3.0,
                                                            GameVar::ARCHIVE);

const char* const MISSED_JAR_IMAGE = "gfx/CanopicJar/canopic_jar_missed";
constexpr float JAR_START_SCALE = 0.54f;
constexpr float JAR_END_SCALE = 1.0f;
// Lets the bonus effect's first particles exist before its first draw.
constexpr double END_EFFECT_HEAD_START = 0.0001;
// The HUD lies under the end-of-stage screen on the UI's stack.
constexpr int HUD_STACK_INDEX = 1;
}

// Whether every jar was collected is settled here by comparing counts, because SpawnJar removes
// names from m_collectedJarNames as it goes and the sizes would no longer tell.
EndOfStageCanopicJarManager::EndOfStageCanopicJarManager(const std::vector<std::string>& stageJarNames,
                                                         const std::vector<std::string>& collectedJarNames)
    : m_stageJarNames(stageJarNames),
      m_collectedJarNames(collectedJarNames),
      m_endEffectEmitter(Vector2::ZERO, 0.0),
      m_breakEffectEmitter(Vector2::ZERO, 0.0),
      m_allJarsCollected(stageJarNames.size() == collectedJarNames.size()),
      m_stateMachine(MoveJars)
{
    m_stateMachine.addUpdateMethod(MoveJars, &EndOfStageCanopicJarManager::UpdateStateMoveJars);
    m_stateMachine.addEntryMethod(PlayEndEffect, &EndOfStageCanopicJarManager::EnterStatePlayEndEffect);
    m_stateMachine.addUpdateMethod(PlayEndEffect, &EndOfStageCanopicJarManager::UpdateStatePlayEndEffect);
    m_stateMachine.addEntryMethod(BreakJars, &EndOfStageCanopicJarManager::EnterStateBreakJars);
    m_stateMachine.addUpdateMethod(BreakJars, &EndOfStageCanopicJarManager::UpdateStateBreakJars);
    m_stateMachine.addEventMethod(AllJarsCollected, MoveJars, PlayEndEffect, nullptr);
    m_stateMachine.addEventMethod(SomeJarsMissed, MoveJars, BreakJars, nullptr);

    theEventSystem->Register("EndOfStageCanopicJarDraw",
                             EventSlot(*this, [this](const NamedParams& params) { UIDrawCallback(params); }));
    theEventSystem->Register("EndOfStageCanopicJarEffectDraw",
                             EventSlot(*this, [this](const NamedParams& params) { UIEffectDrawCallback(params); }));
    theEventSystem->Fire("StopAllEffects", nullptr);

    const Vector2 corner =
        theGameRenderWindow.DoesExist() ? theGameRenderWindow->GetGameplayRegionBounds().mins : Vector2::ZERO;
    // Only the construction matters: the object is deleted at once and never joins m_objects.
    delete new GameObjectFadeInOut("", MISSED_JAR_IMAGE, corner);
}

EndOfStageCanopicJarManager::~EndOfStageCanopicJarManager()
{
    for (GameObject* object : m_objects)
        delete object;
}

void EndOfStageCanopicJarManager::Update(double deltaSeconds)
{
    m_dt = deltaSeconds;
    for (GameObject* object : m_objects)
        object->Update(deltaSeconds);
    m_endEffectEmitter.AdvanceTime(deltaSeconds);
    m_breakEffectEmitter.AdvanceTime(deltaSeconds);
    m_stateMachine.update(this);
}

void EndOfStageCanopicJarManager::UIDrawCallback(const NamedParams& params) const
{
    Rgba tint = Rgba::WHITE;
    params.GetParam("Tint", &tint);
    for (const EndOfStageCanopicJar* jar : m_jars)
        jar->DrawWithColor(tint);
    for (const GameObjectFadeInOut* marker : m_missedJarMarkers)
        marker->DrawWithColor(tint);
    m_breakEffectEmitter.DrawVisibleAspects();
}

void EndOfStageCanopicJarManager::UIEffectDrawCallback(const NamedParams&) const
{
    m_endEffectEmitter.DrawVisibleAspects();
}

// Gives the centre of the slot: a widget at x 100 that is 40 wide yields (100 + 140) * 0.5 = 120.
// Widget names count from 1, so index 0 looks for CanopicJarCaught1.
std::optional<Vector2> EndOfStageCanopicJarManager::GetJarStartingPosition(int index)
{
    const std::string name = "CanopicJarCaught" + std::to_string(index + 1);
    const UIScreen* hud = theGameUI->GetScreenOnActiveStack(HUD_STACK_INDEX);
    const UIWidget* widget = hud ? hud->GetWidgetByName(name) : nullptr;
    if (!widget) {
        ReportMissingWidget(name);
        return std::nullopt;
    }
    const Vector2 mins = widget->GetMinsCurrent();
    return (mins + (mins + widget->GetSize())) * 0.5f;
}

std::optional<Vector2> EndOfStageCanopicJarManager::GetJarEndingPosition(int index)
{
    const std::string name = "CanopicJar0" + std::to_string(index + 1) + "Marker";
    const UIScreen* screen = theGameUI->GetCurrentReadyScreen();
    const UIWidget* widget = screen ? screen->GetWidgetByName(name) : nullptr;
    if (!widget) {
        ReportMissingWidget(name);
        return std::nullopt;
    }
    // The widget's minimum corner is used as it stands, with no half size added; a jar draws
    // itself centred on this point.
    return widget->GetMinsCurrent();
}

void EndOfStageCanopicJarManager::ReportMissingWidget(const std::string& widgetName)
{
    // One flag serves both lookups, so only the first missing name is logged in the manager's
    // lifetime.
    if (m_reportedMissingWidget)
        return;
    m_reportedMissingWidget = true;
    theLog->Printf(Rgba::ORANGE,
                   "End of stage: no widget \"%s\" on the screens shown; the jars without their widgets are not "
                   "shown.",
                   widgetName.c_str());
}

void EndOfStageCanopicJarManager::SpawnMissedOrGottenJar()
{
    if (IsDoneSpawningJars())
        return;
    const std::string& name = m_stageJarNames[m_jarIndex];
    if (std::find(m_collectedJarNames.begin(), m_collectedJarNames.end(), name) == m_collectedJarNames.end()) {
        if (const std::optional<Vector2> end = GetJarEndingPosition(m_jarIndex)) {
            auto* marker = new GameObjectFadeInOut(name, MISSED_JAR_IMAGE, *end);
            marker->FadeIn();
            m_missedJarMarkers.push_back(marker);
            m_objects.push_back(marker);
        }
    } else {
        SpawnJar(m_jarIndex);
    }
    // Advances even when no widget was found and nothing was made, so one absent slot cannot stall
    // the sequence.
    ++m_jarIndex;
}

// The name must still be in m_collectedJarNames, which the caller has just checked; erasing at
// end() would be undefined behaviour.
void EndOfStageCanopicJarManager::SpawnJar(int index)
{
    const std::string& name = m_stageJarNames[index];
    // Takes out one entry only, so repeated names are matched one for one: stage A, A with a
    // single A collected gives one flying jar and one marker.
    m_collectedJarNames.erase(std::find(m_collectedJarNames.begin(), m_collectedJarNames.end(), name));
    const std::optional<Vector2> start = GetJarStartingPosition(index);
    const std::optional<Vector2> end = GetJarEndingPosition(index);
    if (!start || !end)
        return;
    EndOfStageCanopicJar::Data data;
    data.startPosition = *start;
    data.endPosition = *end;
    data.startScale = JAR_START_SCALE;
    data.endScale = JAR_END_SCALE;
    data.animName = name;
    data.secondsToTravel = gv_endOfStageCanopicJarSecondsForJarToTravel.Get();
    auto* jar = new EndOfStageCanopicJar(data);
    m_objects.push_back(jar);
    m_jars.push_back(jar);
}

bool EndOfStageCanopicJarManager::IsDoneSpawningJars() const
{
    return m_jarIndex >= static_cast<int>(m_stageJarNames.size());
}

// Looks for a jar first and then for a marker, ignoring case, and does nothing when the slot
// showed neither.
void EndOfStageCanopicJarManager::BreakJar(int index)
{
    const std::string& name = m_stageJarNames[index];
    const auto jar = std::find_if(m_jars.begin(), m_jars.end(), [&name](const EndOfStageCanopicJar* candidate) {
        return stricmp(candidate->GetName(), name) == 0;
    });
    if (jar != m_jars.end()) {
        m_breakEffectEmitter.SetPosition((*jar)->GetPosition());
        m_breakEffectEmitter.PlayEffect("Canopic_explode", nullptr);
        theSoundSystem2D->Play("CanopicJarExplode");
        m_objects.erase(std::find(m_objects.begin(), m_objects.end(), *jar));
        delete *jar;
        // Comes last because jar is an iterator into this list and the two lines above still read
        // through it.
        m_jars.erase(jar);
        return;
    }
    const auto marker =
        std::find_if(m_missedJarMarkers.begin(), m_missedJarMarkers.end(),
                     [&name](const GameObjectFadeInOut* candidate) { return stricmp(candidate->GetName(), name) == 0; });
    if (marker != m_missedJarMarkers.end()) {
        (*marker)->FadeOut();
        theSoundSystem2D->Play("CollapseScarab");
    }
}

void EndOfStageCanopicJarManager::UpdateStateMoveJars()
{
    // The end slots are looked up on this screen, so no name is used up until it is ready.
    if (!theGameUI->GetCurrentReadyScreen())
        return;
    const bool allJarsDone = std::all_of(m_jars.begin(), m_jars.end(), [](const EndOfStageCanopicJar* jar) {
        return jar->GetState() == EndOfStageCanopicJar::Done;
    });
    // Markers are not waited for: all_of over an empty m_jars is true, so a stage with every jar
    // missed moves on at the update after its last name is handled.
    if (IsDoneSpawningJars() && allJarsDone) {
        m_stateMachine.event(m_allJarsCollected ? AllJarsCollected : SomeJarsMissed, this);
        return;
    }
    // With the default times a jar blocks the next for its 0.5 second pause and a further 0.3
    // seconds of flight, so flights of one second overlap. An empty list lets the first one start
    // at once.
    if (std::all_of(m_objects.begin(), m_objects.end(), [](const GameObject* object) { return object->CanGameProgress(); }))
        SpawnMissedOrGottenJar();
}

void EndOfStageCanopicJarManager::EnterStatePlayEndEffect()
{
    m_endEffectEmitter.SetPosition(Vector2::ZERO);
    m_endEffectEmitter.PlayEffect("CanopicJarEndOfStageBonus", nullptr);
    m_endEffectEmitter.AdvanceTime(END_EFFECT_HEAD_START);
    theEventSystem->Fire("BeginGoToBonus", nullptr);
    theSoundSystem2D->Play("UnlockedBonusLevel");
    m_timer = gv_endOfStageCanopicJarSecondsForMadeBonusLevelEffect.Get();
}

void EndOfStageCanopicJarManager::UpdateStatePlayEndEffect()
{
    m_timer -= m_dt;
    if (m_timer <= 0.0)
        m_canGameProgress = true;
}

void EndOfStageCanopicJarManager::EnterStateBreakJars()
{
    // The first pass left the index at the end; from here IsDoneSpawningJars means that every name
    // has had its break.
    m_jarIndex = 0;
    if (!m_stageJarNames.empty()) {
        BreakJar(0);
        m_jarIndex = 1;
    }
    // Three jars at the default times break at about 0, 0.3 and 0.6 seconds, and the display ends
    // about 3 seconds after the last.
    m_timer = gv_endOfStageCanopicJarSecondsBetweenBreaking.Get();
}

void EndOfStageCanopicJarManager::UpdateStateBreakJars()
{
    m_timer -= m_dt;
    if (IsDoneSpawningJars() && m_timer <= 0.0) {
        m_canGameProgress = true;
        return;
    }
    if (m_timer > 0.0)
        return;
    // The two checks above leave only the case of time run out with names remaining, so the index
    // is in range.
    BreakJar(m_jarIndex);
    ++m_jarIndex;
    m_timer = gv_endOfStageCanopicJarSecondsBetweenBreaking.Get();
    if (IsDoneSpawningJars()) {
        m_timer = gv_endOfStageCanopicJarMissedSecondsBeforeEnd.Get();
        theSoundSystem2D->Play("BonusChestFail");
    }
}
