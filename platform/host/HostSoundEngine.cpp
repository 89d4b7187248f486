/*
 * Plays sounds and streams behind an FMOD-shaped interface: OpenAL's loopback device mixes, and an
 * SDL audio device plays the mix. CreateSound reads a file's links, PlaySound puts a sound on a
 * slot (one OpenAL source each), and a streaming thread keeps the queues of playing streams
 * filled. In real time SDL's callback renders straight into its buffer; in virtual time Update
 * renders one frame's worth and the callback reads it back from a ring. Slots and sounds are
 * worked on under m_mutex, which the callback does not take, so the device must be closed before
 * OpenAL is. Init has to succeed before sounds can be made or played.
 */
#include "platform/host/HostSoundEngine.h"

#include "core/DataFileMemory.h"
#include "platform/host/HostAudioCapture.h"
#include "platform/host/HostOggDecoder.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/HostSampleQueue.h"
#include "platform/host/HostSampleRing.h"
#include "platform/host/HostTimeBase.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Mixing outside the callback goes in pieces no longer than this, so that a
// stream never runs dry within one piece.
constexpr int MIX_PIECE_FRAMES = 1024;
// PulseAudio's client reads a stream's latency, in milliseconds, from here.
constexpr const char* SERVER_LATENCY_VARIABLE = "PULSE_LATENCY_MSEC";
// Channel handles are addresses in this space: one row per channel, one byte
// per generation (modulo the row's length).
constexpr int HANDLE_GENERATIONS = 4096;
// Only the addresses matter here; the bytes are neither read nor written. Channel 3 in generation
// 4,097 has the address of row 3, byte 1, since 4,097 modulo 4,096 is 1.
alignas(64) unsigned char s_handleSpace[HostSoundEngine::MAX_CHANNELS][HANDLE_GENERATIONS];

// Shared by all engines. While a hook is null, Allocate and Free fall back to malloc and free, so
// a block must go back through the same pair it came from: the hooks are to be set before the
// first allocation.
FMOD_MEMORY_ALLOCCALLBACK s_alloc = nullptr;
FMOD_MEMORY_REALLOCCALLBACK s_realloc = nullptr;
FMOD_MEMORY_FREECALLBACK s_free = nullptr;

void AudioCallback(void* engine, Uint8* stream, int bytes)
{
    // SDL's thread cannot take an exception: the capture's queue that cannot
    // grow ends the game with the report.
    try {
        // SDL counts in bytes, the engine in stereo frames: a frame is two floats, 8 bytes, so a
        // request for 4,096 bytes is one for 512 frames.
        static_cast<HostSoundEngine*>(engine)->FillDeviceBuffer(reinterpret_cast<float*>(stream),
                                                                bytes / static_cast<int>(2 * sizeof(float)));
    } catch (const std::bad_alloc&) {
        DataFileMemory::EndTheGame(__LINE__, "HostSoundEngine", "The sound device's thread could not go on:");
    }
}

// The device plays what the loopback device mixes, in its format: SDL
// converts for the hardware.
SDL_AudioSpec DeviceSpec(unsigned int bufferFrames, SDL_AudioCallback callback, void* userdata)
{
    SDL_AudioSpec spec{};
    spec.freq = HostSoundEngine::OUTPUT_RATE;
    spec.format = AUDIO_F32SYS;
    spec.channels = 2;
    // SDL counts this in frames, not in single values: 1,024 here makes each callback ask for
    // 1,024 left and right pairs.
    spec.samples = static_cast<Uint16>(bufferFrames);
    spec.callback = callback;
    spec.userdata = userdata;
    return spec;
}
}

// A sound is one of three kinds: held in memory (sample is set), streamed (isStream is set, and
// the decoder exists only while it plays), or the parent of a chained file (subsounds is filled,
// and it has neither format nor samples of its own).
struct FMOD::Sound::Data
{
    // The file and the byte range of it that the sound was made from.
    std::string path;
    // Both stay 0 when the caller gave no extra info; they go to the decoder as they are, and with
    // the path and link they are the key under which samples are shared.
    unsigned int offset = 0;
    unsigned int length = 0;
    FMOD_MODE mode = 0;
    bool loops = false;
    bool isStream = false;
    int channels = 0;
    int rate = 0;
    // Counted per link and for all channels together: a stereo sound of 1,000 frames holds 2,000
    // samples.
    int64_t frames = 0;
    // In memory: the samples of its link, shared.
    HostSoundEngine::Sample* sample = nullptr;
    // Streamed, while it plays: the decoder of this sound's link and the
    // buffers it fills.
    HostOggDecoder* decoder = nullptr;
    // Which link of a chained file this sound plays, counted from 0; 0 for a file with a single
    // link.
    int link = 0;
    // All zero while the stream is closed; CloseStream looks at the first entry to tell whether
    // there are buffers to delete.
    ALuint streamBuffers[HostSoundEngine::STREAM_BUFFERS] = {};
    // Those of streamBuffers that are not in the source's queue. RefillStream takes from the back
    // and gives played ones back here.
    std::vector<ALuint> freeBuffers;
    int16_t* staging = nullptr;
    // The slot the stream plays on, or -1. A stream has a single decoder and set of buffers, so it
    // can be on one slot only.
    int playingSlot = -1;
    // Set by PlaySound so that the streaming thread, not the caller, does the seek. Until it is
    // done the stream counts as neither full nor finished.
    bool seekPending = false;
    // The decoder has nothing more to give, although buffers already queued may still be sounding.
    bool endOfData = false;
    // A chained file: the sound of each link; the parent plays none itself.
    std::vector<FMOD::Sound*> subsounds;
    // Set for a link's sound only. Such a sound is not in m_sounds, and it lives until the parent
    // is destroyed.
    FMOD::Sound* parent = nullptr;
};

// The decoded samples of one link, shared by all sounds made from the same bytes and link.
// ReserveSample makes or finds it, DecodeSample fills it, and ReleaseSample frees it with its last
// user.
struct HostSoundEngine::Sample
{
    // Room for the samples from the start, the samples and their OpenAL
    // copy from the first play on; what decoding them gave, once tried.
    int16_t* samples = nullptr;
    ALuint buffer = 0;
    // Set before decoding is tried, so a failure is remembered too and handed to later plays
    // without another attempt.
    bool decoded = false;
    FMOD_RESULT decodeResult = FMOD_OK;
    int users = 0;
};

// One playing place. Its source is made once in Init and reused by one sound after another; sound
// is null while the slot is not live.
struct HostSoundEngine::Slot
{
    ALuint source = 0;
    // Goes up whenever the slot is freed, which makes the handles given out for the earlier sound
    // stop matching.
    uint32_t generation = 0;
    bool live = false;
    FMOD::Sound* sound = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    float volume = 1.0f;
    float frequency = 0.0f;
    bool paused = false;
    // The value of m_playCount when the sound started: the smallest among the slots belongs to the
    // one started longest ago.
    uint64_t order = 0;
};

