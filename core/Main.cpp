#include "core/Application.h"
#include "core/TokenizeCommandLine.h"
#include "game/flow/TheGame.h"
#include "platform/host/HostResetAndPower.h"

int main(int argc, const char** argv)
{
    // A restart runs the program again with the same arguments.
    HostResetAndPower::Get().SetProgramArguments(argc, argv);
    theGame.IsReady();
    const std::vector<std::string> commandLine = TokenizeCommandLine(argc, argv);
    return theApplication->Main(commandLine);
}
