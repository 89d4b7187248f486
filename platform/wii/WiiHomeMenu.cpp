/*
 * Loads the menu's files into the second memory region, hands them to the menu library and runs a
 * blocking loop until a choice closes the menu. StartupHomeMenu must come first: it sets the
 * render mode and the library's data that every frame uses. RequestHomeMenu then turns input over
 * to the menu and enters Run, which repeats DrawHomeMenu: read the remotes, advance the library,
 * draw, show the frame, act on reset and power. The library works on pointers into buffers held
 * here, so they are freed only after it is deleted.
 */
#include "platform/wii/WiiHomeMenu.h"

#include "core/AssertionFailure.h"
#include "core/HeapManagerTable.h"
#include "core/LogSystem.h"
#include "core/WiiHeapManager.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/VideoSubsystem.h"
#include "input/InputDescription.h"
#include "input/InputEvent.h"
#include "platform/host/DVD.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostRemote.h"
#include "platform/host/HostResetAndPower.h"
#include "platform/host/OSReset.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/SystemConfiguration.h"
#include "platform/host/VideoInterface.h"
#include "platform/host/WPAD.h"
#include "platform/wii/WiiVideoDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

bool WiiHomeMenu::m_resetCalled = false;
bool WiiHomeMenu::m_powerCalled = false;

WiiHomeMenu theWiiHomeMenu;

namespace
{
constexpr const char* SOURCE = "WiiHomeMenu";
constexpr float NTSC_FRAME_DELTA = 2.4f;
constexpr float OTHER_FRAME_DELTA = 2.0f;
constexpr float WIDESCREEN_ADJUSTMENT = 1.3684210777282715f;
constexpr int32_t READ_PRIORITY = 2;

// The suffix picks the layout archive: German loads "homeBtn_GER.arc", Japanese the bare
// "homeBtn.arc", and a language without a case of its own falls back to "homeBtn_ENG.arc".
const char* GetLanguageAbbreviation(unsigned char language)
{
    switch (language) {
    case SC_LANG_JAPANESE: return "";
    case SC_LANG_GERMAN: return "_GER";
    case SC_LANG_FRENCH: return "_FRA";
    case SC_LANG_SPANISH: return "_SPA";
    case SC_LANG_ITALIAN: return "_ITA";
    case SC_LANG_DUTCH: return "_NED";
    case SC_LANG_SIMP_CHINESE: return "_CHN";
    case SC_LANG_KOREAN: return "_KOR";
    default: return "_ENG";
    }
}

int SoundCallback(int, int)
{
    return 0;
}

bool IsWidescreen()
{
    return theGameRenderWindow.IsReady() && theGameRenderWindow->IsWidescreen();
}

void* AllocateInMEM2(uint32_t size)
{
    return Wii::g_heapManagers[Wii::MEM2]->AllocateBlock(size);
}

void FreeInMEM2(void* block)
{
    Wii::g_heapManagers[Wii::MEM2]->DeallocateBlock(block);
}

void InitializeHBM(const WiiVideoDevice& device)
{
    const GXRenderModeObj& mode = *device.GetCurrentRenderMode();
    SoftwareGX& gx = *theGX;
    const uint16_t width = std::min<uint16_t>(mode.fbWidth, 640);
    // An external height above 528 is not scaled to: the copy height falls back to the embedded
    // buffer's own, so the scale is worked out from two equal heights.
    const uint16_t copyHeight = mode.xfbHeight <= 528 ? mode.xfbHeight : mode.efbHeight;
    gx.SetViewport(0.0f, 0.0f, float(width), float(mode.efbHeight), 0.0f, 1.0f);
    gx.SetScissor(0, 0, width, mode.efbHeight);
    gx.SetDispCopyYScale(gx.GetYScaleFactor(mode.efbHeight, copyHeight));
    gx.SetDispCopySrc(0, 0, width, mode.efbHeight);
    gx.SetDispCopyDst(mode.fbWidth, mode.xfbHeight);
    gx.SetCopyFilter(false, mode.samplePattern, true, mode.verticalFilter);
    gx.SetDispCopyGamma(0);
    // Antialiasing on this hardware works only with the 16-bit colour and depth format.
    gx.SetPixelFmt(mode.antialiasing ? GXPixelFmt::RGB565_Z16 : GXPixelFmt::RGB8_Z24, GXZFmt16::Linear);
    // The second argument is true when the external buffer has half the display's lines, such as
    // 240 against 480.
    gx.SetFieldMode(mode.fieldRendering, 2 * mode.xfbHeight == mode.viHeight);
    // The device's buffers are the display's; the menu only draws into them.
    gx.CopyDisp(const_cast<WiiVideoDevice&>(device).GetCurrentFrameBuffer().data(), true);
}
}

