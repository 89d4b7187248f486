/*
 * Checks the system that files animation sequences by name and hands out playing instances of
 * them. Sequences come from files through RegisterAnims or ThreadedLoadAfterStartup, or directly
 * through AddAnimSequence and CreateSingleFrameAnim; PickSequence and Play then find them by name,
 * whatever its case. Update moves playing instances on and picks again among a name's variants
 * when a loop wraps. Those picks draw on one shared random source, which the tests set to fixed
 * values and the fixture clears.
 */
#include "AnimTestSupport.h"

#include "animation/AnimInstance.h"
#include "animation/AnimSystem.h"
#include "console/CommandSubsystem.h"
#include "console/GameVarManagerSubsystem.h"
#include "core/Clock.h"
#include "core/Random.h"
#include "core/TimeSystem.h"
#include "files/DataSetManifest.h"
#include "graphics/TextureManager.h"
#include "platform/host/HostFolderTree.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace AnimTestSupport;
using ConsoleTestSupport::LogRecorder;

namespace
{
using Names = std::vector<std::string>;

class AnimSystemTest : public AnimTest
{
protected:
    void TearDown() override
    {
        // An installed source outlasts the test that set it and may refer to that test's locals,
        // as the one that counts draws does.
        Random::SetSourceForTesting({});
        AnimTest::TearDown();
    }

    // The source stays installed after the pick, so later draws, such as the one Update makes when
    // a loop wraps, give the same value until it is replaced. Draws 0 and Random::MAX reach the
    // two ends of the variants' weights.
    static AnimSequence* PickWith(const std::string& name, int draw)
    {
        Random::SetSourceForTesting([draw] { return draw; });
        return theAnimSystem->PickSequence(name);
    }

    // How often each variant comes up over every value the random source gives.
    static std::vector<int> CountPicks(const std::string& name, const std::vector<AnimSequence*>& variants)
    {
        // The counts stand in the order of the variants. A pick that is none of them is counted
        // nowhere, so the sum falls short of Random::MAX + 1 and shows the caller that something
        // else came up.
        std::vector<int> counts(variants.size(), 0);
        for (int draw = 0; draw <= Random::MAX; ++draw) {
            const AnimSequence* picked = PickWith(name, draw);
            for (size_t i = 0; i < variants.size(); ++i)
                counts[i] += picked == variants[i];
        }
        return counts;
    }

