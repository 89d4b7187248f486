/*
 * Defines the global holder, which gets its WiiFileSystem when DoCreate runs, not at construction.
 */
#include "files/FileSystem.h"

#include "platform/wii/WiiFileSystem.h"

FileSystem theFileSystem;

FileSystem::FileSystem()
    : SubsystemBase<PlatformFileSystem>("FileSystem", UPDATE_QUEUE_SERVICES)
{
}

void FileSystem::DoCreate()
{
    m_implementation = new WiiFileSystem;
}
