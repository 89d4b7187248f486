#pragma once
// The record of Zarel3ProfileData, version 1, registered under the
// subsystem's own name.
#include "profiles/ProfileChunk.h"

class Zarel3ProfileDataProfileChunk : public ProfileChunk
{
public:
    static constexpr unsigned int VERSION = 1;

    void Initialize(SubsystemImplementation& implementation) override;
    void Read(SubsystemImplementation& implementation, QuilFileBinary& file) override;
    void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const override;
    unsigned int GetVersionNumber() const override { return VERSION; }
};
