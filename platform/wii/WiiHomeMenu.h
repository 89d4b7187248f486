#pragma once
// The HOME button menu. StartupHomeMenu prepares the console's menu library
// once, on the main thread after the video and renderer subsystems run; the
// application opens the menu when the HOME button arrives and the game
// allows it (WiiApplication::ProcessInputEvent). The menu then runs its own
// loop on the calling thread, a frame per retrace pair, until a choice
// closes it; restarting and returning to the system menu do not come back.
//
// The menu reads the remotes itself while it is open, inside the input
// system's update, so the input system never sees those frames. What is
// pressed while it is open is the menu's: the host's remote and keyboard
// keep from the game every key and button pressed then, and its release
// (HostRemote, HostKeyboard), so that nothing meant for the menu acts when
// it closes. The release of the HOME press that opened it must not reach
// the game either: it would open the menu again. When the menu did not
// read that release, it is pending and taken by TakePendingHomeRelease.
//
// Each frame also hands over the host's reset and power presses, so the
// reset key darkens the menu into a restart and closing the window leaves
// for the system menu (the process ends).
//
// Not a subsystem; the one instance is theWiiHomeMenu. Main thread only.
#include "files/QuilPath.h"
#include "platform/host/HBM.h"
#include "platform/host/KPAD.h"

#include <cstdint>

class InputEvent;
class WiiVideoDevice;
struct GXRenderModeObj;

class WiiHomeMenu
{
public:
    static constexpr int CHANNEL_COUNT = 4;
    static constexpr int SAMPLE_COUNT = 16;
    static constexpr uint32_t SOUND_BUFFER_SIZE = 100096;
    static constexpr uint32_t WORK_MEMORY_SIZE = 0x80000;

    WiiHomeMenu();
    // The console never destroys the menu; a host instance gives back what
    // it still holds.
    virtual ~WiiHomeMenu();
    WiiHomeMenu(const WiiHomeMenu&) = delete;
    WiiHomeMenu& operator=(const WiiHomeMenu&) = delete;

    // Once, on the main thread, after the video and renderer subsystems are
    // running.
    void StartupHomeMenu();
    void RequestHomeMenu();
    void DrawHomeMenu();
    void InitializeHomeButtonInfo();
    // True when the event is the release of the HOME press that opened the
    // menu: the menu takes it and nothing else may act on it.
    bool TakePendingHomeRelease(const InputEvent& event);

    bool IsActive() const { return m_active; }
    const HBMMenuData& GetMenuData() const { return m_menuData; }
    const HBMControllerData& GetControllerData() const { return m_controllerData; }

    // Set by the application's reset and power callbacks; the menu acts on
    // them while it is open.
    static bool m_resetCalled;
    static bool m_powerCalled;

protected:
    virtual void Run();

private:
    // One of the menu's files, read whole into the second memory region.
    struct MenuFile
    {
        uint8_t* data = nullptr;
        uint32_t size = 0;
    };

    MenuFile ReadDVD(const char* name) const;
    void ReadControllers();
    void SetUpDrawing();
    void ShowFrame();
    void FreeEverything();
    void FreeMemory();
    void NoteHomeButton(const KPADStatus& reading);
    static void SetInputGoesToMenu(bool toMenu);

    QuilPath m_root;
    void* m_soundBuffer = nullptr;
    MenuFile m_soundArchive;
    KPADStatus m_samples[CHANNEL_COUNT][SAMPLE_COUNT];
    int m_readingCounts[CHANNEL_COUNT] = {};
    int m_probeResults[CHANNEL_COUNT] = {};
    uint32_t m_deviceTypes[CHANNEL_COUNT] = {};
    const GXRenderModeObj* m_renderMode = nullptr;
    WiiVideoDevice* m_videoDevice = nullptr;
    HBMMenuData m_menuData;
    HBMControllerData m_controllerData;
    bool m_drawEnabled = false;
    bool m_initialised = false;
    bool m_active = false;

    // The files behind the menu data.
    MenuFile m_layoutArchive;
    MenuFile m_speakerSoundArchive;
    MenuFile m_messageTable;
    MenuFile m_configuration;

    // Whether the release of the HOME press that opened the menu is the
    // game's to drop, and whether the first remote's readings have settled it.
    bool m_isHomeReleasePending = false;
    bool m_isOpeningHomeSettled = false;
};

extern WiiHomeMenu theWiiHomeMenu;
