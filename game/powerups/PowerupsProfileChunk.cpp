/*
 * Saves and restores the power-up levels of a profile through a chunk that a factory creates by
 * name. The chunk holds no levels itself: Read hands each one straight to its rule and Write asks
 * the rule for it. Both walk Powerups::GetRules() in the same order at four bytes a rule, with no
 * names or count in the record, so position alone ties a level to its rule.
 */
#include "game/powerups/PowerupsProfileChunk.h"

#include "core/ByteOrder.h"
#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/QuilFileBinary.h"
#include "game/powerups/PowerupRule.h"
#include "game/powerups/Powerups.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const char* const POWERUPS_NAME = "Powerups";

ProfileChunk* PowerupsProfileChunkFactoryFunc()
{
    return new PowerupsProfileChunk;
}

// Registers the factory during static initialization, as a side effect of constructing this
// object.
FactoryRegistrator<ProfileChunk> PowerupsProfileChunkRegistrator(POWERUPS_NAME, PowerupsProfileChunkFactoryFunc);
}

void PowerupsProfileChunk::Initialize(SubsystemImplementation& implementation)
{
    CastSubsystem<Powerups>(implementation).ResetProfile();
}

void PowerupsProfileChunk::Read(SubsystemImplementation&, QuilFileBinary& file)
{
    const std::vector<PowerupRule*>& rules = Powerups::GetRules();
    // Collects the rejected levels so that a single warning names them all after the loop.
    std::string unmatched;
    // Declared outside the loop because the warning needs the count of whole levels: three levels
    // and two stray bytes give a gcount of 2 and the text "after 3 of 16".
    std::size_t read = 0;
    for (; read < rules.size(); ++read) {
        unsigned char bytes[4];
        if (file.Read(bytes, sizeof bytes).gcount() != sizeof bytes) {
            // The record ends here: what was read stands, so the stream is
            // not left failed (which would throw away the whole profile).
            file.GetStream().clear();
            theLog->Printf(Rgba::YELLOW,
                           "Profile %s, chunk Powerups: the levels stop after %zu of %zu power-ups; the rest stay at "
                           "their first level.\n",
                           file.GetPath().GetStringVersion().c_str(), read, rules.size());
            break;
        }
        // The cast keeps the bit pattern, so the bytes FF FF FF FF become -1.
        const int32_t level = static_cast<int32_t>(ByteOrder::ReadBig32(bytes));
        // A rule without levels was not read from the rules file, which
        // reports that itself (and, at start-up, may not have been read yet).
        if (!rules[read]->TakeStoredLevel(level) && !rules[read]->m_levels.empty())
            unmatched += (unmatched.empty() ? "" : ", ") + rules[read]->GetTypeName() + " " + std::to_string(level);
    }
    if (!unmatched.empty())
        theLog->Printf(Rgba::YELLOW,
                       "Profile %s, chunk Powerups: levels that the power-up rules do not have (%s); those power-ups "
                       "play at their first level and the profile keeps the levels as they are.\n",
                       file.GetPath().GetStringVersion().c_str(), unmatched.c_str());
}

void PowerupsProfileChunk::Write(SubsystemImplementation&, QuilFileBinary& file) const
{
    for (const PowerupRule* rule : Powerups::GetRules()) {
        unsigned char bytes[4];
        ByteOrder::WriteBig32(bytes, static_cast<uint32_t>(rule->GetLevelToStore()));
        file.Write(bytes, sizeof bytes);
    }
    // One check after the loop is enough, since a failed stream stays failed through the later
    // writes.
    if (file.GetStream().fail())
        theLog->Printf(Rgba::RED, "Profile %s, chunk Powerups: writing the power-up levels failed.\n",
                       file.GetPath().GetStringVersion().c_str());
}