// The loopback device and its context. A default-made one means closed, which is why closing
// assigns a fresh one.
struct HostSoundEngine::OpenAL
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Failures to be acted out on request. The counted ones go down with each failing call, so calls
// succeed again once the count is used up.
HostSoundEngine::Faults HostSoundEngine::s_faults;
HostSoundEngine* HostSoundEngine::s_current = nullptr;
// The value this program last put into the server's variable; AskServerLatency compares with it to
// tell its own setting from one made elsewhere.
std::string HostSoundEngine::s_askedServerLatency;

void HostSoundEngine::SetMemoryHooks(FMOD_MEMORY_ALLOCCALLBACK alloc, FMOD_MEMORY_REALLOCCALLBACK realloc,
                                     FMOD_MEMORY_FREECALLBACK free)
{
    s_alloc = alloc;
    s_realloc = realloc;
    s_free = free;
}

// Gives null on failure whichever allocator is in use, so callers check for null and need not
// catch anything.
void* HostSoundEngine::Allocate(size_t size)
{
    // The engine's hooks throw when the heap is full; the kit's callers
    // expect null, as from the console's allocator.
    try {
        return s_alloc ? s_alloc(static_cast<unsigned int>(size), 0) : std::malloc(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void HostSoundEngine::Free(void* block)
{
    if (!block)
        return;
    if (s_free)
        s_free(block, 0);
    else
        std::free(block);
}

FMOD::System* HostSoundEngine::CreateSystem() { return New<FMOD::System>(); }

// The master group is made here, not in Init, so groups can be created under it before the engine
// is initialized.
HostSoundEngine::HostSoundEngine(FMOD::System& system) : m_system(system), m_al(std::make_unique<OpenAL>())
{
    m_master = New<FMOD::ChannelGroup>(m_system);
    s_current = this;
}

HostSoundEngine::~HostSoundEngine()
{
    Release();
    // An engine made later may have taken this place already; its pointer must not be wiped out by
    // the end of an older one.
    if (s_current == this)
        s_current = nullptr;
}

FMOD_RESULT HostSoundEngine::GetNumDrivers(int* count)
{
    if (!count)
        return FMOD_ERR_BAD_PARAMETER;
    *count = 0;
    if (s_faults.noDriver)
        return FMOD_ERR_NO_DRIVER;
    std::lock_guard<std::mutex> lock(m_mutex);
    // SDL counts how often a subsystem is started. The flag keeps it to one start, matched by the
    // one quit in Release.
    if (!m_audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return FMOD_ERR_NO_DRIVER;
        m_audioStarted = true;
    }
    // A driver may list devices it cannot open (or list none and still have
    // a default one): the output counts only if it opens. It stays open,
    // paused, for Init: closing a device waits for its thread to finish a
    // buffer, which held up every start of the program.
    OpenDevice();
    *count = m_device ? 1 : 0;
    return *count ? FMOD_OK : FMOD_ERR_NO_DRIVER;
}

// There is one driver, number 0, with fixed answers. Outputs the caller passes as null are
// skipped. The lowest and highest frequency are the same because the loopback device mixes at one
// rate.
FMOD_RESULT HostSoundEngine::GetDriverCaps(int driver, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                                           FMOD_SPEAKERMODE* speakerMode)
{
    if (driver != 0)
        return FMOD_ERR_BAD_PARAMETER;
    if (caps)
        *caps = FMOD_CAPS_BUFFER_SIZE;
    if (minFrequency)
        *minFrequency = OUTPUT_RATE;
    if (maxFrequency)
        *maxFrequency = OUTPUT_RATE;
    if (speakerMode)
        *speakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetSpeakerMode(FMOD_SPEAKERMODE speakerMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialized)
        return FMOD_ERR_ALREADY_INITIALIZED;
    // The loopback device mixes in stereo only.
    if (speakerMode != FMOD_SPEAKERMODE_STEREO)
        return FMOD_ERR_BAD_PARAMETER;
    m_speakerMode = speakerMode;
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetBufferSize(unsigned int frames, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialized)
        return FMOD_ERR_ALREADY_INITIALIZED;
    // Dividing the limit instead of multiplying the sizes keeps the check from overflowing: with a
    // count of 4, frames may be at most a quarter of the maximum, however large a number comes in.
    if (frames == 0 || count < 1 || frames > MAXIMUM_DEVICE_FRAMES / static_cast<unsigned int>(count))
        return FMOD_ERR_BAD_PARAMETER;
    if (m_device && (frames != m_bufferFrames || count != m_bufferCount)) {
        // Opened by a driver count with the old size: Init opens it again.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_deviceFrames = 0;
    }
    m_bufferFrames = frames;
    m_bufferCount = count;
    return FMOD_OK;
}

// Expects m_mutex to be held. A device that is already open is kept, so Init takes over the one
// GetNumDrivers opened; a failure shows as m_device staying 0.
void HostSoundEngine::OpenDevice()
{
    if (m_device)
        return;
    // Opened paused: nothing is asked of the engine before Init starts it.
    // The device's buffer is one of the kit's, so a sound starts within a
    // buffer of when it was played.
    AskServerLatency();
    const SDL_AudioSpec wanted = DeviceSpec(m_bufferFrames, AudioCallback, this);
    SDL_AudioSpec obtained{};
    // The 0 at the end allows SDL no change of format, so the callback gets stereo floats at
    // OUTPUT_RATE whatever the hardware takes. The buffer length kept is the one SDL reports, not
    // the one asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    m_deviceFrames = m_device ? obtained.samples : 0;
}

void HostSoundEngine::AskServerLatency()
{
    // The slack of all the kit's buffers goes to the sound server: that is
    // how long the device's thread may be kept from running (a busy
    // machine) before what is heard breaks off. PulseAudio's client takes it
    // from its variable when the device opens; a value the player set is
    // kept, and other outputs keep their own.
    const char* set = std::getenv(SERVER_LATENCY_VARIABLE);
    // A value other than the one asked for last time was set by someone else and stays. Our own is
    // worked out again, as the buffer size may have changed since.
    if (set && s_askedServerLatency != set)
        return;
    const uint64_t frames = uint64_t{m_bufferFrames} * static_cast<uint64_t>(m_bufferCount);
    // Adding half the rate rounds to the nearest millisecond. At a rate of 48,000, four buffers of
    // 1,024 frames are 4,096 frames, and (4,096,000 + 24,000) / 48,000 gives 85.
    s_askedServerLatency = std::to_string((frames * 1000 + OUTPUT_RATE / 2) / OUTPUT_RATE);
    setenv(SERVER_LATENCY_VARIABLE, s_askedServerLatency.c_str(), 1);
}

// Builds from the mixer outwards: OpenAL, the sources, the SDL device, the ring and capture, the
// streaming thread, and only then lets the device run.
FMOD_RESULT HostSoundEngine::Init(int maxChannels)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_initialized)
        return FMOD_ERR_ALREADY_INITIALIZED;
    if (maxChannels < 1 || maxChannels > MAX_CHANNELS)
        return FMOD_ERR_BAD_PARAMETER;
    if (!m_audioStarted) {
        if (s_faults.noDriver || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return FMOD_ERR_NO_DRIVER;
        m_audioStarted = true;
    }
    if (s_faults.initFailures > 0) {
        --s_faults.initFailures;
        return FMOD_ERR_HARDWARE_BUFFER;
    }

    // The kit opens only OpenAL's loopback device (SDL plays what it mixes),
    // so OpenAL need not load and probe its output backends (PulseAudio,
    // ALSA, JACK...) at its first call: that took some 35 ms of the start.
    // A value the user set is kept.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // These functions belong to an extension, so they are looked up at run time; an OpenAL without
    // it gives null, and Init fails.
    m_al->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!m_al->render || !openLoopback || !(m_al->device = openLoopback(nullptr)))
        return FMOD_ERR_HARDWARE_BUFFER;
    // No effect sends: the kit has no effects, and each of the mixer's
    // voices would keep the state of every send (0.75 MB for the default two).
    // The limiter keeps loud moments of the mix under full scale rather
    // than letting the 16-bit output clip them.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            OUTPUT_RATE,
                                 ALC_MONO_SOURCES,         maxChannels,
                                 ALC_STEREO_SOURCES,       maxChannels,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_TRUE,
                                 ALC_MAX_AUXILIARY_SENDS,  0,
                                 0};
    m_al->context = alcCreateContext(m_al->device, attributes);
    if (!m_al->context || !alcMakeContextCurrent(m_al->context)) {
        // The context has to go before its device. Resetting the struct afterwards lets a later
        // CloseOpenAL find nothing left to destroy.
        if (m_al->context)
            alcDestroyContext(m_al->context);
        alcCloseDevice(m_al->device);
        *m_al = OpenAL();
        return FMOD_ERR_HARDWARE_BUFFER;
    }

    m_slots.resize(static_cast<size_t>(maxChannels));
    for (Slot& slot : m_slots) {
        alGenSources(1, &slot.source);
        // Relative to the listener, at its place and without rolloff, a source is not changed by
        // distance: how loud it is follows from the gain ApplyGain sets.
        alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(slot.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(slot.source, AL_ROLLOFF_FACTOR, 0.0f);
    }

    OpenDevice();
    if (m_device == 0) {
        CloseOpenAL();
        return FMOD_ERR_HARDWARE_BUFFER;
    }
    // Read once, while the device is still paused: the callback looks at this without a lock, so
    // it must not change while the device runs.
    m_virtualTime = HostTimeBase::IsVirtualTime();
    // In virtual time the updates mix what the device takes a buffer at a
    // time: the ring holds two of its buffers, 8,192 frames at least.
    m_playback = std::make_unique<HostSampleRing>(std::max<size_t>(8192, 2 * size_t{m_deviceFrames}));
    m_captureQueue = std::make_unique<HostSampleQueue>();
    m_capture = std::make_unique<HostAudioCapture>();
    if (const char* capture = std::getenv("QUIL_AUDIO_CAPTURE"); capture && *capture)
        m_capture->Open(capture, OUTPUT_RATE, HostResetAndPower::IsRestarted());
    m_initialized = true;
    m_stopStreamer = false;
    // The thread's first act is to take m_mutex, which is held here until Init returns, so it does
    // not see a half-made engine.
    m_streamer = std::thread([this] {
        try {
            RunStreamer();
        } catch (const std::bad_alloc&) {
            DataFileMemory::EndTheGame(__LINE__, "HostSoundEngine", "The music streaming thread could not go on:");
        }
    });
    // Last of all, since the callback uses the renderer, the ring and the capture without taking
    // m_mutex. A HoldDevice(true) made before Init keeps the device paused.
    SDL_PauseAudioDevice(m_device, m_deviceHeld ? 1 : 0);
    return FMOD_OK;
}

// To be called once a frame: it frees ended channels and, in virtual time, mixes the sound of
// exactly that frame.
FMOD_RESULT HostSoundEngine::Update()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_initialized)
        return FMOD_ERR_NOT_INITIALIZED;
    ForgetFinishedChannels();
    if (m_virtualTime) {
        m_renderedTicks += HostTimeBase::GetVirtualFrameTicks();
        // Worked out from the total time, not frame by frame, so that rounding does not add up. At
        // a rate of 32,000 and 60 updates a second the targets are 533, 1,066 and 1,600, which
        // gives 533, 533 and 534 frames.
        const int64_t target = m_renderedTicks * OUTPUT_RATE / HostTimeBase::TICKS_PER_SECOND;
        const int frames = static_cast<int>(target - m_renderedFrames);
        m_renderedFrames = target;
        m_frameMix.resize(static_cast<size_t>(frames) * 2);
        for (int done = 0; done < frames; done += MIX_PIECE_FRAMES) {
            // Waiting lets go of m_mutex for the streaming thread, so the slots may have changed
            // when it returns.
            WaitForStreams(lock);
            Render(m_frameMix.data() + done * 2, std::min(MIX_PIECE_FRAMES, frames - done));
        }
        if (m_capture->IsOpen())
            m_capture->Append(m_frameMix.data(), frames);
        // What does not fit into the ring is left out of what is heard, but the capture above has
        // got the whole frame.
        m_playback->Write(m_frameMix.data(), static_cast<size_t>(frames));
    }
    // Wakes the streaming thread now instead of at its next timeout, because mixing has just used
    // up buffers.
    m_streamerWake.notify_one();
    return FMOD_OK;
}

