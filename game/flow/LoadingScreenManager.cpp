/*
 * Drives the boot pictures through a small state machine and draws whatever its state calls for.
 * Update moves the timers and fires the events; Draw only reads the results. Splash time and fades
 * run on the frame step given to Update, the pusher on the application's own step. Whether the
 * loading screen is up is not stored but worked out from the splash index and the time left, so
 * those two must be changed together.
 */
#include "game/flow/LoadingScreenManager.h"

#include "animation/AnimSequence.h"
#include "core/Rgba.h"
#include "files/LocalizedString.h"
#include "files/QuilPath.h"
#include "game/flow/FullScreenPicture.h"
#include "graphics/FontSystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "platform/wii/WiiApplication.h"

namespace
{
constexpr float LOADING_TEXT_SIZE = 52.0f;
const Vector2 LOADING_TEXT_POSITION(60.0f, 489.0f);
// Two units right of and below the text, which is drawn after the shadow and so covers most of it.
const Vector2 LOADING_SHADOW_POSITION(62.0f, 491.0f);
// The pusher walks on the text's middle line, a little after its end.
constexpr float PUSHER_GAP = 30.0f;
constexpr float PUSHER_Y = 515.0f;
constexpr float PUSHER_FRAMES_PER_SECOND = 18.0f;

Rgba WhiteWithAlpha(float fade)
{
    return Rgba(255, 255, 255, static_cast<uint8_t>(255.0f * fade));
}

AnimSequence::Info PusherInfo()
{
    AnimSequence::Info info;
    info.m_name = LoadingScreenManager::PUSHER_ANIMATION_NAME;
    info.m_playbackRate = PUSHER_FRAMES_PER_SECOND;
    info.m_isLooping = true;
    info.SetAlwaysLoad(true);
    info.m_files.push_back({QuilPath("GameDataPath", "gfx/pusher/grunt/walk_"), false});
    return info;
}
}

LoadingScreenManager::LoadingScreenManager(float secondsPerSplash)
    : m_secondsPerSplash(secondsPerSplash), m_secondsLeft(secondsPerSplash)
{
    m_splashScreens = FullScreenPicture::LoadFolder(QuilPath("GamePath", "splash"));
    if (!m_splashScreens.empty())
        m_splashIndex = 0;
    m_background = theTextureManager->GetTextureForName(QuilPath("GameDataPath", "gfx/UI/loading/loading_bg_01"),
                                                        nullptr, true);
    m_pusherSequence = std::make_unique<AnimSequence>(PusherInfo());
    // A background that fails to load is deleted and set to null, which DrawLoadingScreen takes as
    // having none; the text and pusher are still drawn.
    if (m_background) {
        m_background->SetToAlwaysLoad();
        if (!m_background->Load()) {
            delete m_background;
            m_background = nullptr;
        }
    }
    m_pusherSequence->ForceLoadTextures();

    m_machine.addUpdateMethod(STATE_SHOWING_SPLASH_SCREENS, &LoadingScreenManager::StateUpdateShowingSplashScreens);
    m_machine.addEntryMethod(STATE_SCREEN_TRANSITION, &LoadingScreenManager::StateEntryScreenTransition);
    m_machine.addUpdateMethod(STATE_SCREEN_TRANSITION, &LoadingScreenManager::StateUpdateScreenTransition);
    m_machine.addEntryMethod(STATE_LOADING_SCREEN, &LoadingScreenManager::StateEntryLoadingScreen);
    m_machine.addUpdateMethod(STATE_LOADING_SCREEN, &LoadingScreenManager::StateUpdateLoadingScreen);
    m_machine.addEntryMethod(STATE_FADE_LOADING_SCREEN, &LoadingScreenManager::StateEntryFadeLoadingScreen);
    m_machine.addUpdateMethod(STATE_FADE_LOADING_SCREEN, &LoadingScreenManager::StateUpdateFadeLoadingScreen);
    // Showing and transition alternate until the splashes run out. EVENT_SPLASH_SCREENS_FINISHED
    // is then used twice: once to begin the last fade and once, when that fade ends, to enter the
    // loading screen.
    m_machine.addEventMethod(EVENT_SHOW_SPLASH_SCREEN, STATE_INITIAL, STATE_SHOWING_SPLASH_SCREENS, nullptr);
    m_machine.addEventMethod(EVENT_SHOW_SPLASH_SCREEN, STATE_SCREEN_TRANSITION, STATE_SHOWING_SPLASH_SCREENS, nullptr);
    m_machine.addEventMethod(EVENT_NEXT_SPLASH_SCREEN, STATE_SHOWING_SPLASH_SCREENS, STATE_SCREEN_TRANSITION, nullptr);
    m_machine.addEventMethod(EVENT_SPLASH_SCREENS_FINISHED, STATE_SHOWING_SPLASH_SCREENS, STATE_SCREEN_TRANSITION,
                             nullptr);
    m_machine.addEventMethod(EVENT_SPLASH_SCREENS_FINISHED, STATE_SCREEN_TRANSITION, STATE_LOADING_SCREEN, nullptr);
    m_machine.addEventMethod(EVENT_FADE_LOADING_SCREEN, STATE_LOADING_SCREEN, STATE_FADE_LOADING_SCREEN, nullptr);
    // Fired last, since the machine needs its methods and transitions in place before it leaves
    // the initial state.
    m_machine.event(EVENT_SHOW_SPLASH_SCREEN, this);
}

