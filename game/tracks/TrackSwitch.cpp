/*
 * Joins a junction section to two legs, as a fork or a merge, and routes the junction's next or
 * prev link into one leg at a time. Walks along the track follow that link, so turning the gate in
 * ToggleGate reroutes them. Lockers hold the gate still: a locked switch refuses entry to the leg
 * not selected, and the last locker to leave can turn the gate. The constructor with sections
 * works out the gate's place from the directions at the joint; updating and drawing then pick the
 * bar's angle from the current leg.
 */
#include "game/tracks/TrackSwitch.h"

#include "console/GameVarBool.h"
#include "core/EventSystem.h"
#include "core/FireUnlessMemoryRunsOut.h"
#include "core/NamedParams.h"
#include "core/Rgba.h"
#include "files/QuilPath.h"
#include "game/tracks/MemberRenderCommand.h"
#include "game/tracks/TrackSection.h"
#include "game/tracks/TrackVert.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cmath>

GameVarBool gv_showSwitchDebug("ShowSwitchDebug", false, GameVar::DONT_ARCHIVE, "(No description)");

int TrackSwitch::s_switchNum = 0;

namespace
{
Texture* LoadTexture(const char* name)
{
    return theTextureManager->GetTextureForName(QuilPath("GameDataPath", name), nullptr, true);
}

Vector2 Flat(const Vector3& point)
{
    return Vector2(point.x, point.y);
}

Vector2 UnitOrUnchanged(const Vector2& vector)
{
    const float length = vector.CalcLength();
    return length == 0.0f ? vector : vector / length;
}
}

TrackSwitch::Gate::Gate() : m_texture(LoadTexture("gfx/switcher/switcher_base")) {}

TrackSwitch::TrackSwitch()
    : m_switchNumber(s_switchNum++), m_toggleOnLockerLeave(false), m_emitter(m_gate.m_pivot, 0.0)
{
    m_emitter.PlayEffect("SwitchGate_Normal", nullptr);
}

// The emitter starts at zero because the pivot is known only after ComputeGatePosition, and it is
// moved there before its effect begins. The junction's own link is not set here; it stays as it
// was until the first ToggleGate.
TrackSwitch::TrackSwitch(TrackSection& junction, TrackSection& leg0, TrackSection& leg1)
    : m_junction(&junction), m_legs{&leg0, &leg1}, m_switchNumber(s_switchNum++), m_toggleOnLockerLeave(true),
      m_emitter(Vector2::ZERO, 0.0)
{
    junction.SetTrackSwitch(this);
    leg0.SetTrackSwitch(this);
    leg1.SetTrackSwitch(this);
    ComputeGatePosition();
    m_emitter.SetPosition(m_gate.m_pivot);
    m_emitter.PlayEffect("SwitchGate_Normal", nullptr);
    m_occupiedTexture = LoadTexture("gfx/debug/occupied");
    m_unoccupiedTexture = LoadTexture("gfx/debug/unoccupied");
    m_openTexture = LoadTexture("gfx/debug/open");
    m_blockedTexture = LoadTexture("gfx/debug/blocked");
}

TrackSwitch::~TrackSwitch() = default;

// Decided by an exact match of positions, with leg 0 alone standing for both legs. If the
// junction's end is not leg 0's start, the switch is treated as a merge.
bool TrackSwitch::IsFork() const
{
    return m_junction && m_legs[0] && m_junction->GetEndPos() == m_legs[0]->GetStartPos();
}

TrackVert* TrackSwitch::GetJunctionPointTrackVert() const
{
    return IsFork() ? m_junction->GetEndTrackVert() : m_junction->GetStartTrackVert();
}

// The null test keeps a null section from matching a leg that is itself null. -1 covers the
// junction as well as sections foreign to the switch.
int TrackSwitch::FindLegSectionIndex(const TrackSection* section) const
{
    if (section && section == m_legs[0])
        return 0;
    if (section && section == m_legs[1])
        return 1;
    return -1;
}

bool TrackSwitch::HoldsLock(const TrackSwitchLocker& locker) const
{
    return std::find(m_lockers.begin(), m_lockers.end(), &locker) != m_lockers.end();
}

void TrackSwitch::RemoveLocker(const TrackSwitchLocker& locker)
{
    m_lockers.erase(std::remove(m_lockers.begin(), m_lockers.end(), &locker), m_lockers.end());
}

bool TrackSwitch::TestCanEnterSwitch(const TrackSection& section) const
{
    // The lock guards only the leg not selected: the junction and the current leg can be entered
    // at any time, so several lockers can share the switch.
    const int leg = FindLegSectionIndex(&section);
    return leg < 0 || leg == m_currentLeg || !IsLocked();
}

bool TrackSwitch::SwitchLockerTryToAcquireLock(const TrackSwitchLocker& locker, const TrackSection& section)
{
    // This comes before the holder test, so even a holder is refused when it asks for the other
    // leg of a locked switch.
    if (!TestCanEnterSwitch(section))
        return false;
    if (HoldsLock(locker))
        return true;
    m_lockers.push_back(&locker);
    const int leg = FindLegSectionIndex(&section);
    if (leg >= 0 && leg != m_currentLeg)
        ToggleGate(true);
    return true;
}

