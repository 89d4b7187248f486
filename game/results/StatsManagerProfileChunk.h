#pragma once
// The statistics of a profile, version 2, big-endian: the difficulty of the
// adventure in progress ("NOSAVEGAME" for none), the global, achievement and
// adventure lists, the canopic jars of each stage, the puzzle list, then each
// map's list in byte order of its name. A list is a count and that many
// values; a string is a byte count and the bytes.
//
// A save file is outside data: every count is checked against the bytes the
// record still holds, and one beyond them marks the chunk damaged (the
// profile system then restores the defaults). A list count above the list's
// size reads and drops the surplus so the fields after it stay in step.
// More maps, stages or jars than MAXIMUM_LIST_ENTRIES (the jars of all
// stages together) throw QuilException, which the profile system reports as
// damage, before the maps' lists are made.
#include "profiles/ProfileChunk.h"

class StatsManagerProfileChunk : public ProfileChunk
{
public:
    static constexpr unsigned int VERSION = 2;
    // Written in place of an empty map name, so the file never holds one.
    static constexpr const char* EMPTY_MAP_NAME = "NoMap";

    void Initialize(SubsystemImplementation& implementation) override;
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override;
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override;
    unsigned int GetVersionNumber() const override { return VERSION; }
};
