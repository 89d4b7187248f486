#pragma once
// The UI subsystem: every screen of the UI by name, read from
// "UIScreenLayout.txt" and then from every ".txt" or ".uiscreen" file under
// "UIScreens" (subfolders included, in path order). The first definition of
// a screen name wins; later ones are skipped without a message.
//
// Shown screens sit on a stack: a dialog is pushed over what is shown and
// popped again, or the whole stack is replaced ("going to" a screen),
// optionally through a transition screen that covers the change. Each step
// waits until the top screen's animation reaches its hand-off time; the
// state machine "GameUI" (Idle, Popping, Pushing, Transitioning) carries the
// steps across frames. Only the top screen, while the UI is idle and the
// screen ready, gets input. Screens that left the stack while their
// out-animation plays are drawn from a ghost pool until it ends.
//
// Threads: the first build runs on the subsystem loading thread while the
// main thread already calls in. A build therefore fills a registry of its
// own and publishes it whole under the registry lock; until then every
// main-thread call sees an empty UI. Everything else, later rebuilds
// included, runs on the main thread; done callbacks and actions run inside
// the calls and may change the stack or rebuild the UI.
#include "core/AABB2.h"
#include "core/BasicCaseInsensitiveString.h"
#include "core/EventTrackable.h"
#include "core/Mutex.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "core/Vector2.h"
#include "statemachine/StateMachine.h"

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Clock;
class InputEvent;
class NamedParams;
class ParseBuffer;
class QuilPath;
class UIScreen;
class UIWidget;

class GameUI : public SubsystemImplementation, public EventTrackable
{
public:
    using ScreenRegistry = std::map<BasicCaseInsensitiveString<char>, std::unique_ptr<UIScreen>>;
    using DoneCallback = std::function<void()>;

    enum STATE
    {
        STATE_IDLE = 0,
        STATE_POPPING = 1,
        STATE_PUSHING = 2,
        STATE_TRANSITIONING = 3,
    };
    enum EVENT
    {
        EVENT_TRANSITION = 0,
        EVENT_PUSHING = 1,
        EVENT_POPPING = 2,
        EVENT_IDLE = 3,
    };

    GameUI();
    ~GameUI() override;
    GameUI(const GameUI&) = delete;
    GameUI& operator=(const GameUI&) = delete;

    // Makes the UI clock, a child of the application clock that every
    // screen runs on, and the loading mutex; registers the UI commands.
    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    // No screen may be updated after it: the UI clock goes.
    void PrepareForShutdown() override;
    void Shutdown() override;
    // Advances the shown screens, runs the stack's state and updates the
    // shown screens.
    void Update() override;

    // Rebuilds every screen and puts the stack back by name: the bottom
    // screen is gone to, the others pushed; names no longer known drop out.
    // The old screens live on until the next Update, since the rebuild may
    // come from inside one of their actions.
    void BuildUIScreens();
    // Deletes every screen and forgets every reference to them.
    void DeleteScreens();

    // Resource groups: named lists of screens whose images load together on
    // a worker thread. The group file is read by the next build while the
    // flag is set.
    void SetShouldUseResourceGroup(bool use) { m_shouldUseResourceGroups = use; }
    // Starts loading the group unless it is the current one (ASCII case
    // ignored); an undefined group loads nothing.
    void ChangeToResourceGroup(const std::string& name);
    // False from the start of a load until the latest load's worker ends.
    bool IsLoadingDone() const;
    const std::string& GetCurrentResourceGroup() const { return m_currentResourceGroup; }
    // The group's screens, in file order; empty for an undefined group.
    std::vector<UIScreen*> GetResourceGroup(const std::string& name) const;

    // Without regard to ASCII case; null for a name no screen has.
    UIScreen* GetScreenForName(const std::string& name) const;
    // Every screen's name in registry order (ASCII case ignored).
    std::vector<std::string> GetScreenNames() const;

    Clock* GetUIClock() const { return m_uiClock; }
    // In the edit mode every widget drawn with a fitted frame is outlined.
    enum EditTool_t
    {
        EDIT_TOOL_NONE = 0,
        EDIT_TOOL_MOVE = 1,
        EDIT_TOOL_RESIZE = 2,
    };
    static constexpr int MIN_GRID_SIZE = 2;
    static constexpr int MAX_GRID_SIZE = 256;
    // The UI files' screens together; a mod's screens past it are left out,
    // with one red line, and the game's own are always read. The game has
    // 66.
    static constexpr std::size_t MAX_SCREENS = 1'000;

    bool IsInEditMode() const { return m_isInEditMode; }
    EditTool_t GetEditTool() const { return m_editTool; }
    int GetGridSize() const { return m_gridSize; }
    bool IsGridSnapOn() const { return m_isGridSnapOn; }
    void SetEditMode(bool isInEditMode) { m_isInEditMode = isInEditMode; }
    // The whole screen in the UI's virtual coordinates.
    AABB2 GetVirtualScreenBounds() const;

