/*
 * Builds the track graph from a parsed file and then serves it during play: section lookup,
 * starting order, switch locks between two positions, blocked exits, scale by height and drawing.
 * The constructor takes over the parser's objects, indexes the sections by name, loads the
 * gameplay data, and then computes the bounds and the default starting order. A normal track also
 * gets end blockers and event handlers, which change only its flags and speed modifier.
 */
#include "game/tracks/Track.h"

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "game/tracks/EndOfTrackBlockerSwitch.h"
#include "game/tracks/TrackGameplayDataParser.h"
#include "game/tracks/TrackParser.h"
#include "game/tracks/TrackPos.h"
#include "game/tracks/TrackReflector.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackSwitch.h"
#include "game/tracks/TrackVert.h"

#include <algorithm>
#include <limits>

bool g_drawPathSections = true;

Track::Track(const TrackParser& parser, CreationMode mode)
    : m_verts(parser.GetTrackVerts()), m_sections(parser.GetTrackSections()),
      m_switches(parser.GetTrackSwitches()), m_reflectors(parser.GetTrackReflectors()),
      m_startingSections(parser.GetStartingTrackSections()), m_endingSections(parser.GetEndingTrackSections())
{
    // emplace keeps the first entry for a name, so a later section of the same name is not found
    // by name. The index is filled before LoadTrack because the gameplay data names sections of
    // this track.
    for (TrackSection* section : m_sections)
        m_sectionsByName.emplace(section->GetName(), section);
    try {
        LoadTrack(parser);
    } catch (...) {
        // A constructor that throws never runs the destructor, so the objects already taken over
        // are deleted here.
        DeleteOwnedObjects();
        throw;
    }
    CalcBounds();
    CreateTrackSectionStartingOrder({});
    if (mode == CREATION_MODE_NORMAL) {
        AddEndBlockerSwitchesToEndSections();
        RegisterEvents();
    }
}

Track::~Track()
{
    DeleteOwnedObjects();
}

// m_switches also holds the end blockers made in AddEndBlockerToSection, so they go here too; the
// by-name map only refers to sections and is not deleted through.
void Track::DeleteOwnedObjects()
{
    for (TrackSection* section : m_sections)
        delete section;
    for (TrackSwitch* trackSwitch : m_switches)
        delete trackSwitch;
    for (TrackReflector* reflector : m_reflectors)
        delete reflector;
    for (TrackVert* vert : m_verts)
        delete vert;
}

void Track::LoadTrack(const TrackParser& parser)
{
    for (TrackSection* section : m_sections)
        section->SetTrack(this);
    TrackGameplayDataParser gameplayData(*this, parser.GetEndingTrackSections(), parser.GetNamedPoints());
    gameplayData.Parse(parser.GetFileName().GetWithoutExtension() + "GamePlayData.txt");
    m_maxLengthFromStartOfDangerTrackToEnd = gameplayData.GetMaxLengthFromStartOfDangerTrackToEnd();
}

void Track::CalcBounds()
{
    if (m_sections.empty()) {
        // With no sections both bounds get a height of 1, so ConvertVertZIntoScale has no zero to
        // divide by.
        m_boundsMin = m_boundsMax = Vector3(1.0f, 1.0f, 1.0f);
        return;
    }
    // Starting from a real position instead of the origin keeps a track that lies wholly to one
    // side from having its bounds stretched back to 0.
    m_boundsMin = m_boundsMax = m_sections.front()->GetStartPos();
    for (const TrackSection* section : m_sections) {
        for (const TrackVert* vert : section->GetTrackVerts()) {
            const Vector3& p = vert->GetPosition();
            m_boundsMin = Vector3(std::min(m_boundsMin.x, p.x), std::min(m_boundsMin.y, p.y),
                                  std::min(m_boundsMin.z, p.z));
            m_boundsMax = Vector3(std::max(m_boundsMax.x, p.x), std::max(m_boundsMax.y, p.y),
                                  std::max(m_boundsMax.z, p.z));
        }
    }
}

void Track::RegisterEvents()
{
    theEventSystem->Register("OnGameLostBegin", EventSlot(this, &Track::OnGameLost));
    theEventSystem->Register("SetTrackReverse", EventSlot(this, &Track::SetTrackReverse));
    theEventSystem->Register("SetTrackSpeedModifier", EventSlot(this, &Track::SetTrackSpeedModifier));
}

void Track::OnGameLost(const NamedParams&)
{
    m_isGameLost = true;
}