    // A member and not a local of the tests, because instances left for Shutdown to free still
    // hold its address when the test's body has ended.
    Clock m_clock{nullptr};
};

// The animation sets of tests/data/anim over frame images made here.
class AnimSetTest : public AnimSystemTest
{
protected:
    void SetUp() override
    {
        AnimSystemTest::SetUp();
        WriteNumberedFrames("anims/idle/calm", 2);
        WriteNumberedFrames("anims/idle/fidget", 3);
        WriteNumberedFrames("anims/walk/walk", 2);
        WriteNumberedFrames("anims/blink/blink", 1);
        theFileSystem->AddFileTree("GameDataPath",
                                   new HostFolderTree("GameDataPath", QUIL_TEST_DATA_DIR "/anim", false));
    }
};

TEST_F(AnimSetTest, SetsLoadWithWeightedVariantsAndSkipBrokenBlocks)
{
    LogRecorder log;
    // The batch is open around the load so that the channels checked below tell the frames that
    // joined it (1) from those kept out (0).
    theTextureManager->BeginRegistration(1);
    theAnimSystem->ThreadedLoadAfterStartup();
    theTextureManager->EndRegistration();

    AnimSequence* calm = PickWith("Idle", 0);
    AnimSequence* fidget = PickWith("idle", Random::MAX);
    ASSERT_NE(calm, nullptr);
    ASSERT_NE(fidget, nullptr);
    EXPECT_EQ(FrameNames(*calm), (Names{"anims/idle/calm0001", "anims/idle/calm0002"}));
    EXPECT_EQ(fidget->GetName(), "IDLE");
    // Weights 1 and 3: the repeated block in another set (weight 5) added
    // nothing, or a third variant would take picks.
    const std::vector<int> counts = CountPicks("IDLE", {calm, fidget});
    // The first check says that no draw went to another variant or to none; the second that fidget
    // gets three draws for each one of calm.
    EXPECT_EQ(counts[0] + counts[1], Random::MAX + 1);
    EXPECT_NEAR(double(counts[1]) / counts[0], 3.0, 0.01);

    // "alwaysLoad" alone, and the key after it on its line read as a key.
    AnimSequence* walk = PickWith("WALK", 0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrameCount(), 4u);
    EXPECT_EQ(walk->GetPlaybackRate(), 24.0f);
    EXPECT_TRUE(walk->IsLooping());
    // At 24 frames a second these times show frames 0, 1, 2 and 3 (0.15 * 24 = 3.6), so all four
    // are checked.
    for (double time : {0.0, 0.05, 0.1, 0.15})
        EXPECT_TRUE(walk->GetTexture(time)->IsAlwaysLoad());
    EXPECT_FALSE(calm->GetTexture(0.0)->IsAlwaysLoad());

    // Reading goes on after refused blocks, into subfolders, and into the
    // other files after one that ends on a syntax error.
    for (const char* name : {"Blink", "Sub"})
        EXPECT_NE(PickWith(name, 0), nullptr) << name;
    // Frames join the open batch unless the block says otherwise.
    EXPECT_EQ(calm->GetTexture(0.0)->GetRegistrationChannels(), 1u);
    EXPECT_EQ(PickWith("Blink", 0)->GetTexture(0.0)->GetRegistrationChannels(), 0u);
    // A name that was never filed, the empty one included, gives null when picked.
    for (const char* name : {"", "NoFiles", "Missing", "Bad", "Broken", "AfterBroken", "Ignored"})
        EXPECT_EQ(PickWith(name, 0), nullptr) << name;

    // Only what was logged in red is kept, joined into one text, so the checks depend neither on
    // the order of the messages nor on their number.
    std::string text;
    for (const auto& entry : log.Take()) {
        if (entry.colour == "red")
            text += entry.text;
    }
    for (const char* expected :
         {"on key 'name': \nNo sequence name specified for a sequence, skipping it.",
          "creatures.animset' on key 'Sequence': \nNo file name(s) specified for sequence 'NoFiles', skipping it.",
          "Could not load animations for sequence 'Missing'\n", "Required key 'name' has not been set!",
          "Unknown key 'unknownKey'", "broken.animset"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
}

// The game data's folder, counting the listings of one of its folders.
class ListingCountingTree : public HostFolderTree
{
public:
    // The count is the caller's own variable, held by reference, so the test can read it after
    // handing the tree to the file system.
    ListingCountingTree(const std::filesystem::path& folder, const std::string& counted, int& count)
        : HostFolderTree("GameDataPath", folder, false), m_counted(counted), m_count(count)
    {
    }

    void GetDirectoryContents(const BasicPath<>& directory, std::set<BasicPath<>>* directories,
                              std::set<BasicPath<>>* files) override
    {
        // The comparison adds 0 or 1 and takes the whole path, so listings of parent folders and
        // subfolders pass through uncounted.
        m_count += directory.GetAsString() == m_counted;
        HostFolderTree::GetDirectoryContents(directory, directories, files);
    }

private:
    std::string m_counted;
    int& m_count;
};

// A set of many sequences of one picture lists its folder once, not once a
// sequence: each listing leaves short-lived blocks between the sequences'
// that slow every later request of the heap.
TEST_F(AnimSystemTest, SequencesOfOnePictureListItsFolderOnce)
{
    WriteNumberedFrames("gfx/walk/walk", 3);
    // Neither may become a frame: one is an alpha image, and the other's path does not begin with
    // gfx/walk/walk.
    WriteFrames({"gfx/walk/walk0001_alpha.tpl", "gfx/walk/other.tpl"});
    std::string sets;
    // The odd sequences name the picture twice, forwards and backwards, so 450 file names in all
    // (150 + 2 * 150) lead to the one folder.
    for (int i = 0; i < 300; ++i)
        sets += "Sequence { name S" + std::to_string(i) + " fileName gfx/walk/walk" +
                (i % 2 ? " fileNamePlayBackwards gfx/walk/walk" : "") + " }\n";
    m_data.Write("AnimDefs.txt", sets);
    int listings = 0;
    theFileSystem->AddFileTree("GameDataPath", new ListingCountingTree(m_data.Path(), "gfx/walk", listings));

    theAnimSystem->RegisterAnims();
    EXPECT_EQ(listings, 1);
    // One sequence that only plays forwards and two that play both ways, from the start and the
    // end of the set. Sharing a listing must not change their frames: three for S0, six for S1 and
    // S299.
    for (int i : {0, 1, 299}) {
        const AnimSequence* sequence = theAnimSystem->PickSequence("S" + std::to_string(i));
        ASSERT_NE(sequence, nullptr) << i;
        const Names forwards{"gfx/walk/walk0001", "gfx/walk/walk0002", "gfx/walk/walk0003"};
        Names expected = forwards;
        if (i % 2)
            expected.insert(expected.end(), forwards.rbegin(), forwards.rend());
        EXPECT_EQ(FrameNames(*sequence), expected) << i;
    }
}

// The sets not read in full are told by the first few names and a count
// of the rest, each set once however many of its blocks were left out; the
// game's own sets (listed in its manifest, a mod's replacement too) come
// first, since a sequence the game's data lacks was in one of them.
TEST_F(AnimSystemTest, SetsNotReadInFullAreNamedTheGamesOwnFirstAndCountedPastTheFirstFew)
{
    // Balls and Game10 to Game19 are listed as the game's own. The AMod sets written later lie in
    // the same tree, so their absence from this list is all that makes them a mod's.
    std::string manifest = "1 anims/Balls.animset\n";
    for (int i = 10; i < 20; ++i)
        manifest += "1 anims/Game" + std::to_string(i) + ".animset\n";
    m_data.Write(DataSetManifest::FILE_NAME, manifest);
    auto* listed = new HostFolderTree("GameDataPath", m_data.Path(), false);
    theFileSystem->AddFileTree("GameDataPath", listed);
    theFileSystem->SetManifestTree(listed);
    const auto set = [](const std::string& name) { return "'anims/" + name + ".animset'"; };
    // Joins quoted names with commas: prefix AMod, from 100, count 7 gives AMod100 to AMod106.
    const auto numbered = [&set](const std::string& prefix, int from, int count) {
        std::string names;
        for (int i = from; i < from + count; ++i)
            names += (names.empty() ? "" : ", ") + set(prefix + std::to_string(i));
        return names;
    };

    // The cases set the limit at eight names. In the second there are 21 sets: Balls and seven
    // mods are named, which leaves 13. In the third there are 13: eight of the game's ten are
    // named, and its other two count with the three mods as 5. One set alone gets the singular
    // wording.
    const struct
    {
        const char* name;
        int modSets;
        std::vector<std::string> gameSets;
        std::string said;
    } cases[] = {
        {"OneSet", 1, {}, "the animation set 'anims/AMod100.animset' was not read in full (its error is logged above)"},
        {"TheGamesSetAfterTwentyMods", 20, {"Balls"},
         "the animation sets " + set("Balls") + ", " + numbered("AMod", 100, 7) +
             " and 13 more were not read in full (their errors are logged above)"},
        {"TenOfTheGamesAmongMods", 3, {"Game10", "Game11", "Game12", "Game13", "Game14", "Game15", "Game16", "Game17",
                                       "Game18", "Game19"},
         "the animation sets " + numbered("Game", 10, 8) +
             " and 5 more were not read in full (their errors are logged above)"},
    };
    for (const auto& c : cases) {
        // The sets of the case before have to go, or they would be read and counted with this
        // one's.
        std::filesystem::remove_all(m_data.Path() / "anims");
        // Two blocks left out of each, and the mods' sets read first.
        const std::string broken = "Sequence { }\nSequence { name NoFiles }\n";
        // Numbers from 100 on have the same width, so the order of the names as text is also the
        // order of the numbers.
        for (int i = 100; i < 100 + c.modSets; ++i)
            m_data.Write("anims/AMod" + std::to_string(i) + ".animset", broken);
        for (const std::string& name : c.gameSets)
            m_data.Write("anims/" + name + ".animset", broken);
        LogRecorder log;
        theAnimSystem->RegisterAnims();
        EXPECT_EQ(theAnimSystem->DescribeSetsNotReadInFull(), c.said) << c.name;
        // Shut down inside the loop, since the next case registers anew and expects to hear of its
        // own sets only.
        theAnimSystem->Shutdown();
    }
}

// Having no sets at all is no error: picking and playing give null, and the log does not mention a
// set.
TEST_F(AnimSystemTest, WithoutAnimationSetsNothingLoads)
{
    LogRecorder log;
    theAnimSystem->RegisterAnims();
    EXPECT_EQ(theAnimSystem->PickSequence("Idle"), nullptr);
    EXPECT_EQ(theAnimSystem->Play("Idle", &m_clock), nullptr);
    EXPECT_EQ(log.TakeText().find("animset"), std::string::npos);
}

TEST_F(AnimSystemTest, InstancesAreHandedOutAndBack)
{
    WriteNumberedFrames("anims/walk", 2);
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("Walk", {{"anims/walk", false}})));
    // The same first file again under the name is refused.
    EXPECT_FALSE(theAnimSystem->AddAnimSequence(MakeInfo("walk", {{"anims/walk", false}, {"anims/x", false}})));

    AnimInstance* instance = theAnimSystem->Play("walk", &m_clock);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSequence(), theAnimSystem->PickSequence("Walk"));
    EXPECT_EQ(instance->GetTime(), 0.0);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_EQ(instance->GetClock(), &m_clock);
    AnimInstance* second = theAnimSystem->Play(*instance->GetSequence(), &m_clock);
    ASSERT_NE(second, nullptr);

