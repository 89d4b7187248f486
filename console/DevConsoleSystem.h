#pragma once
// The developer console: a one-line command line driven by input events.
// Tilde opens it (with Shift and Control held, or at any time in developer
// mode) and closes it; while open it takes every event. Enter runs the line
// through the command system and keeps it in a history that Up and Down
// recall; Tab completes command names, game variable names and command
// arguments, in the engine's cycling mode or, with "UseUnixTabCompletion",
// to the candidates' common letters. Page Up, Page Down and the wheel scroll
// the log's print position.
//
// All it prints (the echo of each entered line, the completion candidates)
// goes to the log, as the commands' output does. While it is open, Render
// (called by the game at the end of each frame) shows it over the top half
// of the picture: the log's lines up to the print position, and below them
// the command line with its cursor. Everything happens on the main thread.
//
// The line holds at most MAXIMUM_LINE_LENGTH characters: what is typed past
// them is dropped, and the log says so once for the line.
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"

#include <deque>
#include <string>

class InputEvent;

class DevConsoleSystem : public SubsystemImplementation
{
public:
    // Far longer than any command, short enough that each character typed
    // costs little.
    static constexpr unsigned int MAXIMUM_LINE_LENGTH = 1024;

    DevConsoleSystem();
    ~DevConsoleSystem() override;

    // Registers the input handler.
    void Startup() override;
    void ThreadedLoadAfterStartup() override {}
    void PrepareForShutdown() override {}
    void Shutdown() override {}
    void Update() override {}
    bool IsSingleton() const override { return true; }

    bool ProcessInputEvent(const InputEvent& event);
    void BackspaceInCommandLine();
    void DeleteInCommandLine();
    // Runs the line, or closes the console when the line is blank.
    void EnterInCommandLine();
    void PutCursorAtEndOfLine();
    void OnCommandLineChanged();
    void PerformQuilTabCompletion();
    void PerformUnixLikeTabCompletion();

    // Draws the console when it is open; nothing otherwise.
    void Render() const;

    bool IsOpen() const { return m_isOpen; }
    // Shows the console without its key, as after a command whose outcome
    // comes later.
    void Open() { m_isOpen = true; }
    const std::string& GetCommandLine() const { return m_commandLine; }
    unsigned int GetCursorPosition() const { return m_cursorPosition; }
    const std::deque<std::string>& GetCommandHistory() const { return m_commandHistory; }

private:
    void ProcessKey(int input);
    void InsertCharacter(char character);
    void ClampCursorToLine();
    void ShowOlderHistoryLine();
    void ShowNewerHistoryLine();
    void EndCompletionCycle() { m_completionCycleAnchor = 0; }
    bool IsCompletionCycleRunning() const { return m_completionCycleAnchor != 0; }

    bool m_isOpen = false;
    std::string m_commandLine;
    unsigned int m_completionWordStart = 0;
    unsigned int m_completionLineEnd = 0;
    unsigned int m_completionFragmentEnd = 0;
    unsigned int m_cursorPosition = 0;
    // Whether the log has said that the line is full, since it was last empty.
    bool m_hasReportedFullLine = false;
    // Oldest first.
    std::deque<std::string> m_commandHistory;
    // The entry on show while browsing, -1 otherwise.
    int m_historyIndex = -1;
    // Where the cursor stood when a cycle through several candidates began;
    // 0 when no cycle runs.
    unsigned int m_completionCycleAnchor = 0;
};

extern Subsystem<DevConsoleSystem> theDevConsole;
