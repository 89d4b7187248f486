#pragma once
#include "platform/host/SystemAllocator.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string_view>

// The kinds of file the game reads from the disc, for the test that holds a
// table of them (tests/core/ModKindTable.h) and fails on a kind it lacks.
// Chosen by the environment:
//     QUIL_READ_KINDS=<file>
// One line for each kind, written when a file of it is first opened:
//     listed <folder>/*<extension>
// for a file the game found by listing its folder (a mod may add any number
// of them, under any name), and
//     named <path>
// for one it asked for by its name, each run of digits in the path as '#'
// (the numbered frames of a sequence, the levels of a stage). Whether a
// list named it or the code did is the table's to tell: the disc sees only
// the name. Paths are the disc's, from its root. What is kept lives in the
// C library's heap, as the disc's table does, so the game's heaps read the
// same with the record as without.
class HostReadKinds
{
public:
    // Null when the variable is not set, or names a file that cannot be
    // written (said on the standard error stream).
    static std::unique_ptr<HostReadKinds> CreateFromEnvironment();

    ~HostReadKinds();
    HostReadKinds(const HostReadKinds&) = delete;
    HostReadKinds& operator=(const HostReadKinds&) = delete;

    // A file a listing of its folder handed to the game: the listing tree's
    // folder on the disc and the file's path in it.
    void NoteListed(std::string_view folder, std::string_view path);
    // A file opened, by its path from the disc's root.
    void NoteOpened(std::string_view relative);

private:
    explicit HostReadKinds(std::FILE* file) : m_file(file) {}

    using TextSet = std::set<SystemString, TextOrder, SystemAllocator<SystemString>>;

    std::FILE* m_file;
    TextSet m_listed;
    TextSet m_written;
};
