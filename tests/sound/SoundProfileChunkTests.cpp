/*
 * Checks the profile chunk that stores the two sound volumes, by writing it to a file and feeding
 * it hand-built profile files. The fixture adds a profile folder to the sound fixture and gets the
 * chunk from its factory. Payloads are built as big-endian bytes, so the tests compare the stored
 * form itself and not just a round trip. Each reading passes through the same helper, which
 * applies the defaults first, so a refused payload shows up as the default volumes.
 */
#include "SoundSystemTestSupport.h"

#include "console/GameVarStreamableType.h"
#include "core/ByteOrder.h"
#include "core/Factory.h"
#include "files/QuilFileBinary.h"
#include "platform/host/FMODKit.h"
#include "platform/host/HostFolderTree.h"
#include "profiles/ProfileChunk.h"
#include "sound/SoundSystem2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace SoundTestSupport;

extern GameVarFloat gv_DefaultSoundEffectsVolume;
extern GameVarFloat gv_DefaultMusicVolume;

namespace
{
// Lets a test spell out the stored bytes: Big32(8) is 00 00 00 08 whatever the byte order of the
// machine.
std::string Big32(uint32_t value)
{
    std::string bytes(4, '\0');
    ByteOrder::WriteBig32(bytes.data(), value);
    return bytes;
}

// A record of the profile file: name, version, payload size, payload.
std::string Record(const std::string& name, uint32_t version, const std::string& payload)
{
    return Big32(static_cast<uint32_t>(name.size())) + name + Big32(version) +
           Big32(static_cast<uint32_t>(payload.size())) + payload;
}

// IEEE 754 single-precision bit patterns. An exponent of all ones makes a value non-finite: with a
// non-zero fraction it is not a number, with a zero fraction infinite.
constexpr uint32_t ONE = 0x3F800000, POINT_SEVEN = 0x3F333333, ONE_AND_A_HALF = 0x3FC00000,
                   A_QUARTER = 0x3E800000, NOT_A_NUMBER = 0x7FC00000, INFINITE = 0x7F800000;

class SoundProfileChunkTest : public SoundSystemTest
{
protected:
    void SetUp() override
    {
        // The base fixture creates the file system, so it must run before the profile tree is
        // added.
        SoundSystemTest::SetUp();
        theFileSystem->AddFileTree("ProfileDataPath",
                                   new HostFolderTree("ProfileDataPath", m_profiles.Path(), true));
        m_chunk.reset(Factory<ProfileChunk>::Create("SoundSystem2D"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_chunk
        // without checking it.
        ASSERT_NE(m_chunk, nullptr);
    }

    static QuilPath Path() { return QuilPath("ProfileDataPath", "Player1.prf"); }

    // Returns the bytes the chunk writes by itself, with no record header around them. The inner
    // scope closes the file before it is read back through a plain stream.
    std::string WritePayload()
    {
        {
            QuilFileBinary file(Path(), std::ios::out);
            EXPECT_TRUE(file.IsOpen());
            m_chunk->Write(*theSoundSystem2D, file);
        }
        std::ifstream stream(m_profiles.Path() / "Player1.prf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // What the profile system does with the file's first record: the
    // defaults, then the stored values when the version is the chunk's.
    void ApplyFirstRecord(const std::string& bytes)
    {
        m_profiles.Write("Player1.prf", bytes);
        QuilFileBinary file(Path(), std::ios::in);
        // ASSERT here leaves this helper alone; the calling test goes on to its own expectations.
        ASSERT_TRUE(file.IsOpen());
        std::string name;
        uint32_t version = 0, size = 0;
        file >> name >> version >> size;
        m_chunk->Initialize(*theSoundSystem2D);
        if (version == m_chunk->GetVersionNumber())
            m_chunk->Read(*theSoundSystem2D, file);
    }

    FileTestSupport::TempFolder m_profiles;
    std::unique_ptr<ProfileChunk> m_chunk;
};

TEST_F(SoundProfileChunkTest, WritesTheEffectsVolumeAndTheHeldMusicSetting)
{
    WriteSound("click.ogg", MakeTone(0.1));
    Load("Sound Click { file click }\n");
    EXPECT_EQ(m_chunk->GetVersionNumber(), 1u);
    theSoundSystem2D->SetSoundEffectsVolume(1.0f);
    theSoundSystem2D->SetMusicVolume(0.7f);
    theSoundSystem2D->DisableMusic();
    EXPECT_EQ(WritePayload(), Big32(ONE) + Big32(POINT_SEVEN));

    // Read back while music is enabled, the setting reaches the group.
    theSoundSystem2D->EnableMusic(true);
    // A value unlike the stored 0.7, so the group can reach 0.7 only through the reading.
    theSoundSystem2D->SetMusicVolume(0.1f);
    ApplyFirstRecord(Record("SoundSystem2D", 1, Big32(ONE) + Big32(POINT_SEVEN)));
    float volume = 0.0f;
    theSoundSystem2D->GetMusicGroup()->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.7f);
}

TEST_F(SoundProfileChunkTest, OnlyAnEightBytePayloadOfFiniteNumbersIsApplied)
{
    WriteSound("click.ogg", MakeTone(0.1));
    Load("Sound Click { file click }\n");
    gv_DefaultSoundEffectsVolume.Set(0.6f);
    gv_DefaultMusicVolume.Set(0.8f);
    // Follows the short payloads so that there are bytes to run into: a reader that ignored the
    // size would take the next record's name length, 8, as the music volume.
    const std::string next = Record("Powerups", 1, Big32(ONE) + Big32(ONE));
    struct Case
    {
        std::string file;
        float effects;
        float music;
    };
    // The header takes 4 + 13 + 4 + 4 = 25 bytes, so the cut at 31 leaves 6 of the 8 payload
    // bytes. A single bad value refuses both volumes, even where the other is a usable number.
    const std::vector<Case> cases = {
        {Record("SoundSystem2D", 1, Big32(ONE_AND_A_HALF) + Big32(A_QUARTER)) + next, 1.5f, 0.25f},
        {Record("SoundSystem2D", 2, Big32(ONE_AND_A_HALF) + Big32(A_QUARTER)), 0.6f, 0.8f},
        {Record("SoundSystem2D", 1, Big32(ONE_AND_A_HALF)) + next, 0.6f, 0.8f},
        {Record("SoundSystem2D", 1, "") + next, 0.6f, 0.8f},
        {Record("SoundSystem2D", 1, Big32(ONE_AND_A_HALF) + Big32(A_QUARTER) + Big32(ONE)), 0.6f, 0.8f},
        {Record("SoundSystem2D", 1, Big32(NOT_A_NUMBER) + Big32(A_QUARTER)), 0.6f, 0.8f},
        {Record("SoundSystem2D", 1, Big32(ONE) + Big32(INFINITE)), 0.6f, 0.8f},
        // The size promises 8 bytes, the file ends sooner.
        {Record("SoundSystem2D", 1, Big32(ONE_AND_A_HALF) + Big32(A_QUARTER)).substr(0, 31), 0.6f, 0.8f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Zero is neither a stored value nor a default here, so nothing left over from the case
        // before can pass.
        theSoundSystem2D->SetSoundEffectsVolume(0.0f);
        theSoundSystem2D->SetMusicVolume(0.0f);
        ApplyFirstRecord(cases[i].file);
        EXPECT_FLOAT_EQ(theSoundSystem2D->GetSoundEffectsVolume(), cases[i].effects) << i;
        EXPECT_FLOAT_EQ(theSoundSystem2D->GetMusicVolume(), cases[i].music) << i;
    }
    // The game variables outlive the test, and other tests expect defaults of 1.
    gv_DefaultSoundEffectsVolume.Set(1.0f);
    gv_DefaultMusicVolume.Set(1.0f);
}

TEST_F(SoundProfileChunkTest, InitializeAnnouncesTheDefaultsEffectsFirst)
{
    WriteSound("click.ogg", MakeTone(0.1));
    Load("Sound Click { file click }\n");
    VolumeEventRecorder events;
    m_chunk->Initialize(*theSoundSystem2D);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"SoundEffectsVolumeChanged 1", "MusicVolumeChanged 1"}));
}

TEST_F(SoundProfileChunkTest, WithoutAKitNothingIsWrittenAndTheEmptyPayloadKeepsTheDefaults)
{
    // Must be set before Load, which starts the sound system.
    HostSoundEngine::s_faults.noDriver = true;
    Load("");
    theSoundSystem2D->DisableMusic();
    theSoundSystem2D->SetMusicVolume(0.7f);
    EXPECT_EQ(WritePayload(), "");
    ApplyFirstRecord(Record("SoundSystem2D", 1, "") + Record("Powerups", 1, Big32(ONE) + Big32(ONE)));
    EXPECT_EQ(theSoundSystem2D->GetMusicVolume(), 1.0f);
}
}
