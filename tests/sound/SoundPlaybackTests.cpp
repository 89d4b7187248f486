#include "SoundSystemTestSupport.h"

#include "platform/host/FMODKit.h"
#include "sound/Sound2D.h"
#include "sound/SoundSystem2D.h"
#include "tools/soundmaker/OggVorbisWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SoundTestSupport;

namespace
{
constexpr int RATE = 48000;
constexpr double STEP = 0.05;

// Two seconds of a low tone, then two of a high one, so that the mix tells
// where in the file an instance is.
std::string MakeLowThenHigh()
{
    std::vector<float> samples(static_cast<size_t>(4 * RATE));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double hertz = i < samples.size() / 2 ? 300.0 : 900.0;
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hertz * double(i) / RATE));
    }
    return OggVorbisWriter::Encode(samples, 1, RATE, 0.4f, 7);
}

class SoundPlaybackTest : public SoundSystemTest
{
protected:
    void LoadMusic()
    {
        WriteSound("a.ogg", MakeLowThenHigh());
        WriteSound("b.ogg", MakeTone(1.0, RATE, 1200.0));
        WriteSound("click.ogg", MakeTone(0.5, 22050));
        Load("Music A { file a loop normal }\nMusic B { file b loop normal }\nSound Click { file click }\n");
    }

    // Frames of STEP seconds, each mixed after the ramps have moved.
    static void Run(double seconds)
    {
        for (int step = 0; step < std::lround(seconds / STEP); ++step) {
            Frame(STEP);
            Mix(static_cast<int>(STEP * RATE));
        }
    }

    // A tenth of a second of what plays now.
    static std::vector<float> Listen() { return Mix(RATE / 10); }
};

TEST_F(SoundPlaybackTest, MusicCrossFadesAndAFadedTrackResumesWhereItIs)
{
    LoadMusic();
    Sound2D& a = Find("a");
    Sound2D& b = Find("b");
    ASSERT_TRUE(theSoundSystem2D->Play("A"));
    EXPECT_EQ(a.GetVolume(), 0.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(a.GetVolume(), 0.25f);

    ASSERT_TRUE(theSoundSystem2D->Play("b"));
    EXPECT_EQ(theSoundSystem2D->GetCurrentMusic(), &b);
    Run(2.0);
    ASSERT_EQ(a.GetChannels().size(), 1u);
    ASSERT_EQ(b.GetChannels().size(), 1u);
    EXPECT_EQ(a.GetVolume(), 0.0f);
    EXPECT_EQ(b.GetVolume(), 1.0f);
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 0u);
    std::vector<float> mix = Listen();
    EXPECT_GT(ToneLevel(mix, 1200.0), 0.1);
    EXPECT_LT(ToneLevel(mix, 300.0), 0.005);
    EXPECT_LT(ToneLevel(mix, 900.0), 0.005);

    // A went on silently to 2.6 s of its file and comes back from there.
    FMOD::Channel* instance = a.GetChannels()[0];
    ASSERT_TRUE(theSoundSystem2D->Play("a"));
    EXPECT_EQ(a.GetChannels(), std::vector<FMOD::Channel*>{instance});
    Run(1.0);
    EXPECT_FLOAT_EQ(a.GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(b.GetVolume(), 0.5f);
    mix = Listen();
    EXPECT_GT(ToneLevel(mix, 900.0), 0.05);
    EXPECT_LT(ToneLevel(mix, 300.0), 0.005);
    EXPECT_GT(ToneLevel(mix, 1200.0), 0.05);

    // A second ramp starts from the volume reached.
    theSoundSystem2D->FadeSound(b, 1.0f, 1.0);
    Run(0.5);
    EXPECT_FLOAT_EQ(b.GetVolume(), 0.75f);

    // A stopped track starts again from its beginning, and fades in.
    theSoundSystem2D->Stop("A");
    EXPECT_TRUE(a.GetChannels().empty());
    ASSERT_TRUE(theSoundSystem2D->Play("a"));
    EXPECT_EQ(a.GetVolume(), 0.0f);
    Run(1.0);
    EXPECT_FLOAT_EQ(a.GetVolume(), 0.5f);
    mix = Listen();
    EXPECT_GT(ToneLevel(mix, 300.0), 0.05);
    EXPECT_LT(ToneLevel(mix, 900.0), 0.005);

    // The current track asked for again only re-aims its ramp.
    ASSERT_TRUE(theSoundSystem2D->Play("a", 0.2f));
    Run(2.0);
    EXPECT_FLOAT_EQ(a.GetVolume(), 0.2f);
    EXPECT_EQ(a.GetChannels().size(), 1u);
}

TEST_F(SoundPlaybackTest, PlayRefusesInOrderAndOnlyAnUnknownNameIsLogged)
{
    LoadMusic();
    LogRecorder log;
    theSoundSystem2D->m_isRegistering = true;
    EXPECT_FALSE(theSoundSystem2D->Play("click"));
    EXPECT_FALSE(theSoundSystem2D->Play("nothing"));
    theSoundSystem2D->m_isRegistering = false;
    EXPECT_FALSE(theSoundSystem2D->Play(""));
    EXPECT_TRUE(log.Take().empty());

    EXPECT_FALSE(theSoundSystem2D->Play("nothing"));
    EXPECT_EQ(RedText(log), "Tried to play sound 'nothing' that does not exist.\n");

    // An effect plays at its volume, unramped.
    ASSERT_TRUE(theSoundSystem2D->Play("CLICK", 0.4f));
    Sound2D& click = Find("click");
    EXPECT_EQ(click.GetVolume(), 0.4f);
    EXPECT_EQ(theSoundSystem2D->GetFaderCount(), 0u);
    theSoundSystem2D->SetVolumeOfSound("Click", 0.7f);
    theSoundSystem2D->SetSpeed("click", 2.0f);
    float frequency = 0.0f;
    click.GetChannels()[0]->getFrequency(&frequency);
    EXPECT_EQ(frequency, 44100.0f);
    EXPECT_EQ(click.GetVolume(), 0.7f);

    // Names that are not there are passed over in silence.
    theSoundSystem2D->Stop("nothing");
    theSoundSystem2D->SetSpeed("nothing", 2.0f);
    theSoundSystem2D->SetVolumeOfSound("nothing", 0.5f);
    // A defined sound that does not play keeps its silence.
    theSoundSystem2D->SetVolumeOfSound("b", 0.5f);
    EXPECT_TRUE(Find("b").GetChannels().empty());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SoundPlaybackTest, WithoutAKitNothingPlaysAndNothingIsLogged)
{
    HostSoundEngine::s_faults.noDriver = true;
    LoadMusic();
    LogRecorder log;
    EXPECT_FALSE(theSoundSystem2D->Play("click"));
    EXPECT_FALSE(theSoundSystem2D->Play("a"));
    EXPECT_FALSE(theSoundSystem2D->Play("nothing"));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(theSoundSystem2D->GetCurrentMusic(), nullptr);
}
}