WiiHomeMenu::WiiHomeMenu()
    : m_root("GamePath", "hbm")
{
    std::memset(m_samples, 0, sizeof m_samples);
}

WiiHomeMenu::~WiiHomeMenu()
{
    FreeMemory();
}

// InitializeHomeButtonInfo has to fill m_menuData before HBMCreate is given its address, and the
// sound archive and buffer must exist before HBMCreateSound takes them.
void WiiHomeMenu::StartupHomeMenu()
{
    // The console's quantisation registers, which its menu library's drawing
    // needs, have no counterpart on this platform.
    QUIL_ASSERT(theVideoSystem.IsReady() && !theVideoSystem->GetDevices().empty(), SOURCE,
                "The HOME menu needs the video system running");
    m_videoDevice = static_cast<WiiVideoDevice*>(theVideoSystem->GetDevices().front());
    m_renderMode = m_videoDevice->GetCurrentRenderMode();
    QUIL_ASSERT(m_renderMode, SOURCE, "The HOME menu needs a video mode");
    InitializeHBM(*m_videoDevice);

    m_active = false;
    // Run asserts this flag, which is how a request made before start-up is caught.
    m_drawEnabled = true;
    for (HBMRemote& remote : m_controllerData.remotes) {
        remote.x = 0.0f;
        remote.y = 0.0f;
        remote.deviceType = 0;
    }
    InitializeHomeButtonInfo();
    HBMCreate(&m_menuData);

    m_soundArchive = ReadDVD("HomeButtonSe.arc");
    m_soundBuffer = AllocateInMEM2(SOUND_BUFFER_SIZE);
    HBMCreateSound(m_soundArchive.data, m_soundBuffer, SOUND_BUFFER_SIZE);
}

void WiiHomeMenu::InitializeHomeButtonInfo()
{
    const unsigned int language = SCGetLanguage();
    const std::string layoutName = std::string("homeBtn") + GetLanguageAbbreviation(uint8_t(language)) + ".arc";
    m_layoutArchive = ReadDVD(layoutName.c_str());
    m_speakerSoundArchive = ReadDVD("SpeakerSe.arc");
    m_messageTable = ReadDVD("home_nosave.csv");
    m_configuration = ReadDVD("config.txt");

    // Starts from a fresh structure, then lends it the buffers. The MenuFile members stay the
    // owners of the file data; the work memory has no other holder than this structure, so
    // FreeMemory must release it before resetting it.
    m_menuData = HBMMenuData();
    m_menuData.layoutArchive = m_layoutArchive.data;
    m_menuData.speakerSoundArchive = m_speakerSoundArchive.data;
    m_menuData.messageTable = m_messageTable.data;
    m_menuData.configuration = m_configuration.data;
    m_menuData.workMemory = AllocateInMEM2(WORK_MEMORY_SIZE);
    m_menuData.soundCallback = SoundCallback;
    m_menuData.backFlag = 0;
    m_menuData.language = int(language);
    m_menuData.cursor = 0;
    m_menuData.messageFlag = 0;
    m_menuData.configurationSize = m_configuration.size;
    m_menuData.workMemorySize = WORK_MEMORY_SIZE;
    m_menuData.frameDelta = VIGetTvFormat() == VI_NTSC ? NTSC_FRAME_DELTA : OTHER_FRAME_DELTA;
    m_menuData.horizontalAdjustment = IsWidescreen() ? WIDESCREEN_ADJUSTMENT : 1.0f;
    m_menuData.verticalAdjustment = 1.0f;
    m_menuData.allocator = nullptr;
}

