#pragma once
#include "SoundTestSupport.h"

#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "core/EventTrackable.h"
#include "core/NamedParams.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Clock.h"
#include "core/TimeSystem.h"
#include "files/FileSystem.h"
#include "platform/host/HostFolderTree.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/Sound2D.h"
#include "sound/SoundSystem2D.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace SoundTestSupport
{
using ConsoleTestSupport::LogRecorder;

// Records the named events as "<name> <Volume or Value>" while it lives.
class VolumeEventRecorder : public EventTrackable
{
public:
    VolumeEventRecorder()
    {
        for (const char* name : {"SoundEffectsVolumeChanged", "MusicVolumeChanged", "SetSoundEffectsVolumeSlider",
                                 "SetMusicVolumeSlider"})
            theEventSystem->Register(name, EventSlot(*this, [this, name](const NamedParams& params) {
                                         float value = -1.0f;
                                         params.GetParam("Volume", &value);
                                         params.GetParam("Value", &value);
                                         char text[64];
                                         std::snprintf(text, sizeof text, "%s %g", name, double(value));
                                         m_events.push_back(text);
                                     }));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    std::vector<std::string> m_events;
};

// The strength of one frequency in both channels of a 48 kHz stereo mix.
inline double ToneLevel(const std::vector<float>& stereo, double hertz)
{
    const size_t frames = stereo.size() / 2;
    const double step = 2.0 * M_PI * hertz / 48000.0;
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double sample = double(stereo[2 * i]) + stereo[2 * i + 1];
        re += sample * std::cos(step * double(i));
        im -= sample * std::sin(step * double(i));
    }
    return std::sqrt(re * re + im * im) / double(frames);
}

// The game variables and commands, made once for the whole program: their
// registration cannot be opened again.
class SoundEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theGameVarManager),
                                            static_cast<SubsystemBaseParent*>(&theCommandSystem)}) {
            holder->Create();
            holder->Startup();
        }
    }

    void TearDown() override
    {
        for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theCommandSystem),
                                            static_cast<SubsystemBaseParent*>(&theGameVarManager)}) {
            holder->Shutdown();
            holder->DoDestroy();
        }
    }
};

inline testing::Environment* const g_soundEnvironment = testing::AddGlobalTestEnvironment(new SoundEnvironment);

// The sound subsystem over a game-data folder of the test's making, with the
// kit started in virtual time and the time system running.
class SoundSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HostTimeBase::SetVirtualTime(true);
        theTimeSystem.Create();
        theTimeSystem.Startup();
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", m_data.Path(), false));
        Master().AdvanceTime(10.0);
    }

    void TearDown() override
    {
        StopSound();
        HostSoundEngine::s_faults = HostSoundEngine::Faults();
        theFileSystem.DoDestroy();
        theTimeSystem.Shutdown();
        theTimeSystem.DoDestroy();
        HostTimeBase::SetVirtualTime(false);
    }

    void StartSound()
    {
        theFmodExSoundSystem.DoCreate();
        theFmodExSoundSystem->Startup();
        theSoundSystem2D.DoCreate();
        theSoundSystem2D->Startup();
    }

    void StopSound()
    {
        if (theSoundSystem2D.DoesExist()) {
            theSoundSystem2D->Shutdown();
            theSoundSystem2D.DoDestroy();
        }
        if (theFmodExSoundSystem.DoesExist()) {
            theFmodExSoundSystem->Shutdown();
            theFmodExSoundSystem.DoDestroy();
        }
    }

    // Starts the subsystems and reads the definitions.
    void Load(const std::string& definitions, bool commit = true)
    {
        m_data.Write("GameSounds.txt", definitions);
        StartSound();
        theSoundSystem2D->LoadSounds();
        theSoundSystem2D.SetDoneWithThreadedLoad(true);
        if (commit)
            theSoundSystem2D->CommitRegistration();
    }

    void WriteSound(const std::string& name, const std::string& bytes) { m_data.Write("sound/" + name, bytes); }

    static Sound2D& Find(const std::string& name)
    {
        Sound2D* sound = theSoundSystem2D->FindSound(name);
        EXPECT_NE(sound, nullptr) << name;
        return *sound;
    }

    static std::vector<float> Mix(int frames)
    {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2);
        theFmodExSoundSystem->GetSystem()->GetEngine().Mix(stereo.data(), frames);
        return stereo;
    }

    static Clock& Master() { return *theTimeSystem->GetSystemMasterClock(); }

    // One frame of the given length, then the sounds' update. The clocks
    // move by exactly the step (not by a difference of two readings of a
    // time base that grows over the program), so a ramp ends on the frame
    // whose steps add up to its length.
    static void Frame(double seconds)
    {
        Master().AdvanceTime(seconds);
        theSoundSystem2D->Update();
    }

    static std::string RedText(LogRecorder& log)
    {
        std::string text;
        for (const auto& entry : log.Take()) {
            if (entry.colour == "red")
                text += entry.text;
        }
        return text;
    }

    FileTestSupport::TempFolder m_data;
};
}
