/*
 * Drives the sound system through the events that menus and game code fire, and checks the outcome
 * on its sounds, its channel groups and the events it announces. The fixture loads one sound
 * effect and one looping music track from the same tone, then fires events whose parameters are
 * filled in by a small function. Volume tests compare three things that can differ: the setting,
 * the volume of the group and the value announced. The last test runs on the program's own data
 * folder.
 */
#include "SoundSystemTestSupport.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "platform/host/FMODKit.h"
#include "sound/Sound2D.h"
#include "sound/SoundSystem2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace SoundTestSupport;

namespace
{
class SoundEventTest : public SoundSystemTest
{
protected:
    void LoadSounds()
    {
        // Both definitions play this one-second tone. "Song" loops, so it is still playing after
        // longer runs of frames.
        WriteSound("click.ogg", MakeTone(1.0));
        Load("Sound Click { file click }\nMusic Song { file click loop normal }\n");
    }

    static void Fire(const std::string& event, const std::function<void(NamedParams&)>& fill = {})
    {
        NamedParams params;
        // Calling an empty std::function throws, so an event without parameters skips the call.
        if (fill)
            fill(params);
        theEventSystem->Fire(event, &params);
    }

    static float GroupVolume(FMOD::ChannelGroup* group)
    {
        // A value that no test expects, so a call that sets nothing is not taken for a silent
        // group.
        float volume = -1.0f;
        group->getVolume(&volume);
        return volume;
    }

    static bool IsPaused(FMOD::ChannelGroup* group)
    {
        bool paused = false;
        group->getPaused(&paused);
        return paused;
    }
};

TEST_F(SoundEventTest, PlaySoundTakesANameAndVolumeOrAParamsText)
{
    LoadSounds();
    struct Case
    {
        std::function<void(NamedParams&)> fill;
        float volume;
    };
    // A "Params" text is a name, quoted or not, then an optional volume. Further words are
    // ignored, and a negative volume counts as none given, so "click -1" plays at 1. Names match
    // in any case.
    const std::vector<Case> cases = {
        {[](NamedParams& p) { p.SetParam<std::string>("Name", "click"); }, 1.0f},
        {[](NamedParams& p) {
             p.SetParam<std::string>("Name", "CLICK");
             p.SetParam("Volume", 0.3f);
         },
         0.3f},
        {[](NamedParams& p) { p.SetParam<std::string>("Params", "click 0.5"); }, 0.5f},
        {[](NamedParams& p) { p.SetParam<std::string>("Params", "click"); }, 1.0f},
        {[](NamedParams& p) { p.SetParam<std::string>("Params", "click -1"); }, 1.0f},
        {[](NamedParams& p) { p.SetParam<std::string>("Params", "\"click\" 0.25 extra"); }, 0.25f},
    };
    Sound2D& click = Find("click");
    for (size_t i = 0; i < cases.size(); ++i) {
        Master().AdvanceTime(0.01);
        Fire("PlaySound", cases[i].fill);
        ASSERT_EQ(click.GetChannels().size(), 1u) << i;
        EXPECT_EQ(click.GetVolume(), cases[i].volume) << i;
        // Ends the channel, so the next case again expects exactly one.
        click.Stop();
    }

    // "StopSound" takes its "Params" whole.
    LogRecorder log;
    Master().AdvanceTime(0.01);
    Fire("PlaySound", [](NamedParams& p) { p.SetParam<std::string>("Params", "click"); });
    // No sound is called "click 0.5", so the channel goes on playing; here the volume is not split
    // off as "PlaySound" does.
    Fire("StopSound", [](NamedParams& p) { p.SetParam<std::string>("Params", "click 0.5"); });
    EXPECT_EQ(click.GetChannels().size(), 1u);
    Fire("StopSound", [](NamedParams& p) { p.SetParam<std::string>("Params", "click"); });
    EXPECT_TRUE(click.GetChannels().empty());
    Master().AdvanceTime(0.01);
    Fire("PlaySound", [](NamedParams& p) { p.SetParam<std::string>("Name", "click"); });
    Fire("StopSound", [](NamedParams& p) { p.SetParam<std::string>("Name", "Click"); });
    EXPECT_TRUE(click.GetChannels().empty());

    // Nothing to play, and a track named by "TrackName".
    Fire("PlaySound");
    Fire("PlaySound", [](NamedParams& p) { p.SetParam<std::string>("Params", ""); });
    // "PlayMusicTrack" does not look at "Name", so no track becomes current and nothing is logged.
    Fire("PlayMusicTrack", [](NamedParams& p) { p.SetParam<std::string>("Name", "song"); });
    EXPECT_EQ(theSoundSystem2D->GetCurrentMusic(), nullptr);
    EXPECT_TRUE(log.Take().empty());
    Fire("PlayMusicTrack", [](NamedParams& p) { p.SetParam<std::string>("TrackName", "Song"); });
    EXPECT_EQ(theSoundSystem2D->GetCurrentMusic(), &Find("song"));
    // 40 steps of 0.05 make two seconds, by which time the track has risen to its full volume.
    for (int step = 0; step < 40; ++step)
        Frame(0.05);
    EXPECT_EQ(Find("song").GetVolume(), 1.0f);

    // A broken "Params" text is reported, not played.
    Fire("PlaySound", [](NamedParams& p) { p.SetParam<std::string>("Params", "\"click 0.5"); });
    EXPECT_TRUE(click.GetChannels().empty());
    EXPECT_NE(RedText(log).find("Syntax error"), std::string::npos);
}

TEST_F(SoundEventTest, PauseAndStopEventsReachTheirGroups)
{
    LoadSounds();
    FMOD::ChannelGroup* music = theSoundSystem2D->GetMusicGroup();
    FMOD::ChannelGroup* effects = theSoundSystem2D->GetSoundEffectsGroup();
    Fire("PauseMusic");
    Fire("PauseSoundEffects");
    EXPECT_TRUE(IsPaused(music));
    EXPECT_TRUE(IsPaused(effects));
    Fire("UnpauseMusic");
    // The groups pause independently: the effects stay paused after the music goes on.
    EXPECT_FALSE(IsPaused(music));
    EXPECT_TRUE(IsPaused(effects));
    Fire("UnpauseSoundEffects");
    EXPECT_FALSE(IsPaused(effects));

    ASSERT_TRUE(theSoundSystem2D->Play("click"));
    ASSERT_TRUE(theSoundSystem2D->Play("song"));
    Fire("StopSoundEffects");
    // The effect's channel is checked after a frame has passed, while "StopMusic" below is checked
    // at once.
    Frame(0.02);
    EXPECT_TRUE(Find("click").GetChannels().empty());
    EXPECT_EQ(Find("song").GetChannels().size(), 1u);
    // "StopMusic" leaves the track current and its ramp running.
    Fire("StopMusic");
    EXPECT_TRUE(Find("song").GetChannels().empty());
    EXPECT_EQ(theSoundSystem2D->GetCurrentMusic(), &Find("song"));
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 1u);
}