void Track::SetTrackReverse(const NamedParams& params)
{
    params.GetParam("Reverse", &m_isInReverse);
}

// Replaces only one factor of the speed: GetSpeedModifier still multiplies it by the difficulty
// multiplier, so 0.5 with a difficulty of 1.2 gives 0.6.
void Track::SetTrackSpeedModifier(const NamedParams& params)
{
    params.GetParam("SpeedModifier", &m_speedModifier);
}

void Track::SetTrackSectionStartingOrder(const std::vector<std::string>& names)
{
    m_startingOrder.clear();
    for (const std::string& name : names) {
        const auto found = std::find_if(m_startingSections.begin(), m_startingSections.end(),
                                        [&](const TrackSection* s) { return stricmp(s->GetName(), name) == 0; });
        if (found == m_startingSections.end()) {
            theLog->Printf(Rgba::RED,
                           "Error when creating starting track section order, could not find section named %s.",
                           name.c_str());
            continue;
        }
        // A name given twice is added twice, so that section gets two turns per round.
        m_startingOrder.push_back(*found);
    }
    if (m_startingOrder.empty())
        m_startingOrder = m_startingSections;
}

void Track::CreateTrackSectionStartingOrder(const std::vector<std::string>& names)
{
    SetTrackSectionStartingOrder(names);
}

TrackSection* Track::GetNextStartingTrackSection()
{
    if (m_startingOrder.empty())
        return nullptr;
    // A shorter order set after the position moved on starts again at its head.
    if (m_nextStartingIndex >= static_cast<int>(m_startingOrder.size()))
        m_nextStartingIndex = 0;
    TrackSection* section = m_startingOrder[m_nextStartingIndex];
    // With three sections the index runs 0, 1, 2, 0. Setting a new order leaves it as it is, so
    // the round goes on from the same place.
    m_nextStartingIndex = (m_nextStartingIndex + 1) % static_cast<int>(m_startingOrder.size());
    return section;
}

TrackSection* Track::GetTrackSectionByName(std::string name) const
{
    const auto found = m_sectionsByName.find(name);
    return found == m_sectionsByName.end() ? nullptr : found->second;
}

void Track::SetTrackSectionConstantSpeed(std::string name, float speed)
{
    TrackSection* section = GetTrackSectionByName(name);
    if (!section)
        return;
    // These vertices may be shared with neighbouring sections, which then meet the new speed at
    // that end; only this section's speeds are propagated again here.
    section->GetStartTrackVert()->SetDerivedSpeed(speed);
    section->GetEndTrackVert()->SetDerivedSpeed(speed);
    section->PropagateStartEndTrackVertSpeeds();
}

TrackSwitch* Track::GetSwitchForSection(const TrackSection& section)
{
    return section.GetTrackSwitch();
}

void Track::TransferSwitchLocks(const TrackSwitchLocker& newLocker, const TrackSwitchLocker& oldLocker)
{
    for (TrackSwitch* trackSwitch : m_switches)
        trackSwitch->TransferLock(newLocker, oldLocker);
}

void Track::ReleaseAllSwitchLocks(const TrackSwitchLocker& locker)
{
    for (TrackSwitch* trackSwitch : m_switches)
        trackSwitch->ReleaseLock(locker);
}