// Takes things down in the reverse order of their use: first the two threads that touch OpenAL,
// then sounds and groups, then OpenAL itself.
void HostSoundEngine::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopStreamer = true;
    }
    m_streamerWake.notify_all();
    // The join must be made without m_mutex: the thread needs the lock to see the stop flag, and
    // would otherwise never end.
    if (m_streamer.joinable())
        m_streamer.join();
    if (m_device) {
        // SDL waits for a running callback before this returns. After it nobody renders without
        // the lock any more, so OpenAL may be taken down.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_deviceFrames = 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The streaming thread that wrote the capture has ended and the callback adds nothing more, so
    // what is left in the queue is written here, before the file is closed.
    if (m_capture && m_captureQueue) {
        WriteCapture();
        m_capture->Close();
    }
    // DestroySound takes the sound out of m_sounds, which ends the loop. It deletes OpenAL buffers
    // and uses the slots, so it has to come before CloseOpenAL.
    while (!m_sounds.empty())
        DestroySound(m_sounds.back());
    for (FMOD::ChannelGroup* group : m_groups)
        Delete(group);
    m_groups.clear();
    Delete(m_master);
    m_master = nullptr;
    CloseOpenAL();
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
    m_initialized = false;
}

// Expects the sounds' buffers to be gone already. Sources are deleted while their context is still
// current, and the context is made not current before it is destroyed. Without a context there is
// nothing to close.
void HostSoundEngine::CloseOpenAL()
{
    for (Slot& slot : m_slots)
        alDeleteSources(1, &slot.source);
    m_slots.clear();
    if (m_al->context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_al->context);
        alcCloseDevice(m_al->device);
        *m_al = OpenAL();
    }
}

