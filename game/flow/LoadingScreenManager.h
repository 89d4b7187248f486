#pragma once
// The splash screens and the loading screen shown while the game's data
// loads. Every splash picture in the disc's "splash" folder shows for a set
// time, cross-fading into the next; the last cross-fades into the loading
// screen (a background, the word "#Loading" and a walking pusher), which
// stays until the game tells it to fade out. Not a UI screen: the UI is
// still loading, so everything is drawn straight through the renderer.
//
// Made on the loading thread before the main thread is let into the boot;
// used only by the main thread afterwards, which calls Update and then Draw
// once a frame. Everything it draws is loaded in the constructor.
#include "statemachine/StateMachine.h"

#include <memory>
#include <vector>

class AnimSequence;
class Texture;

class LoadingScreenManager
{
public:
    enum State
    {
        STATE_INITIAL,
        STATE_SHOWING_SPLASH_SCREENS,
        STATE_SCREEN_TRANSITION,
        STATE_LOADING_SCREEN,
        STATE_FADE_LOADING_SCREEN,
        STATE_COUNT
    };
    enum StateEvent
    {
        EVENT_SHOW_SPLASH_SCREEN,
        EVENT_NEXT_SPLASH_SCREEN,
        EVENT_SPLASH_SCREENS_FINISHED,
        EVENT_FADE_LOADING_SCREEN,
        EVENT_COUNT
    };

    static constexpr const char* PUSHER_ANIMATION_NAME = "LoadingPusherWalk";

    explicit LoadingScreenManager(float secondsPerSplash);
    ~LoadingScreenManager();
    LoadingScreenManager(const LoadingScreenManager&) = delete;
    LoadingScreenManager& operator=(const LoadingScreenManager&) = delete;

    void Update(double frameStep);
    void Draw() const;

    State GetState() const { return m_machine.m_currentState; }
    // Starts the final fade; only the loading screen takes it.
    void FadeOut() { m_machine.event(EVENT_FADE_LOADING_SCREEN, this); }
    float GetFadeValue() const { return m_fadeValue; }
    const std::vector<Texture*>& GetSplashScreens() const { return m_splashScreens; }

private:
    bool IsLoadingScreenShown() const;
    void DrawLoadingScreen() const;
    void AdvancePusher();

    void StateUpdateShowingSplashScreens();
    void StateEntryScreenTransition();
    void StateUpdateScreenTransition();
    void StateEntryLoadingScreen();
    void StateUpdateLoadingScreen();
    void StateEntryFadeLoadingScreen();
    void StateUpdateFadeLoadingScreen();

    std::vector<Texture*> m_splashScreens;
    int m_splashIndex = -1;
    Texture* m_previousSplash = nullptr;
    float m_secondsPerSplash;
    double m_secondsLeft;
    Texture* m_background = nullptr;
    std::unique_ptr<AnimSequence> m_pusherSequence;
    float m_fadeValue = 0.0f;
    double m_fadeRate = 0.0;
    double m_frameStep = 0.0;
    float m_animTime = 0.0f;
    StateMachine<LoadingScreenManager, State, STATE_COUNT, StateEvent, EVENT_COUNT> m_machine{STATE_INITIAL};
};
