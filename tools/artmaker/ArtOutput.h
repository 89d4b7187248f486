#pragma once
#include "platform/host/TPLFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ArtCanvas;

// How a picture becomes texture files.
struct ArtTexture
{
    enum class Alpha
    {
        Companion,  // opaque colour texture plus "<name>_alpha.tpl", the renderer's usual pair
        Inside,     // one file; the format's own alpha (RGBA8, RGB5A3, IA8)
    };

    TPLFormat format = TPL_FORMAT_RGBA8;
    Alpha alpha = Alpha::Companion;
    TPLFormat alphaFormat = TPL_FORMAT_I8;
};

// Where the art tool's files go: paths are relative to the game's data
// folder, or to the disc's banner folder for the save banner. Every write
// is checked; a failure throws std::runtime_error naming the file.
class ArtOutput
{
public:
    ArtOutput(std::filesystem::path dataFolder, std::filesystem::path bannerFolder,
              std::filesystem::path previewFolder);

    // Writes DATA/<name>.tpl and, with Alpha::Companion, DATA/<name>_alpha.tpl;
    // a picture without any transparency gets no companion. Colours under
    // fully transparent texels are spread from their neighbours, so that
    // filtering never pulls a dark fringe into the edges.
    void WriteTexture(const std::string& name, const ArtCanvas& canvas, const ArtTexture& texture = {});
    // Several pictures of one size as one texture file (the save icon's frames).
    void WriteTextures(const std::filesystem::path& file, const std::vector<const ArtCanvas*>& canvases,
                       TPLFormat format);
    // Any other generated file (definition files, licences), under the data folder.
    void WriteDataFile(const std::string& name, const std::string& bytes);

    const std::filesystem::path& GetDataFolder() const { return m_dataFolder; }
    const std::filesystem::path& GetBannerFolder() const { return m_bannerFolder; }

    // A PNG of the picture into the preview folder, when there is one.
    void Preview(const std::string& name, const ArtCanvas& canvas) const;

private:
    void Write(const std::filesystem::path& path, const std::string& bytes) const;

    std::filesystem::path m_dataFolder;
    std::filesystem::path m_bannerFolder;
    std::filesystem::path m_previewFolder;
};