// A file that is not on the disc leaves an empty buffer quietly: the host's
// menu needs none of them. One that is there but cannot be opened or read
// is reported, and also left empty.
WiiHomeMenu::MenuFile WiiHomeMenu::ReadDVD(const char* name) const
{
    // "GamePath" is the disc's root.
    const std::string path = "/" + m_root.GetStringVersion() + "/" + name;
    const int32_t entryNum = DVDConvertPathToEntrynum(path.c_str());
    if (entryNum < 0 || DVDEntrynumIsDir(entryNum))
        return {};
    DVDFileInfo info;
    if (!DVDFastOpen(entryNum, &info)) {
        theLog->Printf(Rgba::RED, "ERROR: The HOME menu's file '%s' could not be opened.\n", path.c_str());
        return {};
    }
    // Disc reads are made in whole 32-byte units, so the buffer and the read are rounded up: 100
    // bytes become 128, while 64 stay 64.
    const uint32_t roundedLength = (info.length + 31u) & ~31u;
    if (roundedLength == 0) {
        DVDClose(&info);
        return {};
    }
    MenuFile file;
    file.data = static_cast<uint8_t*>(AllocateInMEM2(roundedLength));
    // Starts as a failure so that a read that could not even be queued skips the wait and takes
    // the error path below.
    int32_t state = DVD_STATE_FATAL_ERROR;
    if (DVDReadAsyncPrio(&info, file.data, int32_t(roundedLength), 0, nullptr, READ_PRIORITY)) {
        // No callback is given, so the calling thread polls here until the command is no longer
        // busy.
        while ((state = DVDGetCommandBlockStatus(&info.cb)) == DVD_STATE_BUSY) {
        }
    }
    // Closed before the result is looked at, so success and failure both give the file back.
    DVDClose(&info);
    if (state != DVD_STATE_END) {
        theLog->Printf(Rgba::RED, "ERROR: The HOME menu's file '%s' could not be read.\n", path.c_str());
        FreeInMEM2(file.data);
        return {};
    }
    // The true length, not the rounded one: bytes past it in the buffer are not part of the file.
    file.size = info.length;
    return file;
}

// Blocks until the menu has closed. The two HOME flags are reset before Run because each opening
// has its own press to settle.
void WiiHomeMenu::RequestHomeMenu()
{
    m_active = true;
    // Until a reading shows otherwise, the opening press is still held and
    // its release will reach the game.
    m_isHomeReleasePending = true;
    m_isOpeningHomeSettled = false;
    // The host's input is the menu's until it closes, however it ends.
    struct InputToMenu
    {
        InputToMenu() { SetInputGoesToMenu(true); }
        ~InputToMenu() { SetInputGoesToMenu(false); }
    } inputToMenu;
    Run();
}

void WiiHomeMenu::SetInputGoesToMenu(bool toMenu)
{
    HostRemote::Get().SetHomeMenuOpen(toMenu);
    HostKeyboard::Get().SetHomeMenuOpen(toMenu);
}

// Answers true once per opening: the flag is cleared as the release is taken, so a later HOME
// release is left to the game.
bool WiiHomeMenu::TakePendingHomeRelease(const InputEvent& event)
{
    if (event.GetData() != WiiRemoteHome || !event.IsType(InputEvent::RELEASED) || !m_isHomeReleasePending)
        return false;
    m_isHomeReleasePending = false;
    return true;
}

