#pragma once

// The console's settings as this PC plays them: the TV's format, whether a
// digital (component) cable is plugged in, and the system settings for 16:9,
// progressive scan and the language. Defaults are a console out of the box:
// NTSC, digital cable, progressive on, 4:3, English. The environment may
// change them at start-up:
//     QUIL_TV_FORMAT    NTSC | PAL | MPAL | EURGB60, or the format's number
//     QUIL_ASPECT       4:3 | 16:9
//     QUIL_PROGRESSIVE  1 | 0
//     QUIL_DTV_CABLE    1 | 0
//     QUIL_LANGUAGE     Japanese | English | German | French | Spanish |
//                       Italian | Dutch | SimplifiedChinese |
//                       TraditionalChinese | Korean, or the language's number
// A value that cannot be read is reported on the standard error stream and
// the default is kept. Tests set the values directly.
class HostSystemConfig
{
public:
    static HostSystemConfig& Get();

    unsigned int GetTvFormat() const { return m_tvFormat; }
    bool IsDigitalCableConnected() const { return m_digitalCable; }
    bool IsProgressiveOn() const { return m_progressive; }
    bool IsWidescreen() const { return m_widescreen; }
    unsigned int GetLanguage() const { return m_language; }

    void SetTvFormat(unsigned int format) { m_tvFormat = format; }
    void SetDigitalCableConnected(bool connected) { m_digitalCable = connected; }
    void SetProgressiveOn(bool on) { m_progressive = on; }
    void SetWidescreen(bool widescreen) { m_widescreen = widescreen; }
    void SetLanguage(unsigned int language) { m_language = language; }

    // Back to the defaults, then the environment.
    void Reload();

private:
    HostSystemConfig();

    unsigned int m_tvFormat = 0;
    bool m_digitalCable = true;
    bool m_progressive = true;
    bool m_widescreen = false;
    unsigned int m_language = 1;
};