TEST_F(SoundEventTest, TheMusicSwitchHoldsTheSettingWhileTheGroupIsSilent)
{
    LoadSounds();
    FMOD::ChannelGroup* music = theSoundSystem2D->GetMusicGroup();
    // Set before the recorder exists, so its announcement does not appear in the first list.
    theSoundSystem2D->SetMusicVolume(0.7f);
    VolumeEventRecorder events;
    using Events = std::vector<std::string>;

    Fire("DisableMusic");
    // The announced value is 0, what can be heard, while GetMusicVolume still returns the setting
    // of 0.7.
    EXPECT_EQ(events.Take(), Events{"MusicVolumeChanged 0"});
    EXPECT_FALSE(theSoundSystem2D->IsMusicEnabled());
    EXPECT_FLOAT_EQ(theSoundSystem2D->GetMusicVolume(), 0.7f);
    EXPECT_EQ(GroupVolume(music), 0.0f);

    // While music is off a new volume changes the setting and is announced, but the group stays at
    // 0 until music is switched on.
    Fire("ChangeMusicVolume", [](NamedParams& p) { p.SetParam("Value", 0.4f); });
    EXPECT_EQ(events.Take(), Events{"MusicVolumeChanged 0.4"});
    EXPECT_EQ(GroupVolume(music), 0.0f);
    // Already off, so nothing changes and nothing is announced; the same holds for the second
    // "EnableMusic" below.
    Fire("DisableMusic");
    EXPECT_TRUE(events.Take().empty());

    Fire("EnableMusic");
    EXPECT_EQ(events.Take(), Events{"MusicVolumeChanged 0.4"});
    EXPECT_EQ(GroupVolume(music), 0.4f);
    Fire("EnableMusic");
    EXPECT_TRUE(events.Take().empty());

    // Switching off through EnableMusic(false) holds the setting the same way.
    theSoundSystem2D->EnableMusic(false);
    EXPECT_EQ(events.Take(), Events{"MusicVolumeChanged 0"});
    EXPECT_FLOAT_EQ(theSoundSystem2D->GetMusicVolume(), 0.4f);
    theSoundSystem2D->EnableMusic(true);
    EXPECT_EQ(GroupVolume(music), 0.4f);
}