// A new group starts under the master group. The engine owns it until ReleaseGroup or Release
// deletes it.
FMOD_RESULT HostSoundEngine::CreateGroup(FMOD::ChannelGroup** group)
{
    if (!group)
        return FMOD_ERR_BAD_PARAMETER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *group = New<FMOD::ChannelGroup>(m_system);
    (*group)->SetParent(m_master);
    m_groups.push_back(*group);
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetMasterGroup(FMOD::ChannelGroup** group)
{
    if (!group)
        return FMOD_ERR_BAD_PARAMETER;
    *group = m_master;
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::ReleaseGroup(FMOD::ChannelGroup* group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    // The master group is not in this list, so it cannot be released here.
    if (found == m_groups.end())
        return FMOD_ERR_BAD_PARAMETER;
    // Child groups and channels would be left pointing at the deleted group; both move to the
    // master group, not to the released group's own parent.
    for (FMOD::ChannelGroup* other : m_groups) {
        if (other->GetParent() == group)
            other->SetParent(m_master);
    }
    for (Slot& slot : m_slots) {
        if (slot.group == group)
            slot.group = m_master;
    }
    m_groups.erase(found);
    Delete(group);
    // Channels that moved may now be louder or quieter, or no longer paused by their group.
    ApplyToAllChannels();
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::AddGroup(FMOD::ChannelGroup* parent, FMOD::ChannelGroup* child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Refusing a parent that lies within the child keeps the groups a tree; otherwise two groups
    // could become each other's parent. The master group stays at the root.
    if (!parent || !child || child == m_master || child->Contains(parent))
        return FMOD_ERR_BAD_PARAMETER;
    child->SetParent(parent);
    ApplyToAllChannels();
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetGroupVolume(FMOD::ChannelGroup* group, float volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    group->m_volume = volume;
    // The volume also counts for channels in groups further down, so every live channel is worked
    // out anew instead of searching for those concerned.
    ApplyToAllChannels();
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetGroupPaused(FMOD::ChannelGroup* group, bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    group->m_paused = paused;
    ApplyToAllChannels();
    return FMOD_OK;
}

// Ends the channels of the group and of the groups it contains; the groups themselves stay.
FMOD_RESULT HostSoundEngine::StopGroup(FMOD::ChannelGroup* group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].live && group->Contains(m_slots[i].group))
            FreeSlot(static_cast<int>(i));
    }
    return FMOD_OK;
}

// Makes the sound without entering it in m_sounds or reserving samples; that is left to
// CreateSound. A null format, used for a chained parent, leaves channels, rate and frames at 0.
// Lets bad_alloc through after deleting a half-made sound.
FMOD::Sound* HostSoundEngine::MakeSound(FMOD_MODE mode, const std::string& path, unsigned int offset,
                                        unsigned int length, const LinkFormat* format, int link)
{
    FMOD::Sound* sound = New<FMOD::Sound>();
    try {
        sound->m_data = New<FMOD::Sound::Data>();
    } catch (const std::bad_alloc&) {
        Delete(sound);
        throw;
    }
    FMOD::Sound::Data& data = *sound->m_data;
    data.path = path;
    data.offset = offset;
    data.length = length;
    data.mode = mode;
    data.loops = (mode & FMOD_LOOP_NORMAL) != 0;
    data.link = link;
    if (format) {
        data.channels = format->channels;
        data.rate = format->rate;
        data.frames = format->frames;
    }
    return sound;
}

// Finds the format of each link in the byte range. The answer is kept by path, offset and length,
// so further sounds from the same bytes need not open the file for it. A failure is not kept and
// is tried again at the next call.
FMOD_RESULT HostSoundEngine::FindLinks(const std::string& path, unsigned int offset, unsigned int length,
                                       const std::vector<LinkFormat>*& links)
{
    links = nullptr;
    ByteRange range{path, offset, length};
    if (const auto found = m_links.find(range); found != m_links.end()) {
        links = &found->second;
        return FMOD_OK;
    }
    HostOggDecoder* decoder = New<HostOggDecoder>();
    FMOD_RESULT result = FMOD_OK;
    try {
        result = decoder->Open(path.c_str(), offset, length);
        if (result == FMOD_OK) {
            std::vector<LinkFormat> formats;
            for (int link = 0; link < decoder->GetLinkCount(); ++link)
                formats.push_back({decoder->GetChannels(link), decoder->GetRate(link), decoder->GetFrames(link)});
            links = &m_links.emplace(std::move(range), std::move(formats)).first->second;
        }
    } catch (const std::bad_alloc&) {
        result = FMOD_ERR_OUT_OF_MEMORY;
    }
    Delete(decoder);
    return result;
}

// Called by PlaySound, so that a sound's first play pays for the decoding. Sounds sharing the
// sample share the result as well: when the first play fails, the others get the same error.
// Streams have nothing to decode here.
FMOD_RESULT HostSoundEngine::DecodeSample(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    if (data.isStream)
        return FMOD_OK;
    Sample& sample = *data.sample;
    if (sample.decoded)
        return sample.decodeResult;
    sample.decoded = true;
    HostOggDecoder* decoder = nullptr;
    try {
        decoder = New<HostOggDecoder>();
        sample.decodeResult = decoder->Open(data.path.c_str(), data.offset, data.length);
        if (sample.decodeResult == FMOD_OK)
            sample.decodeResult = LoadSample(sound, *decoder);
    } catch (const std::bad_alloc&) {
        sample.decodeResult = FMOD_ERR_OUT_OF_MEMORY;
    }
    Delete(decoder);
    // A buffer made before the failure is useless and is deleted at once; the room for the samples
    // stays until ReleaseSample.
    if (sample.decodeResult != FMOD_OK && sample.buffer) {
        alDeleteBuffers(1, &sample.buffer);
        sample.buffer = 0;
    }
    return sample.decodeResult;
}

// Takes the memory when the sound is made, though decoding waits for the first play: a lack of
// room shows in CreateSound, not in the middle of the game.
FMOD_RESULT HostSoundEngine::ReserveSample(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    auto key = std::make_pair(ByteRange{data.path, data.offset, data.length}, data.link);
    // The same bytes and link are in memory already: this sound becomes one more user of them.
    if (const auto found = m_samples.find(key); found != m_samples.end()) {
        data.sample = found->second;
        ++data.sample->users;
        return FMOD_OK;
    }
    // Checked in 64 bits before anything is allocated. 48,000 stereo frames, for instance, come to
    // 48,000 * 2 * 2 = 192,000 bytes.
    if (static_cast<uint64_t>(data.frames) * static_cast<uint64_t>(data.channels) * sizeof(int16_t) >
        MAXIMUM_SAMPLE_BYTES)
        return FMOD_ERR_OUT_OF_MEMORY;
    const size_t count = static_cast<size_t>(data.frames) * static_cast<size_t>(data.channels);
    // An empty link still asks for one sample, so that a null answer can only mean that memory ran
    // out.
    auto* samples = static_cast<int16_t*>(Allocate(std::max<size_t>(count, 1) * sizeof(int16_t)));
    if (!samples)
        return FMOD_ERR_OUT_OF_MEMORY;
    Sample* sample = nullptr;
    try {
        sample = New<Sample>();
        // If the map cannot grow, both the entry and its samples are given back, and the sound is
        // left without a sample.
        m_samples.emplace(std::move(key), sample);
    } catch (const std::bad_alloc&) {
        Delete(sample);
        Free(samples);
        return FMOD_ERR_OUT_OF_MEMORY;
    }
    sample->samples = samples;
    sample->users = 1;
    data.sample = sample;
    return FMOD_OK;
}

// Does nothing for streams and chained parents, whose sample is null. With two sounds on one
// sample, the first release only lowers users from 2 to 1; the second frees it.
void HostSoundEngine::ReleaseSample(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    Sample* sample = data.sample;
    data.sample = nullptr;
    if (!sample || --sample->users > 0)
        return;
    m_samples.erase(std::make_pair(ByteRange{data.path, data.offset, data.length}, data.link));
    // OpenAL refuses to delete a buffer that a source still holds, so the slots playing the sound
    // must be freed first, as DestroySound does.
    if (sample->buffer)
        alDeleteBuffers(1, &sample->buffer);
    Free(sample->samples);
    Delete(sample);
}

FMOD_RESULT HostSoundEngine::LoadSample(FMOD::Sound* sound, HostOggDecoder& decoder)
{
    FMOD::Sound::Data& data = *sound->m_data;
    Sample& sample = *data.sample;
    const size_t count = static_cast<size_t>(data.frames) * static_cast<size_t>(data.channels);
    // The sample was sized by what the bytes held when the sound was made;
    // bytes changed since then (a file of the same length written anew) may
    // hold more channels than it has room for.
    if (data.link >= decoder.GetLinkCount() || decoder.GetChannels(data.link) != data.channels ||
        decoder.GetRate(data.link) != data.rate)
        return FMOD_ERR_LOADING_FILE;
    // Anything but the full number of frames is a failure, so a sample is never played with its
    // end unfilled.
    if (!decoder.SeekToLinkStart(data.link) ||
        decoder.Read(data.link, sample.samples, static_cast<long>(data.frames)) != data.frames)
        return FMOD_ERR_LOADING_FILE;
    // Clears an older error, so that the check below speaks only of the two calls between.
    alGetError();
    alGenBuffers(1, &sample.buffer);
    alBufferData(sample.buffer, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sample.samples,
                 static_cast<ALsizei>(count * sizeof(int16_t)), data.rate);
    return alGetError() == AL_NO_ERROR ? FMOD_OK : FMOD_ERR_OUT_OF_MEMORY;
}

// Opens the decoder and makes the buffers for one playing of the stream; FreeSlot closes them
// again. Nothing is decoded yet: that is left to the streaming thread.
FMOD_RESULT HostSoundEngine::OpenStream(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    FMOD_RESULT result = FMOD_OK;
    try {
        data.decoder = New<HostOggDecoder>();
        result = data.decoder->Open(data.path.c_str(), data.offset, data.length);
        // The bytes may have changed since the sound was made.
        if (result == FMOD_OK && (data.link >= data.decoder->GetLinkCount() ||
                                  data.decoder->GetChannels(data.link) != data.channels ||
                                  data.decoder->GetRate(data.link) != data.rate))
            result = FMOD_ERR_LOADING_FILE;
        if (result == FMOD_OK) {
            // Room for one buffer's worth of decoded samples. OpenAL copies them out, so the same
            // room serves one buffer after another.
            data.staging = static_cast<int16_t*>(Allocate(STREAM_BUFFER_FRAMES * data.channels * sizeof(int16_t)));
            if (!data.staging)
                result = FMOD_ERR_OUT_OF_MEMORY;
        }
        if (result == FMOD_OK) {
            alGenBuffers(STREAM_BUFFERS, data.streamBuffers);
            data.freeBuffers.assign(data.streamBuffers, data.streamBuffers + STREAM_BUFFERS);
        }
    } catch (const std::bad_alloc&) {
        result = FMOD_ERR_OUT_OF_MEMORY;
    }
    // OpenStream can stop at any step; closing gives back whatever was made until then.
    if (result != FMOD_OK)
        CloseStream(sound);
    return result;
}

// Also works on a half-opened stream and on a sound that was never streamed, as everything it
// finds missing is passed over. The source must have let go of the buffers before.
void HostSoundEngine::CloseStream(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    if (data.streamBuffers[0] != 0) {
        alDeleteBuffers(STREAM_BUFFERS, data.streamBuffers);
        std::fill(std::begin(data.streamBuffers), std::end(data.streamBuffers), 0);
    }
    data.freeBuffers.clear();
    Free(data.staging);
    data.staging = nullptr;
    Delete(data.decoder);
    data.decoder = nullptr;
}

FMOD_RESULT HostSoundEngine::CreateSound(const char* fileName, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                         FMOD::Sound** sound)
{
    if (!fileName || !sound)
        return FMOD_ERR_BAD_PARAMETER;
    *sound = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (s_faults.createSoundResult != FMOD_OK)
        return s_faults.createSoundResult;
    if (!m_initialized)
        return FMOD_ERR_NOT_INITIALIZED;
    unsigned int offset = 0;
    unsigned int length = 0;
    if (exinfo) {
        // The size must cover the fields read below; with 4-byte integers that means at least 12
        // bytes.
        if (exinfo->cbsize < static_cast<int>(3 * sizeof(unsigned int)))
            return FMOD_ERR_BAD_PARAMETER;
        offset = exinfo->fileoffset;
        length = exinfo->length;
    }
    const bool isStream = (mode & FMOD_CREATESTREAM) != 0;
    const std::vector<LinkFormat>* links = nullptr;
    if (const FMOD_RESULT result = FindLinks(fileName, offset, length, links); result != FMOD_OK)
        return result;

    // Gives a sound what its kind needs at creation: room for the samples, or for a stream only
    // the mark, since it opens its decoder when it is played.
    auto finishLink = [&](FMOD::Sound* made) {
        if (!isStream)
            return ReserveSample(made);
        made->m_data->isStream = true;
        return FMOD_OK;
    };
    FMOD::Sound* made = nullptr;
    FMOD_RESULT result = FMOD_OK;
    try {
        const bool chained = links->size() > 1;
        // A file of three links gives a parent without a format and three subsounds, with links 0,
        // 1 and 2; a file of one link gives a single sound that plays itself.
        made = MakeSound(mode, fileName, offset, length, chained ? nullptr : &links->front(), 0);
        m_sounds.push_back(made);
        if (!chained)
            result = finishLink(made);
        for (int link = 0; chained && link < static_cast<int>(links->size()) && result == FMOD_OK; ++link) {
            FMOD::Sound* subsound = MakeSound(mode, fileName, offset, length, &(*links)[static_cast<size_t>(link)], link);
            subsound->m_data->parent = made;
            made->m_data->subsounds.push_back(subsound);
            result = finishLink(subsound);
        }
    } catch (const std::bad_alloc&) {
        result = FMOD_ERR_OUT_OF_MEMORY;
    }
    if (result != FMOD_OK) {
        // Subsounds made so far hang on the parent, so destroying it clears them away too.
        if (made)
            DestroySound(made);
        return result;
    }
    *sound = made;
    return FMOD_OK;
}

// Expects m_mutex to be held. Subsounds go first, then the channels playing this sound, and only
// then its samples and buffers, which the sources would otherwise still hold.
void HostSoundEngine::DestroySound(FMOD::Sound* sound)
{
    FMOD::Sound::Data& data = *sound->m_data;
    for (FMOD::Sound* subsound : data.subsounds)
        DestroySound(subsound);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].live && m_slots[i].sound == sound)
            FreeSlot(static_cast<int>(i));
    }
    ReleaseSample(sound);
    CloseStream(sound);
    // Changes nothing for a subsound, which was never in the list.
    m_sounds.erase(std::remove(m_sounds.begin(), m_sounds.end(), sound), m_sounds.end());
    Delete(sound->m_data);
    Delete(sound);
}

