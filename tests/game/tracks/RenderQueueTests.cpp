/*
 * Pins down how RenderQueue orders, draws, filters and frees its commands, and how the pass and
 * group switches thin a frame. Many tests fill a queue with NamedCommand objects, which write
 * their draws and deletions into a shared Journal, then compare the journal with the expected
 * names and counts. The switch tests run a frame as enqueue, remove what is switched off, sort,
 * render, clear. A journal has to outlive the queue that uses it, because commands still report to
 * it while being destroyed. The last test goes through the renderer and reads a recorder instead.
 */
#include "core/Rgba.h"
#include "core/Vector2.h"
#include "game/tracks/RenderQueue.h"
#include "game/tracks/SceneRenderPass.h"
#include "graphics/RendererSubsystem.h"
#include "platform/host/GXRecorder.h"
#include "platform/host/SoftwareGX.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;
using ConsoleTestSupport::Red;
using ConsoleTestSupport::Grey;

namespace
{
// What the commands of a test did: the names of those drawn, in order, and
// how many were deleted.
struct Journal
{
    std::vector<std::string> drawn;
    int deleted = 0;
};

// All sort keys come from the constructor, so a test can place a command anywhere in the order.
// The pass is a plain int, cast on return, which lets tests use negative values such as -2 that
// sort before the first pass.
class NamedCommand : public RenderQueue::RenderCommand
{
public:
    NamedCommand(Journal& journal, std::string name, int pass, float depth, const Texture* texture = nullptr,
                 const char* group = nullptr)
        : m_journal(journal), m_name(std::move(name)), m_pass(pass), m_depth(depth), m_texture(texture),
          m_group(group)
    {
    }
    // The queue must run this destructor although it stores commands of different types: a command
    // dropped without it would leave the count short.
    ~NamedCommand() override { ++m_journal.deleted; }

    void Draw() const override { m_journal.drawn.push_back(m_name); }
    SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
    float GetDepth() const override { return m_depth; }
    const Texture* GetTexture() const override { return m_texture; }
    const char* GetGroup() const override { return m_group; }

private:
    Journal& m_journal;
    std::string m_name;
    int m_pass;
    float m_depth;
    const Texture* m_texture;
    const char* m_group;
};

// Relies on every default of the base.
class DefaultCommand : public RenderQueue::RenderCommand
{
public:
    void Draw() const override {}
    float GetDepth() const override { return 0.0f; }
};

// Two textures by name; draws of the lower one's key come first.
class RenderQueueTextureTest : public TextureTestSupport::TextureTest
{
protected:
    // The draw order key is a hash, so which of the two files gets the lower one may differ
    // between standard libraries. Comparing the keys here lets the tests speak of low and high
    // without depending on that.
    void SetUp() override
    {
        TextureTest::SetUp();
        m_first = std::make_unique<TextureTestSupport::RecordingTexture>(TextureTestSupport::Data("one"), QuilPath(),
                                                                         TextureConfiguration());
        m_second = std::make_unique<TextureTestSupport::RecordingTexture>(TextureTestSupport::Data("two"),
                                                                          QuilPath(), TextureConfiguration());
        const bool firstIsLow = m_first->GetDrawOrderKey() < m_second->GetDrawOrderKey();
        m_low = firstIsLow ? m_first.get() : m_second.get();
        m_high = firstIsLow ? m_second.get() : m_first.get();
    }
    void TearDown() override
    {
        m_first.reset();
        m_second.reset();
        TextureTest::TearDown();
    }

    std::unique_ptr<TextureTestSupport::RecordingTexture> m_first;
    std::unique_ptr<TextureTestSupport::RecordingTexture> m_second;
    const Texture* m_low = nullptr;
    const Texture* m_high = nullptr;
};

// The debug switches are program-wide: every test leaves them as it found
// them, all on.
class RenderSwitchTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // These two set a state rather than flip one, so they work even after a test that stopped
        // halfway.
        Command_TogglePass("AllOn");
        Command_ToggleGroup("all");
    }

    struct Command
    {
        std::string name;
        int pass;
        float depth;
        const char* group = nullptr;
    };

    // One frame as the scene draws it: thinned, sorted, drawn and cleared.
    std::vector<std::string> DrawFrame(const std::vector<Command>& commands)
    {
        RenderQueue queue;
        for (const Command& command : commands)
            queue.Enqueue<NamedCommand>(journal, command.name, command.pass, command.depth, nullptr, command.group);
        RemoveDebugStuffFromQueue(queue);
        queue.Sort();
        queue.Render();
        queue.Clear();
        // Swapping takes the names and leaves the member empty for the next frame, while the
        // deletion count keeps adding up across frames.
        std::vector<std::string> drawn;
        drawn.swap(journal.drawn);
        return drawn;
    }

    static std::vector<Command> OnePerPass()
    {
        std::vector<Command> commands;
        for (int pass = 0; pass < 14; ++pass)
            commands.push_back({std::to_string(pass), pass, 0.0f});
        return commands;
    }

    Journal journal;
};