void TrackSwitch::SwitchLockerLeaveUnlock(const TrackSwitchLocker& locker, const TrackSection& leaving)
{
    if (!HoldsLock(locker))
        return;
    RemoveLocker(locker);
    if (IsLocked())
        return;
    // With the flag set, the gate alternates: leaving by a leg turns it, leaving by the junction
    // does not. Without it, the gate goes back to the ideal leg: if that is 0 and a locker had
    // turned the gate to 1, the last leave turns it to 0.
    if (m_toggleOnLockerLeave ? FindLegSectionIndex(&leaving) >= 0 : m_currentLeg != m_idealLeg)
        ToggleGate(true);
}

// Gives the lock up without travelling out of the switch, so the alternating turn is left out and
// only a pending return to the ideal leg is made.
void TrackSwitch::ReleaseLock(const TrackSwitchLocker& locker)
{
    RemoveLocker(locker);
    if (!IsLocked() && !m_toggleOnLockerLeave && m_currentLeg != m_idealLeg)
        ToggleGate(true);
}

// The lock changes hands without the unlocked checks running in between, so the gate cannot turn
// during the transfer. A new locker that already holds the lock is not added twice.
void TrackSwitch::TransferLock(const TrackSwitchLocker& newLocker, const TrackSwitchLocker& oldLocker)
{
    if (!HoldsLock(oldLocker))
        return;
    RemoveLocker(oldLocker);
    if (!HoldsLock(newLocker))
        m_lockers.push_back(&newLocker);
}

// Turns the gate even while it is locked, and without the toggle effect. Returns false for a
// section that is not a leg.
bool TrackSwitch::SetLegToTravelOn(const TrackSection& leg)
{
    const int index = FindLegSectionIndex(&leg);
    if (index < 0)
        return false;
    if (index != m_currentLeg)
        ToggleGate(false);
    m_legToTravelOn = m_legs[m_currentLeg];
    return true;
}

void TrackSwitch::SoftChangeLegToTravelOn()
{
    if (IsLocked()) {
        // The wish is counted from the current leg, so asking twice while locked still means one
        // change. It is carried out on unlocking only where m_toggleOnLockerLeave is false.
        m_idealLeg = 1 - m_currentLeg;
        return;
    }
    ToggleGate(false);
    m_idealLeg = m_currentLeg;
}

void TrackSwitch::ToggleGate(bool announce)
{
    m_currentLeg = 1 - m_currentLeg;
    // The side to relink depends on the shape: a fork is left through the junction's next link, a
    // merge is entered backwards through its prev link.
    if (IsFork())
        m_junction->SetNextTrackSection(m_legs[m_currentLeg]);
    else
        m_junction->SetPrevTrackSection(m_legs[m_currentLeg]);
    // A train's destructor gives its switches back through here: without
    // memory the gate turns all the same, only its effect is dropped.
    if (announce && m_isVisible)
        FireUnlessMemoryRunsOut("PlayEffect", [this](const char* event) {
            NamedParams params;
            params.SetParam("EffectName", std::string("SwitchGate_Toggle"));
            params.SetParam("Position", m_gate.m_pivot);
            theEventSystem->Fire(event, &params);
        });
}

// The section's walk follows only the selected link, so a fork's junction has to mark both legs
// here, and a merging leg marks the junction. The recursion ends because a section sets its own
// mark before calling this and stops if already marked.
void TrackSwitch::MarkDangerous(const TrackSection& section)
{
    const bool isLeg = FindLegSectionIndex(&section) >= 0;
    if (isLeg && !IsFork()) {
        m_junction->MarkDangerous();
    } else if (!isLeg && IsFork()) {
        m_legs[0]->MarkDangerous();
        m_legs[1]->MarkDangerous();
    }
}

void TrackSwitch::MarkSpawnRestrictive(const TrackSection& section)
{
    if (&section == m_junction && !IsFork()) {
        m_legs[0]->MarkSpawnRestrictive();
        m_legs[1]->MarkSpawnRestrictive();
    }
}