    // The pointer is taken by reference and set to null, and a second call with the null pointer
    // changes nothing.
    theAnimSystem->DestroyInstance(instance);
    EXPECT_EQ(instance, nullptr);
    theAnimSystem->DestroyInstance(instance);
    EXPECT_EQ(instance, nullptr);

    // One that never came from Play is deleted all the same.
    AnimInstance* own = new AnimInstance(*second->GetSequence(), &m_clock);
    theAnimSystem->DestroyInstance(own);
    EXPECT_EQ(own, nullptr);

    // The instance left is still moved on after the other two are gone.
    m_clock.AdvanceTime(0.01);
    theAnimSystem->Update();
    EXPECT_DOUBLE_EQ(second->GetTime(), 0.01);
    // The rest are freed by Shutdown.
}

TEST_F(AnimSystemTest, LoopingInstancesPickAVariantAtEachWrap)
{
    WriteNumberedFrames("anims/a", 2);
    WriteNumberedFrames("anims/b", 2);
    WriteNumberedFrames("anims/once", 2);
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("Blink", {{"anims/a", false}}, 10.0f, true)));
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("Blink", {{"anims/b", false}}, 10.0f, true)));
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("Once", {{"anims/once", false}}, 10.0f, false)));
    AnimSequence* a = PickWith("Blink", 0);
    // This pick leaves the source at Random::MAX, so the restart in Update below draws b as well.
    AnimSequence* b = PickWith("Blink", Random::MAX);
    ASSERT_NE(a, b);

    AnimInstance* blink = theAnimSystem->Play(*a, &m_clock);
    AnimInstance* stopped = theAnimSystem->Play(*a, &m_clock);
    AnimInstance* once = theAnimSystem->Play("Once", &m_clock);
    // Its time is set past the 0.2 s cycle, yet a stopped instance must keep both its time and its
    // sequence.
    stopped->Stop();
    stopped->SetTime(0.5);
    m_clock.AdvanceTime(0.15);

    // Update looks for a complete cycle before it adds the step. The second call therefore takes
    // blink to 0.3 and leaves it there; the third finds 0.3 past the cycle, starts b at 0 and adds
    // 0.15.
    theAnimSystem->Update();
    theAnimSystem->Update();
    EXPECT_EQ(blink->GetSequence(), a);
    EXPECT_DOUBLE_EQ(blink->GetTime(), 0.3);
    // A cycle is complete (2 frames at 10 per second): restart on a new pick.
    theAnimSystem->Update();
    EXPECT_EQ(blink->GetSequence(), b);
    EXPECT_DOUBLE_EQ(blink->GetTime(), 0.15);

    EXPECT_EQ(stopped->GetSequence(), a);
    EXPECT_EQ(stopped->GetTime(), 0.5);
    // The first step, 0.15 s, already put this sequence on its last frame and stopped it. As it
    // does not loop, later updates neither take its sequence away nor pick another.
    for (int i = 0; i < 5; ++i)
        theAnimSystem->Update();
    EXPECT_NE(once->GetSequence(), nullptr);
    EXPECT_EQ(once->GetSequence()->GetName(), "Once");
    EXPECT_FALSE(once->IsPlaying());

    // While a level loads, nothing advances.
    theAnimSystem.SetDoneWithThreadedLoad(false);
    // Five more updates have left blink at 0.3, so the first one after the load finds the cycle
    // complete and ends at 0.15, a different time from the one kept here.
    const double time = blink->GetTime();
    theAnimSystem->Update();
    EXPECT_EQ(blink->GetTime(), time);
    theAnimSystem.SetDoneWithThreadedLoad(true);
    theAnimSystem->Update();
    EXPECT_NE(blink->GetTime(), time);
}

