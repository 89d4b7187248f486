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
#include "core/DataFileMemory.h"
#include "files/QuilPath.h"

#include <cstddef>
#include <map>
#include <new>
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

    // Makes room in a frame list for `games` more of the game's frames and
    // as many of `mods` more of the mods' as the mods' part holds, halving
    // them until it does, and returns how many of the mods' it holds. A list
    // with any of the mods' frames is one block of their part, so that no
    // block of the game's grows with them.
    template <class T>
    static std::size_t Reserve(std::vector<T>& frames, std::size_t games, std::size_t mods, const std::string& name);

private:
    void List(const QuilPath& path, std::vector<Frame>& frames);

    struct Listing
    {
        std::vector<Frame> m_frames;
        bool m_isRefusedToMods = false;
    };

    std::map<std::string, Listing> m_frames;
};

template <class T>
std::size_t FrameFileLister::Reserve(std::vector<T>& frames, std::size_t games, std::size_t mods,
                                     const std::string& name)
{
    for (; mods > 0; mods /= 2) {
        try {
            const DataFileMemory::Scope scope(name, true, false);
            frames.reserve(frames.size() + games + mods);
            return mods;
        } catch (const std::bad_alloc&) {
        }
    }
    frames.reserve(frames.size() + games);
    return 0;
}
