#pragma once
// The scenery at a track's end, where the balls must not arrive. Its effect
// runs from the level's start but is shown only while the scene reports a
// train in a danger zone heading for the section the pyramid is linked to,
// so the map itself warns the player. The scene clears and sets that report
// every step. It runs no scripts.
#include "game/scenery/ScriptedPlaceable.h"

class Track;
class TrackSection;

class Pyramid : public ScriptedPlaceable
{
public:
    // A link that names no section of the track leaves the pyramid unlinked.
    Pyramid(const Placeable::Data& data, std::vector<GameObjectCollideable::Disc> discs, Track& track,
            const std::string& effectName);

    void TrainDetectedInDangerZone() { m_trainsDetectedInDangerZone = true; }
    void ResetTrainsDetectedInDangerZone() { m_trainsDetectedInDangerZone = false; }
    bool IsWarning() const { return m_trainsDetectedInDangerZone; }
    // Whether the scene's endangered end section is this pyramid's, by name
    // in any case.
    bool IsLinkedTo(const std::string& sectionName) const;
    // Null when unlinked.
    const TrackSection* GetLinkedSection() const { return m_linkedSection; }

    // The sprite; the effect only while warning.
    void Draw() const override;

protected:
    void DoUpdate(double deltaSeconds) override {}

private:
    const TrackSection* m_linkedSection;
    bool m_trainsDetectedInDangerZone = false;
};
