#pragma once
// A scene's drawing for one frame. Level objects never draw themselves
// during a scene's frame: each enqueues small draw commands of its own, which
// the queue builds in storage of its own. The queue is then thinned by pass
// and group, sorted by pass, depth and texture, drawn and cleared. A scene
// keeps one queue for all its frames: a busy frame makes a thousand
// commands, and their storage and the lists are used again, not taken from
// the heap anew. Main thread only.
#include "game/tracks/SceneRenderPass.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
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
        // then the texture's draw order key.
        static bool ShouldRenderBefore(const RenderCommand* first, const RenderCommand* second);
    };

    RenderQueue() = default;
    // Destroys the commands still held, should an owner not have cleared it.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Builds the command in the queue's storage, at the end of the queue; it
    // lives until it is removed or the queue cleared.
    template <class Command, class... Arguments>
    Command& Enqueue(Arguments&&... arguments)
    {
        static_assert(std::is_base_of_v<RenderCommand, Command>, "only draw commands go in a render queue");
        static_assert(sizeof(Command) <= STORAGE_BLOCK_SIZE && alignof(Command) <= alignof(std::max_align_t),
                      "a draw command too large for the queue's storage");
        Command* command = ::new (Allocate(sizeof(Command), alignof(Command)))
            Command(std::forward<Arguments>(arguments)...);
        m_commands.push_back(command);
        return *command;
    }

    // Stable: commands that tie keep their enqueue order.
    void Sort();
    void Render() const;
    // Destroys every command; the storage stays for the next frame.
    void Clear();
    void RemovePass(int pass);
    // Compared without regard to case; commands without a group stay.
    void RemoveGroup(const std::string& group);

    // In enqueue order until sorted.
    const std::vector<RenderCommand*>& GetCommands() const { return m_commands; }

private:
    static constexpr size_t STORAGE_BLOCK_SIZE = 16384;

    // Room for one command, in the block being filled or the next.
    void* Allocate(size_t size, size_t alignment);

    // What the queue orders a command by, read from it once per sort.
    struct SortKey
    {
        int pass;
        float depth;
        size_t texture;

        static SortKey Of(const RenderCommand& command);
        static bool IsBefore(const SortKey& first, const SortKey& second);
    };
    // A key as two words that compare in IsBefore's order.
    struct PackedKey
    {
        uint64_t major, minor;

        explicit PackedKey(const SortKey& key);
        bool operator==(const PackedKey&) const = default;
        bool operator<(const PackedKey& other) const
        {
            return major != other.major ? major < other.major : minor < other.minor;
        }
    };
    // One of the distinct keys of a sort, the run of commands that have it:
    // its number in the order met and its length.
    struct KeyRun
    {
        PackedKey key;
        uint32_t run;
        uint32_t length;
    };
    // A place of the table that finds a key's run: taken in this sort when
    // its stamp is the sort's.
    struct KeySlot
    {
        uint32_t stamp = 0;
        uint32_t run = 0;
    };

    // The run of the key, added when the sort has not met it yet.
    uint32_t FindRun(const PackedKey& key);
    // Where the key's slot is, or the free slot it would take.
    KeySlot& SlotOf(const PackedKey& key);

    std::vector<RenderCommand*> m_commands;
    // The sort's work, kept from frame to frame so that sorting allocates
    // nothing: each command's run, the runs, where the next command of each
    // goes, the table of keys and the sorted queue.
    std::vector<uint32_t> m_runOfCommand;
    std::vector<KeyRun> m_runs;
    std::vector<uint32_t> m_nextPlaceOfRun;
    std::vector<KeySlot> m_keyTable;
    uint32_t m_stamp = 0;
    std::vector<RenderCommand*> m_sorted;
    // The commands' storage: blocks filled in turn, from the first again
    // after each Clear.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_fillingBlock = 0;
    size_t m_usedInBlock = 0;
};
