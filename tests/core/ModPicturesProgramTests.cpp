// A mod's pictures in place of the game's, played through Free Play's first
// level after the mod's thumbnails have filled the mods' part of the second
// region (thumbnails are loaded at the start, whether or not a level names
// them): the pictures the player needs are never drawn as nothing. A
// replacement that keeps no more than the game's picture takes its place; a
// larger one that the part refuses gives way to the game's own picture,
// which the data folder still holds under a pack.
#include "files/PackFileWriter.h"
#include "platform/host/TPLFormat.h"
#include "platform/host/TPLWriter.h"
#include "tests/core/ModDisc.h"
#include "tests/graphics/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ModPicturesProgram
{
namespace fs = std::filesystem;
using FileTestSupport::TempFolder;

// 40 MiB of them, more than the mods' part of the second region holds.
constexpr int THUMBNAILS = 160;
// Free Play's first level from its start to past its middle.
constexpr int FIRST_FRAME = 1200;
constexpr int LAST_FRAME = 4000;
constexpr int FRAME_STEP = 100;

// A picture of RGBA8 texels, a pattern of its own for each seed.
std::string Picture(int width, int height, int seed)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * seed + y), uint8_t(y * 3), uint8_t(x + seed), 255});
    }
    return TPLWriter::Write(*FindTPLFormatInfo(TPL_FORMAT_RGBA8), rgba.data(), width, height);
}

