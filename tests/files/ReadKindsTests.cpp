/*
 * Checks the list of file kinds that HostReadKinds writes for a run. A helper sets the variable
 * that names the output file, makes the recorder, hands it to the test's notes, destroys it and
 * returns the text.
 */
#include "FileTestSupport.h"

#include "platform/host/HostReadKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace FileTestSupport;

namespace
{
// The record a run of notes writes, made as the game makes it: from the
// environment.
std::string Record(const TempFolder& folder, const std::function<void(HostReadKinds&)>& notes)
{
    const std::string record = (folder.Path() / "kinds.txt").string();
    setenv("QUIL_READ_KINDS", record.c_str(), 1);
    std::unique_ptr<HostReadKinds> kinds = HostReadKinds::CreateFromEnvironment();
    // Cleared at once, so that no recorder made later in this process writes to the same file.
    unsetenv("QUIL_READ_KINDS");
    if (!kinds)
        return "no record";
    notes(*kinds);
    // The recorder is destroyed before its file is read, so the text is complete even if part of
    // it is written at the end.
    kinds.reset();
    return folder.Read("kinds.txt");
}
}

TEST(ReadKinds, AFileIsKnownByItsFolderAndExtensionWhenListedAndByItsNameWithoutNumbersWhenNamed)
{
    const TempFolder folder;
    EXPECT_EQ(Record(folder,
                     [](HostReadKinds& kinds) {
                         // Both listed names share one folder and extension, so opening them gives
                         // the single line "*.tpl"; roll02 was never listed and gets a "named"
                         // line, its digits as "#".
                         kinds.NoteListed("/data", "gfx/balls/roll00.tpl");
                         kinds.NoteListed("/data", "gfx/balls/roll01.tpl");
                         kinds.NoteListed("", "splash/splash01");
                         kinds.NoteOpened("data/gfx/balls/roll00.tpl");
                         kinds.NoteOpened("data/gfx/balls/roll01.tpl");
                         // Listed elsewhere, opened by its name.
                         kinds.NoteOpened("data/gfx/balls/roll02.tpl");
                         kinds.NoteOpened("splash/splash01");
                         kinds.NoteOpened("data/levels/classic/A_10_4.lvl");
                         kinds.NoteOpened("data/levels/classic/A_2_14.lvl");
                         kinds.NoteOpened("data/GameSounds.txt");
                     }),
              "listed data/gfx/balls/*.tpl\n"
              "named data/gfx/balls/roll#.tpl\n"
              "listed splash/*\n"
              "named data/levels/classic/A_#_#.lvl\n"
              "named data/GameSounds.txt\n");
}

TEST(ReadKinds, NothingIsRecordedWithoutTheVariable)
{
    unsetenv("QUIL_READ_KINDS");
    EXPECT_EQ(HostReadKinds::CreateFromEnvironment(), nullptr);
}
