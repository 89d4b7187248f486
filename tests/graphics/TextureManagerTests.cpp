/*
 * Checks the register of shared textures through the global theTextureManager: which name leads to
 * which texture, and how registration batches on channels decide what a commit uploads or drops. A
 * batch runs from BeginRegistration to EndRegistration, or to AbandonRegistration when it is given
 * up. Looking a texture up inside it tags the texture with the channel, and CommitRegistration
 * then settles what sits on the device. Later tests cover the memory dump, reloading by file time,
 * the console commands, two loading threads and the fatal naming errors. The holders are global
 * but made anew for each test by the fixture.
 */
#include "TextureTestSupport.h"

#include "console/CommandSubsystem.h"
#include "core/EventSystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "graphics/TextureValueReader.h"
#include "files/ParseBuffer.h"
#include "platform/wii/QGXTexture.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace TextureTestSupport;
using ConsoleTestSupport::LogRecorder;

namespace
{
// Adds shorthands for lookups and whole batches to the fixture that sets up the folders and
// managers.
class TextureManagerTest : public TextureTest
{
protected:
    // Passes true as the last argument, so a texture first named inside a batch takes the batch's
    // channel at once. With false, a new texture stays untagged until RegisterTexture is called.
    // The null configuration stands for the manager's default one.
    static Texture* Get(const std::string& colour, const std::string& alpha = "")
    {
        if (alpha.empty())
            return theTextureManager->GetTextureForName(Data(colour), nullptr, true);
        return theTextureManager->GetTextureForName(Data(colour), Data(alpha), nullptr, true);
    }

    // Runs a batch from start to end but leaves the commit to the caller, so batches on several
    // channels can pile up before one commit. An empty list is meaningful: starting the channel
    // again drops its old claims and nothing renews them.
    static void Batch(uint32_t channel, const std::vector<std::string>& names)
    {
        theTextureManager->BeginRegistration(channel);
        for (const std::string& name : names)
            Get(name);
        theTextureManager->EndRegistration();
    }

    // The id changes when the device texture is built again, which lets a test tell a reload from
    // a texture left alone. The cast is unchecked, so it needs a texture made by the console's
    // renderer and not a RecordingTexture.
    static uint64_t DeviceId(const Texture* texture)
    {
        return static_cast<const QGXTexture*>(texture)->GetDeviceTextureId();
    }
};

TEST_F(TextureManagerTest, TexturesAreSharedByCompositeName)
{
    // No texture files are written in this test: a lookup gives a texture whether or not its
    // picture exists.
    Texture* withAlpha = Get("gfx/ball", "gfx/ball_alpha");
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(Get("gfx/ball", "gfx/ball_alpha"), withAlpha);
    // The alpha path is part of the key, so the same colour path without one leads to another
    // texture.
    Texture* plain = Get("gfx/ball");
    EXPECT_NE(plain, withAlpha);
    EXPECT_EQ(theTextureManager->GetNameForTexture(withAlpha), Data("gfx/ball*gfx/ball_alpha"));

    Texture* named = Get("a/c", "a/b");
    EXPECT_EQ(theTextureManager->GetNameForTexture(named).GetTextForm(), "GameDataPath:/a/c*a/b");
    // The alpha path's root is not part of the name; its text is groomed.
    EXPECT_EQ(theTextureManager->GetCompositeName(Data("x"), QuilPath("Logs", "\\y\\z/")).GetTextForm(),
              "GameDataPath:/x*y/z");

    // Path text compares by its bytes, the root without regard to case.
    EXPECT_NE(theTextureManager->GetTextureForName(Data("gfx/Ball"), nullptr, true), plain);
    // Only the case of the root differs here, so this is the same entry, while "gfx/Ball" above is
    // a new one.
    EXPECT_EQ(theTextureManager->GetTextureForName(QuilPath("GAMEDATAPATH", "gfx/ball"), nullptr, true), plain);

    EXPECT_EQ(theTextureManager->GetTextureForName(QuilPath("GameDataPath", ""), nullptr, true), nullptr);
    // A dot in the name is accepted as long as what follows is not an extension of a picture
    // loader; compare the ".PNG" and ".tpl" cases in the last test.
    EXPECT_NE(Get("gfx/ball.v2"), nullptr);
    int local = 0;
    // The pointer is no texture at all, so the lookup may only compare it and must not read
    // through it. Comparing addresses proves that the shared constant itself comes back, not an
    // equal copy.
    EXPECT_EQ(&theTextureManager->GetNameForTexture(reinterpret_cast<const Texture*>(&local)),
              &TextureManager::UNKNOWN_TEXTURE_PATH);
}

TEST_F(TextureManagerTest, DefinitionFilesNameTexturesUnderTheGameData)
{
    WriteTexture("ui/icon", 4, 4);
    ParseBuffer buffer("Icon ui/icon\n", "Test.txt", ParseBuffer::REPORT_EXCEPTION);
    Texture* icon = nullptr;
    // The value in the text has no root. Reading it into a Texture pointer places it under the
    // game data, so it must meet the same register entry as Data("ui/icon").
    GameDataParser(buffer).AddRequiredValue("Icon", &icon).ParseToEndOfFile();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, theTextureManager->GetTextureForName(Data("ui/icon"), nullptr, true));
}

