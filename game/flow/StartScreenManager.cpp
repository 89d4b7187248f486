/*
 * Cycles the start pictures with a small state machine that Update steps once a frame. The showing
 * state counts the time down and moves the index on; the transition state fades the picture left
 * behind over the current one, then goes back to showing. Draw reads the same index, previous
 * picture and fade value. The end is signalled by the total falling below 0, whether through time,
 * a press or a want of pictures, and the owner has to poll for it.
 */
#include "game/flow/StartScreenManager.h"

#include "core/Rgba.h"
#include "files/QuilPath.h"
#include "game/flow/FullScreenPicture.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "input/InputEvent.h"
#include "input/InputSubsystem.h"
#include "platform/host/SystemConfiguration.h"

#include <string>

namespace
{
// The folder of a console language's start screens; English for a language
// without start screens of its own.
std::string GetLanguageAbbrevation(unsigned int language)
{
    switch (language) {
    case SC_LANG_JAPANESE:
        return "Japanese";
    case SC_LANG_GERMAN:
        return "German";
    case SC_LANG_FRENCH:
        return "French";
    case SC_LANG_SPANISH:
        return "Spanish";
    case SC_LANG_ITALIAN:
        return "Italian";
    case SC_LANG_DUTCH:
        return "Netherlands";
    case SC_LANG_SIMP_CHINESE:
        return "Chinese";
    case SC_LANG_KOREAN:
        return "Korean";
    default:
        return "English";
    }
}
}

StartScreenManager::StartScreenManager(float secondsPerScreen, float totalSeconds)
    : m_secondsPerScreen(secondsPerScreen),
      m_secondsLeft(secondsPerScreen),
      m_totalSeconds(totalSeconds),
      m_totalSecondsLeft(totalSeconds)
{
    LoadStartScreens();
    // Loaded now and never let go, so the pointer's picture is there the
    // moment it is first shown.
    if (Texture* crosshair =
            theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/cursors/Crosshair"), nullptr, true)) {
        crosshair->SetToAlwaysLoad();
        crosshair->Load();
    }
    // Without pictures the index stays -1, which Draw checks before it indexes the vector.
    if (!m_startScreens.empty())
        m_screenIndex = 0;

    m_machine.addUpdateMethod(STATE_SHOWING_START_SCREENS, &StartScreenManager::StateUpdateShowingStartScreens);
    m_machine.addEntryMethod(STATE_SCREEN_TRANSITION, &StartScreenManager::StateEntryScreenTransition);
    m_machine.addUpdateMethod(STATE_SCREEN_TRANSITION, &StartScreenManager::StateUpdateScreenTransition);
    m_machine.addEventMethod(EVENT_SHOW_START_SCREEN, STATE_INITIAL, STATE_SHOWING_START_SCREENS, nullptr);
    m_machine.addEventMethod(EVENT_SHOW_START_SCREEN, STATE_SCREEN_TRANSITION, STATE_SHOWING_START_SCREENS, nullptr);
    m_machine.addEventMethod(EVENT_NEXT_START_SCREEN, STATE_SHOWING_START_SCREENS, STATE_SCREEN_TRANSITION, nullptr);
    // The rows above must be in place before this event, which takes the machine out of its
    // initial state.
    m_machine.event(EVENT_SHOW_START_SCREEN, this);

    m_inputHandler = theInputSystem->RegisterHandlerCallback(
        [this](const InputEvent& event) { return ProcessInputEvent(event); }, nullptr);
}

StartScreenManager::~StartScreenManager()
{
    if (theInputSystem.DoesExist())
        theInputSystem->UnregisterHandlerCallback(m_inputHandler);
}

void StartScreenManager::LoadStartScreens()
{
    const std::string folder = "StrapScreens/" + GetLanguageAbbrevation(SCGetLanguage());
    m_startScreens = FullScreenPicture::LoadFolder(QuilPath("GamePath", folder));
}

void StartScreenManager::Update(double frameStep)
{
    m_frameStep = frameStep;
    m_machine.update(this);
}

void StartScreenManager::StateUpdateShowingStartScreens()
{
    // With nothing to show, the total drops below 0 on the first update, so the owner can move
    // straight on.
    if (m_startScreens.empty()) {
        m_screenIndex = -1;
        m_totalSecondsLeft = -1.0f;
        m_secondsLeft = -1.0;
        return;
    }
    // Time is counted in this state alone, so fades come on top: three pictures of 5 seconds take
    // 15 counted seconds and two uncounted fades of 1 second.
    m_totalSecondsLeft -= static_cast<float>(m_frameStep);
    m_secondsLeft -= m_frameStep;
    if (m_secondsLeft > 0.0)
        return;
    m_secondsLeft = m_secondsPerScreen;
    if (m_startScreens.size() == 1)
        return;
    ++m_screenIndex;
    if (m_screenIndex >= static_cast<int>(m_startScreens.size())) {
        m_screenIndex = 0;
        return;
    }
    // The index has already moved on, and the wrap to 0 returned above, so it is at least 1 here.
    m_previousScreen = m_startScreens[m_screenIndex - 1];
    m_machine.event(EVENT_NEXT_START_SCREEN, this);
}

void StartScreenManager::StateEntryScreenTransition()
{
    m_fadeValue = 1.0f;
    m_fadeRate = 1.0;
}

void StartScreenManager::StateUpdateScreenTransition()
{
    m_fadeValue -= static_cast<float>(m_fadeRate * m_frameStep);
    if (m_fadeValue > 0.0f)
        return;
    m_fadeValue = 0.0f;
    m_machine.event(EVENT_SHOW_START_SCREEN, this);
}

void StartScreenManager::Draw() const
{
    // The current picture is drawn first and opaque, the old one over it with falling alpha: 127
    // at a fade value of 0.5.
    if (m_screenIndex != -1)
        FullScreenPicture::Draw(*m_startScreens[m_screenIndex], Rgba::WHITE);
    if (GetState() == STATE_SCREEN_TRANSITION && m_previousScreen)
        FullScreenPicture::Draw(*m_previousScreen, Rgba(255, 255, 255, static_cast<uint8_t>(255.0f * m_fadeValue)));
    FullScreenPicture::PauseAfterDrawing();
}

bool StartScreenManager::ProcessInputEvent(const InputEvent& event)
{
    // With a total of 20, presses are passed on until the count drops below 19.
    if (!event.IsType(InputEvent::PRESSED) || m_totalSecondsLeft >= m_totalSeconds - 1.0f)
        return false;
    m_totalSecondsLeft = -1.0f;
    return true;
}
