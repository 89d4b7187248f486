#include "game/tracks/RenderQueue.h"

#include "core/StringUtils.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

bool RenderQueue::RenderCommand::ShouldRenderBefore(const RenderCommand* first, const RenderCommand* second)
{
    const int firstPass = first->GetPass();
    const int secondPass = second->GetPass();
    if (firstPass != secondPass)
        return firstPass < secondPass;
    // A NaN depth compares with nothing, which would leave the sort without
    // a strict weak ordering; NaNs go after every number instead.
    const float firstDepth = first->GetDepth();
    const float secondDepth = second->GetDepth();
    const bool firstIsNaN = std::isnan(firstDepth);
    const bool secondIsNaN = std::isnan(secondDepth);
    if (firstIsNaN != secondIsNaN)
        return secondIsNaN;
    if (!firstIsNaN && firstDepth != secondDepth)
        return firstDepth < secondDepth;
    const auto textureOrder = [](const Texture* texture) { return texture ? texture->GetDrawOrderKey() : 0; };
    return textureOrder(first->GetTexture()) < textureOrder(second->GetTexture());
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
    std::stable_sort(m_commands.begin(), m_commands.end(), &RenderCommand::ShouldRenderBefore);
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
