/*
 * Tests the sound subsystem from its definitions text to the mixed samples. Load writes the
 * definitions, starts the subsystems, reads the text and, unless told otherwise, commits, which is
 * when the sound files are opened. Tests that pass false for the commit can therefore use files
 * that hold no sound. Time moves in two separate ways: Frame advances the clocks and updates ramps
 * and pauses, while Mix makes the playing instances advance through their samples. Faults set on
 * the host engine stand until the fixture's TearDown resets them, and those that concern starting
 * must be set before the start.
 */
#include "SoundSystemTestSupport.h"

#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Clock.h"
#include "core/TimeSystem.h"
#include "files/DataSetManifest.h"
#include "files/FileSystem.h"
#include "files/PackFileWriter.h"
#include "platform/host/HostFolderTree.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/Sound2D.h"
#include "sound/Sound2DFader.h"
#include "sound/SoundSystem2D.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/core/HeapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using ConsoleTestSupport::LogRecorder;
using namespace SoundTestSupport;

namespace
{
TEST_F(SoundSystemTest, FilesAreLookedForAsGivenThenOggMp3AndFsb)
{
    struct Case
    {
        std::vector<std::string> files;
        std::string value;
        std::string found;
    };
    // The first four rows take away the winner of the row before, which proves the order of the
    // search. The last two show that a name with its extension is used as it is, and that a
    // subfolder is kept.
    const std::vector<Case> cases = {
        {{"click", "click.ogg", "click.mp3", "click.fsb"}, "click", "sound/click"},
        {{"click.ogg", "click.mp3", "click.fsb"}, "click", "sound/click.ogg"},
        {{"click.mp3", "click.fsb"}, "click", "sound/click.mp3"},
        {{"click.fsb"}, "click", "sound/click.fsb"},
        {{"click.ogg"}, "click.ogg", "sound/click.ogg"},
        {{"ui/click.ogg"}, "ui/click", "sound/ui/click.ogg"},
    };
    for (const Case& test : cases) {
        FileTestSupport::TempFolder data;
        // A new file system for each case, so that its own folder is the one tree searched and no
        // file of an earlier case can be found.
        theFileSystem.DoDestroy();
        theFileSystem.DoCreate();
        theFileSystem->AddFileTree("GameDataPath", new HostFolderTree("GameDataPath", data.Path(), false));
        for (const std::string& file : test.files)
            data.Write("sound/" + file, "x");
        data.Write("GameSounds.txt", "Sound Click { file " + test.value + " }\n");
        StartSound();
        theSoundSystem2D->LoadSounds();
        // The sound was defined as Click: names are found whatever their case.
        EXPECT_EQ(Find("CLICK").GetFileName(), test.found) << test.value;
        StopSound();
    }
}

TEST_F(SoundSystemTest, DefinitionsReadUntilTheFirstErrorAndKeepWhatWasRead)
{
    WriteSound("a.ogg", "x");
    WriteSound("b.ogg", "x");
    LogRecorder log;
    // The loop mode is read whatever its case, and a sound without one does not loop. The bad mode
    // on the fourth line ends the reading, so three sounds remain and After is never reached,
    // though its own line is valid.
    Load("Music A { file a loop NORMAL }\n"
         "Sound B { file b loop Normal }\n"
         "Sound Plain { file a }\n"
         "Sound Bidi { file a loop bidi }\n"
         "Sound After { file b }\n",
         false);
    EXPECT_EQ(theSoundSystem2D->GetSoundCount(), 3u);
    EXPECT_TRUE(Find("a").IsMusic());
    EXPECT_EQ(Find("a").GetLoopMode(), Sound2D::LOOP_NORMAL);
    EXPECT_EQ(Find("b").GetLoopMode(), Sound2D::LOOP_NORMAL);
    EXPECT_FALSE(Find("b").IsMusic());
    EXPECT_EQ(Find("plain").GetLoopMode(), Sound2D::LOOP_OFF);
    EXPECT_EQ(theSoundSystem2D->FindSound("Bidi"), nullptr);
    EXPECT_EQ(theSoundSystem2D->FindSound("After"), nullptr);
    EXPECT_NE(RedText(log).find("Invalid loop mode bidi"), std::string::npos);
}

// Every sound is committed in one frame and advanced every frame: one
// definition past the bound ends the reading with its line; a name defined
// again replaces its sound and counts once.
TEST_F(SoundSystemTest, DefinitionsPastTheBoundAreLeftOut)
{
    WriteSound("a.ogg", "x");
    std::string definitions;
    for (size_t i = 0; i < SoundSystem2D::MAXIMUM_SOUNDS; ++i)
        definitions += "Sound S" + std::to_string(i) + " { file a }\n";
    LogRecorder log;
    Load(definitions + "Music S0 { file a }\nSound OneMore { file a }\nSound After { file a }\n", false);
    EXPECT_EQ(theSoundSystem2D->GetSoundCount(), SoundSystem2D::MAXIMUM_SOUNDS);
    EXPECT_TRUE(Find("S0").IsMusic());
    EXPECT_EQ(theSoundSystem2D->FindSound("OneMore"), nullptr);
    EXPECT_EQ(theSoundSystem2D->FindSound("After"), nullptr);
    const std::string red = RedText(log);
    EXPECT_NE(red.find("line number 1026 in file 'GameSounds.txt' on key 'Sound': \n'OneMore' is one sound more than "
                       "the 1024 the game holds"),
              std::string::npos)
        << red;
}

// A definition whose file is missing is reported with its line and costs
// that sound alone: every other one is read, the ones after it too, and
// plays. An earlier definition of its name stays.
TEST_F(SoundSystemTest, AMissingFileCostsItsSoundAlone)
{
    WriteSound("tone.ogg", MakeTone(0.5, 48000));
    LogRecorder log;
    Load("Sound Theme { file tone }\n"
         "Music Theme {\n  file theme\n  loop normal\n}\n"
         "Sound Click { file tone }\n"
         "Sound Gone { loop normal file \"gone\" }\n"
         "Music Song { file tone loop normal }\n");
    const std::string red = RedText(log);
    EXPECT_NE(red.find("line number 3 in file 'GameSounds.txt' on key 'file': \nCould not locate file theme"),
              std::string::npos)
        << red;
    EXPECT_NE(red.find("Sound 'Theme' left out: its file was not found."), std::string::npos) << red;
    EXPECT_NE(red.find("line number 7"), std::string::npos) << red;
    EXPECT_NE(red.find("Could not locate file gone"), std::string::npos) << red;
    EXPECT_EQ(red.find("Reading of the sound definitions stopped"), std::string::npos) << red;
    ASSERT_EQ(theSoundSystem2D->GetSoundCount(), 3u);
    EXPECT_FALSE(Find("theme").IsMusic());
    EXPECT_EQ(theSoundSystem2D->FindSound("gone"), nullptr);
    for (const char* name : {"Theme", "Click", "Song"}) {
        EXPECT_TRUE(Find(name).HasFmodSound()) << name;
        // Silences the sound of the previous pass, so the level measured below belongs to this
        // one.
        theSoundSystem2D->StopAll();
        Frame(0.1);
        EXPECT_TRUE(theSoundSystem2D->Play(name)) << name;
        // Music fades in from silence, over two seconds of frames.
        for (int frame = 0; frame < 40; ++frame)
            Frame(0.05);
        // The frames above move the clocks but not the samples, so the half-second effects are
        // still there to be heard after two seconds of frames.
        EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1) << name;
    }
}

