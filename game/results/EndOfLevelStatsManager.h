#pragma once
// The end-of-level tally of one level, owned by the level's viewport. Its
// figures, dialogs and counting animation come with the results screens;
// until then showing it only records that it was shown, which is what tells
// the campaign that a level it quits counts as completed.
class NamedParams;
class Scene;

class EndOfLevelStatsManager
{
public:
    void ShowStats(const NamedParams&, const Scene*) { m_hasShownStats = true; }
    void AdvanceTime(double) {}
    bool HasShownStats() const { return m_hasShownStats; }

private:
    bool m_hasShownStats = false;
};
