#pragma once
// Lists the frame files a sequence's file name stands for (see
// AnimSequence), and keeps each list for the next sequence of the same file
// name. Listing a folder means reading it and matching every name in it,
// and the many short-lived blocks that leaves behind, between the blocks of
// the sequences made meanwhile, slow every later request of the game's
// heaps: sets of many sequences of one picture are read together through
// one lister, so they list the folder once. The files must not change
// while it is in use.
#include "files/QuilPath.h"

#include <map>
#include <string>
#include <vector>

class FrameFileLister
{
public:
    // The frames of the file name: every file of its folder whose name
    // starts with it (the name is a pattern as written), in path order,
    // without extension and without "_alpha" planes, each once.
    const std::vector<QuilPath>& ListFrames(const QuilPath& path);

private:
    std::map<std::string, std::vector<QuilPath>> m_frames;
};