TEST_F(SoundEventTest, VolumesAreSetUnclampedAndAnnounced)
{
    LoadSounds();
    VolumeEventRecorder events;
    using Events = std::vector<std::string>;
    // 1.5 reaches the group as it is: volumes above 1 are not cut down.
    Fire("ChangeSoundEffectsVolume", [](NamedParams& p) { p.SetParam("Value", 1.5f); });
    Fire("ChangeMusicVolume", [](NamedParams& p) { p.SetParam("Value", 0.25f); });
    EXPECT_EQ(GroupVolume(theSoundSystem2D->GetSoundEffectsGroup()), 1.5f);
    // Opening the options screen sends both current volumes to its sliders, effects first.
    Fire("ShowScreenOptions");
    EXPECT_EQ(events.Take(), (Events{"SoundEffectsVolumeChanged 1.5", "MusicVolumeChanged 0.25",
                                     "SetSoundEffectsVolumeSlider 1.5", "SetMusicVolumeSlider 0.25"}));

    // Without a float "Value" the volumes stay.
    Fire("ChangeSoundEffectsVolume");
    // An int does not count as a float "Value", so the music volume keeps its 0.25.
    Fire("ChangeMusicVolume", [](NamedParams& p) { p.SetParam("Value", 1); });
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(theSoundSystem2D->GetSoundEffectsVolume(), 1.5f);
    EXPECT_EQ(theSoundSystem2D->GetMusicVolume(), 0.25f);
}

TEST_F(SoundEventTest, WithoutAKitTheVolumesAreZeroButStillAnnounced)
{
    // Set before LoadSounds, so the sound system comes up without a driver.
    HostSoundEngine::s_faults.noDriver = true;
    LoadSounds();
    VolumeEventRecorder events;
    using Events = std::vector<std::string>;
    theSoundSystem2D->SetSoundEffectsVolume(0.5f);
    theSoundSystem2D->SetMusicVolume(0.5f);
    theSoundSystem2D->DisableMusic();
    // With music off the setting is held apart from the group, so 0.6 is announced although the
    // 0.5 before it came out as 0.
    theSoundSystem2D->SetMusicVolume(0.6f);
    EXPECT_EQ(events.Take(), (Events{"SoundEffectsVolumeChanged 0", "MusicVolumeChanged 0", "MusicVolumeChanged 0",
                                     "MusicVolumeChanged 0.6"}));
    // No result to compare: these must simply return when there are no groups to pause or stop.
    Fire("PauseMusic");
    Fire("StopSoundEffects");
}

// A misspelt name in the menus would only show as a red line at run time.
TEST_F(SoundEventTest, TheShippedMenusPlaySoundsThatAreDefined)
{
    // Replaces the fixture's file system with a new one, so sounds are looked up in the data
    // folder and not among test files.
    theFileSystem.DoDestroy();
    theFileSystem.DoCreate();
    const std::filesystem::path data = std::filesystem::path(QUIL_SOURCE_DIR) / "data";
    theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", data, false));
    StartSound();
    theSoundSystem2D->LoadSounds();
    theSoundSystem2D.SetDoneWithThreadedLoad(true);
    theSoundSystem2D->CommitRegistration();

    std::ifstream file(data / "UIScreenLayout.txt");
    // Kept in a named string because the regex matches refer to its characters and must not
    // outlive it.
    const std::string layout((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name runs up to the closing quote of the menu command, which is matched but not
    // captured.
    const std::regex playSound("event PlaySound (\\S+?)\"");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(layout.begin(), layout.end(), playSound); match != std::sregex_iterator();
         ++match)
        names.insert((*match)[1]);
    // The exact set guards the loop below: if the layout could not be read or the pattern stopped
    // matching, no names would be found and the loop would pass without testing anything. A menu
    // that uses a new sound must be added here.
    EXPECT_EQ(names, (std::set<std::string>{"MenuMusic", "UIClick", "UIHover"}));
    LogRecorder log;
    for (const std::string& name : names) {
        // Sent as "Params", the way a menu command passes its text, so the name goes through the
        // same parsing.
        Fire("PlaySound", [&name](NamedParams& p) { p.SetParam<std::string>("Params", name); });
        EXPECT_EQ(Find(name).GetChannels().size(), 1u) << name;
    }
    // An undefined name would leave a red line here, even if the channel check had missed it.
    EXPECT_EQ(RedText(log), "");
}
}
