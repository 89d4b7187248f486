#pragma once
// One subsystem's block of data in a profile file. The profile system makes
// a chunk through Factory<ProfileChunk> by the subsystem's name (registered
// statically with FactoryRegistrator<ProfileChunk>), and writes and reads
// the chunk's name, version and size around the payload that Write and
// Read handle.
#include <cstdint>

class QuilFileBinary;
class SubsystemImplementation;

class ProfileChunk
{
public:
    // The most entries any one list of a chunk holds (maps played, their
    // stats, colours seen, stages' jars, ball sets and shooters owned): a
    // player who has played everything has a few dozen, and each entry read
    // costs memory, so a longer list is damage, refused before it is taken.
    static constexpr uint32_t MAXIMUM_LIST_ENTRIES = 1000;

    virtual ~ProfileChunk() = default;

    virtual void Initialize(SubsystemImplementation& implementation) = 0;
    // The file holds the chunk's record alone and stands at its payload; a
    // read past the record's end marks the chunk damaged.
    virtual void Read(SubsystemImplementation& implementation, QuilFileBinary& file) = 0;
    virtual void Write(SubsystemImplementation& implementation, QuilFileBinary& file) const = 0;
    virtual unsigned int GetVersionNumber() const = 0;

    // The chunk's own subsystem class; the caller knows it is one.
    template <class T>
    static T& CastSubsystem(SubsystemImplementation& implementation)
    {
        return static_cast<T&>(implementation);
    }
};