// m_previousSplash points into m_splashScreens and owns nothing, so it is not deleted here.
LoadingScreenManager::~LoadingScreenManager()
{
    for (Texture* splash : m_splashScreens)
        delete splash;
    delete m_background;
}

// The state methods take no arguments, so the step is left in a member for them before the machine
// runs.
void LoadingScreenManager::Update(double frameStep)
{
    m_frameStep = frameStep;
    m_machine.update(this);
}

// An index of -1 means there are no splashes. Otherwise the last splash must be up with its time
// used, which already holds during the fade out of that splash, so the loading screen is drawn
// beneath it.
bool LoadingScreenManager::IsLoadingScreenShown() const
{
    return m_splashIndex == -1 ||
           (m_splashIndex == static_cast<int>(m_splashScreens.size()) - 1 && m_secondsLeft <= 0.0);
}

void LoadingScreenManager::AdvancePusher()
{
    m_animTime += static_cast<float>(FullScreenPicture::GetApplicationStep());
}

void LoadingScreenManager::StateUpdateShowingSplashScreens()
{
    // Without splashes the transition still runs its full fade, but m_previousSplash is null, so
    // the loading screen is seen at once with nothing over it.
    if (m_splashScreens.empty()) {
        m_splashIndex = -1;
        m_machine.event(EVENT_SPLASH_SCREENS_FINISHED, this);
        return;
    }
    m_secondsLeft -= m_frameStep;
    if (m_secondsLeft > 0.0)
        return;
    ++m_splashIndex;
    if (m_splashIndex >= static_cast<int>(m_splashScreens.size())) {
        // The time left stays used up: with the index on the last splash,
        // that is what says the loading screen is showing.
        m_splashIndex = static_cast<int>(m_splashScreens.size()) - 1;
        m_previousSplash = m_splashScreens.back();
        m_machine.event(EVENT_SPLASH_SCREENS_FINISHED, this);
        return;
    }
    // With two splashes of 3 seconds, the first running out makes the index 1, keeps splash 0 as
    // the one to fade and sets 3 seconds again. The time has to be renewed before the fade: with
    // the index on the last splash and no time left, Draw would skip that splash and show the
    // loading screen.
    m_previousSplash = m_splashScreens[m_splashIndex - 1];
    m_secondsLeft = m_secondsPerSplash;
    m_machine.event(EVENT_NEXT_SPLASH_SCREEN, this);
}

