#pragma once
// Builds a level off the main thread: announces the stage's title and story
// at a stage's first level, has the campaign build the level, saves the
// profile and lets the animation system advance its instances again. The
// thread system owns it once started and deletes it when its thread ends.
//
// It touches nothing of the game's flow directly: the stage texts and the
// build's outcome go to the two callbacks, which hand them to the main
// thread (the UI must not be told anything while it draws).
#include "core/ThreadRunnable.h"

#include <functional>
#include <string>

class GameCampaign;
class ShooterController;

class GameLevelLoadingThread : public ThreadRunnable
{
public:
    // An event for the main thread to fire with "Text".
    using TextEventCallback = std::function<void(const std::string& eventName, const std::string& text)>;
    // Whether a level was built.
    using BuiltCallback = std::function<void(bool built)>;

    // An empty level name builds the campaign's current level.
    GameLevelLoadingThread(GameCampaign* campaign, ShooterController* controller, const std::string& levelName,
                           const std::string& levelType, TextEventCallback textEvent, BuiltCallback built);

    void Run() override;

private:
    GameCampaign* m_campaign;
    ShooterController* m_shooterController;
    std::string m_levelName;
    std::string m_levelType;
    TextEventCallback m_textEvent;
    BuiltCallback m_built;
};
