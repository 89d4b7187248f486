#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes chosen display frames to PNG files, for tests and for looking at
// the game. Frame N is the picture shown at the N-th retrace of the run,
// counted from 1 (the first retrace comes while the video mode is set up,
// before the game's first frame). Chosen by the environment:
//     QUIL_DUMP_FRAMES=<folder>:<frames>
// where <frames> is a comma-separated list of frame numbers and ranges, for
// example "/tmp/shots:2,100-110". The folder is made when missing; frame N
// goes to <folder>/frame_<N, six digits>.png, an RGB picture of the display
// buffer's size (640x480 in NTSC).
class HostFrameDumper
{
public:
    // A setting that cannot be read is reported on the standard error stream
    // and no frame is written.
    void ReadEnvironment();
    // Takes "<folder>:<frames>"; on a malformed setting returns false, explains
    // why in `error` and keeps dumping nothing.
    bool SetFromText(const std::string& setting, std::string& error);

    bool IsFrameWanted(unsigned int frame) const;
    std::string GetFramePath(unsigned int frame) const;
    // A null buffer is a black picture. Failures are reported on the standard
    // error stream; the run goes on.
    void WriteFrame(unsigned int frame, const uint8_t* displayBuffer, unsigned int width, unsigned int height,
                    unsigned int rowBytes) const;

private:
    std::string m_folder;
    std::vector<std::pair<unsigned int, unsigned int>> m_ranges;
};
