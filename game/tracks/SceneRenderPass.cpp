/*
 * Holds the on/off state of the named passes and of the render groups, and takes switched-off
 * drawing out of a queue. The console commands flip the state and RemoveDebugStuffFromQueue reads
 * it, so that call belongs after the queue is filled and before it is drawn. Passes are flags
 * indexed by pass number, while groups are kept as a set of the names switched off.
 */
#include "game/tracks/SceneRenderPass.h"

#include "core/LogSystem.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "game/tracks/RenderQueue.h"

#include <set>

// A name's place is its pass number, so the order must follow SceneRenderPass: "Reflections" is at
// index 3.
const char* const RENDER_PASS_NAMES[NUM_NAMED_RENDER_PASSES] = {
    "BackgroundBelowBalls", "BackgroundBalls",     "BackgroundAboveBalls", "Reflections",
    "MidgroundBelowBalls",  "MidgroundBalls",      "MidgroundAboveBalls",  "ForegroundBelowBalls",
    "ForegroundBalls",      "ForegroundAboveBalls", "AboveGameplay",        "AboveEverything",
};

const char* const RENDER_GROUPS[NUM_RENDER_GROUPS] = {
    "FallingCatchable", "Pieces", "Placeables", "ShooterAmmo", "Reflectors", "Switches", "FloatingGameText",
};

namespace
{
// Each true is written out because an element left without one would start as false, switched off.
bool RenderPassesEnabled[NUM_NAMED_RENDER_PASSES] = {true, true, true, true, true, true,
                                                     true, true, true, true, true, true};
// Lower-cased names, in byte order.
std::set<std::string> s_groupsDisabled;

void SetAllRenderPassesEnabled(bool enabled)
{
    for (bool& passEnabled : RenderPassesEnabled)
        passEnabled = enabled;
}
}

int GetRenderPassFromName(const std::string& name)
{
    for (int pass = 0; pass < NUM_NAMED_RENDER_PASSES; ++pass) {
        if (stricmp(name, RENDER_PASS_NAMES[pass]) == 0)
            return pass;
    }
    return -1;
}

bool IsRenderPassEnabled(int pass)
{
    // The range test comes first and keeps 12, 13 and negative numbers from indexing the array;
    // they count as enabled.
    return pass < 0 || pass >= NUM_NAMED_RENDER_PASSES || RenderPassesEnabled[pass];
}

void RemoveDebugStuffFromQueue(RenderQueue& queue)
{
    for (int pass = 0; pass < NUM_NAMED_RENDER_PASSES; ++pass) {
        if (!RenderPassesEnabled[pass])
            queue.RemovePass(pass);
    }
    for (const std::string& group : s_groupsDisabled)
        queue.RemoveGroup(group);
}

void Command_TogglePass(const std::string& argument)
{
    if (argument.empty()) {
        theLog->Printf(">>Passes:");
        theLog->Printf(">>>>AllOn:    Turns all passes on");
        theLog->Printf(">>>>AllOff:    Turns all passes off");
        for (int pass = 0; pass < NUM_NAMED_RENDER_PASSES; ++pass)
            theLog->Printf(">>>>%s:    %s", RENDER_PASS_NAMES[pass], RenderPassesEnabled[pass] ? "On" : "Off");
        return;
    }
    if (stricmp(argument, "AllOn") == 0) {
        SetAllRenderPassesEnabled(true);
        return;
    }
    if (stricmp(argument, "AllOff") == 0) {
        SetAllRenderPassesEnabled(false);
        return;
    }
    const int pass = GetRenderPassFromName(argument);
    if (pass == -1) {
        theLog->Printf(Rgba::RED, "Invalid pass '%s'.", argument.c_str());
        return;
    }
    RenderPassesEnabled[pass] = !RenderPassesEnabled[pass];
}

void Command_ToggleGroup(const std::string& argument)
{
    if (argument.empty()) {
        theLog->Printf(">>Groups:");
        theLog->Printf(">>>>All:    Enable all groups");
        // The set holds lower-cased names, so "Pieces" must be looked up as "pieces" or it would
        // show as On while off.
        for (const char* group : RENDER_GROUPS)
            theLog->Printf(">>>>%s:    %s", group, s_groupsDisabled.count(LowerCase(group)) ? "Off" : "On");
        return;
    }
    if (stricmp(argument, "all") == 0) {
        s_groupsDisabled.clear();
        return;
    }
    const std::string group = LowerCase(argument);
    // erase returns how many names it removed: 1 means the group was off and is now on, 0 means it
    // was on and is inserted. The name is not checked against RENDER_GROUPS, so a group outside
    // that list can be switched too.
    if (!s_groupsDisabled.erase(group))
        s_groupsDisabled.insert(group);
}