TEST_F(SoundSystemTest, CommitLoadsTheSoundsAndRemovesTheInvalidOnes)
{
    WriteSound("tone.ogg", MakeTone(0.2));
    // The file exists, so the definition is read without complaint and the sound fails only when
    // the commit opens it.
    WriteSound("bad.ogg", "not a sound");
    LogRecorder log;
    Load("Sound Tone { file tone }\nSound Bad { file bad }\nMusic Song { file tone loop normal }\n");
    const std::vector<ConsoleTestSupport::LogEntry> entries = log.Take();
    std::vector<std::string> texts;
    for (const auto& entry : entries)
        texts.push_back(entry.colour + ":" + entry.text);
    // The whole log is compared, so an extra line, another colour or another order fails the test.
    // The reason for the failure is logged in grey and the removal in red.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "grey:Commiting registered sound data to the audio hardware...\n",
                         "grey:Error 3 opening sound file 'sound/bad.ogg' : The file is not Ogg Vorbis data.\n",
                         "red:Invalid sound 'Bad' found. Removing...\n"}));
    EXPECT_EQ(theSoundSystem2D->GetSoundCount(), 2u);
    EXPECT_TRUE(Find("tone").HasFmodSound());
    EXPECT_TRUE(Find("song").HasFmodSound());
}

