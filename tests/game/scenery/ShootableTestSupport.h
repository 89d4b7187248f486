#pragma once
// The shootables' and the scorpion's tests: one journal of what they play,
// stop and fire, in order, with a recording sound subsystem in place.
#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "sound/SoundSystem2D.h"
#include "tests/game/tracks/MoverTestSupport.h"

#include <string>
#include <vector>

namespace ShootableTestSupport
{
using Journal = std::vector<std::string>;

class RecordingSound : public SoundSystem2D
{
public:
    explicit RecordingSound(Journal& journal) : m_journal(journal) {}
    bool Play(const std::string& name) override
    {
        m_journal.push_back("sound " + name);
        return true;
    }
    void Stop(const std::string& name) override { m_journal.push_back("stop " + name); }

private:
    Journal& m_journal;
};

// On top of a fixture: installs the recording sound and notes the named
// events as "event <name> [<Name or EffectName>] at (x,y)".
template <class Fixture>
class JournalTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        MoverTestSupport::SoundHolder::Install(theSoundSystem2D, &m_sound);
    }

    void TearDown() override
    {
        MoverTestSupport::SoundHolder::Install(theSoundSystem2D, nullptr);
        Fixture::TearDown();
    }

    void Watch(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            theEventSystem->Register(name, EventSlot(m_listener, [this, name](const NamedParams& params) {
                                         std::string text;
                                         params.GetParam("Name", &text);
                                         params.GetParam("EffectName", &text);
                                         Vector2 position;
                                         params.GetParam("Position", &position);
                                         m_journal.push_back("event " + name + (text.empty() ? "" : " " + text) +
                                                             " at " + TrackTestSupport::Point(position));
                                     }));
    }

    Journal Take()
    {
        Journal taken;
        taken.swap(m_journal);
        return taken;
    }

    Journal m_journal;
    RecordingSound m_sound{m_journal};
    struct Listener : EventTrackable
    {
    } m_listener;
};
}