TEST_F(TextureManagerTest, TheConfigurationCountsOnlyWhenATextureIsMade)
{
    WriteTexture("gfx/tiles", 128, 64);
    WriteTexture("gfx/later", 128, 64);
    TextureConfiguration tiled;
    tiled.SetIsClampedHorizontal(false);
    const QGXTexture* tiles =
        static_cast<const QGXTexture*>(theTextureManager->GetTextureForName(Data("gfx/tiles"), &tiled, true));
    // The texture exists by now, so this lookup's null configuration does not put the default
    // clamping back: the horizontal wrap stays Repeat.
    EXPECT_EQ(theTextureManager->GetTextureForName(Data("gfx/tiles"), nullptr, true), tiles);
    EXPECT_EQ(tiles->GetWiiTexObj()->GetWrapS(), GXTexWrapMode::Repeat);

    // The default must change before "gfx/later" is first named, since it is taken when the
    // texture is made. Wrap S is the horizontal direction and wrap T the vertical one.
    theTextureManager->GetDefaultTextureConfiguration().SetIsClamped(false);
    const QGXTexture* later = static_cast<const QGXTexture*>(Get("gfx/later"));
    EXPECT_EQ(later->GetWiiTexObj()->GetWrapT(), GXTexWrapMode::Repeat);
}

