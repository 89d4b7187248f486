/*
 * Moves the two volume settings between the sound subsystem and a profile. The chunk's maker is
 * tied to the name "SoundSystem2D" by a file-scope registrator. Initialize, Read and Write each
 * cast the subsystem they are given and go through its setters or getters. Read tests size, length
 * and values in turn, and the first failure logs a warning and returns before any setter runs.
 */
#include "sound/SoundSystem2DProfileChunk.h"

#include "console/GameVarStreamableType.h"
#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "files/QuilFileBinary.h"
#include "sound/FmodExSoundSystem.h"
#include "sound/SoundSystem2D.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
#include <string>

GameVarFloat gv_DefaultSoundEffectsVolume("DefaultSoundEffectsVolume", 1.0f);
GameVarFloat gv_DefaultMusicVolume("DefaultMusicVolume", 1.0f);

namespace
{
ProfileChunk* SoundSystem2DProfileChunkFactoryFunc()
{
    return new SoundSystem2DProfileChunk;
}

FactoryRegistrator<ProfileChunk> SoundSystem2DProfileChunkRegistrator("SoundSystem2D",
                                                                      SoundSystem2DProfileChunkFactoryFunc);

void Warn(const QuilFileBinary& file, const char* problem)
{
    theLog->Printf(Rgba::YELLOW, "Profile %s, chunk SoundSystem2D: %s; the volumes stay as they are.\n",
                   file.GetPath().GetStringVersion().c_str(), problem);
}

// The record's size field, just before the payload; the file stays at the payload.
bool HasPayloadSize(QuilFileBinary& file, uint32_t size)
{
    // A failed stream tells -1, so this test also catches it, besides a position with no room for
    // the size field.
    const std::streampos payload = file.TellG();
    if (payload < std::streampos(4))
        return false;
    file.SeekG(-4, std::ios_base::cur);
    const uint32_t recorded = file.ReadBigEndian32();
    return !file.GetStream().fail() && recorded == size;
}
}

void SoundSystem2DProfileChunk::Initialize(SubsystemImplementation& implementation)
{
    // The cast is unchecked: the caller must pass the SoundSystem2D.
    SoundSystem2D& sound = static_cast<SoundSystem2D&>(implementation);
    sound.SetSoundEffectsVolume(gv_DefaultSoundEffectsVolume.Get());
    sound.SetMusicVolume(gv_DefaultMusicVolume.Get());
}

void SoundSystem2DProfileChunk::Read(SubsystemImplementation& implementation, QuilFileBinary& file)
{
    if (!HasPayloadSize(file, PAYLOAD_SIZE)) {
        Warn(file, "the payload is not 8 bytes");
        return;
    }
    unsigned char bytes[PAYLOAD_SIZE] = {};
    if (file.Read(bytes, PAYLOAD_SIZE).gcount() != PAYLOAD_SIZE) {
        Warn(file, "the payload is cut short");
        return;
    }
    // The integer is assembled big-endian before its bits become a float: 3F 80 00 00 gives
    // 0x3F800000, which is 1.0.
    const float effects = std::bit_cast<float>(ByteOrder::ReadBig32(bytes));
    const float music = std::bit_cast<float>(ByteOrder::ReadBig32(bytes + 4));
    // Both values are tested before either is set, so a bad music value leaves the effects volume
    // alone too.
    if (!std::isfinite(effects) || !std::isfinite(music)) {
        Warn(file, "a volume is not a finite number");
        return;
    }
    SoundSystem2D& sound = static_cast<SoundSystem2D&>(implementation);
    sound.SetSoundEffectsVolume(effects);
    sound.SetMusicVolume(music);
}

void SoundSystem2DProfileChunk::Write(SubsystemImplementation& implementation, QuilFileBinary& file) const
{
    // Without a system the getters can give 0, which would be stored as the player's setting.
    if (!theFmodExSoundSystem->GetSystem())
        return;
    const SoundSystem2D& sound = static_cast<const SoundSystem2D&>(implementation);
    unsigned char bytes[PAYLOAD_SIZE];
    ByteOrder::WriteBig32(bytes, std::bit_cast<uint32_t>(sound.GetSoundEffectsVolume()));
    ByteOrder::WriteBig32(bytes + 4, std::bit_cast<uint32_t>(sound.GetMusicVolume()));
    file.Write(bytes, PAYLOAD_SIZE);
}
