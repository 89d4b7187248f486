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
    // cannot be made.
    bool Open(const std::string& path, int sampleRate);
    bool IsOpen() const { return m_file != nullptr; }
    void Append(const float* stereo, int frames);
    void Close();

private:
    void WriteHeader();

    FILE* m_file = nullptr;
    int m_sampleRate = 0;
    unsigned long m_dataBytes = 0;
    std::vector<short> m_converted;
};
