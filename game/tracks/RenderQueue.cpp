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

RenderQueue::SortEntry::SortEntry(const SortKey& key, size_t place, RenderCommand* command)
    : minor(key.texture), place(place), command(command)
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
    // Each command's keys are read once, not at every comparison: they are
    // virtual calls, and an animation's texture is worked out from its time.
    m_sorting.clear();
    for (size_t i = 0; i < m_commands.size(); ++i)
        m_sorting.emplace_back(SortKey::Of(*m_commands[i]), i, m_commands[i]);
    std::sort(m_sorting.begin(), m_sorting.end(), [](const SortEntry& first, const SortEntry& second) {
        if (first.major != second.major)
            return first.major < second.major;
        if (first.minor != second.minor)
            return first.minor < second.minor;
        return first.place < second.place;
    });
    for (size_t i = 0; i < m_sorting.size(); ++i)
        m_commands[i] = m_sorting[i].command;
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
