#include "platform/host/HostOggDecoder.h"

#include "platform/host/DVD.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>

struct HostOggDecoder::Vorbis
{
    OggVorbis_File file{};
    bool isOpen = false;
};

namespace
{
size_t ReadCallback(void* out, size_t size, size_t count, void* decoder)
{
    return static_cast<HostOggDecoder*>(decoder)->ReadBytes(out, size, count);
}

int SeekCallback(void* decoder, ogg_int64_t offset, int whence)
{
    return static_cast<HostOggDecoder*>(decoder)->SeekBytes(offset, whence);
}

long TellCallback(void* decoder) { return static_cast<HostOggDecoder*>(decoder)->TellBytes(); }

// Follows a file's pages as libogg hands them over: each link is one
// logical stream, from its first page (the only one marked as beginning)
// through pages numbered without a gap, whose positions never go back, to
// the page marked as its end; the next link begins only after that.
class LinkWalk
{
public:
    bool Follows(ogg_page& page)
    {
        if (ogg_page_version(&page) != 0)
            return false;
        if (ogg_page_bos(&page)) {
            if (m_inLink)
                return false;
            m_inLink = true;
            ++m_links;
            m_serial = ogg_page_serialno(&page);
            m_nextPage = 0;
            m_position = 0;
        } else if (!m_inLink || ogg_page_serialno(&page) != m_serial) {
            return false;
        }
        if (ogg_page_pageno(&page) != m_nextPage++)
            return false;
        // -1 marks a page on which no packet ends.
        const ogg_int64_t position = ogg_page_granulepos(&page);
        if (position != -1) {
            if (position < m_position)
                return false;
            m_position = position;
        }
        if (ogg_page_eos(&page))
            m_inLink = false;
        return true;
    }

    int GetLinkCount() const { return m_links; }

private:
    int m_links = 0;
    bool m_inLink = false;
    int m_serial = 0;
    long m_nextPage = 0;
    ogg_int64_t m_position = 0;
};

// The game names its files as the file system's trees give them: a name on
// the disc, or a host path whose leading "/" the path grooming dropped.
FILE* OpenNamedFile(const std::string& name)
{
    DVDFileInfo info;
    if (DVDOpen(name.c_str(), &info)) {
        const int descriptor = ::dup(info.hostDescriptor);
        DVDClose(&info);
        FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr;
        if (!file && descriptor >= 0)
            ::close(descriptor);
        return file;
    }
    if (FILE* file = std::fopen(name.c_str(), "rb"))
        return file;
    return name.empty() || name[0] == '/' ? nullptr : std::fopen(("/" + name).c_str(), "rb");
}
}

#if defined(__SANITIZE_ADDRESS__)
#define QUIL_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIL_LEAK_SANITIZER 1
#endif
#endif

#ifdef QUIL_LEAK_SANITIZER
// libvorbisfile 1.3.7 loses what it read of a chained file's later link when
// a link after it is damaged (8 bytes to some KiB a failed open): it keeps
// them in locals of its link search, out of the caller's reach, and clears
// only the file. The leak checker of the sanitizer builds (tests, fuzz
// targets, game) passes over blocks that library allocates itself; what it
// has libogg and libvorbis allocate, which a file left open would also
// hold, is still checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}
#endif

HostOggDecoder::HostOggDecoder() : m_vorbis(std::make_unique<Vorbis>()) {}

HostOggDecoder::~HostOggDecoder()
{
    if (m_vorbis->isOpen)
        ov_clear(&m_vorbis->file);
    if (m_file)
        std::fclose(m_file);
}

FMOD_RESULT HostOggDecoder::Open(const char* path, unsigned int offset, unsigned int length)
{
    m_file = OpenNamedFile(path);
    if (!m_file)
        return FMOD_ERR_OPENING_FILE;
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return FMOD_ERR_LOADING_FILE;
    const long fileSize = std::ftell(m_file);
    if (fileSize < 0 || offset > static_cast<unsigned long>(fileSize))
        return FMOD_ERR_LOADING_FILE;
    m_start = static_cast<long>(offset);
    m_size = length ? std::min<long>(length, fileSize - m_start) : fileSize - m_start;

    char magic[4] = {};
    if (SeekBytes(0, SEEK_SET) != 0 || ReadBytes(magic, 1, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0)
        return FMOD_ERR_NOT_OGG;
    const int links = CountSoundLinks();
    if (links == 0)
        return FMOD_ERR_LOADING_FILE;
    if (links > MAXIMUM_LINKS)
        return FMOD_ERR_TOO_MANY_LINKS;

    // A failed open clears the file itself: the caller has nothing to free
    // but its own source (see the leak checker's note above).
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(this, &m_vorbis->file, nullptr, 0, callbacks) != 0)
        return FMOD_ERR_LOADING_FILE;
    m_vorbis->isOpen = true;
    for (int link = 0; link < GetLinkCount(); ++link) {
        if (GetChannels(link) < 1 || GetChannels(link) > 2 || GetFrames(link) < 0 || GetRate(link) < MINIMUM_RATE ||
            GetRate(link) > MAXIMUM_RATE)
            return FMOD_ERR_UNSUPPORTED_FORMAT;
    }
    return FMOD_OK;
}

