#include "core/Application.h"
#include "core/TokenizeCommandLine.h"
#include "game/flow/TheGame.h"

int main(int argc, const char** argv)
{
    theGame.IsReady();
    const std::vector<std::string> commandLine = TokenizeCommandLine(argc, argv);
    return theApplication->Main(commandLine);
}
