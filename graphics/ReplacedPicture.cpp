/*
 * Weighs a replacing texture file against the picture it replaces, by file bytes plus decoded
 * texel bytes. Find pairs the path with the listed picture's figures; TakesGamesPlace then
 * compares the file's size first and the pixel size from its header second, without decoding it.
 * ReadGamesOwn loads the game's file instead of the replacement.
 */
#include "graphics/ReplacedPicture.h"

#include "core/DataFileMemory.h"
#include "files/FileSystem.h"
#include "files/PlatformQuilFile.h"
#include "graphics/ImageDataLoadSaveTPL.h"
#include "platform/host/GXTexels.h"
#include "platform/host/TPLFile.h"

#include <memory>
#include <new>
#include <string>

std::optional<ReplacedPicture> ReplacedPicture::Find(const QuilPath& file)
{
    const std::optional<DataSetManifest::Picture> games = theFileSystem->FindGamesPicture(file);
    if (!games)
        return std::nullopt;
    return ReplacedPicture(file, *games);
}

bool ReplacedPicture::TakesGamesPlace() const
{
    const uint64_t games = GetDrawnBytes(m_games.m_bytes, m_games.m_width, m_games.m_height);
    // If the game's picture comes to 64000 bytes, 65000 are allowed; the division rounds down, so
    // below 64 there is no slack.
    const uint64_t allowed = games + games / 64;
    const std::optional<unsigned long> fileBytes = theFileSystem->FindFileSize(m_file);
    // The file's bytes alone can settle it, so a missing or oversized file is refused before it is
    // opened.
    if (!fileBytes || *fileBytes > allowed)
        return false;
    // Opening a file of a pack reads it whole: no more than the game's
    // picture would have taken, and given back at once.
    try {
        const DataFileMemory::Scope scope(m_file.GetStringVersion(), false, false);
        const std::unique_ptr<PlatformQuilFile> file(
            theFileSystem->OpenFile(m_file, std::ios_base::in | std::ios_base::binary));
        if (!file || !file->IsOpen())
            return false;
        uint8_t head[64] = {};
        const std::streamsize read = file->Read(head, sizeof head).gcount();
        uint16_t width = 0, height = 0;
        // Only the bytes really read are passed on, so a short file's zero padding does not count
        // as header.
        return TPLFile::ReadPixelSize(head, size_t(read), width, height) &&
               GetDrawnBytes(*fileBytes, width, height) <= allowed;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReplacedPicture::ReadGamesOwn(ImageData& out) const
{
    std::string bytes;
    unsigned int size = 0;
    theFileSystem->ReadGamesOwnFile(m_file, bytes, size);
    if (size == 0)
        return false;
    bytes.resize(size);
    return ImageDataLoadSaveTPL::LoadFromBytes(bytes, m_file.GetStringVersion(), out);
}

uint64_t ReplacedPicture::GetDrawnBytes(uint64_t fileBytes, uint16_t width, uint16_t height)
{
    return fileBytes + GXTexels::GetByteCount(width, height);
}