// Checking that a name exists, as the loaders of the data do, draws nothing
// from the game's random source: what the data holds cannot shift the draws
// that decide a game.
TEST_F(AnimSystemTest, AskingWhetherANameExistsDrawsNothing)
{
    WriteNumberedFrames("anims/a", 2);
    ASSERT_TRUE(theAnimSystem->AddAnimSequence(MakeInfo("Blink", {{"anims/a", false}}, 10.0f, true)));
    int draws = 0;
    // The comma expression counts the draw and then gives 0 as its value.
    Random::SetSourceForTesting([&draws] { return ++draws, 0; });
    EXPECT_TRUE(theAnimSystem->HasSequence("BLINK"));
    EXPECT_FALSE(theAnimSystem->HasSequence("Wink"));
    EXPECT_EQ(draws, 0);
    // Even a name with a single variant takes one draw, so an extra pick anywhere would shift the
    // draws that follow.
    ASSERT_NE(theAnimSystem->PickSequence("blink"), nullptr);
    EXPECT_EQ(draws, 1);
}

// At the wrap no variant is found under the name, so the same sequence starts again: 0.15, 0.3,
// then 0 + 0.15.
TEST_F(AnimSystemTest, ASequencePlayedWithoutItsNameFiledStartsOverOnItsOwn)
{
    WriteNumberedFrames("anims/a", 2);
    const AnimSequence own(MakeInfo("NotFiled", {{"anims/a", false}}, 10.0f, true));
    AnimInstance* instance = theAnimSystem->Play(own, &m_clock);
    m_clock.AdvanceTime(0.15);
    for (int i = 0; i < 3; ++i)
        theAnimSystem->Update();
    EXPECT_EQ(instance->GetSequence(), &own);
    EXPECT_DOUBLE_EQ(instance->GetTime(), 0.15);
    // The instance points at a sequence that is local to this test, so it has to go before the
    // test's body ends.
    theAnimSystem->DestroyInstance(instance);
}

