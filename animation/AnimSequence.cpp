/*
 * Turns lists of image files into a row of texture pointers and maps a play time to one of them.
 * The constructor does all the gathering: it asks the lister for each file's frames, gets their
 * textures from the texture manager and appends them in order. Afterwards the row stays fixed, and
 * the time queries derive their answer from rate, time and frame count alone. Frames from mods are
 * gathered under a memory limit and may be left out, so the frame count can be smaller than the
 * number of files listed.
 */
#include "animation/AnimSequence.h"

#include "animation/FrameFileLister.h"

#include "core/AssertionFailure.h"
#include "core/DataFileMemory.h"
#include "core/LogSystem.h"
#include "core/ReserveForMods.h"
#include "core/StringUtils.h"
#include "files/FileSystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

AnimSequence::Info::Info()
{
    // Without a texture manager the configuration keeps its own default construction.
    if (theTextureManager.DoesExist())
        m_textureConfiguration = theTextureManager->GetDefaultTextureConfiguration();
}

AnimSequence::AnimSequence(const Info& info)
    : m_playbackRate(info.m_playbackRate),
      m_isLooping(info.m_isLooping),
      m_isSingleFrame(info.m_isSingleFrame),
      m_weight(info.m_weight),
      m_name(info.m_name),
      m_files(info.m_files),
      m_textureConfiguration(info.m_textureConfiguration)
{
    if (!m_isSingleFrame) {
        FrameFileLister ownLister;
        FrameFileLister& lister = info.m_frameLister ? *info.m_frameLister : ownLister;
        // The first file that adds no frame ends the gathering: later files are not tried, but
        // frames already gathered stay and keep the sequence valid.
        for (const FileInfo& file : m_files) {
            if (!GetTexturesForFiles(file.m_path, m_textureConfiguration, file.m_playBackwards,
                                     info.m_shouldLoadOnCreation, lister))
                break;
        }
    } else if (!m_files.empty()) {
        GetSingleFrameTexture(m_frames, m_files.front().m_path, m_textureConfiguration, info.m_shouldLoadOnCreation);
    }
    // Comes last because it reaches only the textures already in m_frames.
    if (info.m_alwaysLoad)
        SetToAlwaysLoad();
}

AnimSequence::~AnimSequence() = default;

const QuilPath& AnimSequence::GetFileName() const
{
    // Static, since the caller gets a reference that must outlive this call.
    static const QuilPath noFile;
    return m_files.empty() ? noFile : m_files.front().m_path;
}

double AnimSequence::GetElapsedFrames(double time) const
{
    const double elapsed = std::trunc(static_cast<double>(m_playbackRate) * std::fabs(time));
    // The comparison is false for NaN as well as for a negative product, so both give 0. Infinity
    // passes through, and GetFrame has to handle it.
    return elapsed >= 0.0 ? elapsed : 0.0;
}

unsigned AnimSequence::GetFrame(double time) const
{
    if (m_frames.empty())
        return 0;
    // At least 1 from here on, so count - 1 cannot wrap around and the remainders never divide by
    // zero.
    const unsigned count = GetFrameCount();
    const double elapsed = GetElapsedFrames(time);
    unsigned frame;
    if (elapsed < count)
        frame = static_cast<unsigned>(elapsed);
    else if (!m_isLooping)
        frame = count - 1;
    else if (elapsed < 18446744073709551616.0)
        // A whole number below 2^64: its remainder as an integer is exact,
        // as fmod's is, and far cheaper.
        frame = static_cast<unsigned>(static_cast<uint64_t>(elapsed) % count);
    else
        // A long-running loop keeps wrapping where a 64-bit frame count
        // would have overflowed.
        frame = std::isfinite(elapsed) ? static_cast<unsigned>(std::fmod(elapsed, count)) : 0;
    // Mirrors the frame found for |time|. With 4 looping frames at rate 10, time -0.05 gives frame
    // 0 and so shows 3, and -0.15 gives 1 and shows 2.
    if (time < 0.0)
        frame = m_isLooping ? count - 1 - frame : 0;
    return frame;
}