// Thumbnails of 256 x 256 in the first level's map's folder that no level
// names.
void AddThumbnails(const fs::path& disc)
{
    for (int i = 0; i < THUMBNAILS; ++i)
        std::ofstream(disc / "data/maps/geb" / ("thumb_AMod" + std::to_string(10'000 + i) + ".tpl"),
                      std::ios::binary)
            << Picture(256, 256, i);
}

// The red ball's roll frames and the map's background, as the data folder
// names them.
std::vector<std::string> ReplacedPictures()
{
    std::vector<std::string> pictures = {"maps/geb/BACK_01.tpl"};
    for (const auto& entry : fs::directory_iterator(fs::path(QUIL_SOURCE_DIR) / "data/gfx/balls/normal/red")) {
        if (entry.path().filename().string().starts_with("roll"))
            pictures.push_back("gfx/balls/normal/red/" + entry.path().filename().string());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

std::string FrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return name;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The share of a frame's pixels that are of its commonest colour: a level
// drawn with no map is mostly one flat colour.
double CommonestColourShare(const fs::path& frame)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = GoldenImage::ReadRgb(frame.string(), width, height);
    std::map<uint32_t, int> counts;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        ++counts[uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return rgb.empty() ? 1.0 : double(most) / double(width * height);
}

// Free Play's first level played to its win on a copy of the disc, with its
// sampled frames dumped; the play with no mod is made once for the suite.
class ModPictures : public testing::Test
{
protected:
    struct Play
    {
        int status = -1;
        std::string outputEnd;
        std::string log;
        fs::path frames;
    };

    static Play PlayOn(const TempFolder& disc, const TempFolder& save)
    {
        std::string frames;
        for (int frame = FIRST_FRAME; frame <= LAST_FRAME; frame += FRAME_STEP)
            frames += (frames.empty() ? "" : ",") + std::to_string(frame);
        Play play;
        play.frames = save.Path() / "frames";
        const ProgramRun run =
            ModDisc::RunOnDisc(disc, save, fs::path(QUIL_SOURCE_DIR) / "tests/data/play/freeplay-win.script",
                               "QUIL_DUMP_FRAMES='" + play.frames.string() + ":" + frames + "' ");
        play.status = run.status;
        play.outputEnd = run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 20000));
        play.log = save.Read("Logs/application.log");
        return play;
    }

    static void SetUpTestSuite()
    {
#if QUIL_REPLACE_GLOBAL_NEW
        s_withoutMod = std::make_unique<TempFolder>();
        const TempFolder disc;
        ModDisc::CopyDisc(disc);
        s_frames = PlayOn(disc, *s_withoutMod).frames;
#endif
    }

    static void TearDownTestSuite() { s_withoutMod.reset(); }

    void SetUp() override
    {
#if !QUIL_REPLACE_GLOBAL_NEW
        GTEST_SKIP() << "the sanitizer build's objects come from the system's allocator: no mods' part to fill";
#endif
        ModDisc::CopyDisc(m_disc);
        AddThumbnails(m_disc.Path());
    }

    // Each sampled frame, as it was drawn with no mod.
    static void ExpectFramesAsWithoutMod(const Play& play)
    {
        int differing = 0;
        for (int frame = FIRST_FRAME; frame <= LAST_FRAME; frame += FRAME_STEP) {
            const std::string with = ReadBytes(play.frames / FrameName(frame));
            ASSERT_FALSE(with.empty()) << FrameName(frame);
            differing += with != ReadBytes(s_frames / FrameName(frame));
        }
        EXPECT_EQ(differing, 0) << "of " << (LAST_FRAME - FIRST_FRAME) / FRAME_STEP + 1 << " frames";
    }

    TempFolder m_disc;
    TempFolder m_save;
    static inline std::unique_ptr<TempFolder> s_withoutMod;
    static inline fs::path s_frames;
};

// Each replaced by its own bytes and one zero byte more: a mod's file by the
// list's rule, which keeps no more than the game's picture did.
TEST_F(ModPictures, ReplacementsTheSizeOfTheGamesAreDrawnAsTheGamesOwnWhateverFillsTheModsPart)
{
    for (const std::string& picture : ReplacedPictures())
        std::ofstream(m_disc.Path() / "data" / picture, std::ios::binary | std::ios::app) << '\0';
    const Play play = PlayOn(m_disc, m_save);
    ASSERT_EQ(play.status, 0) << play.outputEnd;
    ExpectFramesAsWithoutMod(play);
    // The thumbnails are refused, and nothing else (texture names are
    // lower case).
    std::istringstream lines(play.log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("left out") != std::string::npos || line.find("too big for the game") != std::string::npos) {
            EXPECT_NE(line.find("thumb_amod"), std::string::npos) << line;
        }
    }
}

// Larger pictures from a pack over the data folder, which still holds the
// game's own under it: the level loads, its map is drawn, and each picture
// the part refuses is named once, with what is drawn in its place.
TEST_F(ModPictures, LargerReplacementsFromAPackGiveWayToTheGamesOwn)
{
    // Written from files: this program's heap is the game's, which a pack
    // of megabytes held whole would crowd.
    const TempFolder files;
    PackFileWriter pack(files.Path());
    int seed = 0;
    for (const std::string& picture : ReplacedPictures()) {
        files.Write(picture, picture.starts_with("maps/") ? Picture(1024, 512, ++seed) : Picture(256, 256, ++seed));
        ASSERT_TRUE(pack.AddHostFile(picture)) << picture;
    }
    std::ofstream written(m_disc.Path() / "ZMod.qpk", std::ios::binary);
    ASSERT_TRUE(pack.Write(written));
    written.close();
    const Play play = PlayOn(m_disc, m_save);
    ASSERT_EQ(play.status, 0) << play.outputEnd;
    EXPECT_NE(play.log.find("GameState EVENT: SceneLoadCompleted OLD: LoadingScene NEW: Playing"), std::string::npos);
    for (int frame = FIRST_FRAME; frame <= LAST_FRAME; frame += FRAME_STEP)
        EXPECT_LT(CommonestColourShare(play.frames / FrameName(frame)), 0.5) << FrameName(frame);

    std::map<std::string, int> named;
    bool isEachTheGamesOwn = true;
    std::istringstream lines(play.log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t name = line.find("The mod's picture '");
        if (name == std::string::npos)
            continue;
        const std::size_t start = name + 19;
        ++named[line.substr(start, line.find('\'', start) - start)];
        EXPECT_NE(line.find("the mods' part of MEM2 is full"), std::string::npos) << line;
        isEachTheGamesOwn = isEachTheGamesOwn && line.ends_with("the game's own picture is drawn in its place.");
    }
    for (const auto& [picture, times] : named)
        EXPECT_EQ(times, 1) << picture;
    // Where every one gave way to the game's own, the game is drawn as with no mod.
    if (named.size() == ReplacedPictures().size() && isEachTheGamesOwn)
        ExpectFramesAsWithoutMod(play);
}
}
