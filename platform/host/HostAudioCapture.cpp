/*
 * Writes float stereo sound to a 16-bit PCM WAV file that can be carried on by a later run. Open
 * either resumes a file whose header matches or starts an empty one, and Append then adds samples
 * at the end of the data. m_dataBytes is the shared state: it gives both the next write position
 * and the sizes in the header.
 */
#include "platform/host/HostAudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace
{
void PutLittle(unsigned char* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}
}

HostAudioCapture::~HostAudioCapture() { Close(); }

bool HostAudioCapture::Open(const std::string& path, int sampleRate, bool carryOn)
{
    Close();
    // Set before CapturedBytes, which compares the file with a header made for this rate. A file
    // of another rate is not resumed but emptied by the "wb" open below.
    m_sampleRate = sampleRate;
    m_dataBytes = 0;
    if (carryOn && (m_file = std::fopen(path.c_str(), "r+b"))) {
        const long captured = CapturedBytes();
        // The run before may have ended within a write: what lies past the
        // last whole frame goes.
        if (captured >= 0 && ftruncate(fileno(m_file), HEADER_BYTES + captured) == 0) {
            m_dataBytes = static_cast<unsigned long>(captured);
            WriteHeader();
            return true;
        }
        std::fclose(m_file);
    }
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        std::fprintf(stderr, "Audio capture: cannot write '%s': %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    WriteHeader();
    return true;
}

long HostAudioCapture::CapturedBytes()
{
    unsigned char found[HEADER_BYTES];
    if (std::fread(found, 1, sizeof found, m_file) != sizeof found || std::fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(m_file);
    unsigned char expected[HEADER_BYTES];
    MakeHeader(expected);
    // All but the two sizes, which the run before may have left behind its
    // data.
    if (size < HEADER_BYTES || std::memcmp(found, expected, 4) != 0 ||
        std::memcmp(found + 8, expected + 8, 32) != 0)
        return -1;
    // Rounds down to whole frames: with 4-byte frames, 10 bytes count as 8.
    return (size - HEADER_BYTES) / FRAME_BYTES * FRAME_BYTES;
}

void HostAudioCapture::Append(const float* stereo, int frames)
{
    if (!m_file || frames <= 0)
        return;
    m_converted.resize(static_cast<size_t>(frames) * 2);
    // Louder input is clamped first, as it would not fit a short: 1.5 becomes 32767 and -1.0
    // becomes -32767.
    for (size_t i = 0; i < m_converted.size(); ++i)
        m_converted[i] = static_cast<short>(std::lrint(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    // WriteHeader leaves the file position just behind the header, so each append must seek to the
    // end of the data.
    std::fseek(m_file, HEADER_BYTES + static_cast<long>(m_dataBytes), SEEK_SET);
    std::fwrite(m_converted.data(), sizeof(short), m_converted.size(), m_file);
    m_dataBytes += static_cast<unsigned long>(m_converted.size() * sizeof(short));
    // Rewritten and flushed each time, so the sizes keep up with the data even if Close is never
    // reached.
    WriteHeader();
}

void HostAudioCapture::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void HostAudioCapture::WriteHeader()
{
    unsigned char header[HEADER_BYTES];
    MakeHeader(header);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, m_file);
    std::fflush(m_file);
}

void HostAudioCapture::MakeHeader(unsigned char* header) const
{
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 and not the whole header.
    PutLittle(header + 4, static_cast<uint32_t>(36 + m_dataBytes), 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittle(header + 16, 16, 4);
    PutLittle(header + 20, 1, 2);
    PutLittle(header + 22, 2, 2);
    PutLittle(header + 24, static_cast<uint32_t>(m_sampleRate), 4);
    PutLittle(header + 28, static_cast<uint32_t>(m_sampleRate * 4), 4);
    PutLittle(header + 32, 4, 2);
    PutLittle(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    PutLittle(header + 40, static_cast<uint32_t>(m_dataBytes), 4);
}