Texture* AnimSequence::GetTexture(double time) const
{
    QUIL_ASSERT(!m_frames.empty(), "AnimSequence", "Sequence '%s' has no frame to show", m_name.c_str());
    return m_frames[GetFrame(time)];
}

bool AnimSequence::HasFinishedPlaying(double time) const
{
    if (m_isLooping || m_frames.empty())
        return false;
    // True as soon as the last frame starts, not when it ends: 4 frames at rate 10 are finished at
    // 0.35, while IsCycleComplete waits for the fourth whole frame. A single frame is finished at
    // once.
    return GetFrame(time) >= GetFrameCount() - 1;
}

bool AnimSequence::IsCycleComplete(double time) const
{
    // Uses the unwrapped count, as GetFrame would already be back at 0 for a loop. At rate 0 a
    // finite time never completes a cycle.
    return m_frames.empty() || GetElapsedFrames(time) >= GetFrameCount();
}

void AnimSequence::SetToAlwaysLoad()
{
    for (Texture* texture : m_frames)
        texture->SetToAlwaysLoad();
}

void AnimSequence::MarkRegistered() const
{
    for (const Texture* texture : m_frames)
        theTextureManager->RegisterTexture(texture);
}

void AnimSequence::ForceLoadTextures()
{
    for (Texture* texture : m_frames)
        texture->Load();
}

bool AnimSequence::GetTexturesForFiles(const QuilPath& path, const TextureConfiguration& configuration,
                                       bool playBackwards, bool shouldLoad, FrameFileLister& lister)
{
    const std::vector<FrameFileLister::Frame>& frames = lister.ListFrames(path);
    const std::size_t mods = std::count_if(frames.begin(), frames.end(),
                                           [](const FrameFileLister::Frame& frame) { return frame.m_isMods; });
    // An index rather than an iterator, which growth of the vector could invalidate.
    const std::size_t first = m_frames.size();
    const std::size_t room = ReserveForMods(m_frames, frames.size() - mods, mods, path.GetStringVersion());
    // A mod's frame's texture and its entry in the register are the mods',
    // as its picture is: those their part cannot hold are left out.
    std::size_t modsTaken = 0;
    std::size_t leftOut = 0;
    for (const FrameFileLister::Frame& frame : frames) {
        if (!frame.m_isMods) {
            GetSingleFrameTexture(m_frames, frame.m_name, configuration, shouldLoad);
            continue;
        }
        // Only frames that gave a texture use up room: with room for 2 and 5 loadable mod frames,
        // 2 are taken and 3 left out.
        if (modsTaken == room) {
            ++leftOut;
            continue;
        }
        // Running out of memory costs just this mod frame and the loop goes on. The same failure
        // on a game frame, above, leaves the constructor.
        try {
            const DataFileMemory::Scope scope(path.GetStringVersion(), true, false);
            if (GetSingleFrameTexture(m_frames, frame.m_name, configuration, shouldLoad))
                ++modsTaken;
        } catch (const std::bad_alloc&) {
            ++leftOut;
        }
    }
    if (leftOut > 0) {
        char why[DataFileMemory::WHY_SIZE];
        DataFileMemory::TellWhyRefused(why, sizeof why, "the memory the game leaves mods cannot hold their pictures");
        theLog->Printf(Rgba::RED, "ERROR: %zu of the mods' frames of '%s' are left out of sequence '%s': %s.\n",
                       leftOut, path.GetStringVersion().c_str(), m_name.c_str(), why);
    }
    if (m_frames.size() == first)
        return false;
    // Reverses this file's frames only: a0 a1 followed by a backwards b0 b1 b2 plays as a0 a1 b2
    // b1 b0.
    if (playBackwards)
        std::reverse(m_frames.begin() + first, m_frames.end());
    return true;
}

bool AnimSequence::GetSingleFrameTexture(std::vector<Texture*>& textures, const QuilPath& path,
                                         const TextureConfiguration& configuration, bool shouldLoad)
{
    Texture* texture = theTextureManager->GetTextureForName(path, &configuration, shouldLoad);
    // A missing texture is skipped, so m_frames never holds null and its users need not check.
    if (!texture)
        return false;
    textures.push_back(texture);
    return true;
}
