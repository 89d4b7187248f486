/*
 * Links the stored profile record to the live Zarel3ProfileData subsystem. A registrator offers a
 * factory for the chunk under the subsystem's own name; the chunk then casts the subsystem it is
 * handed and passes the work on, keeping no state itself.
 */
#include "profiles/Zarel3ProfileDataProfileChunk.h"

#include "core/FactoryRegistrator.h"
#include "profiles/Zarel3ProfileData.h"

namespace
{
ProfileChunk* Zarel3ProfileDataProfileChunkFactoryFunc()
{
    return new Zarel3ProfileDataProfileChunk;
}

FactoryRegistrator<ProfileChunk> Zarel3ProfileDataProfileChunkRegistrator(Zarel3ProfileData::PROFILEDATA_NAME,
                                                                          Zarel3ProfileDataProfileChunkFactoryFunc);
}

void Zarel3ProfileDataProfileChunk::Initialize(SubsystemImplementation& implementation)
{
    CastSubsystem<Zarel3ProfileData>(implementation).ResetProfile();
}

void Zarel3ProfileDataProfileChunk::Read(SubsystemImplementation& implementation, QuilFileBinary& file)
{
    Zarel3ProfileData& data = CastSubsystem<Zarel3ProfileData>(implementation);
    data.ReadProfile(file);
    // Reached only when ReadProfile did not throw, so bad data never gets this far.
    data.OnProfileRead();
}

void Zarel3ProfileDataProfileChunk::Write(SubsystemImplementation& implementation, QuilFileBinary& file) const
{
    CastSubsystem<Zarel3ProfileData>(implementation).WriteProfile(file);
}