FMOD_RESULT HostSoundEngine::ReleaseSound(FMOD::Sound* sound)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A subsound belongs to its parent: releasing it by itself succeeds but does nothing.
    if (std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end())
        return sound && sound->m_data && sound->m_data->parent ? FMOD_OK : FMOD_ERR_BAD_PARAMETER;
    DestroySound(sound);
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetSoundDefaults(FMOD::Sound* sound, float* frequency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (frequency)
        *frequency = static_cast<float>(sound->m_data->rate);
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetSubSound(FMOD::Sound* sound, int index, FMOD::Sound** subsound)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<FMOD::Sound*>& subsounds = sound->m_data->subsounds;
    if (!subsound || index < 0 || index >= static_cast<int>(subsounds.size()))
        return FMOD_ERR_BAD_PARAMETER;
    *subsound = subsounds[static_cast<size_t>(index)];
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetNumSubSounds(FMOD::Sound* sound, int* count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!count)
        return FMOD_ERR_BAD_PARAMETER;
    *count = static_cast<int>(sound->m_data->subsounds.size());
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetSoundLength(FMOD::Sound* sound, unsigned int* frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!frames)
        return FMOD_ERR_BAD_PARAMETER;
    *frames = static_cast<unsigned int>(sound->m_data->frames);
    return FMOD_OK;
}

