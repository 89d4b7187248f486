// Makes the save banner's pictures, which the console's data management shows
// for the game's saves:
//
//   bannertool pictures FOLDER          draws banner.png (192 x 64) and the
//                                       icon frames icon0.png .. icon7.png
//                                       (48 x 48) into FOLDER
//   bannertool join OUTPUT INPUT...     joins texture files of one texture
//                                       each (from imagetool) into one file
//                                       holding them in order
//
// make-banner.sh beside this file runs both with imagetool in between.
#include "core/ByteOrder.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataLoadSavePNG.h"
#include "platform/host/TPLFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t DATA_ALIGNMENT = 32;

bool WritePicture(const std::string& path, uint16_t width, uint16_t height, double phase)
{
    ImageData image;
    uint8_t* pixels = image.Init(uint32_t(width) * height * 4, IMAGE_DATA_RGBA, width, height);
    for (uint16_t y = 0; y < height; ++y) {
        for (uint16_t x = 0; x < width; ++x) {
            // Rings of marbles on a dusk-blue ground, turning with the phase.
            const double u = (x + 0.5) / width - 0.5;
            const double v = (y + 0.5) / height - 0.5;
            const double ring = std::sin(18.0 * std::hypot(u * width / height, v) - phase);
            uint8_t* p = pixels + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(40 + 100 * (ring > 0.6));
            p[1] = uint8_t(50 + 150 * (ring > 0.6) * (0.5 + 0.5 * std::cos(phase)));
            p[2] = uint8_t(120 + 100 * (ring > 0.6));
            p[3] = 255;
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!ImageDataLoadSavePNG::Encode(image, path, file) || !file) {
        std::fprintf(stderr, "bannertool: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

int DrawPictures(const std::string& folder)
{
    if (!WritePicture(folder + "/banner.png", 192, 64, 0.0))
        return 1;
    for (int frame = 0; frame < 8; ++frame) {
        if (!WritePicture(folder + "/icon" + std::to_string(frame) + ".png", 48, 48, frame * 0.785))
            return 1;
    }
    return 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each input's texture headers are copied as they are, with the offset of
// their texels moved to where the texels land in the joined file.
int Join(const std::string& output, const std::vector<std::string>& inputs)
{
    std::vector<std::string> files;
    std::vector<TPLFile> bound(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        files.push_back(ReadFile(inputs[i]));
        if (!bound[i].Bind(files[i].data(), files[i].size()) || bound[i].GetTextureCount() != 1) {
            std::fprintf(stderr, "bannertool: '%s' is not a texture file of one texture\n", inputs[i].c_str());
            return 1;
        }
    }
    const uint32_t count = uint32_t(inputs.size());
    const uint32_t tableOffset = TPLFile::FILE_HEADER_SIZE;
    const uint32_t headersOffset = tableOffset + count * TPLFile::TABLE_ENTRY_SIZE;
    std::string out(headersOffset + count * TPLFile::TEXTURE_HEADER_SIZE, '\0');
    ByteOrder::WriteBig32(&out[0], TPLFile::MAGIC);
    ByteOrder::WriteBig32(&out[4], count);
    ByteOrder::WriteBig32(&out[8], tableOffset);
    for (uint32_t i = 0; i < count; ++i) {
        const TPLTextureHeader& texture = *bound[i].Get(0);
        const auto* start = reinterpret_cast<const uint8_t*>(files[i].data());
        // The texels run from their offset to the end of the file.
        const uint32_t texelsOffset = texture.dataOffset;
        const size_t texelBytes = files[i].size() - texelsOffset;
        const uint32_t header = headersOffset + i * TPLFile::TEXTURE_HEADER_SIZE;
        // The source's single header follows its one table entry.
        const size_t sourceHeaderOffset = TPLFile::FILE_HEADER_SIZE + TPLFile::TABLE_ENTRY_SIZE;
        out.replace(header, TPLFile::TEXTURE_HEADER_SIZE,
                    reinterpret_cast<const char*>(start + sourceHeaderOffset), TPLFile::TEXTURE_HEADER_SIZE);
        out.resize((out.size() + DATA_ALIGNMENT - 1) / DATA_ALIGNMENT * DATA_ALIGNMENT, '\0');
        ByteOrder::WriteBig32(&out[tableOffset + i * TPLFile::TABLE_ENTRY_SIZE], header);
        ByteOrder::WriteBig32(&out[header + 8], uint32_t(out.size()));
        out.append(files[i], texelsOffset, texelBytes);
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "bannertool: cannot write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: bannertool pictures FOLDER\n"
                         "       bannertool join OUTPUT.tpl INPUT.tpl...\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "pictures")
        return DrawPictures(arguments[1]);
    if (arguments.size() >= 3 && arguments[0] == "join")
        return Join(arguments[1], std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    return Usage();
}