#if QUIL_REPLACE_GLOBAL_NEW
// The game's definitions name each of the game's sound files once. A mod's
// definitions that name one again, or a mod's file, make the mods' sounds,
// kept in the mods' part of the second region: when it is full, the first
// it refuses is named with why, the mods' sounds after it are left out
// unread and counted, and the game's sound plays.
TEST_F(SoundSystemTest, AModsSoundsAreTheModsAndThoseTheirPartCannotHoldAreLeftOutAndNamed)
{
    const std::string tone = MakeTone(0.2);
    WriteSound("tone.ogg", tone);
    WriteSound("mod.ogg", tone);
    // The manifest lists tone.ogg alone. Sound A is its first use and is the game's; C names it
    // again and so counts as a mod's, as do B and D, whose file is not listed.
    m_data.Write(DataSetManifest::FILE_NAME, std::to_string(tone.size()) + " sound/tone.ogg\n");
    auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", listed);
    theFileSystem->SetManifestTree(listed);
    LogRecorder log;
    Load("Sound A { file tone }\nSound B { file mod }\nSound C { file tone }\nSound D { file mod }\n", false);
    std::vector<bool> isMods;
    for (const char* name : {"A", "B", "C", "D"})
        isMods.push_back(Find(name).IsModsSound());
    EXPECT_EQ(isMods, (std::vector<bool>{false, true, true, true}));
    {
        // The mods' part is taken up for the length of this scope, which is why Load was told not
        // to commit. B is refused first and named; C and D make up the 2 that are merely counted.
        const HeapTestSupport::ModsPartTaken taken(0, Wii::MEM2);
        theSoundSystem2D->CommitRegistration();
    }
    const std::string red = RedText(log);
    EXPECT_NE(red.find("Sound 'B' ('sound/mod.ogg') left out: the mods' part of MEM2 is full: the mods' files keep "
                       "all of the "),
              std::string::npos)
        << red;
    EXPECT_NE(red.find("2 more of the mods' sounds are left out unread, as the one named above was."),
              std::string::npos)
        << red;
    ASSERT_EQ(theSoundSystem2D->GetSoundCount(), 1u);
    EXPECT_TRUE(Find("A").HasFmodSound());
}
#endif

TEST_F(SoundSystemTest, WithoutADriverThereIsNoSystemNoGroupAndNoSound)
{
    // The tone is a valid file, so the sounds can be removed for no other reason than the lack of
    // a driver.
    WriteSound("tone.ogg", MakeTone(0.2));
    HostSoundEngine::s_faults.noDriver = true;
    LogRecorder log;
    Load("Sound Tone { file tone }\nMusic Song { file tone }\n");
    EXPECT_EQ(theFmodExSoundSystem->GetSystem(), nullptr);
    EXPECT_EQ(theSoundSystem2D->GetMasterGroup(), nullptr);
    EXPECT_EQ(theSoundSystem2D->GetMusicGroup(), nullptr);
    EXPECT_EQ(theSoundSystem2D->GetSoundEffectsGroup(), nullptr);
    EXPECT_EQ(theSoundSystem2D->GetSoundCount(), 0u);
    const std::string text = log.TakeText();
    EXPECT_NE(text.find("FMOD failed to find any sound drivers. The game will run with no sound.\n"),
              std::string::npos);
    // Tone was defined first but Song is removed first: the commit does not go through the sounds
    // in the order of their definitions.
    EXPECT_NE(text.find("Invalid sound 'Song' found. Removing...\nInvalid sound 'Tone' found. Removing...\n"),
              std::string::npos)
        << text;
    // Every group operation does nothing.
    theSoundSystem2D->PauseAll();
    // The groups are null here, so these calls and the update must cope without them.
    theSoundSystem2D->StopSoundEffects();
    Frame(0.02);
}

