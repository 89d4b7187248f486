#pragma once
// The subsystems a level's readers reach beside the file system, started
// and stopped as the data tests and the fuzz targets over a level's files
// need them; free of the test framework, so that both may include it.
#include "animation/AnimSystem.h"
#include "animation/EffectSystem.h"
#include "core/Vector2.h"
#include "graphics/GameRenderWindow.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "graphics/TextureManager.h"
#include "graphics/VideoSubsystem.h"

namespace LevelSubsystems
{
// The video system, the renderer and the render window, whose gameplay
// region is 800 x 600.
inline void StartRenderWindow()
{
    theVideoSystem.Create();
    theVideoSystem.Startup();
    theRenderer.Create();
    theRenderer.Startup();
    theGameRenderWindow.DoCreate();
    theGameRenderWindow->SetupViewport(Vector2(800, 600), Vector2(800, 600));
}

inline void StopRenderWindow()
{
    theGameRenderWindow.DoDestroy();
    theRenderer.Shutdown();
    theRenderer.DoDestroy();
    theVideoSystem.Shutdown();
    theVideoSystem.DoDestroy();
}

// The texture manager, the animations of the data registered and its
// effects loaded, as at start-up.
inline void StartAnimationsAndEffects()
{
    theTextureManager.DoCreate();
    theAnimSystem.DoCreate();
    theAnimSystem->RegisterAnims();
    theAnimSystem.SetDoneWithThreadedLoad(true);
    theEffectSystem.DoCreate();
    theEffectSystem->ThreadedLoadAfterStartup();
}

inline void StopAnimationsAndEffects()
{
    theEffectSystem->Shutdown();
    theEffectSystem.DoDestroy();
    theAnimSystem->Shutdown();
    theAnimSystem.DoDestroy();
    theTextureManager->Shutdown();
    theTextureManager.DoDestroy();
}
}