// Steps from section to section and acts only where the switch changes, so a switch spanning
// neighbouring sections is handled once. With A free, B and C on one switch and D free, a forward
// walk in SWEEP_TRY_LOCK locks on entering B and does nothing at C; in SWEEP_LEAVE_UNLOCK it
// unlocks on reaching D.
bool Track::SweepPosThroughSwitches(const TrackSwitchLocker& locker, const TrackPos& from, TrackPos& to,
                                    SweepLockingMode mode)
{
    if (to.GetTrackSection() == from.GetTrackSection())
        return true;
    const TrackPos target = to;
    const float length = from.GetLengthFrom(target, TrackPos::SEARCH_HINT_AHEAD, TrackPos::SEARCH_IGNORE_SWITCHES);
    to = from;
    // The largest float stands for no way found to the target: `to` stays at `from` and no switch
    // is touched.
    if (length == std::numeric_limits<float>::max())
        return true;

    // Two places on either side of one boundary are 0 apart: stepping
    // forward still crosses the switch there.
    const bool forward = length >= 0.0f;
    const float direction = forward ? 1.0f : -1.0f;
    to.MoveAlongSection(-2.0f * direction * to.GetTrackSection()->GetLength());

    auto stepOn = [&] { forward ? to.AdvanceToNextSectionStart() : to.AdvanceToPrevSectionEnd(); };
    auto stepBack = [&] { forward ? to.AdvanceToPrevSectionEnd() : to.AdvanceToNextSectionStart(); };

    // The search found the target along the next links; walking back along
    // the prev links may take another leg of a merge, which must not run
    // off the track or round a loop for ever.
    std::vector<const TrackSection*> visited;
    while (to.GetTrackSection() != target.GetTrackSection()) {
        const TrackSection* left = to.GetTrackSection();
        // A section met twice means a loop; the walk ends there and `to` still becomes the target.
        if (std::find(visited.begin(), visited.end(), left) != visited.end())
            break;
        visited.push_back(left);
        TrackSwitch* leftSwitch = left->GetTrackSwitch();
        stepOn();
        const TrackSection* reached = to.GetTrackSection();
        if (!reached)
            break;
        TrackSwitch* reachedSwitch = reached->GetTrackSwitch();
        // Also true when both are null, that is between two sections without a switch.
        if (reachedSwitch == leftSwitch)
            continue;
        if (reachedSwitch && mode == SWEEP_TRY_LOCK &&
            !reachedSwitch->SwitchLockerTryToAcquireLock(locker, *reached)) {
            // The step has already entered the refused section, so one step back puts `to` at the
            // edge of the section just left: walking forward, at its end.
            stepBack();
            return false;
        }
        if (reachedSwitch && mode == SWEEP_TEST_ONLY && !reachedSwitch->TestCanEnterSwitch(*reached)) {
            stepBack();
            return false;
        }
        if (leftSwitch && mode == SWEEP_LEAVE_UNLOCK)
            leftSwitch->SwitchLockerLeaveUnlock(locker, *left);
    }
    to = target;
    return true;
}

void Track::BlockExits()
{
    for (TrackSection* section : m_endingSections)
        SetIsSectionBlocked(section, true);
}

void Track::UnblockExits()
{
    for (TrackSection* section : m_endingSections)
        SetIsSectionBlocked(section, false);
}

void Track::SetIsSectionBlocked(TrackSection* section, bool isBlocked)
{
    section->SetIsBlocked(isBlocked);
}

void Track::AddEndBlockerSwitchesToEndSections()
{
    for (TrackSection* section : m_endingSections)
        AddEndBlockerToSection(section);
}

void Track::AddEndBlockerToSection(TrackSection* section)
{
    // Being in m_switches, a blocker is drawn, hidden, asked about locks and deleted like the
    // parser's switches. A second call for the same section adds a second blocker.
    m_switches.push_back(new EndOfTrackBlockerSwitch(*section));
}

void Track::SetShouldDrawTrackSwitches(bool shouldDraw)
{
    for (TrackSwitch* trackSwitch : m_switches)
        trackSwitch->SetVisible(shouldDraw);
}

void Track::SetScaleRange(float minScale, float maxScale)
{
    m_minScale = minScale;
    m_maxScale = maxScale;
}

// Interpolates linearly from 1 at height 0 to the scale limit at the bound on z's side. With a
// lowest height of -200 and a minimum scale of 0.8, z = -100 gives 1 + 0.5 * (0.8 - 1) = 0.9.
float Track::ConvertVertZIntoScale(float z) const
{
    float scale = 1.0f;
    if (z < 0.0f)
        scale = 1.0f + (z / m_boundsMin.z) * (m_minScale - 1.0f);
    else if (z > 0.0f)
        scale = 1.0f + (z / m_boundsMax.z) * (m_maxScale - 1.0f);
    // Clamping matters for heights outside the bounds and for a range that excludes 1: with 0.5 to
    // 0.8, height 0 gives 1 and returns 0.8.
    if (scale > m_maxScale)
        return m_maxScale;
    if (scale < m_minScale)
        return m_minScale;
    return scale;
}

void Track::Draw(RenderQueue& queue) const
{
    for (const TrackSwitch* trackSwitch : m_switches)
        trackSwitch->Draw(queue);
    for (const TrackReflector* reflector : m_reflectors)
        reflector->Draw(queue);
}

void Track::DebugDraw() const
{
    static const Rgba colours[] = {Rgba::RED, Rgba::BLUE, Rgba::YELLOW, Rgba::GREEN, Rgba::PURPLE, Rgba::GOLD};
    // The 6 is the number of colours; the seventh section starts again with red.
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_sections[i]->DebugDraw(colours[i % 6]);
    for (const TrackReflector* reflector : m_reflectors)
        reflector->DebugDraw();
}
