/*
 * Checks how a line of words becomes a level load request and which level names pass as bare ones.
 * One table drives the parser and compares both the resulting fields and what it logs; the second
 * test sorts names into accepted and refused.
 */
#include "game/flow/LevelLoadRequest.h"
#include "tests/console/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ConsoleTestSupport::LogEntry;
using ConsoleTestSupport::LogRecorder;

namespace
{
TEST(LevelLoadRequestTest, TheWordsNameTheLevelItsModeAndDifficulty)
{
    // A null message means the parse must log nothing. Words after the name are told apart by what
    // they say, not by position: in "Level02 Easy Hard" both are difficulties, so the later one
    // wins and the type stays classic. Recognised words keep the case they were typed in.
    const struct
    {
        const char* arguments;
        const char* levelName;
        const char* levelType;
        const char* difficulty;
        const char* message;
    } tests[] = {
        {"Level00", "Level00", "classic", "medium", nullptr},
        {"Level00 Hard", "Level00", "classic", "Hard", nullptr},
        {"Level02 Survival", "Level02", "Survival", "medium", nullptr},
        {"Level02 Survival insane", "Level02", "Survival", "insane", nullptr},
        {"  Level02   puzzle   EASY ", "Level02", "puzzle", "EASY", nullptr},
        {"Level02 Survival tough", "Level02", "Survival", "medium",
         "Invalid level difficulty tough specified, defaulting to medium."},
        {"Level02 Easy Hard", "Level02", "classic", "Hard", nullptr},
        {"", "", "classic", "medium", nullptr},
    };
    for (const auto& test : tests) {
        SCOPED_TRACE(test.arguments);
        LogRecorder log;
        const LevelLoadRequest request = LevelLoadRequest::Parse(test.arguments);
        EXPECT_EQ(request.levelName, test.levelName);
        EXPECT_EQ(request.levelType, test.levelType);
        EXPECT_EQ(request.difficulty, test.difficulty);
        const std::vector<LogEntry> expected =
            test.message ? std::vector<LogEntry>{{"red", test.message}} : std::vector<LogEntry>{};
        EXPECT_EQ(log.Take(), expected);
    }
}

TEST(LevelLoadRequestTest, OnlyABareNameReachesTheLevelFiles)
{
    for (const char* name : {"Level00", "Bonus01", "my_level-2"})
        EXPECT_TRUE(LevelLoadRequest::IsBareLevelName(name)) << name;
    // A slash, a backslash, a dot or a colon is enough on its own to refuse a name, and so is an
    // empty one.
    for (const char* name : {"", "../x", "..", "a/b", "a\\b", "/etc/passwd", "Level00.lvl", "GameDataPath:x"})
        EXPECT_FALSE(LevelLoadRequest::IsBareLevelName(name)) << name;
}
}
