#pragma once
#include "core/AutoRegisteringSubsystem.h"
#include "core/Clock.h"
#include "core/SubsystemImplementation.h"

#include <memory>

class InputEvent;
class ShooterController;

// The game subsystem: boots the game and runs its flow each frame. It draws
// the frame from its own Update: begin, clear to black, the game's drawing
// and the UI, end (which presents the picture and waits for the retrace,
// pacing the loop). Once every subsystem has loaded it shows the title.
class TheGame : public SubsystemImplementation
{
public:
    TheGame();
    ~TheGame() override;

    void Startup() override;
    // Reads the game's definition files. A broken file ends the program
    // with a report of the reader's message (file, line and key).
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override;
    void Update() override;

    // The game's console commands; the command system is running by then.
    void RegisterCommands();

    // The scene calls it at the end of its drawing; the side panels come
    // with the door transitions.
    static void DisplayDoorsIfWidescreen() {}

    // Paces play; hangs below the application clock once the game has started.
    Clock& GetGameClock() { return m_gameClock; }
    // Made once loading completes; null before.
    ShooterController* GetShooterController() const { return m_shooterController.get(); }

private:
    static bool IsEverySubsystemLoaded();
    void ShowUIOnceLoaded();
    // Lets the shooter controller follow the device of every input event
    // that reaches the game; takes none.
    bool ProcessInputEvent(const InputEvent& event);

    // The sounds go to the sound kit once every threaded load is done.
    bool m_haveSoundsBeenCommitted = false;
    bool m_hasMenuGroupLoadStarted = false;
    bool m_isUIShown = false;
    // The profile screens' first start runs once every subsystem has loaded.
    bool m_hasProfileGameStarted = false;
    Clock m_gameClock{nullptr};
    std::unique_ptr<ShooterController> m_shooterController;
};

extern AutoRegisteringSubsystem<TheGame> theGame;
