#pragma once
// The inside of the host's sound kit (see FMODKit.h): one per kit system.
// Every call of the kit's objects comes here and runs under one lock, except
// the mixing itself, which the audio callback (or, in virtual time, update)
// does through OpenAL without taking it.
#include "platform/host/FMODKit.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

class HostAudioCapture;
class HostOggDecoder;
class HostSampleQueue;
class HostSampleRing;

class HostSoundEngine
{
public:
    static constexpr int OUTPUT_RATE = 48000;
    static constexpr int MAX_CHANNELS = 64;
    // The kit has this many buffers of this many frames unless
    // setDSPBufferSize says otherwise: together, the slack the output has
    // when the device's thread is late. They are what the game asks for, so
    // the device the driver count opens is kept (closing one waits for its
    // thread to finish a buffer).
    static constexpr unsigned int DEFAULT_BUFFER_FRAMES = 1024;
    static constexpr int DEFAULT_BUFFER_COUNT = 10;
    // All the buffers together hold no more than one device buffer can (SDL
    // counts a device's frames in 16 bits).
    static constexpr unsigned int MAXIMUM_DEVICE_FRAMES = 32768;
    // A stream keeps this many buffers of this many frames (at its own
    // rate) queued ahead.
    static constexpr int STREAM_BUFFERS = 4;
    static constexpr long STREAM_BUFFER_FRAMES = 4096;
    // A sound held in memory (not streamed) may decode to this much; a file
    // that claims more is refused before anything is allocated for it.
    static constexpr size_t MAXIMUM_SAMPLE_BYTES = 16 * 1024 * 1024;

    // Failures a test can ask for; the next calls fail as told.
    struct Faults
    {
        bool noDriver = false;
        // This many init calls return FMOD_ERR_HARDWARE_BUFFER.
        int initFailures = 0;
        // Every createSound returns it while it is not FMOD_OK.
        FMOD_RESULT createSoundResult = FMOD_OK;
        // The next playSoundFailures calls return playSoundResult.
        FMOD_RESULT playSoundResult = FMOD_OK;
        int playSoundFailures = 0;
        // Asked after the kit's thread decodes each stream buffer, before it
        // is queued: how many frames the device plays meanwhile (mixed and
        // dropped), as when the audio callback runs during a refill.
        std::function<int()> framesPlayedWhileDecoding;
    };
    static Faults s_faults;

    // Decoded samples, shared by the sounds made from the same bytes.
    struct Sample;

    // The memory hooks; null hooks use the C library.
    static void SetMemoryHooks(FMOD_MEMORY_ALLOCCALLBACK alloc, FMOD_MEMORY_REALLOCCALLBACK realloc,
                               FMOD_MEMORY_FREECALLBACK free);
    // Null when the heap is full.
    static void* Allocate(size_t size);
    static void Free(void* block);
    template <class T, class... Args>
    static T* New(Args&&... args)
    {
        void* block = Allocate(sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return new (block) T(std::forward<Args>(args)...);
    }
    template <class T>
    static void Delete(T* object)
    {
        if (object) {
            object->~T();
            Free(object);
        }
    }

    // The system being made; the engine of the last System made.
    static FMOD::System* CreateSystem();
    explicit HostSoundEngine(FMOD::System& system);
    ~HostSoundEngine();
    HostSoundEngine(const HostSoundEngine&) = delete;
    HostSoundEngine& operator=(const HostSoundEngine&) = delete;

    FMOD_RESULT GetNumDrivers(int* count);
    FMOD_RESULT GetDriverCaps(int driver, FMOD_CAPS* caps, int* minFrequency, int* maxFrequency,
                              FMOD_SPEAKERMODE* speakerMode);
    FMOD_RESULT SetSpeakerMode(FMOD_SPEAKERMODE speakerMode);
    // The device gets a buffer of `frames` frames, mixed as it pulls, so a
    // sound starts within a buffer of when it was played; a PulseAudio
    // server is asked to hold `count` of them (see AskServerLatency).
    FMOD_RESULT SetBufferSize(unsigned int frames, int count);
    // The frames the device opened with holds (0 while it is not open).
    unsigned int GetDeviceBufferFrames() const { return m_deviceFrames; }
    FMOD_RESULT Init(int maxChannels);
    FMOD_RESULT Update();
    void Release();

    FMOD_RESULT CreateGroup(FMOD::ChannelGroup** group);
    FMOD_RESULT GetMasterGroup(FMOD::ChannelGroup** group);
    FMOD_RESULT ReleaseGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT AddGroup(FMOD::ChannelGroup* parent, FMOD::ChannelGroup* child);
    FMOD_RESULT SetGroupVolume(FMOD::ChannelGroup* group, float volume);
    FMOD_RESULT SetGroupPaused(FMOD::ChannelGroup* group, bool paused);
    FMOD_RESULT StopGroup(FMOD::ChannelGroup* group);
    // Reads a group's field under the lock.
    template <class F>
    FMOD_RESULT ReadGroup(F read)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        read();
        return FMOD_OK;
    }

