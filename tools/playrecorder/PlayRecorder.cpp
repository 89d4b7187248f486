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
// PLAN is an input script in parts divided by lines holding only "aim" or
// "idle". The first part plays as written. At each "aim" the player takes
// over from the first frame of play once the lines before it have played,
// and plays until the level is won; at each "idle" nobody shoots until the
// level ends (only a level that cannot be lost is won so). The next part's
// times then count from the win. A how-to-play or help page that comes up
// before such a level is played is dismissed with its OK. OUTPUT receives
// the whole script played: the first part verbatim, the chosen lines and
// each later part with its times made absolute. Each level's end is
// reported on the standard error with its seconds of play and the shots
// fired. A plan line "retries N" (before its first "aim") lets the player
// try a lost level again, up to N times in the whole run, from the lost
// screen's "Try again" as a player would; the retries are reported too. Exits
// with 1 when a level is lost with no retry left or the plan cannot be read.
#include "core/Application.h"
#include "core/TokenizeCommandLine.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/TheGame.h"
#include "game/scenes/SceneClassicBase.h"
#include "game/scenes/ScenePuzzle.h"
#include "game/scenes/SceneRadirazeRorIdur.h"
#include "game/scenes/SceneRororuruVezuzu.h"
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

#include <unistd.h>

namespace
{
struct Recording
{
    std::vector<std::string> parts;
    size_t nextPart = 1;
    bool isAiming = false;
    // The part being played is "idle": no shot is fired.
    std::vector<bool> idleParts;
    int shots = 0;
    double playStarted = 0.0;
    double lastHelpClick = -1.0;
    // The level being aimed at, once in play: the last level's viewport
    // may still stand, won, when the aiming begins.
    const SceneViewport* played = nullptr;
    std::ofstream output;
    AimingPlayer player;
    int64_t lastTicks = -1;
    bool isLost = false;
    int retriesLeft = 0;
};
Recording g_recording;

std::string FormatTime(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

bool IsHelpPage(SceneViewport::SceneViewportStates state)
{
    return state == SceneViewport::HowToPlay || state == SceneViewport::WildBallHelp ||
           state == SceneViewport::ColorReplacerHelp || state == SceneViewport::ReflectorHelp;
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
            recording.shots = 0;
            recording.lastHelpClick = -1.0;
            recording.player.Begin(0.0f);
        }
        return;
    }
    // Times written to the millisecond below the frame's own read back
    // inside that frame.
    const double seconds = std::floor(script.GetSeconds(ticks) * 1000.0) / 1000.0;
    const SceneViewport* viewport = FindViewport();
    if (viewport != nullptr && recording.played == nullptr && IsHelpPage(viewport->GetState())) {
        // Every help page has its OK at the same place; a click a second
        // lets the page come in before it is pressed.
        if (seconds - recording.lastHelpClick >= 1.0) {
            recording.lastHelpClick = seconds;
            Write(script, FormatTime(seconds) + " pointer 0 0.40\n" + FormatTime(seconds + 0.5) + " press A\n" +
                              FormatTime(seconds + 0.6) + " release A\n");
        }
        return;
    }
    if (viewport == nullptr || (recording.played == nullptr && viewport->GetState() != SceneViewport::Playing) ||
        (recording.played != nullptr && viewport != recording.played))
        return;
    if (recording.played == nullptr)
        recording.playStarted = seconds;
    recording.played = viewport;
    if (viewport->GetState() == SceneViewport::Won) {
        std::fprintf(stderr, "playrecorder: won at %.3f s after %.3f s of play and %d shots\n", seconds,
                     seconds - recording.playStarted, recording.shots);
        recording.isAiming = false;
        Write(script, MoveScriptTimes(recording.parts[recording.nextPart++], seconds));
        return;
    }
    if (viewport->GetState() == SceneViewport::Lost) {
        if (recording.retriesLeft > 0) {
            --recording.retriesLeft;
            std::fprintf(stderr, "playrecorder: lost at %.3f s after %.3f s of play and %d shots; tried again\n",
                         seconds, seconds - recording.playStarted, recording.shots);
            // The lost screen's "Try again", once it has come in; the level
            // then starts anew under another viewport.
            Write(script, FormatTime(seconds + 3.0) + " pointer 0 -0.07\n" + FormatTime(seconds + 3.5) +
                              " press A\n" + FormatTime(seconds + 3.6) + " release A\n");
            recording.played = nullptr;
            recording.shots = 0;
            recording.player.Begin(0.0f);
            return;
        }
        std::fprintf(stderr, "playrecorder: lost at %.3f s after %.3f s of play and %d shots\n", seconds,
                     seconds - recording.playStarted, recording.shots);
        recording.isLost = true;
        Write(script, FormatTime(seconds + 1.0) + " close\n");
        return;
    }
    if (viewport->GetState() != SceneViewport::Playing || recording.idleParts[recording.nextPart])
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
    } else if (const auto* puzzle = dynamic_cast<const ScenePuzzle*>(&scene)) {
        if (puzzle->GetState() == ScenePuzzle::Playing)
            lines = recording.player.Play(*puzzle, nullptr, true);
    } else if (const auto* bonus = dynamic_cast<const SceneRororuruVezuzu*>(&scene)) {
        if (bonus->GetState() == SceneRororuruVezuzu::Playing)
            lines = recording.player.Play(*bonus);
    }
    for (const std::string& line : lines) {
        recording.shots += line == "press A";
        Write(script, FormatTime(seconds) + " " + line + "\n");
    }
}

// The exit status once the program has ended with the given status: 1 when
// a level was lost or the plan was not played to its end.
int FinalStatus(int programStatus)
{
    if (g_recording.isLost)
        return 1;
    if (g_recording.isAiming || g_recording.nextPart < g_recording.parts.size()) {
        std::fprintf(stderr, "playrecorder: the program ended before the plan's last level was won\n");
        return 1;
    }
    return programStatus;
}

bool ReadPlan(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return false;
    g_recording.parts.emplace_back();
    g_recording.idleParts.push_back(false);
    std::string line;
    while (std::getline(file, line)) {
        int retries = 0;
        char rest = 0;
        if (g_recording.parts.size() == 1 && std::sscanf(line.c_str(), "retries %d %c", &retries, &rest) == 1 &&
            retries >= 0) {
            g_recording.retriesLeft = retries;
        } else if (line == "aim" || line == "idle") {
            g_recording.parts.emplace_back();
            g_recording.idleParts.push_back(line == "idle");
        } else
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
    // The program's power-off ends the process there and then: the status
    // must be decided on the way out, or a lost level would pass as won.
    HostResetAndPower::Get().SetEndingHook([](HostResetAndPower::Ending) {
        std::fflush(nullptr);
        _exit(FinalStatus(0));
    });
    return FinalStatus(theApplication->Main(
        TokenizeCommandLine(static_cast<int>(arguments.size()), arguments.data())));
}
