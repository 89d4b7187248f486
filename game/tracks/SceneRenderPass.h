#pragma once
// The render passes of a scene's drawing and the debug switches that leave
// passes or groups out of the picture. Passes draw in ascending order. The
// first twelve have names, which data files use; the last two have none,
// draw after "AboveEverything" and are never switched off: reflectors and
// switch overlays in 12, track movers' effects and tracers in 13.
//
// A draw command may also name a render group (a plain text). The switches
// live for the whole run, are not saved, and are read while drawing and
// written by the console commands "TogglePass" and "ToggleGroup", all on the
// main thread, so they need no lock.
#include <string>

class RenderQueue;

enum SceneRenderPass : int
{
    RENDER_PASS_BACKGROUND_BELOW_BALLS = 0,
    RENDER_PASS_BACKGROUND_BALLS = 1,
    RENDER_PASS_BACKGROUND_ABOVE_BALLS = 2,
    RENDER_PASS_REFLECTIONS = 3,
    RENDER_PASS_MIDGROUND_BELOW_BALLS = 4,
    RENDER_PASS_MIDGROUND_BALLS = 5,
    RENDER_PASS_MIDGROUND_ABOVE_BALLS = 6,
    RENDER_PASS_FOREGROUND_BELOW_BALLS = 7,
    RENDER_PASS_FOREGROUND_BALLS = 8,
    RENDER_PASS_FOREGROUND_ABOVE_BALLS = 9,
    RENDER_PASS_ABOVE_GAMEPLAY = 10,
    RENDER_PASS_ABOVE_EVERYTHING = 11,
    // Reflectors' animations, switches' effects and lock icons.
    RENDER_PASS_TRACK_OVERLAYS = 12,
    // Track movers' effects and track tracers.
    RENDER_PASS_TRACK_EFFECTS = 13,
};

constexpr int NUM_NAMED_RENDER_PASSES = 12;
constexpr int NUM_RENDER_GROUPS = 7;

extern const char* const RENDER_PASS_NAMES[NUM_NAMED_RENDER_PASSES];
extern const char* const RENDER_GROUPS[NUM_RENDER_GROUPS];

// Compared without regard to case; -1 for a name that no pass has.
int GetRenderPassFromName(const std::string& name);

// False while the pass is switched off ("TogglePass").
bool IsRenderPassEnabled(int pass);

// Takes out of a filled queue the commands of switched-off passes and groups.
void RemoveDebugStuffFromQueue(RenderQueue& queue);

// The console commands "TogglePass" and "ToggleGroup"; an empty argument
// lists the passes or groups and their states.
void Command_TogglePass(const std::string& argument);
void Command_ToggleGroup(const std::string& argument);