std::vector<std::string> Numbers(int first, int last)
{
    std::vector<std::string> numbers;
    for (int i = first; i <= last; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}
}

TEST(RenderQueue, CommandDefaultsAreTheFirstPassNoTextureAndNoGroup)
{
    const DefaultCommand command;
    EXPECT_EQ(command.GetPass(), RENDER_PASS_BACKGROUND_BELOW_BALLS);
    EXPECT_EQ(command.GetTexture(), nullptr);
    EXPECT_EQ(command.GetGroup(), nullptr);
}

TEST_F(RenderQueueTextureTest, OrderingGoesByPassThenDepthThenTexture)
{
    // By the textures' names, not their addresses: a run draws the same
    // whatever its heap layout.
    EXPECT_EQ(m_first->GetDrawOrderKey(), std::hash<std::string>{}(TextureTestSupport::Data("one").GetStringVersion() +
                                                                     '\n' + QuilPath().GetStringVersion()));
    Journal journal;
    // With a plain < a NaN would count as equal to each number while the numbers still differ
    // among themselves, which breaks the strict weak ordering that std::stable_sort requires.
    const float nan = std::nanf("");
    // Each row is asked both ways round, because a tie must answer false twice and a strict order
    // true just once. In the first row pass 2 beats pass 10 although its depth, 100, is the
    // larger. In the seventh the missing texture would win at equal depth, but NaN ranks behind
    // 1.0, so b goes first. In the eighth both depths are NaN and tie, so the texture decides.
    const struct
    {
        NamedCommand a;
        NamedCommand b;
        bool aBeforeB;
        bool bBeforeA;
    } cases[] = {
        {{journal, "", 2, 100.0f}, {journal, "", 10, -5.0f}, true, false},
        {{journal, "", -1, 0.0f}, {journal, "", 0, 0.0f}, true, false},
        {{journal, "", 4, -1.0f}, {journal, "", 4, 1.0f}, true, false},
        {{journal, "", 4, 1.0f, m_high}, {journal, "", 4, 1.0f, m_low}, false, true},
        {{journal, "", 4, 1.0f, nullptr}, {journal, "", 4, 1.0f, m_low}, true, false},
        {{journal, "", 4, 1.0f, m_low}, {journal, "", 4, 1.0f, m_low}, false, false},
        {{journal, "", 4, nan, nullptr}, {journal, "", 4, 1.0f, m_low}, false, true},
        {{journal, "", 4, nan, nullptr}, {journal, "", 4, nan, m_low}, true, false},
        {{journal, "", 4, nan, m_low}, {journal, "", 4, nan, m_low}, false, false},
        {{journal, "", 1, nan}, {journal, "", 2, -5.0f}, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(RenderQueue::RenderCommand::ShouldRenderBefore(&cases[i].a, &cases[i].b), cases[i].aBeforeB) << i;
        EXPECT_EQ(RenderQueue::RenderCommand::ShouldRenderBefore(&cases[i].b, &cases[i].a), cases[i].bBeforeA) << i;
    }
}

TEST_F(RenderQueueTextureTest, SortIsStableAndRenderDrawsInQueueOrder)
{
    Journal journal;
    RenderQueue queue;
    const Texture* low = m_low;
    const Texture* high = m_high;
    // Pass 5 holds five commands. "front" leads with depth 0.5. The other four share depth 1.0, so
    // "low texture" moves ahead, and the three ties, equal in pass, depth and texture, keep the
    // order they were queued in.
    queue.Enqueue<NamedCommand>(journal, "above gameplay", 10, -5.0f);
    queue.Enqueue<NamedCommand>(journal, "tie 1", 5, 1.0f, high);
    queue.Enqueue<NamedCommand>(journal, "background deep", 2, 100.0f);
    queue.Enqueue<NamedCommand>(journal, "tracer", 13, -100.0f);
    queue.Enqueue<NamedCommand>(journal, "low texture", 5, 1.0f, low);
    queue.Enqueue<NamedCommand>(journal, "tie 2", 5, 1.0f, high);
    queue.Enqueue<NamedCommand>(journal, "front", 5, 0.5f, high);
    queue.Enqueue<NamedCommand>(journal, "tie 3", 5, 1.0f, high);

    queue.Render();
    EXPECT_EQ(journal.drawn, (std::vector<std::string>{"above gameplay", "tie 1", "background deep", "tracer",
                                                       "low texture", "tie 2", "front", "tie 3"}));
    journal.drawn.clear();
    queue.Sort();
    // Rendering twice shows that drawing neither uses up the commands nor changes their order;
    // Clear destroys them later.
    queue.Render();
    queue.Render();
    const std::vector<std::string> sorted = {"background deep", "front", "low texture", "tie 1",
                                             "tie 2",           "tie 3", "above gameplay", "tracer"};
    std::vector<std::string> twice = sorted;
    twice.insert(twice.end(), sorted.begin(), sorted.end());
    EXPECT_EQ(journal.drawn, twice);
    EXPECT_EQ(journal.deleted, 0);
    queue.Clear();
    EXPECT_EQ(journal.deleted, 8);
}

TEST(RenderQueue, NaNDepthsSortAfterEveryNumberOfTheirPass)
{
    Journal journal;
    RenderQueue queue;
    const float nan = std::nanf("");
    queue.Enqueue<NamedCommand>(journal, "nan 1", 2, nan);
    queue.Enqueue<NamedCommand>(journal, "5", 2, 5.0f);
    queue.Enqueue<NamedCommand>(journal, "-1", 2, -1.0f);
    queue.Enqueue<NamedCommand>(journal, "nan earlier pass", 1, nan);
    queue.Enqueue<NamedCommand>(journal, "nan 2", 2, nan);
    queue.Enqueue<NamedCommand>(journal, "5 again", 2, 5.0f);
    queue.Sort();
    queue.Render();
    EXPECT_EQ(journal.drawn, (std::vector<std::string>{"nan earlier pass", "-1", "5", "5 again", "nan 1", "nan 2"}));
    queue.Clear();
}

// Frames of many commands on one queue, over negative and positive passes,
// zeros of both signs, infinities and NaNs of both signs: with few distinct
// keys, so that most tie, with every key its own, and empty or alone. The
// sort must give the order a stable sort by ShouldRenderBefore gives.
TEST_F(RenderQueueTextureTest, SortGivesTheStableOrderOfTheOrdering)
{
    const float depths[] = {0.0f, -0.0f, 1.5f, -1.5f, 1e-40f, -1e-40f, INFINITY, -INFINITY, std::nanf(""),
                            -std::nanf(""), 3e38f, -3e38f};
    const Texture* textures[] = {nullptr, m_low, m_high};
    const struct
    {
        int commands;
        bool distinctDepths;
    } frames[] = {{600, false}, {0, false}, {1, false}, {3000, true}, {600, false}, {200, true}};
    Journal journal;
    RenderQueue queue;
    // A fixed seed gives each run the same frames. The state isn't reset between frames, so the
    // two frames of 600 get different commands.
    uint32_t state = 5;
    for (const auto& frame : frames) {
        std::vector<const RenderQueue::RenderCommand*> expected;
        for (int i = 0; i < frame.commands; ++i) {
            state = state * 1103515245u + 12345u;
            // The shift drops the lowest bits, which repeat quickly in such a generator. r % 5, r
            // / 5 % 12 and r / 60 % 3 then act as separate digits that pick pass, depth and
            // texture: at most 5 * 12 * 3 = 180 keys, so 600 commands must tie often. For r = 1234
            // the pass is 4 - 2 = 2, the depth index 246 % 12 = 6, INFINITY, and the texture index
            // 20 % 3 = 2, m_high.
            const uint32_t r = state >> 8;
            // With distinct depths i itself is the depth and r only chooses the sign, so no two
            // commands of a frame tie.
            const float depth =
                frame.distinctDepths ? float(i) * (r % 2 ? 1.0f : -1.0f) : depths[r / 5 % std::size(depths)];
            // The addresses are kept while more commands are added, so Enqueue must not move the
            // ones already stored.
            expected.push_back(&queue.Enqueue<NamedCommand>(journal, std::to_string(i), int(r % 5) - 2, depth,
                                                            textures[r / 60 % 3]));
        }
        std::stable_sort(expected.begin(), expected.end(), RenderQueue::RenderCommand::ShouldRenderBefore);
        queue.Sort();
        // Compares addresses, not keys, so two tied commands in swapped places fail the test. It
        // also means that Sort must reorder the queue without moving the command objects.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), queue.GetCommands().begin(),
                               queue.GetCommands().end()))
            << frame.commands;
        queue.Clear();
    }
}

