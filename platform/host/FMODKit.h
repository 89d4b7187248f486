#pragma once
// The sound kit on the host: the calls the game's sound code makes, over
// OpenAL Soft (mixing, resampling, gain) and libvorbisfile (decoding).
//
// - One system per process. OpenAL Soft renders through a loopback device at
//   48 kHz stereo; SDL's audio callback pulls its samples in real time. In
//   virtual time each update renders exactly one video frame of samples
//   instead, so what is mixed depends only on what each frame asked for.
// - A channel is an OpenAL source; a group is a volume and a pause flag,
//   multiplied and inherited down to the sources of its channels. Gain is
//   channel x groups x master; setFrequency is the source's pitch.
// - Sounds are Ogg Vorbis, known by their content, read from `length` bytes
//   at `fileoffset` of a file (a sound inside a pack plays). A sound made
//   with FMOD_CREATESAMPLE is decoded into memory taken through the memory
//   hooks, once for all the sounds made from the same bytes; one made with
//   FMOD_CREATESTREAM opens its decoder and buffers only while it plays and
//   is decoded ahead on the kit's own thread, never in the audio callback or
//   in update. A chained Ogg file (several logical streams, at most
//   HostOggDecoder::MAXIMUM_LINKS) is a sound of subsounds, one per stream.
// - Channel handles carry a generation: once a channel has finished, been
//   stopped or been stolen for a new play, every call on the old handle fails
//   with FMOD_ERR_BAD_HANDLE (isPlaying too). A paused channel, or one in a
//   paused group, still counts as playing.
// - Every call is safe from any thread.
#include <cstdint>

namespace FMOD {
class Channel;
class ChannelGroup;
class Sound;
class System;
} // namespace FMOD

// Results. The three the game looks at by number keep those numbers.
enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_BAD_HANDLE = 1,
    FMOD_ERR_BAD_PARAMETER = 2,
    FMOD_ERR_NOT_OGG = 3,
    FMOD_ERR_OPENING_FILE = 4,
    FMOD_ERR_NOT_INITIALIZED = 5,
    FMOD_ERR_ALREADY_INITIALIZED = 6,
    FMOD_ERR_NO_DRIVER = 7,
    FMOD_ERR_OUT_OF_MEMORY = 8,
    FMOD_ERR_UNSUPPORTED_FORMAT = 9,
    FMOD_ERR_TOO_MANY_LINKS = 10,
    FMOD_ERR_LOADING_FILE = 19,
    FMOD_ERR_HARDWARE_BUFFER = 56,
    FMOD_ERR_HAS_SUBSOUNDS = 73,
};

// The kit's text for a result.
const char* FMOD_ErrorString(FMOD_RESULT result);

constexpr unsigned int FMOD_VERSION = 0x00041608;

using FMOD_MODE = unsigned int;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x200;
// The file holds no tags to look for; nothing to do here, accepted as given.
constexpr FMOD_MODE FMOD_NO_TAG_SCAN = 0x08000000;

using FMOD_CAPS = unsigned int;
// The driver's buffer size can be chosen (setDSPBufferSize).
constexpr FMOD_CAPS FMOD_CAPS_BUFFER_SIZE = 0x2;

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
};

using FMOD_INITFLAGS = unsigned int;
using FMOD_MEMORY_TYPE = unsigned int;

// The channel index that asks for any free channel (or the oldest, stolen).
constexpr int FMOD_CHANNEL_FREE = -1;

using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* block, FMOD_MEMORY_TYPE type);

// Extra information for createSound. `cbsize` is the record's size as the
// caller knows it; only the fields up to `fileoffset` are read, the rest is
// room for callers that fill a longer record.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    // Bytes of the file that hold the sound; 0 means up to the file's end.
    unsigned int length;
    // Where the sound starts in the file.
    unsigned int fileoffset;
    unsigned int reserved[24];
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 108);

// The kit's memory: without hooks it uses the C library. The pool is not
// supported (a pool must be null with length 0).
FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                                   FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                                   FMOD_MEMORY_TYPE typeFlags);
FMOD_RESULT FMOD_System_Create(FMOD::System** system);

#include "platform/host/FMODChannel.h"
#include "platform/host/FMODChannelGroup.h"
#include "platform/host/FMODSound.h"
#include "platform/host/FMODSystem.h"
