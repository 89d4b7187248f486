#include "game/powerups/PowerupsProfileChunk.h"

#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/QuilFileBinary.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"

#include <cstdint>
#include <vector>

namespace
{
const char* const POWERUPS_NAME = "Powerups";

ProfileChunk* PowerupsProfileChunkFactoryFunc()
{
    return new PowerupsProfileChunk;
}

FactoryRegistrator<ProfileChunk> PowerupsProfileChunkRegistrator(POWERUPS_NAME, PowerupsProfileChunkFactoryFunc);
}

void PowerupsProfileChunk::Initialize(SubsystemImplementation& implementation)
{
    CastSubsystem<Powerups>(implementation).ResetProfile();
}

void PowerupsProfileChunk::Read(SubsystemImplementation&, QuilFileBinary& file)
{
    const std::vector<PowerupRule*>& rules = Powerups::GetRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        unsigned char bytes[4];
        if (file.Read(bytes, sizeof bytes).gcount() != sizeof bytes) {
            // The record ends here: what was read stands, so the stream is
            // not left failed (which would throw away the whole profile).
            file.GetStream().clear();
            theLog->Printf(Rgba::YELLOW,
                           "Profile %s, chunk Powerups: the levels stop after %zu of %zu power-ups; the rest stay at "
                           "their first level.\n",
                           file.GetPath().GetStringVersion().c_str(), i, rules.size());
            return;
        }
        rules[i]->SetLevel(static_cast<int32_t>(ByteOrder::ReadBig32(bytes)));
    }
}

void PowerupsProfileChunk::Write(SubsystemImplementation&, QuilFileBinary& file) const
{
    for (const PowerupRule* rule : Powerups::GetRules()) {
        unsigned char bytes[4];
        ByteOrder::WriteBig32(bytes, static_cast<uint32_t>(rule->GetLevel()));
        file.Write(bytes, sizeof bytes);
    }
    if (file.GetStream().fail())
        theLog->Printf(Rgba::RED, "Profile %s, chunk Powerups: writing the power-up levels failed.\n",
                       file.GetPath().GetStringVersion().c_str());
}
