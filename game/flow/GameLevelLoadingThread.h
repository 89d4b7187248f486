#pragma once
// Builds a level off the main thread: announces the stage's title and story
// at a stage's first level, has the campaign build the level, saves the
// profile and lets the animation system advance its instances again. The
// thread system owns it once started and deletes it when its thread ends.
//
// It touches nothing of the game's flow directly: the stage texts go to
// the UI on the main thread (the UI must not change while it draws), and
// the build's outcome to the callback.
//
// A level whose files are damaged or missing throws out of the build: the
// throw is caught here, reported in red, and handed on as a failed build,
// so that the game goes back to its menus instead of ending.
#include "core/ThreadRunnable.h"

#include <functional>
#include <string>

class GameCampaign;
class ShooterController;

class GameLevelLoadingThread : public ThreadRunnable
{
public:
    // Whether a level was built; when not, what the player is told (the
    // reader's message, which names the file and, where known, the line).
    using BuiltCallback = std::function<void(bool built, const std::string& failure)>;

    // An empty level name builds the campaign's current level.
    GameLevelLoadingThread(GameCampaign* campaign, ShooterController* controller, const std::string& levelName,
                           const std::string& levelType, BuiltCallback built);

    void Run() override;

private:
    // The level asked for, or the campaign's own.
    std::string LevelName() const;

    GameCampaign* m_campaign;
    ShooterController* m_shooterController;
    std::string m_levelName;
    std::string m_levelType;
    BuiltCallback m_built;
};