TEST(RenderQueue, RemovingDeletesOnlyTheMatchingCommandsAndKeepsTheOrder)
{
    Journal journal;
    RenderQueue queue;
    queue.Enqueue<NamedCommand>(journal, "ball", 5, 3.0f, nullptr, "Pieces");
    queue.Enqueue<NamedCommand>(journal, "reflection", 3, 0.0f);
    queue.Enqueue<NamedCommand>(journal, "shot", 8, 1.0f, nullptr, "ShooterAmmo");
    queue.Enqueue<NamedCommand>(journal, "ungrouped", 5, 2.0f);
    queue.Enqueue<NamedCommand>(journal, "pusher", 5, 1.0f, nullptr, "PIECES");
    queue.Enqueue<NamedCommand>(journal, "reflected ball", 3, 1.0f, nullptr, "Pieces");

    // Pass 3 holds "reflection" and "reflected ball", so two go. That leaves "ball" and "pusher"
    // in the group, and "pusher" matches though its group is written in capitals, which makes
    // four.
    queue.RemovePass(RENDER_PASS_REFLECTIONS);
    EXPECT_EQ(journal.deleted, 2);
    queue.RemoveGroup("pieces");
    EXPECT_EQ(journal.deleted, 4);
    // An empty group name must not match "ungrouped", whose group is null, and a pass without
    // commands removes nothing.
    queue.RemoveGroup("");
    queue.RemovePass(7);
    EXPECT_EQ(journal.deleted, 4);
    queue.Render();
    EXPECT_EQ(journal.drawn, (std::vector<std::string>{"shot", "ungrouped"}));
    queue.Clear();
    EXPECT_EQ(journal.deleted, 6);
}

