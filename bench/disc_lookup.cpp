// A mod's pictures in one folder of the disc, each looked for as a texture
// looks for its picture: the texture file, the JPEG, then the PNG it is,
// and its alpha plane under each extension and none. Every name is a new
// one to the disc, from a folder the disc has not listed yet. A name the
// disc did not find by its spelling was once matched against every name of
// its folder, which made a folder of n pictures cost n² to look up; the
// figures per picture should stay flat as the folder grows.
#include "platform/host/DVD.h"
#include "platform/host/HostDisc.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// 240 letters, as long as a name on the disc gets, and alike but for their
// numbers.
std::string PictureName(int number)
{
    const std::string digits = std::to_string(100'000 + number);
    return "roll" + digits + std::string(236 - 4 - digits.size(), 'x');
}

class PictureFolder
{
public:
    explicit PictureFolder(int count)
        : m_root(fs::temp_directory_path() / ("zarel3-bench-disc-" + std::to_string(getpid())))
    {
        const fs::path folder = m_root / "data/gfx/balls";
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const std::string name = PictureName(i);
            std::ofstream(folder / (name + ".png")) << "png";
            m_names.push_back("data/gfx/balls/" + name);
        }
    }
    ~PictureFolder()
    {
        HostDisc::Get().SetRootFolder(HostDisc::GetDefaultRootFolder());
        fs::remove_all(m_root);
    }

    const fs::path& Root() const { return m_root; }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    fs::path m_root;
    std::vector<std::string> m_names;
};

void BM_LookUpEachPictureOfAFolder(benchmark::State& state)
{
    const PictureFolder folder(static_cast<int>(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        HostDisc::Get().SetRootFolder(folder.Root());
        for (const std::string& name : folder.Names()) {
            for (const char* extension : {".tpl", ".jpg", ".png"})
                found += DVDConvertPathToEntrynum((name + extension).c_str()) >= 0;
            for (const char* extension : {".tpl", ".jpg", ".png", ".tga", ""})
                found += DVDConvertPathToEntrynum((name + "_alpha" + extension).c_str()) >= 0;
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookUpEachPictureOfAFolder)
    ->Arg(1'250)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
}
