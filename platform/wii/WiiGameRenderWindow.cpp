#include "platform/wii/WiiGameRenderWindow.h"

void WiiGameRenderWindow::ThreadedLoadAfterStartup()
{
    LoadProfileData();
}