TEST(RenderQueue, AClearedQueueFillsAgainAndItsEndDeletesWhatIsLeft)
{
    Journal journal;
    {
        // The inner scope ends the queue while "second" and "third" are still in it; its
        // destructor must delete them, which takes the count from 1 to 3.
        RenderQueue queue;
        queue.Enqueue<NamedCommand>(journal, "first", 0, 0.0f);
        queue.Clear();
        queue.Render();
        EXPECT_TRUE(journal.drawn.empty());
        queue.Enqueue<NamedCommand>(journal, "second", 0, 0.0f);
        queue.Enqueue<NamedCommand>(journal, "third", 0, 0.0f);
        queue.Render();
        EXPECT_EQ(journal.drawn, (std::vector<std::string>{"second", "third"}));
        EXPECT_EQ(journal.deleted, 1);
    }
    EXPECT_EQ(journal.deleted, 3);
}

// Commands of very different sizes and alignments, filling several of the
// queue's storage blocks, over frames whose sizes grow and shrink: each
// command keeps its own contents until it is destroyed, whatever was built
// beside it or in its place before.
TEST(RenderQueue, StorageIsUsedAgainFrameAfterFrameWithoutMixingCommands)
{
    // The alignment rounds the size up to 3008 bytes, so these commands fill storage far faster
    // than the named ones and may need padding in front of them.
    struct alignas(16) Payload
    {
        unsigned char bytes[3000];
    };
    class PayloadCommand : public RenderQueue::RenderCommand
    {
    public:
        PayloadCommand(Journal& journal, int number) : m_journal(journal), m_number(number)
        {
            // The number doubles as the fill pattern. The largest payload number is 88, in the
            // frame of 90, so it fits a byte and no two payloads of a frame share a pattern.
            std::fill(std::begin(m_payload.bytes), std::end(m_payload.bytes), static_cast<unsigned char>(number));
        }
        ~PayloadCommand() override { ++m_journal.deleted; }

        void Draw() const override
        {
            const bool intact = std::all_of(std::begin(m_payload.bytes), std::end(m_payload.bytes),
                                            [this](unsigned char b) { return b == static_cast<unsigned char>(m_number); });
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&m_payload) % 16, 0u);
            m_journal.drawn.push_back((intact ? "payload " : "broken ") + std::to_string(m_number));
        }
        float GetDepth() const override { return 0.0f; }

    private:
        Journal& m_journal;
        int m_number;
        Payload m_payload;
    };

    Journal journal;
    RenderQueue queue;
    int destroyed = 0;
    for (const int count : {40, 7, 90, 25}) {
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) {
            // Payload commands take the base's default pass and survive RemovePass(1) below, as do
            // named ones with an even i. With a count of 7 the queue draws 0, payload 1, 2,
            // payload 4 and 6, while 3 and 5 are removed.
            if (i % 3 == 1) {
                queue.Enqueue<PayloadCommand>(journal, i);
                expected.push_back("payload " + std::to_string(i));
            } else {
                queue.Enqueue<NamedCommand>(journal, std::to_string(i), i % 2, 0.0f);
                if (i % 2 == 0)
                    expected.push_back(std::to_string(i));
            }
        }
        // Removed in the middle of a frame: the rest stay whole.
        queue.RemovePass(1);
        queue.Render();
        EXPECT_EQ(journal.drawn, expected) << count;
        journal.drawn.clear();
        queue.Clear();
        // Removed and drawn commands both count, so the total runs 40, 47, 137, 162.
        destroyed += count;
        EXPECT_EQ(journal.deleted, destroyed);
    }
}