// The game asks for ten buffers of 1,024 frames: the device holds one, and
// a PulseAudio server the 213 ms of slack of them all.
TEST_F(SoundSystemTest, TheOutputHoldsTheTenBuffersTheGameAsksFor)
{
    StartSound();
    ASSERT_NE(theFmodExSoundSystem->GetSystem(), nullptr);
    EXPECT_EQ(theFmodExSoundSystem->GetSystem()->GetEngine().GetDeviceBufferFrames(), 1024u);
    ASSERT_NE(std::getenv("PULSE_LATENCY_MSEC"), nullptr);
    // Ten buffers of 1,024 frames are 10,240 frames, which at 48,000 a second last 213.3 ms; the
    // fraction is dropped.
    EXPECT_STREQ(std::getenv("PULSE_LATENCY_MSEC"), "213");
}

TEST_F(SoundSystemTest, TheKitRetriesInStereoWhenItsBufferCannotBeMade)
{
    // One failure uses up the first attempt, so the second one succeeds and the groups are made.
    HostSoundEngine::s_faults.initFailures = 1;
    StartSound();
    ASSERT_NE(theFmodExSoundSystem->GetSystem(), nullptr);
    EXPECT_NE(theSoundSystem2D->GetMusicGroup(), nullptr);
    // The kit is initialised as it starts, so it must be stopped before another count of failures
    // can be tried.
    StopSound();
    HostSoundEngine::s_faults.initFailures = 2;
    StartSound();
    FMOD::ChannelGroup* group = nullptr;
    // The second failure is not looked at: the system stays, uninitialised.
    EXPECT_NE(theFmodExSoundSystem->GetSystem(), nullptr);
    EXPECT_EQ(theFmodExSoundSystem->GetSystem()->getMasterChannelGroup(&group), FMOD_OK);
}

TEST_F(SoundSystemTest, ASoundIsNotStartedTwiceWithinTheReplayDelay)
{
    WriteSound("tone.ogg", MakeTone(0.5));
    Load("Sound Tone { file tone }\nMusic Song { file tone loop normal }\n");
    Sound2D& tone = Find("tone");
    FMOD::ChannelGroup* effects = theSoundSystem2D->GetSoundEffectsGroup();
    // A play without a group is refused and does not count as a start: the next one succeeds
    // though the clock has not moved.
    EXPECT_FALSE(tone.Play(1.0f, nullptr));
    EXPECT_TRUE(tone.Play(1.0f, effects));
    EXPECT_FALSE(tone.Play(1.0f, effects));
    // One millisecond is already enough to get past the replay delay.
    Master().AdvanceTime(0.001);
    EXPECT_TRUE(tone.Play(0.5f, effects));
    EXPECT_EQ(tone.GetChannels().size(), 2u);
    // The second instance was started at 0.5, yet the sound answers 1.0: the volume reported is
    // that of its oldest instance.
    EXPECT_EQ(tone.GetVolume(), 1.0f);
    EXPECT_TRUE(tone.IsPlaying());

    // A music track keeps its one instance.
    Sound2D& song = Find("song");
    EXPECT_TRUE(song.Play(0.5f, theSoundSystem2D->GetMusicGroup()));
    Master().AdvanceTime(0.5);
    // Playing a music track that already plays succeeds but changes nothing: the volume stays at
    // 0.5 in spite of the 1.0 asked for.
    EXPECT_TRUE(song.Play(1.0f, theSoundSystem2D->GetMusicGroup()));
    EXPECT_EQ(song.GetChannels().size(), 1u);
    EXPECT_EQ(song.GetVolume(), 0.5f);

    // Finished instances are forgotten at the next update.
    Mix(48000);
    // One second of mixing has run past the end of the half-second tone, while the song loops and
    // lives on. The ended instances leave the list at this update, and a sound without instances
    // reports a volume of 0.
    Frame(0.02);
    EXPECT_TRUE(tone.GetChannels().empty());
    EXPECT_FALSE(tone.IsPlaying());
    EXPECT_EQ(song.GetChannels().size(), 1u);
    EXPECT_EQ(tone.GetVolume(), 0.0f);
}

