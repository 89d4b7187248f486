// libFuzzer target: a map's track file, read and built into a track (with
// the map's gameplay data beside it), then walked from each starting section
// as trains walk it.
#include "FuzzHeap.h"
#include "FuzzLevelFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzLevelFiles::StartUp("quil-fuzz-track");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (FuzzSupport::MentionsInclude(text))
        return 0;
    FuzzLevelFiles::Write("maps/Fuzz/path.zr3trk", text);
    const FuzzHeap::Budget budget;
    FuzzLevelFiles::Try([] { FuzzLevelFiles::BuildAndWalkTrack(); });
    return 0;
}
