#pragma once
// A scene's drawing for one frame. Level objects never draw themselves
// during a scene's frame: each enqueues small draw commands of its own, which
// the queue owns. The queue is then thinned by pass and group, sorted by
// pass, depth and texture, drawn and cleared. Main thread only.
#include "game/tracks/SceneRenderPass.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Texture;

class RenderQueue
{
public:
    class RenderCommand
    {
    public:
        virtual ~RenderCommand() = default;
        virtual void Draw() const = 0;
        virtual SceneRenderPass GetPass() const { return RENDER_PASS_BACKGROUND_BELOW_BALLS; }
        // The order within a pass, lower first.
        virtual float GetDepth() const = 0;
        // Only an identity for ordering: draws of one texture stay together.
        virtual const Texture* GetTexture() const { return nullptr; }
        // Null for no group.
        virtual const char* GetGroup() const { return nullptr; }

        // The queue's ordering: pass, then depth (a NaN after every number),
        // then texture address.
        static bool ShouldRenderBefore(const RenderCommand* first, const RenderCommand* second);
    };

    RenderQueue() = default;
    // Deletes the commands still held, should an owner not have cleared it.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Takes ownership; appended at the end.
    void Enqueue(RenderCommand* command);
    // Stable: commands that tie keep their enqueue order.
    void Sort();
    void Render() const;
    void Clear();
    void RemovePass(int pass);
    // Compared without regard to case; commands without a group stay.
    void RemoveGroup(const std::string& group);

    // In enqueue order until sorted.
    const std::vector<RenderCommand*>& GetCommands() const { return m_commands; }

private:
    // What the queue orders a command by, read from it once per sort.
    struct SortKey
    {
        int pass;
        float depth;
        size_t texture;

        static SortKey Of(const RenderCommand& command);
        static bool IsBefore(const SortKey& first, const SortKey& second);
    };
    // A command's key as two words that compare in IsBefore's order, and its
    // place in the queue: with the place as the last key an unstable sort
    // leaves ties in enqueue order, without the buffer a stable sort takes.
    struct SortEntry
    {
        uint64_t major, minor;
        size_t place;
        RenderCommand* command;

        SortEntry(const SortKey& key, size_t place, RenderCommand* command);
    };

    std::vector<RenderCommand*> m_commands;
    // Kept from frame to frame so that sorting allocates nothing.
    std::vector<SortEntry> m_sorting;
};
