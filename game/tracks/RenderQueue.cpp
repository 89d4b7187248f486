#include "game/tracks/RenderQueue.h"

#include "core/StringUtils.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

RenderQueue::SortKey RenderQueue::SortKey::Of(const RenderCommand& command)
{
    const Texture* texture = command.GetTexture();
    return {command.GetPass(), command.GetDepth(), texture ? texture->GetDrawOrderKey() : 0};
}

bool RenderQueue::SortKey::IsBefore(const SortKey& first, const SortKey& second)
{
    if (first.pass != second.pass)
        return first.pass < second.pass;
    // A NaN depth compares with nothing, which would leave the sort without
    // a strict weak ordering; NaNs go after every number instead.
    const bool firstIsNaN = std::isnan(first.depth);
    const bool secondIsNaN = std::isnan(second.depth);
    if (firstIsNaN != secondIsNaN)
        return secondIsNaN;
    if (!firstIsNaN && first.depth != second.depth)
        return first.depth < second.depth;
    return first.texture < second.texture;
}

RenderQueue::PackedKey::PackedKey(const SortKey& key) : minor(key.texture)
{
    // Signed passes and floats as unsigned words in the same order: a float's
    // sign bit set turns every bit, clear sets the sign bit. Zeros of either
    // sign are one depth; NaNs, whatever their sign, come after every number.
    const uint32_t pass = uint32_t(key.pass) ^ 0x80000000u;
    uint32_t depth = 0xFFFFFFFFu;
    if (!std::isnan(key.depth)) {
        const uint32_t bits = std::bit_cast<uint32_t>(key.depth == 0.0f ? 0.0f : key.depth);
        depth = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    }
    major = uint64_t(pass) << 32 | depth;
}

bool RenderQueue::RenderCommand::ShouldRenderBefore(const RenderCommand* first, const RenderCommand* second)
{
    return SortKey::IsBefore(SortKey::Of(*first), SortKey::Of(*second));
}

RenderQueue::~RenderQueue()
{
    Clear();
}

void* RenderQueue::Allocate(size_t size, size_t alignment)
{
    size_t start = (m_usedInBlock + alignment - 1) & ~(alignment - 1);
    if (m_fillingBlock < m_blocks.size() && start + size > STORAGE_BLOCK_SIZE) {
        ++m_fillingBlock;
        start = 0;
    }
    if (m_fillingBlock == m_blocks.size())
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(STORAGE_BLOCK_SIZE));
    m_usedInBlock = start + size;
    return m_blocks[m_fillingBlock].get() + start;
}

void RenderQueue::Sort()
{
    // A frame's thousand commands share a hundred keys or so (the balls of
    // one pass differ only by their pictures), so each distinct key is
    // sorted once, and the commands are then dealt out to their keys' places
    // in queue order, which keeps ties in enqueue order. Each command's keys
    // are read once: they are virtual calls.
    const size_t count = m_commands.size();
    if (m_keyTable.empty())
        m_keyTable.resize(256);
    if (++m_stamp == 0) {
        for (KeySlot& slot : m_keyTable)
            slot.stamp = 0;
        m_stamp = 1;
    }
    m_runs.clear();
    m_runOfCommand.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t run = FindRun(PackedKey(SortKey::Of(*m_commands[i])));
        m_runOfCommand[i] = run;
        ++m_runs[run].length;
    }

    std::sort(m_runs.begin(), m_runs.end(), [](const KeyRun& first, const KeyRun& second) {
        return first.key < second.key;
    });
    m_nextPlaceOfRun.resize(m_runs.size());
    uint32_t start = 0;
    for (const KeyRun& run : m_runs) {
        m_nextPlaceOfRun[run.run] = start;
        start += run.length;
    }
    m_sorted.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_sorted[m_nextPlaceOfRun[m_runOfCommand[i]]++] = m_commands[i];
    m_commands.swap(m_sorted);
}

uint32_t RenderQueue::FindRun(const PackedKey& key)
{
    KeySlot* slot = &SlotOf(key);
    if (slot->stamp == m_stamp)
        return slot->run;
    // Kept at most half full, so that a search ends soon; a table grown in
    // this sort takes the runs met so far again.
    if (2 * (m_runs.size() + 1) > m_keyTable.size()) {
        m_keyTable.assign(2 * m_keyTable.size(), KeySlot());
        m_stamp = 1;
        for (uint32_t run = 0; run < m_runs.size(); ++run)
            SlotOf(m_runs[run].key) = {m_stamp, run};
        slot = &SlotOf(key);
    }
    *slot = {m_stamp, uint32_t(m_runs.size())};
    m_runs.push_back({key, slot->run, 0});
    return slot->run;
}

RenderQueue::KeySlot& RenderQueue::SlotOf(const PackedKey& key)
{
    const size_t mask = m_keyTable.size() - 1;
    const uint64_t hash = (key.major ^ (key.minor * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu;
    for (size_t at = size_t(hash ^ hash >> 29) & mask;; at = (at + 1) & mask) {
        KeySlot& slot = m_keyTable[at];
        if (slot.stamp != m_stamp || m_runs[slot.run].key == key)
            return slot;
    }
}

void RenderQueue::Render() const
{
    for (const RenderCommand* command : m_commands)
        command->Draw();
}

void RenderQueue::Clear()
{
    for (RenderCommand* command : m_commands)
        command->~RenderCommand();
    m_commands.clear();
    m_fillingBlock = 0;
    m_usedInBlock = 0;
}

void RenderQueue::RemovePass(int pass)
{
    std::erase_if(m_commands, [pass](RenderCommand* command) {
        if (command->GetPass() != pass)
            return false;
        command->~RenderCommand();
        return true;
    });
}

void RenderQueue::RemoveGroup(const std::string& group)
{
    std::erase_if(m_commands, [&group](RenderCommand* command) {
        const char* commandGroup = command->GetGroup();
        if (!commandGroup || stricmp(group, commandGroup) != 0)
            return false;
        command->~RenderCommand();
        return true;
    });
}