    FMOD_RESULT CreateSound(const char* fileName, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                            FMOD::Sound** sound);
    FMOD_RESULT ReleaseSound(FMOD::Sound* sound);
    FMOD_RESULT GetSoundDefaults(FMOD::Sound* sound, float* frequency);
    FMOD_RESULT GetSubSound(FMOD::Sound* sound, int index, FMOD::Sound** subsound);
    FMOD_RESULT GetNumSubSounds(FMOD::Sound* sound, int* count);
    FMOD_RESULT GetSoundLength(FMOD::Sound* sound, unsigned int* frames);
    FMOD_RESULT PlaySound(int channelIndex, FMOD::Sound* sound, bool paused, FMOD::Channel** channel);

    // What a channel handle can be asked or told.
    enum class ChannelProperty
    {
        VOLUME,
        PAUSED,
        FREQUENCY,
    };
    FMOD_RESULT StopChannel(const FMOD::Channel* channel);
    FMOD_RESULT SetChannelProperty(const FMOD::Channel* channel, ChannelProperty property, float value);
    FMOD_RESULT GetChannelProperty(const FMOD::Channel* channel, ChannelProperty property, float* value);
    FMOD_RESULT SetChannelGroup(const FMOD::Channel* channel, FMOD::ChannelGroup* group);
    FMOD_RESULT IsChannelPlaying(const FMOD::Channel* channel, bool* playing);

    // Mixes `frames` frames of 48 kHz stereo into `stereo` from the loopback
    // device and hands them to the capture. Outside the audio callback (in
    // virtual time, in tests and benchmarks) it first waits for the kit's
    // thread to fill every stream, so that the mix depends only on what was
    // asked for. Never call it while the audio callback mixes (real time).
    void Mix(float* stereo, int frames);
    // Waits until the kit's thread has filled every playing stream (not to
    // be called from the audio callback).
    void FillStreams();
    // While held, the kit's thread fills no stream and writes nothing of
    // the capture, and mixing does not wait for it, as when that thread is
    // starved: streams run dry and the capture falls behind (for tests).
    void HoldStreams(bool held);
    // While held (from before Init too), the device does not pull: a test
    // calls FillDeviceBuffer itself, as the device would.
    void HoldDevice(bool held);
    // The audio callback's part: mixes (real time) or plays what update
    // mixed (virtual time).
    void FillDeviceBuffer(float* stereo, int frames);

    static HostSoundEngine* GetCurrent() { return s_current; }
    // "0.0 is silent and 1.0 is full": a volume past either end gains as
    // that end, and one that is not a number is silent.
    static float HeldGain(float volume) { return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; }

private:
    struct Slot;
    struct OpenAL;
    struct LinkFormat
    {
        int channels = 0;
        int rate = 0;
        int64_t frames = 0;
    };
    // A file's bytes: its path, offset and length.
    using ByteRange = std::tuple<std::string, unsigned int, unsigned int>;

    // The output device, paused, unless it is open already or cannot be.
    void OpenDevice();