TEST_F(TextureManagerTest, BatchChannelsDecideWhatStaysOnTheDevice)
{
    // Each row describes the second round on channel 1; "loaded" is the state expected after the
    // second commit.
    const struct
    {
        const char* what;
        bool namedAgain;
        bool wantedByChannel2;
        bool alwaysLoad;
        bool loaded;
    } cases[] = {
        {"named again", true, false, false, true},
        {"forgotten", false, false, false, false},
        {"kept by channel 2", false, true, false, true},
        {"always loaded", false, false, true, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A name of its own for each row keeps the claims left by earlier rows out of the result.
        const std::string name = "gfx/t" + std::to_string(index++);
        WriteTexture(name, 4, 4);
        if (c.wantedByChannel2)
            Batch(2, {name});
        Batch(1, {name});
        // No batch is open here, so this lookup adds no claim that would spoil the second round.
        Texture* texture = Get(name);
        // After the batch the image has been read but waits in main memory; the commit uploads it
        // and frees the pending copy.
        EXPECT_TRUE(texture->HasPendingImage()) << c.what;
        EXPECT_FALSE(texture->IsLoaded()) << c.what;
        theTextureManager->CommitRegistration();
        EXPECT_TRUE(texture->IsLoaded()) << c.what;
        EXPECT_FALSE(texture->HasPendingImage()) << c.what;
        if (c.alwaysLoad)
            texture->SetToAlwaysLoad();

        // Channels are bits. The texture of "kept by channel 2" carries 1 and 2, that is 3; the
        // new batch on channel 1 takes that bit away and 2 remains, so it stays loaded. The
        // "forgotten" one goes from 1 to 0 and is unloaded by the commit.
        Batch(1, c.namedAgain ? std::vector<std::string>{name} : std::vector<std::string>{});
        theTextureManager->CommitRegistration();
        EXPECT_EQ(texture->IsLoaded(), c.loaded) << c.what;
        EXPECT_EQ(theTextureManager->GetRegistrationChannel(), 0u);
    }
}

TEST_F(TextureManagerTest, OnlyTexturesNamedDuringABatchCarryItsChannel)
{
    WriteTexture("gfx/lazy", 4, 4);
    Texture* lazy = Get("gfx/lazy");
    EXPECT_EQ(lazy->GetRegistrationChannels(), 0u);
    // Outside a batch there is no channel to give, so registering changes nothing, and a null
    // texture is accepted.
    theTextureManager->RegisterTexture(lazy);
    theTextureManager->RegisterTexture(nullptr);
    EXPECT_EQ(lazy->GetRegistrationChannels(), 0u);
    // A texture loaded by hand has no claim, so the next commit takes it off the device again.
    lazy->Load();
    theTextureManager->CommitRegistration();
    EXPECT_FALSE(lazy->IsLoaded());

    theTextureManager->BeginRegistration(4);
    // The false flag holds the tag back from a texture made by this very lookup; the explicit
    // RegisterTexture below then adds it.
    Texture* quiet = theTextureManager->GetTextureForName(Data("gfx/quiet"), nullptr, false);
    EXPECT_EQ(quiet->GetRegistrationChannels(), 0u);
    theTextureManager->RegisterTexture(quiet);
    EXPECT_EQ(quiet->GetRegistrationChannels(), 4u);
    // A texture that exists is tagged whatever the flag says.
    EXPECT_EQ(theTextureManager->GetTextureForName(Data("gfx/lazy"), nullptr, false), lazy);
    EXPECT_EQ(lazy->GetRegistrationChannels(), 4u);
    theTextureManager->EndRegistration();
}

TEST_F(TextureManagerTest, ACommitReportsImagesThatNobodyWanted)
{
    WriteTexture("gfx/measured", 8, 8);
    WriteTexture("gfx/wanted", 8, 8);
    Batch(1, {"gfx/wanted"});
    // Asking for the width reads the image, but no batch is open, so the picture ends up pending
    // with no channel. That is the state the commit has to report.
    EXPECT_EQ(Get("gfx/measured")->GetWidth(), 8);
    LogRecorder log;
    theTextureManager->CommitRegistration();
    const std::string text = log.TakeText();
    EXPECT_NE(text.find("Commiting registered texture data to the graphics hardware..."), std::string::npos);
    EXPECT_NE(text.find("Texture 'gfx/measured' image still loaded after registration."), std::string::npos);
    // This image was pending too, but its channel got it uploaded, so there is nothing to report.
    EXPECT_EQ(text.find("gfx/wanted"), std::string::npos);
}

// A batch given up half way (a level refused while it was built): the
// images read for its pictures, by its own read or by a size asked for, are
// freed; the commit after it reports none of them and uploads only what
// another channel still wants.
TEST_F(TextureManagerTest, AnAbandonedBatchLeavesNoImageWaiting)
{
    WriteTexture("gfx/level", 8, 8);
    WriteTexture("gfx/measured", 8, 8);
    WriteTexture("gfx/shared", 8, 8);
    // This batch is finished but not committed, so the texture enters the next one with channel 2
    // and an image already waiting.
    Batch(2, {"gfx/shared"});
    theTextureManager->BeginRegistration(1);
    Texture* level = Get("gfx/level");
    Texture* shared = Get("gfx/shared");
    EXPECT_EQ(Get("gfx/measured")->GetWidth(), 8);
    EXPECT_TRUE(level->LoadTextureImage());
    // Takes the place of EndRegistration and closes the batch, so the channel is back at 0
    // afterwards.
    theTextureManager->AbandonRegistration();
    EXPECT_EQ(theTextureManager->GetRegistrationChannel(), 0u);
    EXPECT_FALSE(level->HasPendingImage());
    EXPECT_FALSE(Get("gfx/measured")->HasPendingImage());
    // The texture carried 1 and 2, that is 3. Giving up channel 1 leaves 2, and with a claim left
    // its pending image must survive for the commit.
    EXPECT_EQ(shared->GetRegistrationChannels(), 2u);
    EXPECT_TRUE(shared->HasPendingImage());
    LogRecorder log;
    theTextureManager->CommitRegistration();
    EXPECT_EQ(log.TakeText().find("still loaded"), std::string::npos);
    EXPECT_FALSE(level->IsLoaded());
    EXPECT_TRUE(shared->IsLoaded());
    // The size read stays known.
    EXPECT_EQ(level->GetWidth(), 8);
}

TEST_F(TextureManagerTest, TheMemoryDumpListsLoadedTexturesThenFolderTotals)
{
    WriteTexture("gfx/ui/button", 8, 4);
    WriteTexture("gfx/ball", 4, 4);
    WriteTexture("gfx/ball_alpha", 4, 4);
    WriteTexture("gfx/unused", 4, 4);
    WriteTexture("top", 2, 2);
    for (const char* name : {"gfx/ui/button", "gfx/ball", "top"})
        Get(name)->Load();
    // This image is read for its size but never uploaded, so it must be missing from the dump.
    Get("gfx/unused")->GetWidth();

    theTextureManager->DumpTextureMemoryToFile("");
    // Sizes are four bytes a pixel: 8 x 4 gives 128, 4 x 4 gives 64, 2 x 2 gives 16. The ball's
    // name shows the alpha file found beside it. A folder's total includes its subfolders, so
    // "gfx" is 64 + 128 = 192. A texture directly under the root, such as "top", brings no folder
    // line.
    EXPECT_EQ(m_logs.Read("textureMemoryDump.txt"), "GameDataPath:/gfx/ball*gfx/ball_alpha\t64\n"
                                                    "GameDataPath:/gfx/ui/button\t128\n"
                                                    "GameDataPath:/top\t16\n"
                                                    "GameDataPath:/gfx\t192\n"
                                                    "GameDataPath:/gfx/ui\t128\n");
    // The "reports" folder does not exist yet, so the dump has to create it.
    theTextureManager->DumpTextureMemoryToFile("reports/mine.txt");
    EXPECT_EQ(m_logs.Read("reports/mine.txt"), m_logs.Read("textureMemoryDump.txt"));
}

TEST_F(TextureManagerTest, TheMemoryDumpStaysInsideTheLogsFolder)
{
    Get("gfx/any")->Load();
    // A folder with the wanted file's name makes a permitted name fail when the file is created,
    // which gives a different message from a refused name.
    std::filesystem::create_directories(m_logs.Path() / "taken.txt");
    // These names climb out with "..", start at a root or carry a drive letter, with either kind
    // of slash. "a/../../escape.txt" goes into "a", back to Logs and then one above it, so looking
    // only at the start of a name would not catch it.
    const std::set<std::string> refused = {"../escape.txt", "a/../../escape.txt", "..", "/tmp/escape.txt",
                                           "\\escape.txt", "C:escape.txt", "a\\..\\..\\escape.txt"};
    for (const std::string& name : refused) {
        LogRecorder log;
        theTextureManager->DumpTextureMemoryToFile(name);
        const auto entries = log.Take();
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0].colour, "red") << name;
        EXPECT_NE(entries[0].text.find("'" + name + "'"), std::string::npos) << name;
    }
    LogRecorder log;
    theTextureManager->DumpTextureMemoryToFile("taken.txt");
    EXPECT_EQ(log.Take(), (std::vector<ConsoleTestSupport::LogEntry>{
                              ConsoleTestSupport::Red("Error creating texture memory dump file 'taken.txt'.\n")}));
    EXPECT_FALSE(std::filesystem::exists(m_logs.Path().parent_path() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(m_logs.Path()))
        ++entries;
    // The one entry is the "taken.txt" folder made above. The count includes folders, so a refused
    // name must not even leave an "a" behind.
    EXPECT_EQ(entries, 1u);
}