TEST(SceneRenderPass, PassNamesAreFoundWithoutRegardToCase)
{
    for (int pass = 0; pass < NUM_NAMED_RENDER_PASSES; ++pass)
        EXPECT_EQ(GetRenderPassFromName(RENDER_PASS_NAMES[pass]), pass);
    EXPECT_EQ(GetRenderPassFromName("aboveeverything"), RENDER_PASS_ABOVE_EVERYTHING);
    EXPECT_EQ(GetRenderPassFromName("REFLECTIONS"), RENDER_PASS_REFLECTIONS);
    // Part of a name is no match, nor is empty text or a number written as text. The answer -1
    // keeps them apart from pass 0.
    EXPECT_EQ(GetRenderPassFromName("Above"), -1);
    EXPECT_EQ(GetRenderPassFromName(""), -1);
    EXPECT_EQ(GetRenderPassFromName("12"), -1);
}

TEST_F(RenderSwitchTest, TogglePassFlipsOnePassAndNeverTheLastTwo)
{
    Command_TogglePass("REFLECTIONS");
    std::vector<std::string> withoutReflections = Numbers(0, 13);
    withoutReflections.erase(withoutReflections.begin() + 3);
    EXPECT_EQ(DrawFrame(OnePerPass()), withoutReflections);
    Command_TogglePass("reflections");
    EXPECT_EQ(DrawFrame(OnePerPass()), Numbers(0, 13));

    Command_TogglePass("AllOff");
    // AllOff still leaves passes 12 and 13 drawn. Switching one more back on, pass 10, then gives
    // 10, 12 and 13.
    EXPECT_EQ(DrawFrame(OnePerPass()), Numbers(12, 13));
    Command_TogglePass("aboveGAMEPLAY");
    EXPECT_EQ(DrawFrame(OnePerPass()), (std::vector<std::string>{"10", "12", "13"}));
    Command_TogglePass("allon");
    EXPECT_EQ(DrawFrame(OnePerPass()), Numbers(0, 13));
    // Five frames of 14 commands: those of hidden passes are destroyed as well, not just left
    // undrawn.
    EXPECT_EQ(journal.deleted, 5 * 14);
}

TEST_F(RenderSwitchTest, TogglePassListsThePassesAndRejectsUnknownNames)
{
    LogRecorder log;
    Command_TogglePass("Background");
    EXPECT_EQ(log.Take(), std::vector<LogEntry>{Red("Invalid pass 'Background'.")});
    EXPECT_EQ(DrawFrame(OnePerPass()), Numbers(0, 13));

    // Switching pass 5 off logs nothing itself, so the log holds just the list, with a single Off
    // in it.
    Command_TogglePass("MidgroundBalls");
    Command_TogglePass("");
    std::vector<LogEntry> expected = {Grey(">>Passes:"), Grey(">>>>AllOn:    Turns all passes on"),
                                      Grey(">>>>AllOff:    Turns all passes off")};
    for (int pass = 0; pass < NUM_NAMED_RENDER_PASSES; ++pass)
        expected.push_back(
            Grey(std::string(">>>>") + RENDER_PASS_NAMES[pass] + ":    " + (pass == 5 ? "Off" : "On")));
    EXPECT_EQ(log.Take(), expected);
}

