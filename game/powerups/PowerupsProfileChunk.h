#pragma once
// The power-up levels of a profile, version 1: one big-endian signed 32-bit
// level per rule, in registry order (64 bytes for the sixteen rules), so
// moving a rule in the registry moves every saved level after it.
//
// A save file is outside data: a stored level outside its rule's table
// leaves the rule at level 0 (with a warning when the rule has levels: a
// rule without any was not read from the rules file, which says so), and
// is written back as it was
// read (PowerupRule::TakeStoredLevel), so a rules file that could not be
// read costs no level; a payload cut short sets the rules it holds and
// leaves the rest at 0 with a warning. A failed write is logged
// and leaves the stream failed, so the save reports it.
#include "profiles/ProfileChunk.h"

class PowerupsProfileChunk : public ProfileChunk
{
public:
    static constexpr unsigned int VERSION = 1;

    void Initialize(SubsystemImplementation& implementation) override;
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override;
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override;
    unsigned int GetVersionNumber() const override { return VERSION; }
};