// Puts the sound on a slot and returns a handle to it; the handle is null whenever the call fails.
// A parent of a chained file cannot be played, only its subsounds.
FMOD_RESULT HostSoundEngine::PlaySound(int channelIndex, FMOD::Sound* sound, bool paused, FMOD::Channel** channel)
{
    if (channel)
        *channel = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialized)
        return FMOD_ERR_NOT_INITIALIZED;
    if (!sound || !channel)
        return FMOD_ERR_BAD_PARAMETER;
    if (s_faults.playSoundFailures > 0) {
        --s_faults.playSoundFailures;
        return s_faults.playSoundResult;
    }
    FMOD::Sound::Data& data = *sound->m_data;
    if (!data.subsounds.empty())
        return FMOD_ERR_HAS_SUBSOUNDS;
    // Comes before a slot is chosen, so a sound that cannot be decoded does not cut off one that
    // is playing.
    if (const FMOD_RESULT decoded = DecodeSample(sound); decoded != FMOD_OK)
        return decoded;

    int chosen = -1;
    if (channelIndex == FMOD_CHANNEL_FREE) {
        // The first slot that is free or has played to its end is taken. If there is none, the
        // sound started longest ago gives way: with orders 7, 5 and 9, slot 1 is chosen.
        for (size_t i = 0; i < m_slots.size() && chosen < 0; ++i) {
            if (!m_slots[i].live || HasFinished(static_cast<int>(i)))
                chosen = static_cast<int>(i);
        }
        if (chosen < 0) {
            chosen = 0;
            for (size_t i = 1; i < m_slots.size(); ++i) {
                if (m_slots[i].order < m_slots[static_cast<size_t>(chosen)].order)
                    chosen = static_cast<int>(i);
            }
        }
    } else if (channelIndex >= 0 && channelIndex < static_cast<int>(m_slots.size())) {
        chosen = channelIndex;
    } else {
        return FMOD_ERR_BAD_PARAMETER;
    }
    // A finished slot is still live until it is freed, and only freeing it makes its old handle
    // invalid.
    if (m_slots[static_cast<size_t>(chosen)].live)
        FreeSlot(chosen);
    // Played again, a stream starts over: its decoder and buffers must be closed before OpenStream
    // makes new ones. If it was on the chosen slot, the step above has already done this.
    if (data.isStream && data.playingSlot >= 0)
        FreeSlot(data.playingSlot);
    if (data.isStream)
        if (const FMOD_RESULT opened = OpenStream(sound); opened != FMOD_OK)
            return opened;

    Slot& slot = m_slots[static_cast<size_t>(chosen)];
    slot.live = true;
    slot.sound = sound;
    slot.group = m_master;
    slot.volume = 1.0f;
    slot.frequency = static_cast<float>(data.rate);
    slot.paused = paused;
    slot.order = ++m_playCount;
    // FreeSlot leaves the pitch as the last sound had it.
    alSourcef(slot.source, AL_PITCH, 1.0f);
    if (data.isStream) {
        // The loop of a stream is made by the decoder in RefillStream; looping in OpenAL would
        // repeat the buffers queued at the moment.
        alSourcei(slot.source, AL_LOOPING, AL_FALSE);
        data.playingSlot = chosen;
        data.seekPending = true;
        data.endOfData = false;
        m_streamerWake.notify_one();
    } else {
        alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(data.sample->buffer));
        alSourcei(slot.source, AL_LOOPING, data.loops ? AL_TRUE : AL_FALSE);
    }
    ApplyGain(chosen);
    // Starts a sound in memory at once unless it is paused. A stream has nothing queued yet, so
    // the streaming thread starts it after its first refill.
    ApplyPlayState(chosen);
    *channel = MakeHandle(chosen);
    return FMOD_OK;
}

// The handle is an address in s_handleSpace, made from the slot's row and its generation. It is
// never null, and callers only hand it back.
FMOD::Channel* HostSoundEngine::MakeHandle(int slot) const
{
    return reinterpret_cast<FMOD::Channel*>(
        &s_handleSpace[slot][m_slots[static_cast<size_t>(slot)].generation % HANDLE_GENERATIONS]);
}

// Turns a handle back into a slot number, or -1 if its sound is over, its slot has been reused or
// the address is not a handle. Offset 12,289 gives slot 3 and generation 1, as 12,289 = 3 * 4,096
// + 1.
int HostSoundEngine::FindSlot(const FMOD::Channel* channel)
{
    const auto* address = reinterpret_cast<const unsigned char*>(channel);
    const unsigned char* first = &s_handleSpace[0][0];
    if (address < first || address >= first + sizeof s_handleSpace)
        return -1;
    const auto offset = static_cast<size_t>(address - first);
    const size_t slot = offset / HANDLE_GENERATIONS;
    if (slot >= m_slots.size() || !m_slots[slot].live ||
        m_slots[slot].generation % HANDLE_GENERATIONS != offset % HANDLE_GENERATIONS)
        return -1;
    // A sound that has played out is freed as soon as someone asks for it, so its handle is
    // already invalid before the next Update.
    if (HasFinished(static_cast<int>(slot))) {
        FreeSlot(static_cast<int>(slot));
        return -1;
    }
    return static_cast<int>(slot);
}

// A stopped source is the end for a sound in memory, but a stream also stops when its queue runs
// dry. It is over only when the decoder has reached its end and all queued buffers are played.
// Paused sources and ones not yet started do not count as stopped.
bool HostSoundEngine::HasFinished(int index)
{
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    ALint state = 0;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return false;
    const FMOD::Sound::Data& data = *slot.sound->m_data;
    if (!data.isStream)
        return true;
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
    return data.endOfData && !data.seekPending && processed == queued;
}