int HostOggDecoder::CountSoundLinks()
{
    constexpr long CHUNK = 65536;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    LinkWalk walk;
    bool sound = SeekBytes(0, SEEK_SET) == 0;
    for (size_t got = CHUNK; sound && got > 0;) {
        char* buffer = ogg_sync_buffer(&sync, CHUNK);
        got = buffer ? ReadBytes(buffer, 1, CHUNK) : 0;
        sound = buffer && ogg_sync_wrote(&sync, static_cast<long>(got)) == 0;
        ogg_page page;
        // A negative step is bytes skipped that are no page.
        for (long step = 0; sound && (step = ogg_sync_pageseek(&sync, &page)) != 0;)
            sound = step > 0 && walk.Follows(page);
    }
    // Nothing may be left over: the range ends with its last page.
    sound = sound && sync.fill == sync.returned;
    ogg_sync_clear(&sync);
    return SeekBytes(0, SEEK_SET) == 0 && sound ? walk.GetLinkCount() : 0;
}

int HostOggDecoder::GetLinkCount() const { return static_cast<int>(ov_streams(&m_vorbis->file)); }

int HostOggDecoder::GetChannels(int link) const { return ov_info(&m_vorbis->file, link)->channels; }

int HostOggDecoder::GetRate(int link) const
{
    const long rate = ov_info(&m_vorbis->file, link)->rate;
    return rate < 0 || rate > MAXIMUM_RATE ? -1 : static_cast<int>(rate);
}

int64_t HostOggDecoder::GetFrames(int link) const { return ov_pcm_total(&m_vorbis->file, link); }

int64_t HostOggDecoder::GetLinkStart(int link) const
{
    int64_t start = 0;
    for (int i = 0; i < link; ++i)
        start += GetFrames(i);
    return start;
}

bool HostOggDecoder::SeekToLinkStart(int link) { return ov_pcm_seek(&m_vorbis->file, GetLinkStart(link)) == 0; }

long HostOggDecoder::Read(int link, int16_t* out, long frames)
{
    const int channels = GetChannels(link);
    const int64_t end = GetLinkStart(link) + GetFrames(link);
    long done = 0;
    while (done < frames) {
        const int64_t left = end - ov_pcm_tell(&m_vorbis->file);
        if (left <= 0)
            break;
        const long wanted = static_cast<long>(std::min<int64_t>(frames - done, left));
        int bitstream = 0;
        const long bytes = ov_read(&m_vorbis->file, reinterpret_cast<char*>(out + done * channels),
                                   static_cast<int>(wanted * channels * 2), 0, 2, 1, &bitstream);
        if (bytes == OV_HOLE)
            continue;
        if (bytes < 0)
            return -1;
        if (bytes == 0)
            break;
        done += bytes / (channels * 2);
    }
    return done;
}

size_t HostOggDecoder::ReadBytes(void* out, size_t size, size_t count)
{
    if (size == 0)
        return 0;
    const long wanted = static_cast<long>(std::min<size_t>(size * count, static_cast<size_t>(m_size - m_position)));
    if (wanted <= 0 || std::fseek(m_file, m_start + m_position, SEEK_SET) != 0)
        return 0;
    const size_t got = std::fread(out, 1, static_cast<size_t>(wanted), m_file);
    m_position += static_cast<long>(got);
    return got / size;
}

int HostOggDecoder::SeekBytes(int64_t offset, int whence)
{
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += m_position;
    else if (whence == SEEK_END)
        target += m_size;
    if (target < 0 || target > m_size)
        return -1;
    m_position = static_cast<long>(target);
    return 0;
}

long HostOggDecoder::TellBytes() const { return m_position; }
