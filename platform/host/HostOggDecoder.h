#pragma once
#include "platform/host/FMODKit.h"

#include <cstdint>
#include <cstdio>
#include <memory>

// Decodes the Ogg Vorbis data that lies in a byte range of a file, with
// libvorbisfile, into 16-bit interleaved samples. A chained file has several
// links (logical streams), each with its own format; reads stay in one link.
class HostOggDecoder
{
public:
    // The sample rates a sound may have; one outside them is refused: a
    // rate of 2^31 would ask the mixer for billions of frames a second.
    static constexpr int MINIMUM_RATE = 1000;
    static constexpr int MAXIMUM_RATE = 192000;
    // The links a chained file may have: the decoder keeps every link's
    // set-up (tens of KB each) while it is open. The game's files have one.
    static constexpr int MAXIMUM_LINKS = 64;

    HostOggDecoder();
    ~HostOggDecoder();
    HostOggDecoder(const HostOggDecoder&) = delete;
    HostOggDecoder& operator=(const HostOggDecoder&) = delete;

    // The range is `length` bytes at `offset`; a length of 0 runs to the
    // file's end. Data that does not begin as Ogg is FMOD_ERR_NOT_OGG; a link
    // of another channel count or rate than those supported is
    // FMOD_ERR_UNSUPPORTED_FORMAT; more links than MAXIMUM_LINKS is
    // FMOD_ERR_TOO_MANY_LINKS; damaged pages are FMOD_ERR_LOADING_FILE.
    FMOD_RESULT Open(const char* path, unsigned int offset, unsigned int length);

    int GetLinkCount() const;
    int GetChannels(int link) const;
    int GetRate(int link) const;
    int64_t GetFrames(int link) const;

    bool SeekToLinkStart(int link);
    // Up to `frames` frames of the link from where the decoder stands; fewer
    // only at the link's end; -1 on a decoding error.
    long Read(int link, int16_t* out, long frames);

    // libvorbisfile's file callbacks over the range.
    size_t ReadBytes(void* out, size_t size, size_t count);
    int SeekBytes(int64_t offset, int whence);
    long TellBytes() const;

private:
    // The count of links of a range that is Ogg pages and nothing else,
    // link after link, each numbered without a gap; 0 for any other. libvorbisfile trusts a file's pages when
    // it seeks: on a file with damaged bytes between sound pages and a link
    // that skips page numbers, its seek handed libogg a page whose header
    // had meanwhile been overwritten, and libogg moved a negative count of
    // bytes. Such a file is refused before the library sees it, as is one
    // of too many links.
    int CountSoundLinks();
    int64_t GetLinkStart(int link) const;

    struct Vorbis;
    std::unique_ptr<Vorbis> m_vorbis;
    FILE* m_file = nullptr;
    long m_start = 0;
    long m_size = 0;
    long m_position = 0;
};
