#pragma once
// One subsystem's block of data in a profile file. The profile system makes
// a chunk through Factory<ProfileChunk> by the subsystem's name (registered
// statically with FactoryRegistrator<ProfileChunk>), and writes and reads
// the chunk's name, version and size around the payload that Write and
// Read handle.
class QuilFileBinary;
class SubsystemImplementation;

class ProfileChunk
{
public:
    virtual ~ProfileChunk() = default;

    virtual void Initialize(SubsystemImplementation& implementation) = 0;
    // The file stands at the chunk's payload.
    virtual void Read(SubsystemImplementation& implementation, QuilFileBinary& file) = 0;
    virtual void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const = 0;
    virtual unsigned int GetVersionNumber() const = 0;
};
