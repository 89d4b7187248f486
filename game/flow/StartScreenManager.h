#pragma once
// The start screens: the first pictures the game shows, in the console's
// language (the disc's "StrapScreens/<language>" folder). Each shows for a
// set time, cross-fading into the next; the sequence starts over at the
// first, with a cut, until the total time is used up or the player presses
// a button after the first counted second.
//
// Made on the loading thread before the main thread is let into the boot;
// used only by the main thread afterwards. It registers its input handler
// last, after the game's, and removes it when it goes, so it must go before
// the input system (the game keeps it until its own shutdown).
#include "input/PlatformInputSystem.h"
#include "statemachine/StateMachine.h"

#include <vector>

class InputEvent;
class Texture;

class StartScreenManager
{
public:
    enum State
    {
        STATE_INITIAL,
        STATE_SHOWING_START_SCREENS,
        STATE_SCREEN_TRANSITION,
        STATE_COUNT
    };
    enum StateEvent
    {
        EVENT_SHOW_START_SCREEN,
        EVENT_NEXT_START_SCREEN,
        EVENT_COUNT
    };

    StartScreenManager(float secondsPerScreen, float totalSeconds);
    ~StartScreenManager();
    StartScreenManager(const StartScreenManager&) = delete;
    StartScreenManager& operator=(const StartScreenManager&) = delete;

    void Update(double frameStep);
    void Draw() const;
    // Takes a press once the screens have been up for a counted second, and
    // ends them.
    bool ProcessInputEvent(const InputEvent& event);

    // The start screens are over once this is below 0.
    float GetTotalSecondsLeft() const { return m_totalSecondsLeft; }
    State GetState() const { return m_machine.m_currentState; }
    const std::vector<Texture*>& GetStartScreens() const { return m_startScreens; }

private:
    void LoadStartScreens();
    void StateUpdateShowingStartScreens();
    void StateEntryScreenTransition();
    void StateUpdateScreenTransition();

    // The texture manager's: they stay loaded for the rest of the run.
    std::vector<Texture*> m_startScreens;
    int m_screenIndex = -1;
    Texture* m_previousScreen = nullptr;
    float m_secondsPerScreen;
    double m_secondsLeft;
    float m_totalSeconds;
    float m_totalSecondsLeft;
    float m_fadeValue = 0.0f;
    double m_fadeRate = 0.0;
    double m_frameStep = 0.0;
    StateMachine<StartScreenManager, State, STATE_COUNT, StateEvent, EVENT_COUNT> m_machine{STATE_INITIAL};
    PlatformInputSystem::HandlerId m_inputHandler = 0;
};