// Ends whatever the slot plays and makes its handle invalid. The order counts: a playing source
// does not let its buffers go, and CloseStream can delete them only once they are detached.
void HostSoundEngine::FreeSlot(int index)
{
    Slot& slot = m_slots[static_cast<size_t>(index)];
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    // Back to the initial state, the only one from which ApplyPlayState starts a sound in memory.
    alSourceRewind(slot.source);
    if (slot.sound && slot.sound->m_data->isStream) {
        FMOD::Sound::Data& data = *slot.sound->m_data;
        data.playingSlot = -1;
        data.seekPending = false;
        CloseStream(slot.sound);
    }
    slot.live = false;
    slot.sound = nullptr;
    ++slot.generation;
}

void HostSoundEngine::ApplyGain(int index)
{
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    // slot.volume keeps the value as it was set, so GetChannelProperty returns that and not the
    // product.
    alSourcef(slot.source, AL_GAIN, HeldGain(slot.volume) * slot.group->GetEffectiveVolume());
}

// Brings the source in line with the pause flags of the slot and its groups. It can be called at
// any time for a live slot: when nothing needs to change, nothing is done.
void HostSoundEngine::ApplyPlayState(int index)
{
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    ALint state = 0;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    // Only a playing source is paused. One that has not started stays in its initial state and
    // starts from the beginning when the pause ends.
    if (slot.paused || slot.group->IsEffectivelyPaused()) {
        if (state == AL_PLAYING)
            alSourcePause(slot.source);
        return;
    }
    if (state == AL_PAUSED) {
        alSourcePlay(slot.source);
        return;
    }
    // A stopped sound in memory has played out; starting it here would play it a second time.
    if (!slot.sound->m_data->isStream) {
        if (state == AL_INITIAL)
            alSourcePlay(slot.source);
        return;
    }
    // A stream starts, or starts again after running dry, only on fresh
    // buffers: played ones must be taken off the queue first.
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
    if ((state == AL_INITIAL || state == AL_STOPPED) && queued > 0 && processed == 0)
        alSourcePlay(slot.source);
}

void HostSoundEngine::ApplyToAllChannels()
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].live) {
            ApplyGain(static_cast<int>(i));
            ApplyPlayState(static_cast<int>(i));
        }
    }
}

void HostSoundEngine::ForgetFinishedChannels()
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].live && HasFinished(static_cast<int>(i)))
            FreeSlot(static_cast<int>(i));
    }
}

FMOD_RESULT HostSoundEngine::StopChannel(const FMOD::Channel* channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int slot = FindSlot(channel);
    if (slot < 0)
        return FMOD_ERR_BAD_HANDLE;
    FreeSlot(slot);
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetChannelProperty(const FMOD::Channel* channel, ChannelProperty property, float value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = FindSlot(channel);
    if (index < 0)
        return FMOD_ERR_BAD_HANDLE;
    Slot& slot = m_slots[static_cast<size_t>(index)];
    switch (property) {
    case ChannelProperty::VOLUME:
        slot.volume = value;
        ApplyGain(index);
        break;
    case ChannelProperty::PAUSED:
        slot.paused = value != 0.0f;
        ApplyPlayState(index);
        break;
    case ChannelProperty::FREQUENCY:
        // Written as a negation so that a value that is not a number is refused along with
        // negative ones.
        if (!(value >= 0.0f))
            return FMOD_ERR_BAD_PARAMETER;
        slot.frequency = value;
        // OpenAL takes a ratio to the sound's own rate: 22,050 for a sound of 44,100 gives 0.5,
        // half as fast and an octave lower.
        alSourcef(slot.source, AL_PITCH, value / static_cast<float>(slot.sound->m_data->rate));
        break;
    }
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::GetChannelProperty(const FMOD::Channel* channel, ChannelProperty property, float* value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = FindSlot(channel);
    if (index < 0)
        return FMOD_ERR_BAD_HANDLE;
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    switch (property) {
    case ChannelProperty::VOLUME: *value = slot.volume; break;
    case ChannelProperty::PAUSED: *value = slot.paused ? 1.0f : 0.0f; break;
    case ChannelProperty::FREQUENCY: *value = slot.frequency; break;
    }
    return FMOD_OK;
}

FMOD_RESULT HostSoundEngine::SetChannelGroup(const FMOD::Channel* channel, FMOD::ChannelGroup* group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = FindSlot(channel);
    if (index < 0)
        return FMOD_ERR_BAD_HANDLE;
    m_slots[static_cast<size_t>(index)].group = group ? group : m_master;
    ApplyGain(index);
    ApplyPlayState(index);
    return FMOD_OK;
}

// A paused channel still counts as playing. One that has ended gives false together with the bad
// handle error.
FMOD_RESULT HostSoundEngine::IsChannelPlaying(const FMOD::Channel* channel, bool* playing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool live = FindSlot(channel) >= 0;
    if (playing)
        *playing = live;
    return live ? FMOD_OK : FMOD_ERR_BAD_HANDLE;
}

// Full means that the streaming thread has nothing to do for this stream. A waiting seek is work;
// after the end of the data there is none, however short the queue; otherwise every buffer must be
// queued and none played out.
bool HostSoundEngine::IsStreamFull(int index)
{
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    const FMOD::Sound::Data& data = *slot.sound->m_data;
    if (data.seekPending)
        return false;
    if (data.endOfData)
        return true;
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
    return processed == 0 && queued == STREAM_BUFFERS;
}

// Runs on the streaming thread with m_mutex held. It collects the played buffers, decodes into
// each free one and queues it, then starts the source if it should be sounding.
void HostSoundEngine::RefillStream(int index)
{
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    FMOD::Sound::Data& data = *slot.sound->m_data;
    // PlaySound has just opened this stream on a cleared source, so there are no played buffers to
    // take back. A seek that fails ends the stream.
    if (data.seekPending) {
        data.seekPending = false;
        data.endOfData = !data.decoder->SeekToLinkStart(data.link);
    } else {
        ALint processed = 0;
        alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(slot.source, 1, &buffer);
            data.freeBuffers.push_back(buffer);
        }
    }
    // The device mixes without the kit's lock, so the source may play out
    // its queue and stop while a buffer is decoded. Fresh are only the
    // buffers queued once it was seen stopped: one queued before, while it
    // played, has been heard, though the stopped source counts it with them.
    int queuedOnStopped = 0;
    while (!data.freeBuffers.empty() && !data.endOfData) {
        long frames = 0;
        bool wrapped = false;
        // One buffer may take several reads. If a looping link has 1,000 frames and a buffer
        // 4,096, the buffer gets it four times and 96 frames more, and the next buffer goes on
        // from there.
        while (frames < STREAM_BUFFER_FRAMES) {
            const long read = data.decoder->Read(data.link, data.staging + frames * data.channels,
                                                 STREAM_BUFFER_FRAMES - frames);
            if (read > 0) {
                frames += read;
                wrapped = false;
                continue;
            }
            // The end: a looping stream goes on from its start in the same
            // buffer, so there is no gap; an empty one ends all the same.
            if (read < 0 || !data.loops || wrapped || !data.decoder->SeekToLinkStart(data.link)) {
                data.endOfData = true;
                break;
            }
            // If the next read again gives nothing, the link is empty, and the loop ends instead
            // of seeking forever.
            wrapped = true;
        }
        // Nothing was left to decode. A last buffer that is only partly filled is still queued,
        // with its true length.
        if (frames == 0)
            break;
        // Acts out the device playing on while this buffer was being decoded.
        if (s_faults.framesPlayedWhileDecoding)
            PlayWhileDecoding(s_faults.framesPlayedWhileDecoding());
        // Asked after the decoding and just before the buffer is queued, because the source may
        // have stopped in the meantime.
        ALint state = 0;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        const ALuint buffer = data.freeBuffers.back();
        alGetError();
        alBufferData(buffer, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.staging,
                     static_cast<ALsizei>(frames * data.channels * static_cast<long>(sizeof(int16_t))), data.rate);
        alSourceQueueBuffers(slot.source, 1, &buffer);
        // A buffer OpenAL refused would leave the stream never full, and a
        // mix waiting for it forever: the stream ends there instead.
        if (alGetError() != AL_NO_ERROR) {
            data.endOfData = true;
            break;
        }
        // Only now does the buffer leave the free list; one that OpenAL refused stays on it.
        data.freeBuffers.pop_back();
        if (state == AL_STOPPED)
            ++queuedOnStopped;
    }
    if (queuedOnStopped > 0)
        ResumeDryStream(index, queuedOnStopped);
    ApplyPlayState(index);
}

void HostSoundEngine::ResumeDryStream(int index, int fresh)
{
    // A source that ran out of buffers (its thread late, the device pulling
    // fast) counts its whole queue as played, the buffers queued after it
    // stopped too: it would never start again on them, and the next refill
    // would throw them away unheard. The played ones are taken off; the
    // fresh ones, the last `fresh` of the queue, go back on the rewound
    // source, which starts from them where it stopped.
    const Slot& slot = m_slots[static_cast<size_t>(index)];
    FMOD::Sound::Data& data = *slot.sound->m_data;
    ALint queued = 0;
    alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
    ALuint buffers[STREAM_BUFFERS] = {};
    // On a stopped source all buffers count as played, so the whole queue comes off in one call,
    // oldest first.
    alSourceUnqueueBuffers(slot.source, queued, buffers);
    alSourceRewind(slot.source);
    // With 4 buffers queued and 2 of them fresh, the first 2 go to the free list for the next
    // refill and the last 2 are queued again in their order.
    const int played = queued - fresh;
    data.freeBuffers.insert(data.freeBuffers.end(), buffers, buffers + played);
    alSourceQueueBuffers(slot.source, fresh, buffers + played);
}

// Mixes frames and throws them away, which moves the sources on just as a device that was pulling
// them would.
void HostSoundEngine::PlayWhileDecoding(int frames)
{
    std::vector<float> played(static_cast<size_t>(std::max(frames, 0)) * 2);
    m_al->render(m_al->device, played.data(), frames);
}

// Returns once every playing stream is full. It gives up when streams are held or no thread is
// running, as nobody would fill them. The lock must be held on m_mutex; the wait lets go of it so
// that the streaming thread can work, and all slots are then looked at again.
void HostSoundEngine::WaitForStreams(std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        bool full = true;
        for (size_t i = 0; i < m_slots.size() && full; ++i) {
            if (m_slots[i].live && m_slots[i].sound->m_data->isStream && !IsStreamFull(static_cast<int>(i)))
                full = false;
        }
        if (full || m_streamsHeld || !m_streamer.joinable())
            return;
        m_streamerWake.notify_one();
        m_streamsFilled.wait(lock);
    }
}