void TrackSwitch::ComputeGatePosition()
{
    const bool fork = IsFork();
    Vector2 dJ, d0, d1;
    if (fork) {
        dJ = m_junction->GetOrientationDirection(m_junction->GetSegmentCount() - 1);
        d0 = m_legs[0]->GetOrientationDirection(0);
        d1 = m_legs[1]->GetOrientationDirection(0);
    } else {
        // A merge is reversed so that, as at a fork, dJ points towards the joint and d0 and d1
        // point from it into the legs; the sums below then serve both shapes.
        dJ = -m_junction->GetOrientationDirection(0);
        d0 = -m_legs[0]->GetOrientationDirection(m_legs[0]->GetSegmentCount() - 1);
        d1 = -m_legs[1]->GetOrientationDirection(m_legs[1]->GetSegmentCount() - 1);
    }
    const Vector2 joint = Flat(GetJunctionPointTrackVert()->GetPosition());
    const Vector2 m = (d0 + d1) * 0.5f;
    m_gate.m_pivot = joint + m * 40.0f;
    // Unless the legs run parallel, their mean is shorter than 1 and the pivot is pushed further
    // on. With the joint at (0, 0), dJ (1, 0) and legs (0.6, 0.8) and (0.6, -0.8), m is (0.6, 0)
    // and the pivot goes from (24, 0) to (44, 0).
    if (m.x * m.x + m.y * m.y < 1.0f)
        m_gate.m_pivot = m_gate.m_pivot + dJ * 20.0f;
    // Each tip lies 40 from the pivot, towards a point 30 along its leg; if that point is the
    // pivot itself, the tip falls on the pivot.
    m_gate.m_leg1Tip = UnitOrUnchanged(joint + d1 * 30.0f - m_gate.m_pivot) * 40.0f + m_gate.m_pivot;
    m_gate.m_leg0Tip = UnitOrUnchanged(joint + d0 * 30.0f - m_gate.m_pivot) * 40.0f + m_gate.m_pivot;
}

Vector2 TrackSwitch::GetGateDirection() const
{
    // The bar lies across the leg that is not taken.
    return (m_currentLeg == 0 ? m_gate.m_leg1Tip : m_gate.m_leg0Tip) - m_gate.m_pivot;
}

void TrackSwitch::Update(double deltaSeconds)
{
    const Vector2 g = GetGateDirection();
    if (!m_isVisible) {
        m_emitter.StopEmitting();
        return;
    }
    const bool occupied = IsLocked();
    // The effect is changed only when the occupancy changes, not on each update, and the old one
    // is stopped first.
    if (occupied != m_wasOccupied) {
        m_emitter.StopEmitting();
        m_emitter.PlayEffect(occupied ? "SwitchGate_Occupied" : "SwitchGate_Normal", nullptr);
        m_wasOccupied = occupied;
    }
    m_emitter.SetPosition(m_gate.m_pivot);
    m_emitter.SetOrientationRadians(std::atan2(g.y, g.x));
    m_emitter.AdvanceTime(deltaSeconds);
}

void TrackSwitch::SetVisible(bool isVisible)
{
    m_isVisible = isVisible;
    if (!isVisible)
        m_emitter.StopEmitting();
}

void TrackSwitch::Draw(RenderQueue& queue) const
{
    using Command = MemberRenderCommand<TrackSwitch>;
    if (m_isVisible) {
        // Draw is overloaded, so the typed variable is what selects the version without a queue.
        const Command::Operation draw = &TrackSwitch::Draw;
        queue.Enqueue<Command>(*this, draw, RENDER_PASS_FOREGROUND_BELOW_BALLS, 0.0f, "Switches");
        queue.Enqueue<Command>(*this, &TrackSwitch::DrawEmitter, RENDER_PASS_TRACK_OVERLAYS, 0.0f, "Switches");
    }
    if (gv_showSwitchDebug.Get())
        queue.Enqueue<Command>(*this, &TrackSwitch::DrawLock, RENDER_PASS_TRACK_OVERLAYS, 0.0f, "Switches");
}

void TrackSwitch::Draw() const
{
    const Vector2 g = GetGateDirection();
    // The angle is turned from radians to degrees, less 90 because the unrotated picture lies
    // along y: a bar direction of (0, 1) gives 90 - 90 = 0.
    if (m_gate.m_texture)
        theRenderer->DrawTexturedRectCentered2d(*m_gate.m_texture, m_gate.m_pivot, m_gate.m_texture->GetSize(),
                                                std::atan2(g.y, g.x) * 57.29578f - 90.0f, Vector2::ONE,
                                                Rgba::WHITE);
    m_emitter.DrawVisibleAspects();
}

void TrackSwitch::DrawEmitter() const
{
    m_emitter.DrawVisibleAspects();
}

void TrackSwitch::DrawLock() const
{
    if (!m_legs[0] || !IsFork())
        return;
    const Vector3 end = m_legs[0]->GetEndPos();
    const Vector2 point(end.x, end.y);
    const Vector2 iconSize(16.0f, 16.0f);
    // Shows open only while the gate still stands at the leg last set by SetLegToTravelOn; a
    // locker that turns the gate makes it show blocked.
    const Texture* open = m_legToTravelOn == m_legs[m_currentLeg] ? m_openTexture : m_blockedTexture;
    const Texture* held = IsLocked() ? m_occupiedTexture : m_unoccupiedTexture;
    theRenderer->DrawTexturedRectCentered2d(*open, point - Vector2(4.0f, 4.0f), iconSize, 0.0f, Vector2::ONE,
                                            Rgba::WHITE);
    theRenderer->DrawTexturedRectCentered2d(*held, point + Vector2(4.0f, 4.0f), iconSize, 0.0f, Vector2::ONE,
                                            Rgba::WHITE);
}