TEST_F(AnimSystemTest, SingleFrameAnimsAreMadeOncePerPath)
{
    TextureConfiguration configuration;
    const QuilPath icon = TextureTestSupport::Data("ui/icon");
    EXPECT_TRUE(theAnimSystem->CreateSingleFrameAnim(icon, AnimSystem::LOAD_ALWAYS_IN_MEMORY, configuration, true));
    // The second call for a path succeeds without making anything: picks at both ends of the range
    // give one sequence, and it keeps the first call's load setting although this call asks for
    // another.
    EXPECT_TRUE(theAnimSystem->CreateSingleFrameAnim(icon, AnimSystem::LOAD_WITH_REGISTRATION, configuration, true));
    AnimSequence* sequence = PickWith("UI/ICON", 0);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(PickWith("ui/icon", Random::MAX), sequence);
    EXPECT_EQ(FrameNames(*sequence), Names{"ui/icon"});
    EXPECT_TRUE(sequence->GetTexture(0.0)->IsAlwaysLoad());
    EXPECT_TRUE(sequence->IsLooping());
    // It loops but completes no cycle even after 1000 s, so there is no wrap at which a new pick
    // would be made.
    EXPECT_FALSE(sequence->IsCycleComplete(1000.0));

    EXPECT_TRUE(theAnimSystem->CreateSingleFrameAnim(TextureTestSupport::Data("ui/panel"),
                                                     AnimSystem::LOAD_WITH_REGISTRATION, configuration, false));
    AnimSequence* panel = theAnimSystem->PickSequence("ui/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->GetTexture(0.0)->IsAlwaysLoad());
    // This changes the sequence already filed, so the pointer taken earlier sees it; an unknown
    // name is passed over.
    theAnimSystem->SetSequenceToAlwaysInMemory("UI/Panel");
    theAnimSystem->SetSequenceToAlwaysInMemory("nothing");
    EXPECT_TRUE(panel->GetTexture(0.0)->IsAlwaysLoad());
}

TEST_F(AnimSystemTest, InstancesWithoutAClockRunOnTheApplicationClock)
{
    // The time system starts last and, in the loop at the end, stops first. The casts give the
    // three holders one pointer type, which the braced list needs.
    for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theGameVarManager),
                                        static_cast<SubsystemBaseParent*>(&theCommandSystem),
                                        static_cast<SubsystemBaseParent*>(&theTimeSystem)}) {
        holder->Create();
        holder->Startup();
    }
    ASSERT_TRUE(theAnimSystem->CreateSingleFrameAnim(TextureTestSupport::Data("ui/icon"),
                                                     AnimSystem::LOAD_WITH_REGISTRATION, TextureConfiguration(), false));
    AnimInstance* instance = theAnimSystem->Play("ui/icon", nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetClock(), theTimeSystem->GetApplicationClock());
    // Destroyed before the time system shuts down, because the instance refers to that system's
    // clock.
    theAnimSystem->DestroyInstance(instance);

    for (SubsystemBaseParent* holder : {static_cast<SubsystemBaseParent*>(&theTimeSystem),
                                        static_cast<SubsystemBaseParent*>(&theCommandSystem),
                                        static_cast<SubsystemBaseParent*>(&theGameVarManager)}) {
        holder->Shutdown();
        holder->DoDestroy();
    }
}
}