void LoadingScreenManager::StateEntryScreenTransition()
{
    // The fade falls from 1 by 1 per second, so it lasts one second. The new splash's own time
    // does not run meanwhile.
    m_fadeValue = 1.0f;
    m_fadeRate = 1.0;
}

void LoadingScreenManager::StateUpdateScreenTransition()
{
    // Taken once so that the pusher and the closing event follow the same answer. The pusher
    // already walks during the last fade, because the loading screen is visible through it.
    const bool intoLoadingScreen = IsLoadingScreenShown();
    if (intoLoadingScreen)
        AdvancePusher();
    m_fadeValue -= static_cast<float>(m_fadeRate * m_frameStep);
    if (m_fadeValue > 0.0f)
        return;
    m_fadeValue = 0.0f;
    m_machine.event(intoLoadingScreen ? EVENT_SPLASH_SCREENS_FINISHED : EVENT_SHOW_SPLASH_SCREEN, this);
}

void LoadingScreenManager::StateEntryLoadingScreen()
{
    theWiiApplication.AllowHomeMenuDisplay(false);
}

void LoadingScreenManager::StateUpdateLoadingScreen()
{
    AdvancePusher();
}

void LoadingScreenManager::StateEntryFadeLoadingScreen()
{
    m_fadeValue = 1.0f;
    m_fadeRate = 1.0;
}

void LoadingScreenManager::StateUpdateFadeLoadingScreen()
{
    AdvancePusher();
    // No event is fired at the end: the state stays, the fade rests at 0, and GetFadeValue lets
    // the caller see that it is over. Stopping at 0 also keeps a negative value out of the alpha.
    m_fadeValue -= static_cast<float>(m_fadeRate * m_frameStep);
    if (m_fadeValue <= 0.0f)
        m_fadeValue = 0.0f;
}

void LoadingScreenManager::Draw() const
{
    // The new picture goes down first at full strength and the old one over it with falling alpha,
    // so the background never shows through the cross-fade.
    if (IsLoadingScreenShown())
        DrawLoadingScreen();
    else if (m_splashIndex != -1)
        FullScreenPicture::Draw(*m_splashScreens[m_splashIndex], Rgba::WHITE);
    if (GetState() == STATE_SCREEN_TRANSITION && m_previousSplash)
        FullScreenPicture::Draw(*m_previousSplash, WhiteWithAlpha(m_fadeValue));
    FullScreenPicture::PauseAfterDrawing();
}

void LoadingScreenManager::DrawLoadingScreen() const
{
    // One colour carries the final fade to the background, text and pusher; the shadow is black
    // and takes only its alpha.
    const Rgba colour = GetState() == STATE_FADE_LOADING_SCREEN ? WhiteWithAlpha(m_fadeValue) : Rgba::WHITE;
    if (m_background)
        FullScreenPicture::Draw(*m_background, colour);
    const LocalizedString text("#Loading");
    theRenderer->XYPrintString(LOADING_SHADOW_POSITION, text, Rgba(0, 0, 0, colour.a), LOADING_TEXT_SIZE, 0.0f);
    theRenderer->XYPrintString(LOADING_TEXT_POSITION, text, colour, LOADING_TEXT_SIZE, 0.0f);
    // Measured at every draw with the size used for printing, so the pusher follows the length of
    // the localized word. A width of 200 puts its centre at 60 + 200 + 30 = 290.
    const float textWidth = theFontSystem->CalcStringRenderSize(text, nullptr, LOADING_TEXT_SIZE).x;
    if (!m_pusherSequence->IsValidSequence())
        return;
    const Texture* frame = m_pusherSequence->GetTexture(m_animTime);
    theRenderer->DrawTexturedRectCentered2d(*frame, Vector2(LOADING_TEXT_POSITION.x + textWidth + PUSHER_GAP, PUSHER_Y),
                                            frame->GetSize(), 0.0f, Vector2::ONE, colour);
}