    // The stack. A name that names no screen is reported in red, with the
    // UI files that gave no screen at the last build, and ignored.
    void PushDialog(const std::string& name, const DoneCallback& callback = {});
    // Pops at most the stack's size; queued pushes are dropped. Needs no
    // memory from the heaps, since the dialogs' destructors pop.
    void PopDialog(unsigned int count);
    void GotoScreen(const std::string& target, const std::string& transition, const DoneCallback& callback,
                    bool popAll);
    void GotoScreen(UIScreen* target, UIScreen* transition, const DoneCallback& callback, bool popAll);
    void ClearScreenStackBelow(const std::string& name);
    // On the named screen, or else on the current ready screen.
    void PlayAnimation(const std::string& screenName, const std::string& animationName);
    void SaveScreenStack();
    void TransitionToSavedScreenStack(const std::string& transitionName);

    UIScreen* GetScreenAtTopOfActiveStack() const;
    // 0 is the bottom; null outside the stack.
    UIScreen* GetScreenOnActiveStack(int index) const;
    // True on an empty stack, or when the top screen plays no animation or
    // has reached its animation's hand-off time.
    bool IsScreenAtTopOfActiveStackReadyToHandOff() const;
    // The top screen while the UI is idle and the top is ready, else null;
    // only it takes input.
    UIScreen* GetCurrentReadyScreen() const;
    // The stack bottom first, then the ghost pool newest first, then the
    // transition screen; each only while its visible flag is set.
    std::vector<UIScreen*> GetSetOfVisibleScreens() const;
    // Drawn this frame, or waiting to be pushed.
    bool IsScreenVisible(const UIScreen* screen) const;
    STATE GetState() const { return m_stateMachine.m_currentState; }
    unsigned int GetLastInputDevice() const { return m_lastInputDevice; }

    Vector2 GetVirtualMousePos() const;
    // Truncates toward zero before converting.
    Vector2 ConvertPixelCoordinatesToVirtualCoordinates(const Vector2& pixel) const;
    Vector2 ConvertVirtualCoordinatesToPixelCoordinates(const Vector2& point) const;

    // The game's first input handler: only the current ready screen sees
    // the event; true when it was used.
    bool ProcessInputEvent(const InputEvent& event);
    // Draws the shown screens, without highlight while the UI is not idle,
    // then fires "UIFinishedDrawing".
    void DrawUI() const;

    // The console commands.
    static void Command_SelectWidget(const std::string& argument);
    static void Command_PushDialog(const std::string& argument);
    static void Command_PopDialog(const std::string& argument);
    static void Command_GotoScreen(const std::string& argument);
    static void Command_GotoScreenNoOuts(const std::string& argument);
    static void Command_PlayUIAnim(const std::string& argument);
    static void Command_NewWidgetName(const std::string& argument);
    static void Command_ShowScreenStack(const std::string& argument);
    static void Command_SetScreenInAnim(const std::string& argument);
    static void Command_SetScreenOutAnim(const std::string& argument);
    static void Command_FireEvent(const std::string& argument);
    static void Command_SaveScreenStack(const std::string& argument);
    static void Command_TransitionToSavedScreenStack(const std::string& argument);
    static void Command_ClearScreenStackBelow(const std::string& argument);

    const std::string& GetNewWidgetName() const { return m_newWidgetName; }
    // A new widget took the name.
    void ClearNewWidgetName() { m_newWidgetName.clear(); }

private:
    class GameUILoadingThread;

    // Forgets every reference to the screens and moves them to the retired
    // registries.
    void RetireScreens();
    // Under the registry mutex; frees only.
    void ForgetScreens();
    void RegisterEvents();
    // The "WidgetExecuteCommand" handler: runs "CommandString".
    void ExecuteCommandString(const NamedParams& params);

    // Missing files contribute nothing; a syntax error ends the program with
    // a report naming the file and line. Returns why a file that is there
    // gave no screen ("it holds none", or too big for the memory the game
    // has: then none of its screens is kept), or empty. One of the game's
    // own files (PlatformFileSystem::IsGameFile, a mod's replacement too)
    // that the memory could not hold ends the game with the report of what
    // filled it.
    std::string ParseUIFile(const QuilPath& path, ScreenRegistry& registry);
    // A new screen goes into fileScreens; one that either registry has, or
    // a mod's one past MAX_SCREENS, is skipped.
    void ParseRootUIBlock(const std::string& blockType, ParseBuffer& buffer, bool isModFile,
                          const ScreenRegistry& registry, ScreenRegistry& fileScreens);

