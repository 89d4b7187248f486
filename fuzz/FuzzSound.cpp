// libFuzzer target: the sound definitions and the Ogg Vorbis files of the
// game data. An input that begins as Ogg is made a sound held in memory and
// a stream by the sound kit, each played for a few frames; any
// other input is read as the sound definitions and committed (without a
// kit, as on a machine without sound).
#include "FuzzHeap.h"
#include "FuzzSupport.h"

#include "platform/host/FMODChannel.h"
#include "platform/host/FMODSound.h"
#include "platform/host/FMODSystem.h"
#include "sound/SoundSystem2D.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
FMOD::System* g_kit = nullptr;

void PlayOgg(const std::string& path)
{
    for (const FMOD_MODE mode : {FMOD_CREATESAMPLE | FMOD_LOOP_OFF, FMOD_CREATESTREAM | FMOD_LOOP_NORMAL}) {
        FMOD::Sound* sound = nullptr;
        if (g_kit->createSound(path.c_str(), mode, nullptr, &sound) != FMOD_OK)
            continue;
        FMOD::Channel* channel = nullptr;
        if (g_kit->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK) {
            for (int frame = 0; frame < 3; ++frame)
                g_kit->update();
        }
        sound->release();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The kit then mixes one video frame at each update, waiting for its
    // streams, as in the tests' runs.
    setenv("QUIL_VIRTUAL_TIME", "1", 0);
    FuzzSupport::MountDataFolder("quil-fuzz-sound");
    theSoundSystem2D.DoCreate();
    FMOD_System_Create(&g_kit);
    g_kit->init(8, 0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const FuzzHeap::Budget budget;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        FuzzSupport::Write("fuzz.ogg", input);
        PlayOgg((FuzzSupport::DataFolder() / "fuzz.ogg").string());
        return 0;
    }
    if (FuzzSupport::MentionsInclude(input))
        return 0;
    FuzzSupport::Write("GameSounds.txt", input);
    theSoundSystem2D->LoadSounds();
    theSoundSystem2D->CommitRegistration();
    theSoundSystem2D->Shutdown();
    return 0;
}