// Holds m_mutex except while it waits, so other calls may have to wait for a refill. It also wakes
// by itself every 5 milliseconds, because nothing tells it when the device has played a buffer
// out.
void HostSoundEngine::RunStreamer()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopStreamer) {
        for (size_t i = 0; i < m_slots.size() && !m_streamsHeld; ++i) {
            if (m_slots[i].live && m_slots[i].sound->m_data->isStream && !IsStreamFull(static_cast<int>(i)))
                RefillStream(static_cast<int>(i));
        }
        m_streamsFilled.notify_all();
        // The capture of real-time mixing is written here, away from the
        // audio callback.
        if (!m_virtualTime && !m_streamsHeld)
            WriteCapture();
        m_streamerWake.wait_for(lock, std::chrono::milliseconds(5));
    }
}

void HostSoundEngine::WriteCapture()
{
    // The queue and this vector trade places, so the memory of both is used again. The vector
    // holds two samples a frame, hence the division by 2.
    m_captureQueue->Take(m_captureDrain);
    m_capture->Append(m_captureDrain.data(), static_cast<int>(m_captureDrain.size() / 2));
}

void HostSoundEngine::Render(float* stereo, int frames)
{
    m_al->render(m_al->device, stereo, frames);
    // The limiter holds the mix at full scale at most, and a sample at 1.0
    // still becomes the 16-bit output's largest value: a little headroom
    // keeps every sample under it (0.26 dB quieter).
    constexpr float HEADROOM = 0.97f;
    for (int i = 0; i < frames * 2; ++i)
        stereo[i] *= HEADROOM;
}

// Mixes straight into the caller's memory, without passing through the device or its ring. Before
// Init it gives silence.
void HostSoundEngine::Mix(float* stereo, int frames)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_initialized) {
        std::fill(stereo, stereo + frames * 2, 0.0f);
        return;
    }
    for (int done = 0; done < frames; done += MIX_PIECE_FRAMES) {
        WaitForStreams(lock);
        Render(stereo + done * 2, std::min(MIX_PIECE_FRAMES, frames - done));
    }
    if (m_capture->IsOpen())
        m_capture->Append(stereo, frames);
    m_streamerWake.notify_one();
}

// While held, streams are not refilled and mixing does not wait for them, so they can run dry.
void HostSoundEngine::HoldStreams(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streamsHeld = held;
    m_streamerWake.notify_one();
}

// Before Init only the wish is noted, and Init then starts the device paused or running by it.
void HostSoundEngine::HoldDevice(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deviceHeld = held;
    if (m_initialized)
        SDL_PauseAudioDevice(m_device, held ? 1 : 0);
}

void HostSoundEngine::FillStreams()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitForStreams(lock);
}

// Runs on SDL's thread and does not take m_mutex, which the streaming thread holds while it
// decodes: waiting for it could break off the sound. In real time the capture is only queued here,
// to keep file writing off this thread.
void HostSoundEngine::FillDeviceBuffer(float* stereo, int frames)
{
    if (!m_virtualTime) {
        Render(stereo, frames);
        if (m_capture->IsOpen())
            m_captureQueue->Write(stereo, static_cast<size_t>(frames));
        return;
    }
    const size_t played = m_playback->Read(stereo, static_cast<size_t>(frames));
    // The ring may hold less than the device asks for. If 1,024 frames are wanted and 700 are
    // there, the last 324 are silence rather than whatever the buffer held.
    std::fill(stereo + played * 2, stereo + static_cast<size_t>(frames) * 2, 0.0f);
}
