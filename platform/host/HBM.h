#pragma once
// The console's HOME button menu library, over the host: the calls the
// program makes and the records it hands over. Behind the calls sits a menu
// of the host's own (HostHomeMenu); a test may put another library in its
// place (HBMSetLibrary) to see what the program asks for.
//
// The menu draws with the graphics library's vertex format 4 (2D float
// position, RGB colour), in the projection and viewport the program set
// before HBMDraw, and reads the remotes through the controller record the
// program fills each frame. Main thread only.
#include "platform/host/KPAD.h"

#include <cstdint>

// Files, memory and settings handed over at creation, in the order of the
// console's record. The files may be empty (null, size 0): the host's menu
// needs none of them.
struct HBMMenuData
{
    const void* layoutArchive = nullptr;
    const void* speakerSoundArchive = nullptr;
    const void* messageTable = nullptr;
    const void* configuration = nullptr;
    void* workMemory = nullptr;
    int (*soundCallback)(int event, int id) = nullptr;
    int backFlag = 0;
    int language = 0;
    int cursor = 0;
    int messageFlag = 0;
    uint32_t configurationSize = 0;
    uint32_t workMemorySize = 0;
    // The menu's animation step per video frame.
    float frameDelta = 0.0f;
    // How much wider than a 4:3 picture the menu's layout is shown.
    float horizontalAdjustment = 1.0f;
    float verticalAdjustment = 1.0f;
    void* allocator = nullptr;
};

// One remote as the menu sees it on this frame.
struct HBMRemote
{
    // Null when the remote takes no part this frame.
    const KPADStatus* reading = nullptr;
    // The pointer, in the reading's units (half picture heights from the centre).
    float x = 0.0f;
    float y = 0.0f;
    uint32_t deviceType = 0;
};

struct HBMControllerData
{
    static constexpr int REMOTE_COUNT = 4;
    HBMRemote remotes[REMOTE_COUNT];
};

// What HBMCalc and HBMGetSelectBtnNum report.
enum HBMChoice : int
{
    HBM_CHOICE_NONE = -1,
    HBM_CHOICE_CLOSE = 0,
    HBM_CHOICE_SYSTEM_MENU = 1,
    HBM_CHOICE_RESTART = 2,
};

class HBMLibrary
{
public:
    virtual ~HBMLibrary() = default;
    virtual void Create(const HBMMenuData& data) = 0;
    virtual void CreateSound(const void* soundArchive, void* buffer, uint32_t size) = 0;
    virtual void Init() = 0;
    virtual void SetAdjustFlag(bool on) = 0;
    virtual void UpdateSound() = 0;
    virtual int Calc(const HBMControllerData& controllers) = 0;
    virtual int GetSelectBtnNum() const = 0;
    virtual void Draw() = 0;
    virtual void Delete() = 0;
    virtual void DeleteSound() = 0;
    virtual void StartBlackOut() = 0;
};

// Null puts the host's own menu back; returns the library it replaces.
HBMLibrary* HBMSetLibrary(HBMLibrary* library);

void HBMCreate(const HBMMenuData* data);
void HBMCreateSound(const void* soundArchive, void* buffer, uint32_t size);
// Starts a showing: nothing chosen, no black-out.
void HBMInit();
void HBMSetAdjustFlag(bool on);
void HBMUpdateSound();
// HBM_CHOICE_NONE while the menu runs; the choice once one is made.
int HBMCalc(const HBMControllerData* controllers);
int HBMGetSelectBtnNum();
void HBMDraw();
void HBMDelete();
void HBMDeleteSound();
// Fades the menu out; once black it reports HBM_CHOICE_RESTART.
void HBMStartBlackOut();
