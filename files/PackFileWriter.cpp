/*
 * Collects named blocks of bytes, held in memory or left in host files, and lays them out as one
 * pack in a single forward pass. Adding records a path, a size and a source; Write sums the sizes
 * to learn where the dictionary starts, then puts out header, contents and dictionary in the order
 * of adding. Offsets come from the recorded sizes alone, so each content must come out at exactly
 * that length.
 */
#include "files/PackFileWriter.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace
{
constexpr uint64_t HEADER_SIZE = 16;
constexpr uint64_t DICTIONARY_HEADER_SIZE = 9;
constexpr uint64_t DICTIONARY_TRAILER_SIZE = 7;

void WriteU32(std::ostream& out, uint64_t value)
{
    // Big-endian, low 32 bits only: 16 goes out as 00 00 00 10.
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.write(bytes, 4);
}

void WriteZeros(std::ostream& out, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        out.put('\0');
}

bool CopyHostFile(std::ostream& out, const std::filesystem::path& hostFile, uint64_t size)
{
    std::ifstream in(hostFile, std::ios_base::binary);
    char piece[65536];
    uint64_t left = size;
    while (left > 0 && in) {
        // Asking for no more than is left holds a file that has grown to its recorded size; 70000
        // bytes come as 65536 and then 4464.
        in.read(piece, static_cast<std::streamsize>(std::min<uint64_t>(left, sizeof piece)));
        out.write(piece, in.gcount());
        left -= static_cast<uint64_t>(in.gcount());
    }
    return left == 0;
}
}

void PackFileWriter::AddFile(const std::string& path, const std::string& bytes)
{
    m_files.push_back(File{path, bytes.size(), bytes, false});
}

bool PackFileWriter::AddHostFile(const std::string& path)
{
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(m_hostFolder / path, error);
    if (error)
        return false;
    m_files.push_back(File{path, size, {}, true});
    return true;
}

bool PackFileWriter::Write(std::ostream& out) const
{
    uint64_t dictionaryOffset = HEADER_SIZE;
    // The 4 is the file count, and the 12 below a path length, an offset and a size: one file
    // named a.txt makes 20 + 17 = 37 bytes.
    uint64_t dictionarySize = DICTIONARY_HEADER_SIZE + 4 + DICTIONARY_TRAILER_SIZE;
    for (const File& file : m_files) {
        dictionaryOffset += file.m_size;
        dictionarySize += 12 + file.m_path.size();
    }
    // This sum exceeds each number written below, so one check before any output covers them all.
    if (dictionaryOffset + dictionarySize > UINT32_MAX)
        return false;

    WriteZeros(out, 8);
    WriteU32(out, 0);
    WriteU32(out, dictionaryOffset);
    for (const File& file : m_files) {
        if (!file.m_isHostFile)
            out.write(file.m_bytes.data(), static_cast<std::streamsize>(file.m_bytes.size()));
        else if (!CopyHostFile(out, m_hostFolder / file.m_path, file.m_size))
            return false;
    }

    WriteZeros(out, DICTIONARY_HEADER_SIZE);
    WriteU32(out, m_files.size());
    uint64_t start = HEADER_SIZE;
    for (const File& file : m_files) {
        WriteU32(out, file.m_path.size());
        out.write(file.m_path.data(), static_cast<std::streamsize>(file.m_path.size()));
        WriteU32(out, start);
        WriteU32(out, file.m_size);
        start += file.m_size;
    }
    WriteZeros(out, DICTIONARY_TRAILER_SIZE);
    return static_cast<bool>(out);
}

std::optional<std::string> PackFileWriter::Write() const
{
    std::ostringstream out;
    if (!Write(out))
        return std::nullopt;
    return out.str();
}
