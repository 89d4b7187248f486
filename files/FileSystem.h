#pragma once
#include "core/SubsystemBase.h"
#include "files/PlatformFileSystem.h"

// The holder of the file system ("FileSystem", position 4). It requires no
// other subsystem; many require it. Its implementation is the platform's.
class FileSystem : public SubsystemBase<PlatformFileSystem>
{
public:
    FileSystem();

    void DoCreate() override;
};

extern FileSystem theFileSystem;
