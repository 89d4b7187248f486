#pragma once
// The console's system settings, read from HostSystemConfig.

enum SCStatus : int
{
    SC_STATUS_READY = 0,
    SC_STATUS_BUSY = 1,
    SC_STATUS_FATAL = 2,
};

enum SCLanguage : unsigned int
{
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
    SC_LANG_SIMP_CHINESE = 7,
    SC_LANG_TRAD_CHINESE = 8,
    SC_LANG_KOREAN = 9,
};

enum SCAspectRatio : unsigned int
{
    SC_ASPECT_RATIO_4x3 = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};

// Reading the settings is immediate here, so the status is ready at once.
void SCInit();
int SCCheckStatus();
// 1 when progressive scan is switched on in the settings, else 0.
unsigned int SCGetProgressiveMode();
unsigned int SCGetAspectRatio();
unsigned int SCGetLanguage();