void WiiHomeMenu::Run()
{
    QUIL_ASSERT(m_drawEnabled, SOURCE, "The HOME menu was requested before StartupHomeMenu");
    // The game's coordinate system is saved around the loop and restored after it, since the menu
    // sets its own projection every frame.
    theRenderer->PushCoordinateSystem();
    theRenderer->ResetCoordinateSystem();
    theRenderer->ResetViewportAndScissor();
    while (m_active) {
        if (m_drawEnabled)
            DrawHomeMenu();
    }
    theRenderer->PopCoordinateSystem();
}

void WiiHomeMenu::DrawHomeMenu()
{
    ReadControllers();
    // Done on the first frame of each opening, because a finished choice clears the flag again.
    if (!m_initialised) {
        HBMInit();
        HBMSetAdjustFlag(true);
        m_initialised = true;
    }
    if (m_active) {
        HBMUpdateSound();
        // A negative result means the menu is still open; zero or more means a choice is complete.
        if (HBMCalc(&m_controllerData) >= 0) {
            switch (HBMGetSelectBtnNum()) {
            case HBM_CHOICE_SYSTEM_MENU:
                // Everything is released before leaving, while the library can still be shut down
                // in order.
                FreeEverything();
                OSReturnToMenu();
                break;
            case HBM_CHOICE_RESTART:
                FreeEverything();
                OSRestart(0);
                break;
            default: break;
            }
            // Ends the loop in Run after this frame, which is still set up and shown but without
            // HBMDraw.
            m_active = false;
            m_initialised = false;
        }
    }
    SetUpDrawing();
    if (m_active)
        HBMDraw();
    ShowFrame();

    // The console calls the button callbacks as the buttons are pressed; the
    // host hands over its signals and the window's close here, as the main
    // loop does between frames.
    HostResetAndPower::Get().DeliverPendingPresses();
    // If a choice closed the menu in this same frame there is nothing left to darken, so the
    // restart is immediate; otherwise the blackout starts and the loop goes on.
    if (m_resetCalled) {
        if (!m_active)
            OSRestart(0);
        else
            HBMStartBlackOut();
        m_resetCalled = false;
    }
    if (m_powerCalled)
        OSReturnToMenu();
}

void WiiHomeMenu::ReadControllers()
{
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        m_probeResults[channel] = WPADProbe(channel, &m_deviceTypes[channel]);
        HBMRemote& remote = m_controllerData.remotes[channel];
        remote.deviceType = m_deviceTypes[channel];
        // Sample 0 is the newest, and the only one of up to 16 that the menu is given.
        KPADStatus& first = m_samples[channel][0];
        m_readingCounts[channel] = KPADRead(channel, m_samples[channel], SAMPLE_COUNT);
        // The samples persist between frames, so without clearing, a remote that delivered nothing
        // would repeat its last buttons.
        if (m_readingCounts[channel] <= 0)
            std::memset(&first, 0, sizeof first);
        else if (channel == 0)
            NoteHomeButton(first);
        // Results outside this list, such as -1, give the library a null reading. Those in it pass
        // the sample on, even one just zeroed.
        switch (m_probeResults[channel]) {
        case 0:
        case -2:
        case -3:
        case -4:
        case -7:
            remote.reading = &first;
            // When the pointer leaves the screen the last valid position is kept.
            if (first.pointerValid > 0) {
                remote.x = first.pointerX;
                remote.y = first.pointerY;
            }
            break;
        default: remote.reading = nullptr; break;
        }
    }
}

// Follows the opening press on channel 0 until its fate is known. Still held: undecided, look
// again next frame. Released in this reading: the menu has consumed it and nothing stays pending.
// Neither held nor released: the release stays pending for TakePendingHomeRelease. Once settled,
// later HOME presses inside the menu change nothing.
void WiiHomeMenu::NoteHomeButton(const KPADStatus& reading)
{
    if (m_isOpeningHomeSettled)
        return;
    if (reading.release & WPAD_BUTTON_HOME) {
        // The menu read the opening press's release.
        m_isHomeReleasePending = false;
        m_isOpeningHomeSettled = true;
    } else if (!(reading.hold & WPAD_BUTTON_HOME)) {
        // Let go before the menu first read: the game's own read took the
        // release with the press, and offers it once the menu has closed.
        m_isOpeningHomeSettled = true;
    }
}

