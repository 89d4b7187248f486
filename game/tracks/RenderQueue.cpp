#include "game/tracks/RenderQueue.h"

#include "core/StringUtils.h"
#include "graphics/Texture.h"

#include <algorithm>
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

bool RenderQueue::RenderCommand::ShouldRenderBefore(const RenderCommand* first, const RenderCommand* second)
{
    return SortKey::IsBefore(SortKey::Of(*first), SortKey::Of(*second));
}

RenderQueue::~RenderQueue()
{
    Clear();
}

void RenderQueue::Enqueue(RenderCommand* command)
{
    m_commands.push_back(command);
}

void RenderQueue::Sort()
{
    // Each command's keys are read once, not at every comparison: they are
    // virtual calls, and an animation's texture is worked out from its time.
    m_sorting.clear();
    for (RenderCommand* command : m_commands)
        m_sorting.emplace_back(SortKey::Of(*command), command);
    std::stable_sort(m_sorting.begin(), m_sorting.end(),
                     [](const auto& first, const auto& second) { return SortKey::IsBefore(first.first, second.first); });
    for (size_t i = 0; i < m_sorting.size(); ++i)
        m_commands[i] = m_sorting[i].second;
}

void RenderQueue::Render() const
{
    for (const RenderCommand* command : m_commands)
        command->Draw();
}

void RenderQueue::Clear()
{
    for (RenderCommand* command : m_commands)
        delete command;
    m_commands.clear();
}

void RenderQueue::RemovePass(int pass)
{
    std::erase_if(m_commands, [pass](RenderCommand* command) {
        if (command->GetPass() != pass)
            return false;
        delete command;
        return true;
    });
}

void RenderQueue::RemoveGroup(const std::string& group)
{
    std::erase_if(m_commands, [&group](RenderCommand* command) {
        const char* commandGroup = command->GetGroup();
        if (!commandGroup || stricmp(group, commandGroup) != 0)
            return false;
        delete command;
        return true;
    });
}