TEST_F(SoundSystemTest, PlayFailuresAndSoundBanks)
{
    WriteSound("tone.ogg", MakeTone(0.5, 22050));
    // Two Ogg streams one after the other make a bank of two subsounds. Their rates differ, so the
    // frequency of the instance tells which one plays: 22050 is the first.
    WriteSound("bank.ogg", MakeTone(0.2, 22050, 300.0, 0.5f, 1, 1) + MakeTone(0.2, 44100, 600.0, 0.5f, 1, 2));
    Load("Sound Tone { file tone }\nSound Bank { file bank }\n");
    FMOD::ChannelGroup* effects = theSoundSystem2D->GetSoundEffectsGroup();
    LogRecorder log;

    Sound2D& bank = Find("bank");
    ASSERT_TRUE(bank.Play(1.0f, effects));
    float frequency = 0.0f;
    bank.GetChannels()[0]->getFrequency(&frequency);
    EXPECT_EQ(frequency, 22050.0f);

    Sound2D& tone = Find("tone");
    HostSoundEngine::s_faults.playSoundResult = FMOD_ERR_LOADING_FILE;
    // The fault lasts for one call, so the same sound can be played again after it. A loading
    // error leaves the sound usable.
    HostSoundEngine::s_faults.playSoundFailures = 1;
    EXPECT_FALSE(tone.Play(1.0f, effects));
    EXPECT_TRUE(tone.HasFmodSound());
    Master().AdvanceTime(0.01);
    EXPECT_TRUE(tone.Play(1.0f, effects));

    // A bank whose first subsound cannot be had.
    HostSoundEngine::s_faults.playSoundResult = FMOD_ERR_HAS_SUBSOUNDS;
    HostSoundEngine::s_faults.playSoundFailures = 1;
    Master().AdvanceTime(0.01);
    EXPECT_FALSE(tone.Play(1.0f, effects));
    EXPECT_TRUE(tone.HasFmodSound());

    HostSoundEngine::s_faults.playSoundResult = FMOD_ERR_OUT_OF_MEMORY;
    HostSoundEngine::s_faults.playSoundFailures = 1;
    Master().AdvanceTime(0.01);
    EXPECT_FALSE(tone.Play(1.0f, effects));
    // Running out of memory, unlike the two errors before, makes the sound give up its FMOD sound.
    // Later plays fail without a word: four plays fail in this test, but the log holds three
    // lines.
    EXPECT_FALSE(tone.HasFmodSound());
    Master().AdvanceTime(0.01);
    EXPECT_FALSE(tone.Play(1.0f, effects));
    EXPECT_EQ(RedText(log), "Error trying to play sound 'Tone'. (19) Error loading file.\n"
                            "Error trying to get subsound 0 from 'Tone'. (2) An invalid parameter was passed to "
                            "this function.\n"
                            "Error trying to play sound 'Tone'. (8) Not enough memory or resources.\n");
    // Its running instance is still stopped with the others.
    theSoundSystem2D->StopAll();
    EXPECT_TRUE(tone.GetChannels().empty());
    EXPECT_TRUE(bank.GetChannels().empty());
}

