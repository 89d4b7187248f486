// Draws the game's pictures as vector art and writes them as the texture
// files the game loads:
//
//   artmaker [--preview FOLDER] FAMILY|all DATA-FOLDER [BANNER-FOLDER]
//
// FAMILY is one of the families listed by `artmaker --list`; "all" draws
// every family. The save banner goes to BANNER-FOLDER, by default the
// "banner" folder beside DATA-FOLDER. With --preview each picture is also
// written as a PNG there, to look at. README.md beside this file tells how
// to add a family; tools/make-data.sh runs every family.
#include "tools/artmaker/ArtFamily.h"
#include "tools/artmaker/ArtOutput.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: artmaker [--preview FOLDER] FAMILY|all DATA-FOLDER [BANNER-FOLDER]\n"
                         "       artmaker --list\n");
    return 2;
}

int List()
{
    for (const ArtFamily* family : ArtFamily::All())
        std::printf("%-12s %s\n", family->GetName().c_str(), family->GetSummary().c_str());
    return 0;
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--list")
        return List();
    fs::path preview;
    if (arguments.size() >= 2 && arguments[0] == "--preview") {
        preview = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() != 2 && arguments.size() != 3)
        return Usage();

    std::vector<const ArtFamily*> families;
    if (arguments[0] == "all") {
        families = ArtFamily::All();
    } else if (const ArtFamily* family = ArtFamily::Find(arguments[0])) {
        families.push_back(family);
    } else {
        std::fprintf(stderr, "artmaker: no family is called '%s' (artmaker --list shows them)\n",
                     arguments[0].c_str());
        return 2;
    }
    fs::path data = fs::path(arguments[1]).lexically_normal();
    if (!data.has_filename())
        data = data.parent_path();
    const fs::path banner = arguments.size() == 3 ? fs::path(arguments[2]) : data.parent_path() / "banner";
    ArtOutput output(data, banner, preview);
    for (const ArtFamily* family : families) {
        try {
            family->Draw(output);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "artmaker: %s: %s\n", family->GetName().c_str(), error.what());
            return 1;
        }
    }
    return 0;
}
