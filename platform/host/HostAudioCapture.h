#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Writes mixed 48 kHz stereo samples to a 16-bit WAV file. The header's sizes
// are brought up to date after every write, so the file is a valid WAV
// however the program ends, even without a chance to close it.
class HostAudioCapture
{
public:
    ~HostAudioCapture();

    // False, with a message on the standard error stream, when the file
    // cannot be made. With carryOn (the program started again by a reset)
    // a capture of the same form already there is added to, from its last
    // whole frame on; any other file is begun anew.
    bool Open(const std::string& path, int sampleRate, bool carryOn);
    bool IsOpen() const { return m_file != nullptr; }
    void Append(const float* stereo, int frames);
    void Close();

private:
    static constexpr long HEADER_BYTES = 44;
    // 16-bit stereo.
    static constexpr long FRAME_BYTES = 4;

    // The bytes of the whole frames in the open file, if it is a capture
    // of this form, or -1.
    long CapturedBytes();
    void WriteHeader();
    void MakeHeader(unsigned char* header) const;

    FILE* m_file = nullptr;
    int m_sampleRate = 0;
    unsigned long m_dataBytes = 0;
    std::vector<short> m_converted;
};