    // The developer edit keys; true when taken.
    bool ProcessEditModeInputEvent(const InputEvent& event);
    void UpdateEditMode();
    // Resizing near the widget's lower-right corner, else moving.
    void ChooseEditTool(const UIWidget& widget);
    void EditSetTool(EditTool_t tool);
    void EditDrawOverlay() const;
    void DebugDrawUI() const;
    // The visible screens of GetSetOfVisibleScreens in the buffer kept
    // between frames, which a walk over them takes and hands back, so a
    // frame's walks allocate nothing; a walk nested in another finds the
    // buffer taken and gets a fresh one.
    std::vector<UIScreen*> TakeVisibleScreens() const;
    void ReturnVisibleScreens(std::vector<UIScreen*>&& visible) const;
    void AppendVisibleScreens(std::vector<UIScreen*>& visible) const;

    // The registered screen of that name, or null after a red report.
    UIScreen* FindScreenToShow(const std::string& name) const;
    void ReadResourceGroups();
    // Only the latest load may report done.
    void DoneLoading(unsigned int loadNumber);
    // Returns once no worker reads the screens.
    void WaitForLoading() const;

    void PreparePop(unsigned int count);
    void RunPopStep();
    // A dialog's destructor pops, so popping needs no memory from the
    // heaps: an out-animation whose start runs out of it (its commands run,
    // a widget hidden runs its actions) is dropped, with a red line, and the
    // screen leaves at once.
    static void StartOutAnimation(UIScreen& screen) noexcept;
    // Each screen that may become a ghost (on the stack, waiting to be
    // pushed, saved to come back, or the transition screen) has its place in
    // the pool made as it comes, so a pop adds its ghost without memory.
    // Under the registry mutex.
    void KeepRoomForGhosts();
    // True while pushing still has work.
    bool ActivatePushList();
    void TransitioningBegin();
    void PoppingUpdate();
    void PushingUpdate();
    void TransitioningUpdate();
    void Fire(EVENT event) { m_stateMachine.event(event, this); }
    void StartPendingTransition();

    // The files of a build that gave no screen, as the line of a missing
    // screen names them: "'UIScreens/Options.txt' (it holds none)", each
    // whole, as many as the line can tell, and a count of the rest, so that
    // a mod's thousands of files cost the game no more than that line.
    struct FilesWithoutScreens
    {
        static constexpr std::size_t MOST_TOLD = 1'500;
        void Add(const QuilPath& path, const std::string& why);
        // " UI files that gave no screen: 'a.txt' (why), 'b.txt'", or empty.
        std::string m_told;
        std::size_t m_untold = 0;
        std::size_t m_count = 0;
    };

    ScreenRegistry m_screens;
    // Those of the last build, named again when a screen is missing.
    FilesWithoutScreens m_filesWithoutScreens;
    // Screens were left out past MAX_SCREENS in the build that runs.
    bool m_areScreensCut = false;
    std::vector<ScreenRegistry> m_retiredScreens;
    std::vector<UIScreen*> m_activeStack;
    std::vector<UIScreen*> m_savedStack;
    std::list<UIScreen*> m_pushList;
    // The oldest first; its room is kept by KeepRoomForGhosts.
    std::vector<UIScreen*> m_ghostPool;
    UIScreen* m_transitionScreen = nullptr;
    // Set when a transition screen was chosen while its start was not
    // possible (Pushing); it starts when pushing ends.
    bool m_isTransitionPending = false;
    unsigned int m_pendingPopCount = 0;
    bool m_restoreSavedStack = false;
    unsigned int m_lastInputDevice;
    Clock* m_uiClock = nullptr;
    std::unique_ptr<Mutex> m_loadingMutex;
    // Names compared with case.
    std::map<std::string, std::vector<UIScreen*>> m_resourceGroups;
    std::string m_currentResourceGroup;
    bool m_shouldUseResourceGroups = false;
    // Under the loading mutex.
    bool m_isLoadingDone = false;
    unsigned int m_latestLoad = 0;
    unsigned int m_runningLoads = 0;
    StateMachine<GameUI, STATE, 4, EVENT, 4> m_stateMachine;
    bool m_isInEditMode = false;
    EditTool_t m_editTool = EDIT_TOOL_NONE;
    bool m_isGridSnapOn = true;
    int m_gridSize = 8;
    Vector2 m_editGrabOffset;
    std::string m_newWidgetName;
    bool m_isPointerButtonHeld = false;
    // Guards the registry and the stack against the loading thread's publish.
    mutable Mutex m_registryMutex;
    // Under the registry mutex.
    mutable std::vector<UIScreen*> m_visibleScreensBuffer;
};

extern Subsystem<GameUI> theGameUI;
// Switches the UI debug overlay.
class GameVarBool;
extern GameVarBool gv_debugUI;
