#pragma once
// Lists the frame files a sequence's file name stands for (see
// AnimSequence), and keeps each list for the next sequence of the same file
// name. Listing a folder means reading it and matching every name in it,
// and the many short-lived blocks that leaves behind, between the blocks of
// the sequences made meanwhile, slow every later request of the game's
// heaps: sets of many sequences of one picture are read together through
// one lister, so they list the folder once. The files must not change
// while it is in use.
//
// A mod may put thousands of frames beside a game's animation, and they
// match its pattern: what a mod's frame costs (its name, its place in the
// list) is held in the mods' part of the memory, and the mods' frames that
// part cannot hold are left out, counted in one red line, so the game's own
// frames are always listed.
#include "files/QuilPath.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class FrameFileLister
{
public:
    struct Frame
    {
        QuilPath m_name;
        // Only files that the game's data set does not name hold it.
        bool m_isMods;
    };

    // The frames of the file name: every file of its folder whose name
    // starts with it (the name is a pattern as written), in path order,
    // without extension and without "_alpha" planes, each once.
    const std::vector<Frame>& ListFrames(const QuilPath& path);

private:
    void List(const QuilPath& path, std::vector<Frame>& frames);

    struct Listing
    {
        std::vector<Frame> m_frames;
        bool m_isRefusedToMods = false;
    };

    std::map<std::string, Listing> m_frames;
};