TEST_F(TextureManagerTest, ReloadingFollowsTheFilesModificationTimes)
{
    WriteTexture("gfx/changing", 4, 4);
    WriteTexture("gfx/sleeping", 4, 4);
    Texture* changing = Get("gfx/changing");
    Texture* sleeping = Get("gfx/sleeping");
    Texture* neverRead = Get("gfx/never_read");
    changing->Load();
    // Reads the file and so notes its time, without putting the texture on the device.
    sleeping->GetWidth();
    const uint64_t before = DeviceId(changing);

    // No file has changed yet, so nothing is rebuilt and nothing new is loaded.
    theTextureManager->ReloadTextures();
    EXPECT_EQ(DeviceId(changing), before);
    EXPECT_FALSE(sleeping->IsLoaded());
    EXPECT_FALSE(neverRead->IsLoaded());

    for (const char* name : {"gfx/changing", "gfx/sleeping"}) {
        WriteTexture(name, 8, 8);
        const std::filesystem::path file = m_data.Path() / (std::string(name) + ".tpl");
        // The rewrite may fall within the same tick of the file system's clock, so the time is
        // pushed five seconds ahead to make the change certain to show.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    }
    theTextureManager->ReloadTextures();
    EXPECT_NE(DeviceId(changing), before);
    EXPECT_EQ(changing->GetWidth(), 8);
    // A changed file brings its texture onto the device even though only its size had been read
    // before.
    EXPECT_TRUE(sleeping->IsLoaded());
    EXPECT_FALSE(neverRead->IsLoaded());

    int cooked = 0;
    EventConnection connection = theEventSystem->Register("CookAssets", [&](const NamedParams&) { ++cooked; });
    const uint64_t afterReload = DeviceId(changing);
    // Forcing ignores file times: it raises the cooking event once and rebuilds the unchanged
    // texture. It also loads the one that was never read and has no file.
    theTextureManager->ForceReloadTextures();
    // The handler holds a reference to the local counter, so it must be gone before the counter
    // is.
    connection.Disconnect();
    EXPECT_EQ(cooked, 1);
    EXPECT_NE(DeviceId(changing), afterReload);
    EXPECT_TRUE(neverRead->IsLoaded());
}

// The command system starts once per process, so this runs in a child.
TEST_F(TextureManagerTest, TheConsoleCommandsReachTheManager)
{
    // In this style the child starts the test program again and runs this test from its beginning,
    // so it has its own folders and managers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteTexture("gfx/shown", 2, 2);
    const auto run = [&] {
        // The parent sees only the exit code, so results are gathered here and checks.Exit() must
        // end the child with 0.
        ConsoleTestSupport::Checks checks;
        theCommandSystem.DoCreate();
        theCommandSystem->Startup();
        Get("gfx/shown")->Load();
        for (const char* name : {"ReloadTextures", "ForceReloadTextures", "DumpTextureMemory"})
            checks.True(theCommandSystem->FindInternalCommand(name) != nullptr, name);
        theCommandSystem->ExecuteCommandString("DumpTextureMemory");
        theCommandSystem->ExecuteCommandString("DumpTextureMemory named.txt");
        theCommandSystem->ExecuteCommandString("DumpTextureMemory ../outside.txt");
        checks.Equal(m_logs.Read("textureMemoryDump.txt"), "GameDataPath:/gfx/shown\t16\nGameDataPath:/gfx\t16\n",
                     "the default dump");
        checks.Equal(m_logs.Read("named.txt"), m_logs.Read("textureMemoryDump.txt"), "the named dump");
        checks.True(!std::filesystem::exists(m_logs.Path().parent_path() / "outside.txt"), "nothing outside");
        theCommandSystem->Shutdown();
        checks.Exit();
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// Two loading threads run batches on their channels while the main thread
// commits, looks textures up and loads some lazily. The register must end
// with one texture per name, every thread must have seen the same texture
// for a name, and a final quiet batch must leave exactly what it named on
// the device.
TEST_F(TextureManagerTest, LoadingThreadsRegisterWhileTheMainThreadCommitsAndLooksUp)
{
    constexpr int NAME_COUNT = 24;
    constexpr int ROUNDS = 60;
    std::vector<std::string> names;
    for (int i = 0; i < NAME_COUNT; ++i) {
        names.push_back("gfx/stress" + std::to_string(i));
        // Every third name has no colour file and every fourth has an alpha file, so names 8 and
        // 20 have an alpha file only. This mixes real pictures, missing ones and changing names in
        // the same run.
        if (i % 3 != 2)
            WriteTexture(names.back(), 8, 8);
        if (i % 4 == 0)
            WriteTexture(names.back() + "_alpha", 8, 8);
    }

    FileTestSupport::LogCapture quiet;
    // Set before the threads start and counted down by each as it ends, so the main loop cannot
    // stop early.
    std::atomic<int> running = 2;
    auto load = [&](uint32_t channel, int offset, std::vector<Texture*>& seen) {
        for (int round = 0; round < ROUNDS; ++round) {
            theTextureManager->BeginRegistration(channel);
            for (int i = 0; i < NAME_COUNT / 2; ++i) {
                // Each round covers 12 of the 24 names and moves on by one. The first thread
                // begins with 0 to 11 and the second with 12 to 23, so they soon overlap. After 13
                // rounds a thread has met every name, which the comparison after the joins relies
                // on.
                const int index = (offset + round + i) % NAME_COUNT;
                Texture* texture = Get(names[index]);
                if (!seen[index])
                    seen[index] = texture;
                EXPECT_EQ(seen[index], texture);
                theTextureManager->RegisterTexture(texture);
                // Asking for the size reads the image in the loading thread while the main thread
                // may be committing.
                texture->GetSize();
            }
            theTextureManager->EndRegistration();
        }
        --running;
    };
    // Each thread writes only to its own list, so the lists need no lock. std::ref is needed
    // because std::thread copies its arguments, while the lambda takes a reference.
    std::vector<Texture*> seenByFirst(NAME_COUNT), seenBySecond(NAME_COUNT);
    std::thread first(load, 1u, 0, std::ref(seenByFirst));
    std::thread second(load, 2u, NAME_COUNT / 2, std::ref(seenBySecond));

    std::vector<Texture*> seenByMain(NAME_COUNT);
    // Keeps going while a loader runs, and makes at least three passes even if both finish early.
    for (int pass = 0; running > 0 || pass < 3; ++pass) {
        theTextureManager->CommitRegistration();
        for (int i = 0; i < NAME_COUNT; ++i) {
            Texture* texture = theTextureManager->GetTextureForName(Data(names[i]), nullptr, false);
            if (!seenByMain[i])
                seenByMain[i] = texture;
            EXPECT_EQ(seenByMain[i], texture);
            // Picks a different fifth of the names on each pass: 0, 5, 10, 15, 20 first, then 4,
            // 9, 14, 19.
            if ((i + pass) % 5 == 0)
                static_cast<const QGXTexture*>(texture)->GetWiiTexObj();
            texture->GetName();
        }
    }
    // Both joins must come before the threads' lists are read.
    first.join();
    second.join();

    std::set<QuilPath> keys;
    for (int i = 0; i < NAME_COUNT; ++i) {
        EXPECT_EQ(seenByFirst[i], seenByMain[i]) << names[i];
        EXPECT_EQ(seenBySecond[i], seenByMain[i]) << names[i];
        keys.insert(theTextureManager->GetNameForTexture(seenByMain[i]));
    }
    EXPECT_EQ(keys.size(), size_t(NAME_COUNT));

    // Starting each channel again drops what the stress rounds left on it, so only these four
    // names keep a claim. Names 2 and 5 have no colour file and still count as loaded, through the
    // placeholder.
    Batch(1, {names[0], names[1], names[2]});
    Batch(2, {names[5]});
    theTextureManager->CommitRegistration();
    for (int i = 0; i < NAME_COUNT; ++i) {
        const bool wanted = i <= 2 || i == 5;
        EXPECT_EQ(seenByMain[i]->IsLoaded(), wanted) << names[i];
        if (wanted) {
            EXPECT_FALSE(seenByMain[i]->HasPendingImage()) << names[i];
        }
    }
    // Name 0 has an alpha file, which joined the texture's own name when its image was read.
    EXPECT_EQ(seenByMain[0]->GetName().GetStringVersion(), "gfx/stress0*gfx/stress0_alpha");
}

TEST_F(TextureManagerTest, NamesWithALoaderExtensionOrTakenNamesAreFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Get("gfx/ball.PNG"),
                 "Trying to register texture 'gfx/ball.PNG' with an extension, no extensions allowed when "
                 "referencing data.");
    // The expected text is a regular expression, hence the escaped brackets; it matches the failed
    // condition as printed, spaces included.
    EXPECT_DEATH(Get("gfx/ball.tpl"), "IsValidName\\( colorPathName.GetExtension\\(\\) \\)");
    Get("gfx/taken");
    // Going to the renderer directly skips the manager's lookup, so a taken name is not shared but
    // stops the program.
    EXPECT_DEATH(theRenderer->CreateTexture(Data("gfx/taken"), TextureConfiguration()),
                 "Trying to register texture 'gfx/taken' that already exists.");
}
} // namespace
