#pragma once
// Where a junction section forks into two legs, or two legs merge into it.
// The gate selects one leg: the junction's link towards the legs names it,
// so everything moving along the links takes that leg. The gate is drawn as
// a bar turning about a pivot beside the joint, with an effect on it.
//
// Things riding the track claim the switches they cross. While anyone holds
// a switch nobody may enter it through the leg the gate does not select, so
// the gate never turns under a train; once the last holder leaves a fork
// through a leg the gate turns to the other leg, so successive trains take
// the branches in turn. Made on the scene loading thread; locked, toggled,
// updated and drawn on the main thread.
#include "animation/EffectEmitter.h"
#include "core/Vector2.h"

#include <vector>

class GameVarBool;
class RenderQueue;
class Texture;
class TrackSection;
class TrackSwitchLocker;
class TrackVert;

// "ShowSwitchDebug": every switch also draws its lock icons.
extern GameVarBool gv_showSwitchDebug;

class TrackSwitch
{
public:
    struct Gate
    {
        Gate();

        Texture* m_texture;
        Vector2 m_pivot;
        Vector2 m_leg1Tip;
        Vector2 m_leg0Tip;
    };

    // The junction, leg 0 and leg 1; the reader has linked the junction to leg 0.
    TrackSwitch(TrackSection& junction, TrackSection& leg0, TrackSection& leg1);
    virtual ~TrackSwitch();
    TrackSwitch(const TrackSwitch&) = delete;
    TrackSwitch& operator=(const TrackSwitch&) = delete;

    // Refused only through the unselected leg of a held switch.
    virtual bool TestCanEnterSwitch(const TrackSection& section) const;
    virtual bool SwitchLockerTryToAcquireLock(const TrackSwitchLocker& locker, const TrackSection& section);
    virtual void SwitchLockerLeaveUnlock(const TrackSwitchLocker& locker, const TrackSection& leaving);
    virtual void ReleaseLock(const TrackSwitchLocker& locker);

    bool IsFork() const;
    TrackVert* GetJunctionPointTrackVert() const;
    TrackSection* GetJunction() const { return m_junction; }
    TrackSection* GetLeg(int index) const { return m_legs[index]; }
    // 0 or 1 for a leg, -1 for any other section.
    int FindLegSectionIndex(const TrackSection* section) const;
    int GetCurrentLeg() const { return m_currentLeg; }
    int GetIdealLeg() const { return m_idealLeg; }
    int GetSwitchNumber() const { return m_switchNumber; }
    bool IsLocked() const { return !m_lockers.empty(); }
    bool IsVisible() const { return m_isVisible; }
    const std::vector<const TrackSwitchLocker*>& GetLockers() const { return m_lockers; }

    // False, changing nothing, for a section that is not a leg. Turns the
    // gate silently, even while the switch is held.
    bool SetLegToTravelOn(const TrackSection& leg);
    void SoftChangeLegToTravelOn();
    void SetStartLeg(const TrackSection* leg) { m_legToTravelOn = leg; }
    void SaveCurrentLegAsIdealLeg() { m_idealLeg = m_currentLeg; }
    void DisableToggleOnLockerLeave() { m_toggleOnLockerLeave = false; }
    // Announced with the gate's effect, which memory that has run out drops
    // without a throw.
    void ToggleGate(bool announce);

    // The new holder first; the gate does not move.
    void TransferLock(const TrackSwitchLocker& newLocker, const TrackSwitchLocker& oldLocker);

    void MarkDangerous(const TrackSection& section);
    void MarkSpawnRestrictive(const TrackSection& section);

    const Gate& GetGate() const { return m_gate; }
    void SetGatePivot(const Vector2& pivot) { m_gate.m_pivot = pivot; }
    void SetGateLegTip(int leg, const Vector2& tip) { (leg == 0 ? m_gate.m_leg0Tip : m_gate.m_leg1Tip) = tip; }
    void ComputeGatePosition();

    void Update(double deltaSeconds);
    void SetVisible(bool isVisible);

    void Draw(RenderQueue& queue) const;
    void Draw() const;
    void DrawEmitter() const;
    void DrawLock() const;

protected:
    // The switch of an end blocker: no junction, no legs, no gate.
    TrackSwitch();

    bool HoldsLock(const TrackSwitchLocker& locker) const;
    void RemoveLocker(const TrackSwitchLocker& locker);

    std::vector<const TrackSwitchLocker*> m_lockers;

private:
    Vector2 GetGateDirection() const;

    static int s_switchNum;

    TrackSection* m_junction = nullptr;
    TrackSection* m_legs[2] = {nullptr, nullptr};
    const TrackSection* m_legToTravelOn = nullptr;
    int m_currentLeg = 0;
    int m_switchNumber;
    bool m_toggleOnLockerLeave;
    int m_idealLeg = 0;
    bool m_isVisible = true;
    bool m_wasOccupied = false;
    Texture* m_occupiedTexture = nullptr;
    Texture* m_unoccupiedTexture = nullptr;
    Texture* m_openTexture = nullptr;
    Texture* m_blockedTexture = nullptr;
    Gate m_gate;
    EffectEmitter m_emitter;
};