TEST_F(SoundSystemTest, SpeedVolumeAndStop)
{
    WriteSound("tone.ogg", MakeTone(1.0, 22050));
    Load("Sound Tone { file tone }\n");
    Sound2D& tone = Find("tone");
    FMOD::ChannelGroup* effects = theSoundSystem2D->GetSoundEffectsGroup();
    tone.Play(1.0f, effects);
    Master().AdvanceTime(0.01);
    tone.Play(1.0f, effects);
    tone.SetSpeed(2.0f);
    tone.SetVolume(0.25f);
    // Two instances run when the speed and volume are set, and a third starts afterwards. The
    // speed reaches just the running ones, 2 x 22050 = 44100, and the new instance starts at the
    // file's own 22050.
    Master().AdvanceTime(0.01);
    tone.Play(1.0f, effects);
    std::vector<float> frequencies;
    for (FMOD::Channel* channel : tone.GetChannels()) {
        float frequency = 0.0f;
        channel->getFrequency(&frequency);
        frequencies.push_back(frequency);
    }
    EXPECT_EQ(frequencies, (std::vector<float>{44100.0f, 44100.0f, 22050.0f}));
    EXPECT_EQ(tone.GetVolume(), 0.25f);

    FMOD::Channel* first = tone.GetChannels()[0];
    // Stopped behind the sound's back, so the sound still holds a channel that is no longer valid.
    // Each later call logs one error for it and carries on with the other two, and Stop empties
    // the list all the same.
    first->stop();
    LogRecorder log;
    tone.SetVolume(0.5f);
    tone.Stop();
    EXPECT_TRUE(tone.GetChannels().empty());
    EXPECT_EQ(RedText(log), "Error setting volume on instance of sound 'Tone'.\n"
                            "Error stoping instance of sound 'Tone'.\n");
    Mix(4800);
}

TEST_F(SoundSystemTest, RampsEndExactlyOnTheirTarget)
{
    WriteSound("tone.ogg", MakeTone(1.0));
    Load("Music Song { file tone loop normal }\n");
    Sound2D& song = Find("song");
    // A ramp on a sound that does not play has no instance to act on, and must not start one.
    Sound2DFader silent(song, 1.0f, 1.0);
    silent.AdvanceTime(0.5);
    EXPECT_EQ(song.GetVolume(), 0.0f);

    ASSERT_TRUE(song.Play(0.2f, theSoundSystem2D->GetMusicGroup()));
    Sound2DFader ramp(song, 1.0f, 2.0);
    for (int step = 1; step <= 40; ++step) {
        // Checked before each step, so the ramp may not be done after 39 steps, 1.95 of its 2
        // seconds.
        EXPECT_FALSE(ramp.IsDone()) << step;
        ramp.AdvanceTime(0.05);
    }
    EXPECT_TRUE(ramp.IsDone());
    // Compared exactly, not with a tolerance: the last step must land on the target itself,
    // whatever rounding the forty steps have added up.
    EXPECT_EQ(song.GetVolume(), 1.0f);
    // Set aims the same ramp anew from the volume reached: from 1.0 to 0.5 over a second is 0.75
    // halfway.
    ramp.Set(0.5f, 1.0);
    ramp.AdvanceTime(0.5);
    EXPECT_FLOAT_EQ(song.GetVolume(), 0.75f);

    // A ramp of no length is done from the start, and an advance of zero seconds still leaves the
    // volume on its target.
    Sound2DFader instant(song, 0.3f, 0.0);
    EXPECT_TRUE(instant.IsDone());
    instant.AdvanceTime(0.0);
    EXPECT_EQ(song.GetVolume(), 0.3f);

    // The subsystem drops a ramp once done, after the frame that ended it.
    theSoundSystem2D->FadeSound(song, 0.8f, 0.1);
    // Replaces the ramp to 0.8, so a sound has one ramp at a time. Halfway from 0.3 to 0.6 is
    // 0.45; the replaced ramp would have given 0.55.
    theSoundSystem2D->FadeSound(song, 0.6f, 0.1);
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 1u);
    Frame(0.05);
    EXPECT_FLOAT_EQ(song.GetVolume(), 0.45f);
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 1u);
    Frame(0.05);
    EXPECT_EQ(song.GetVolume(), 0.6f);
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 0u);
}