TEST_F(RenderSwitchTest, ToggleGroupHidesAndShowsGroupsByLowerCaseName)
{
    // Depths 0 to 3 within one pass fix the drawing order. "plain" has no group, so no toggle
    // below hides it.
    const auto frame = [this] {
        return DrawFrame({{"ball", 5, 0.0f, "Pieces"},
                          {"rock", 5, 1.0f, "Placeables"},
                          {"custom", 5, 2.0f, "MyGroup"},
                          {"plain", 5, 3.0f}});
    };
    Command_ToggleGroup("Pieces");
    EXPECT_EQ(frame(), (std::vector<std::string>{"rock", "custom", "plain"}));
    Command_ToggleGroup("pieces");
    EXPECT_EQ(frame(), (std::vector<std::string>{"ball", "rock", "custom", "plain"}));

    // MyGroup isn't among the groups the command lists, yet it can be switched like the others.
    Command_ToggleGroup("MYGROUP");
    Command_ToggleGroup("placeables");
    EXPECT_EQ(frame(), (std::vector<std::string>{"ball", "plain"}));
    Command_ToggleGroup("ALL");
    EXPECT_EQ(frame(), (std::vector<std::string>{"ball", "rock", "custom", "plain"}));
}

TEST_F(RenderSwitchTest, ToggleGroupListsTheSevenGroups)
{
    // Both toggles run before the recorder exists, so it sees the list alone. Switches turns Off
    // though typed in capitals, and NoSuchGroup leaves no trace in the list.
    Command_ToggleGroup("SWITCHES");
    Command_ToggleGroup("NoSuchGroup");
    LogRecorder log;
    Command_ToggleGroup("");
    EXPECT_EQ(log.Take(), (std::vector<LogEntry>{
                              Grey(">>Groups:"), Grey(">>>>All:    Enable all groups"),
                              Grey(">>>>FallingCatchable:    On"), Grey(">>>>Pieces:    On"),
                              Grey(">>>>Placeables:    On"), Grey(">>>>ShooterAmmo:    On"),
                              Grey(">>>>Reflectors:    On"), Grey(">>>>Switches:    Off"),
                              Grey(">>>>FloatingGameText:    On")}));
}

// The queue's commands draw through the renderer: what reaches the graphics
// layer comes in pass, depth and texture order.
TEST(RenderQueue, SortedCommandsReachTheGraphicsLayerInOrder)
{
    // Red serves as a label: it is the place the box should take in the drawing order.
    class BoxCommand : public RenderQueue::RenderCommand
    {
    public:
        BoxCommand(int pass, float depth, uint8_t red) : m_pass(pass), m_depth(depth), m_red(red) {}
        void Draw() const override
        {
            theRenderer->DrawAABB2d(Vector2(0.0f, 0.0f), Vector2(10.0f, 10.0f), Rgba(m_red, 0, 0, 255), true);
        }
        SceneRenderPass GetPass() const override { return static_cast<SceneRenderPass>(m_pass); }
        float GetDepth() const override { return m_depth; }

    private:
        int m_pass;
        float m_depth;
        uint8_t m_red;
    };

    theRenderer.DoCreate();
    theRenderer->Startup();
    GXRecorder recorder;
    // Attached after Startup and detached before Shutdown, so that only the queue's draws are
    // recorded and theGX keeps no pointer to a local object.
    theGX->SetRecorder(&recorder);
    RenderQueue queue;
    // Queued as 3, 4, 2, 1. The two background boxes must come first, depth 50 before 100; the box
    // at depth -5 follows them because its pass is later.
    queue.Enqueue<BoxCommand>(RENDER_PASS_ABOVE_GAMEPLAY, -5.0f, 3);
    queue.Enqueue<BoxCommand>(RENDER_PASS_TRACK_EFFECTS, 0.0f, 4);
    queue.Enqueue<BoxCommand>(RENDER_PASS_BACKGROUND_ABOVE_BALLS, 100.0f, 2);
    queue.Enqueue<BoxCommand>(RENDER_PASS_BACKGROUND_ABOVE_BALLS, 50.0f, 1);
    queue.Sort();
    queue.Render();
    queue.Clear();
    theGX->SetRecorder(nullptr);
    theRenderer->Shutdown();
    theRenderer.DoDestroy();

    std::vector<int> reds;
    for (const GXRecorder::Primitive& primitive : recorder.GetPrimitives())
        reds.push_back(primitive.vertices.at(0).colour0.r);
    EXPECT_EQ(reds, (std::vector<int>{1, 2, 3, 4}));
}