    FMOD::Channel* MakeHandle(int slot) const;
    // The slot of a live handle, or -1; finds a finished one out.
    int FindSlot(const FMOD::Channel* channel);
    bool HasFinished(int slot);
    void FreeSlot(int slot);
    void ApplyGain(int slot);
    void ApplyPlayState(int slot);
    void ApplyToAllChannels();
    void ForgetFinishedChannels();
    // A sound held in memory is decoded at its first play, not when made:
    // the game makes every sound effect as it starts, though most play
    // only in some levels, and decoding them all took a fifth of the
    // processor time of its start. The room for its samples is taken when
    // it is made, so the heaps hold the same whether or when it plays.
    // Each later play gets the first one's result. Sounds made from the
    // same link of the same bytes share one sample: definitions that all
    // name one file cost it once.
    FMOD_RESULT ReserveSample(FMOD::Sound* sound);
    void ReleaseSample(FMOD::Sound* sound);
    FMOD_RESULT DecodeSample(FMOD::Sound* sound);
    FMOD_RESULT LoadSample(FMOD::Sound* sound, HostOggDecoder& decoder);
    // The format of each link of a file's bytes, read once for all the
    // sounds made from them; null with the failure for bytes that are no
    // usable Ogg data.
    FMOD_RESULT FindLinks(const std::string& path, unsigned int offset, unsigned int length,
                          const std::vector<LinkFormat>*& links);
    FMOD::Sound* MakeSound(FMOD_MODE mode, const std::string& path, unsigned int offset, unsigned int length,
                           const LinkFormat* format, int link);
    // A stream holds its decoder, staging and buffers only while it plays,
    // so streams that do not play cost the memory of their name.
    FMOD_RESULT OpenStream(FMOD::Sound* sound);
    void CloseStream(FMOD::Sound* sound);
    void DestroySound(FMOD::Sound* sound);
    bool IsStreamFull(int slot);
    void RefillStream(int slot);
    void ResumeDryStream(int slot, int fresh);
    // The fault framesPlayedWhileDecoding: the device plays on meanwhile.
    void PlayWhileDecoding(int frames);
    void WaitForStreams(std::unique_lock<std::mutex>& lock);
    void RunStreamer();
    // Writes what the audio callback played since the last call to the
    // capture.
    void WriteCapture();
    // Mixes from the loopback device, with the output's headroom.
    void Render(float* stereo, int frames);
    // Sets the sound server's latency for the device about to open: the
    // whole of the buffers asked, in milliseconds at the output rate.
    void AskServerLatency();
    void CloseOpenAL();

    static HostSoundEngine* s_current;
    // The value the kit last gave the server's latency variable: any other
    // is the player's.
    static std::string s_askedServerLatency;

    FMOD::System& m_system;
    std::mutex m_mutex;
    std::condition_variable m_streamerWake;
    std::condition_variable m_streamsFilled;
    std::thread m_streamer;
    bool m_stopStreamer = false;
    bool m_streamsHeld = false;

    std::unique_ptr<OpenAL> m_al;
    std::vector<Slot> m_slots;
    uint64_t m_playCount = 0;
    FMOD::ChannelGroup* m_master = nullptr;
    std::vector<FMOD::ChannelGroup*> m_groups;
    std::vector<FMOD::Sound*> m_sounds;
    std::map<ByteRange, std::vector<LinkFormat>> m_links;
    // The shared samples, by byte range and link.
    std::map<std::pair<ByteRange, int>, Sample*> m_samples;

    bool m_audioStarted = false;
    bool m_initialized = false;
    bool m_virtualTime = false;
    unsigned int m_bufferFrames = DEFAULT_BUFFER_FRAMES;
    int m_bufferCount = DEFAULT_BUFFER_COUNT;
    unsigned int m_deviceFrames = 0;
    bool m_deviceHeld = false;
    FMOD_SPEAKERMODE m_speakerMode = FMOD_SPEAKERMODE_STEREO;
    uint32_t m_device = 0;
    int64_t m_renderedTicks = 0;
    int64_t m_renderedFrames = 0;
    std::vector<float> m_frameMix;
    std::unique_ptr<HostSampleRing> m_playback;
    std::unique_ptr<HostSampleQueue> m_captureQueue;
    std::unique_ptr<HostAudioCapture> m_capture;
    std::vector<float> m_captureDrain;
};