TEST_F(SoundSystemTest, NothingMovesUntilTheThreadedLoadIsDone)
{
    WriteSound("tone.ogg", MakeTone(1.0));
    Load("Music Song { file tone loop normal }\n");
    Sound2D& song = Find("song");
    song.Play(0.0f, theSoundSystem2D->GetMusicGroup());
    theSoundSystem2D->FadeSound(song, 1.0f, 0.1);
    theSoundSystem2D.SetDoneWithThreadedLoad(false);
    // This frame's time is lost to the ramp, not saved up: after the next frame the volume is 0.5,
    // half of the 0.1 seconds, and not 1.
    Frame(0.05);
    EXPECT_EQ(song.GetVolume(), 0.0f);
    theSoundSystem2D.SetDoneWithThreadedLoad(true);
    Frame(0.05);
    EXPECT_FLOAT_EQ(song.GetVolume(), 0.5f);
}

TEST_F(SoundSystemTest, AllSoundPausesWhileTheApplicationShowsAnError)
{
    // The update looks for errors in the application's list, so the test needs one of its own.
    ConsoleTestSupport::TestApplication application({});
    StartSound();
    theSoundSystem2D.SetDoneWithThreadedLoad(true);
    auto paused = [](FMOD::ChannelGroup* group) {
        bool isPaused = false;
        group->getPaused(&isPaused);
        return isPaused;
    };
    auto groups = [&] {
        return std::vector<bool>{paused(theSoundSystem2D->GetSoundEffectsGroup()),
                                 paused(theSoundSystem2D->GetMusicGroup()),
                                 paused(theSoundSystem2D->GetMasterGroup())};
    };
    const std::vector<bool> none{false, false, false};
    const std::vector<bool> all{true, true, true};

    // Paused before the error on purpose: once the error goes, the music runs again too, so the
    // earlier pause is not restored.
    theSoundSystem2D->PauseMusic();
    Application::Error error(UnicodeString("The disc could not be read."));
    application.AddErrorToList(&error);
    Frame(0.02);
    EXPECT_EQ(groups(), all);
    EXPECT_TRUE(theSoundSystem2D->IsPausedForError());
    // A second frame with the error still listed must change nothing.
    Frame(0.02);
    EXPECT_EQ(groups(), all);
    application.RemoveErrorFromList(&error);
    Frame(0.02);
    EXPECT_EQ(groups(), none);
    EXPECT_FALSE(theSoundSystem2D->IsPausedForError());

    theSoundSystem2D->PauseAll();
    // With no error listed, the update leaves a pause asked for by the game alone. Unpausing then
    // takes effect at once, without a frame.
    Frame(0.02);
    EXPECT_EQ(groups(), all);
    theSoundSystem2D->UnpauseAll();
    EXPECT_EQ(groups(), none);
    // The local application ends with this test body, but TearDown still shuts the sound down
    // after it and must not find a pointer to it.
    theApplication = nullptr;
}
}

namespace
{
TEST_F(SoundSystemTest, ASoundInsideAPackFilePlays)
{
    PackFileWriter writer;
    // Placed ahead of the sound under test, so that packed.ogg does not come first in the pack and
    // has to be read from its own position. No loose file of that name exists, so the pack is its
    // one source.
    writer.AddFile("sound/other.ogg", MakeTone(0.1, 22050, 300.0));
    writer.AddFile("sound/packed.ogg", MakeTone(1.0));
    m_data.Write("sounds.qpk", *writer.Write());
    theFileSystem->AddPackFile("GameDataPath", QuilPath("GameDataPath", "sounds.qpk"));
    Load("Sound Packed { file packed }\nMusic PackedSong { file packed loop normal }\n");
    ASSERT_EQ(theSoundSystem2D->GetSoundCount(), 2u);
    EXPECT_TRUE(Find("packed").Play(1.0f, theSoundSystem2D->GetSoundEffectsGroup()));
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
    // Stopped so that the level measured next comes from the song alone. The song is played
    // directly at full volume, with no ramp, and so needs no frames before it is heard.
    Find("packed").Stop();
    EXPECT_TRUE(Find("packedsong").Play(1.0f, theSoundSystem2D->GetMusicGroup()));
    EXPECT_GT(Rms(Mix(4800), 0, 4800), 0.1);
}
}