void WiiHomeMenu::SetUpDrawing()
{
    SoftwareGX& gx = *theGX;
    const float w = m_renderMode->viWidth;
    const float h = m_renderMode->viHeight;
    // The origin is the screen's centre and the extents scale with the video mode: a height of 456
    // gives 228 up and down, 480 gives 240. A width of 640 gives about 408 to each side when
    // widescreen, otherwise about 290.
    const float top = 228.0f * h / 456.0f;
    const float halfWidth = IsWidescreen() ? 437.0f * w / 686.0f : 304.0f * w / 670.0f;
    gx.SetProjection(Mtx44::Ortho(top, -top, -halfWidth, halfWidth, 0.0f, 500.0f), GXProjectionType::Orthographic);

    const float width = m_renderMode->fbWidth;
    const float height = m_renderMode->efbHeight;
    // With field rendering each frame holds one field, so the viewport is shifted according to
    // which field comes next.
    if (m_renderMode->fieldRendering)
        gx.SetViewportJitter(0.0f, 0.0f, width, height, 0.0f, 1.0f, VIGetNextField());
    else
        gx.SetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
    // Drops cached vertices and textures, which may be stale once memory has been rewritten since
    // the last draw.
    gx.InvalidateVtxCache();
    gx.InvalidateTexAll();
    gx.ClearVtxDesc();
    gx.SetVtxDesc(GXAttr::Position, GXAttrType::Direct);
    gx.SetVtxDesc(GXAttr::Color0, GXAttrType::Direct);
    gx.SetVtxAttrFmt(4, GXAttr::Position, GXCompCount::Two, GXCompType::F32, 0);
    gx.SetVtxAttrFmt(4, GXAttr::Color0, GXCompCount::RGB, GXCompType::RGB8, 0);
    gx.SetNumChans(1);
    gx.SetNumTexGens(0);
    gx.SetNumTevStages(1);
    gx.SetTevOrder(0, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color0A0);
    // No texture is bound: the single stage passes the vertex colour through.
    gx.SetTevOp(0, GXTevMode::PassClr);
    gx.SetBlendMode(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::Clear);
    gx.SetCurrentMtx(GX_PNMTX1);
}

// The order matters. Drawing must be finished before the buffer goes to the display, the flush
// makes the new address take effect at the retrace, and only after that wait are the buffers
// swapped, so the next frame is not drawn into the one on screen.
void WiiHomeMenu::ShowFrame()
{
    SoftwareGX& gx = *theGX;
    gx.SetColorUpdate(true);
    uint8_t* frameBuffer = m_videoDevice->GetCurrentFrameBuffer().data();
    gx.CopyDisp(frameBuffer, true);
    gx.DrawDone();
    VISetNextFrameBuffer(frameBuffer);
    VIFlush();
    VIWaitForRetrace();
    m_videoDevice->SwapWiiXFB();
}

// The library goes first, since it still refers to the archives and the work memory that
// FreeMemory gives back.
void WiiHomeMenu::FreeEverything()
{
    HBMDelete();
    HBMDeleteSound();
    FreeMemory();
}

// Each pointer is cleared once freed, so a second call, such as the destructor's after
// FreeEverything, does not free a block twice.
void WiiHomeMenu::FreeMemory()
{
    FreeInMEM2(m_soundBuffer);
    m_soundBuffer = nullptr;
    for (MenuFile* file :
         {&m_soundArchive, &m_layoutArchive, &m_speakerSoundArchive, &m_messageTable, &m_configuration}) {
        FreeInMEM2(file->data);
        *file = MenuFile();
    }
    FreeInMEM2(m_menuData.workMemory);
    m_menuData = HBMMenuData();
}
