// Writes input scripts that win levels by aimed shots. It runs the game in
// this process exactly as the program runs it (the same main loop, input
// script and virtual time), and appends to the running script, frame by
// frame, the pointer moves and presses an AimingPlayer chooses; the same
// lines go to the written script, so that the program replays it frame for
// frame. It serves the scripted play-throughs of tests/play/; the game
// itself never aims.
//
//   playrecorder OUTPUT PLAN [program options...]
//
// PLAN is an input script in parts divided by lines holding only "aim".
// The first part plays as written. At each "aim" the player takes over
// from the first frame of play once the lines before it have played, and
// plays until the level is won; the next part's times then count from the
// win. OUTPUT receives the whole script played: the first part verbatim,
// the chosen lines and each later part with its times made absolute.
// Exits with 1 when a level is lost or the plan cannot be read.
#include "core/Application.h"
#include "core/TokenizeCommandLine.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/TheGame.h"
#include "game/scenes/SceneClassicBase.h"
#include "game/scenes/SceneRadirazeRorIdur.h"
#include "game/scenes/SceneViewport.h"
#include "platform/host/HostInputPump.h"
#include "platform/host/HostInputScript.h"
#include "platform/host/HostResetAndPower.h"
#include "tests/ProgramRun.h"
#include "tools/playrecorder/AimingPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Recording
{
    std::vector<std::string> parts;
    size_t nextPart = 1;
    bool isAiming = false;
    // The level being aimed at, once in play: the last level's viewport
    // may still stand, won, when the aiming begins.
    const SceneViewport* played = nullptr;
    std::ofstream output;
    AimingPlayer player;
    int64_t lastTicks = -1;
    bool isLost = false;
};
Recording g_recording;

std::string FormatTime(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

void Write(HostInputScript& script, const std::string& lines)
{
    g_recording.output << lines;
    g_recording.output.flush();
    script.Append(lines);
}

// The scene of the level in play, or null.
const SceneViewport* FindViewport()
{
    if (!theGame.IsReady() || theGame->GetGameState() != TheGame::GAME_STATE_PLAYING)
        return nullptr;
    const GameCampaign* campaign = theGame->GetCampaign();
    return campaign ? campaign->GetSceneViewport() : nullptr;
}

void OnPump(HostInputScript& script, int64_t ticks)
{
    Recording& recording = g_recording;
    if (ticks == recording.lastTicks || !script.IsStarted() || recording.isLost)
        return;
    recording.lastTicks = ticks;
    if (!recording.isAiming) {
        if (recording.nextPart < recording.parts.size() && script.IsFinished()) {
            recording.isAiming = true;
            recording.played = nullptr;
            recording.player.Begin(0.0f);
        }
        return;
    }
    const SceneViewport* viewport = FindViewport();
    if (viewport == nullptr || (recording.played == nullptr && viewport->GetState() != SceneViewport::Playing) ||
        (recording.played != nullptr && viewport != recording.played))
        return;
    recording.played = viewport;
    // Times written to the millisecond below the frame's own read back
    // inside that frame.
    const double seconds = std::floor(script.GetSeconds(ticks) * 1000.0) / 1000.0;
    if (viewport->GetState() == SceneViewport::Won) {
        std::fprintf(stderr, "playrecorder: won at %.3f s\n", seconds);
        recording.isAiming = false;
        Write(script, MoveScriptTimes(recording.parts[recording.nextPart++], seconds));
        return;
    }
    if (viewport->GetState() == SceneViewport::Lost) {
        std::fprintf(stderr, "playrecorder: lost at %.3f s\n", seconds);
        recording.isLost = true;
        Write(script, FormatTime(seconds + 1.0) + " close\n");
        return;
    }
    if (viewport->GetState() != SceneViewport::Playing)
        return;
    std::vector<std::string> lines;
    const Scene& scene = viewport->GetScene();
    if (const auto* classic = dynamic_cast<const SceneClassicBase*>(&scene)) {
        if (classic->GetSceneState() == SceneClassicBase::Playing)
            lines = recording.player.Play(*classic);
    } else if (const auto* razi = dynamic_cast<const SceneRadirazeRorIdur*>(&scene)) {
        // Only the treasure caravan's balls win the level.
        if (razi->GetState() == SceneRadirazeRorIdur::Playing && razi->GetWinTrain() != nullptr)
            lines = recording.player.Play(*razi, razi->GetWinTrain());
    }
    for (const std::string& line : lines)
        Write(script, FormatTime(seconds) + " " + line + "\n");
}

bool ReadPlan(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return false;
    g_recording.parts.emplace_back();
    std::string line;
    while (std::getline(file, line)) {
        if (line == "aim")
            g_recording.parts.emplace_back();
        else
            g_recording.parts.back() += line + "\n";
    }
    return true;
}
}

int main(int argc, const char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: playrecorder OUTPUT PLAN [program options...]\n");
        return 2;
    }
    const std::string output = argv[1];
    if (!ReadPlan(argv[2])) {
        std::fprintf(stderr, "playrecorder: the plan %s cannot be read\n", argv[2]);
        return 1;
    }
    std::ofstream(output, std::ios::binary) << g_recording.parts.front();
    g_recording.output.open(output, std::ios::binary | std::ios::app);
    if (!g_recording.output) {
        std::fprintf(stderr, "playrecorder: %s cannot be written\n", output.c_str());
        return 1;
    }
    setenv("QUIL_INPUT_SCRIPT", output.c_str(), 1);
    HostInputPump::SetScriptHook(&OnPump);

    // The program's own arguments: its name, then the options.
    std::vector<const char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    HostResetAndPower::Get().SetProgramArguments(static_cast<int>(arguments.size()), arguments.data());
    theGame.IsReady();
    const int status = theApplication->Main(TokenizeCommandLine(static_cast<int>(arguments.size()), arguments.data()));
    if (g_recording.isLost)
        return 1;
    if (g_recording.isAiming || g_recording.nextPart < g_recording.parts.size()) {
        std::fprintf(stderr, "playrecorder: the program ended before the plan's last level was won\n");
        return 1;
    }
    return status;
}
