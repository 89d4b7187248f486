/*
 * Keeps one shared set of console display and language settings, filled from environment variables
 * over fixed defaults. The first call of Get constructs the object, whose constructor runs Reload.
 * Reload resets the fields, then hands each to a reader that overwrites it only when its variable
 * holds an acceptable value. Unset or empty variables keep the default silently; unreadable ones
 * are reported on standard error.
 */
#include "platform/host/HostSystemConfig.h"

#include "platform/host/GXRenderModeObj.h"
#include "platform/host/SystemConfiguration.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <string>

namespace
{
struct NamedValue
{
    const char* name;
    unsigned int value;
};

constexpr NamedValue TV_FORMATS[] = {
    {"NTSC", VI_NTSC}, {"PAL", VI_PAL}, {"MPAL", VI_MPAL}, {"EURGB60", VI_EURGB60},
};

constexpr NamedValue LANGUAGES[] = {
    {"Japanese", SC_LANG_JAPANESE}, {"English", SC_LANG_ENGLISH},
    {"German", SC_LANG_GERMAN}, {"French", SC_LANG_FRENCH},
    {"Spanish", SC_LANG_SPANISH}, {"Italian", SC_LANG_ITALIAN},
    {"Dutch", SC_LANG_DUTCH}, {"SimplifiedChinese", SC_LANG_SIMP_CHINESE},
    {"TraditionalChinese", SC_LANG_TRAD_CHINESE}, {"Korean", SC_LANG_KOREAN},
};

constexpr NamedValue ASPECTS[] = {{"4:3", 0}, {"16:9", 1}};
constexpr NamedValue SWITCHES[] = {{"0", 0}, {"1", 1}};

void ReportBadValue(const char* variable, const char* text)
{
    std::fprintf(stderr, "Host settings: ignoring %s=\"%s\" (not a value it takes); keeping the default\n",
                 variable, text);
}

// Reads a name from the table, or (when allowed) a plain decimal number.
template <size_t N>
void ReadSetting(const char* variable, const NamedValue (&table)[N], bool allowNumber, unsigned int& target)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return;
    // Names match whatever their case, so "pal" selects the same entry as "PAL".
    for (const NamedValue& entry : table) {
        if (strcasecmp(entry.name, text) == 0) {
            target = entry.value;
            return;
        }
    }
    if (allowNumber) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(text, &end, 10);
        // The number must run to the end of the text and be at most 255: "60hz" stops at the h,
        // and "-1" wraps to a huge value, so both are reported. An accepted number need not be in
        // the table.
        if (*end == '\0' && number <= 255) {
            target = static_cast<unsigned int>(number);
            return;
        }
    }
    ReportBadValue(variable, text);
}

void ReadSwitch(const char* variable, bool& target)
{
    // ReadSetting leaves its target alone on failure, so starting from the current value keeps the
    // default.
    unsigned int value = target ? 1 : 0;
    ReadSetting(variable, SWITCHES, false, value);
    target = value != 0;
}
}

HostSystemConfig& HostSystemConfig::Get()
{
    static HostSystemConfig config;
    return config;
}

HostSystemConfig::HostSystemConfig()
{
    Reload();
}

void HostSystemConfig::Reload()
{
    // Resetting first means that values given through the setters do not survive a reload.
    m_tvFormat = VI_NTSC;
    m_digitalCable = true;
    m_progressive = true;
    m_widescreen = false;
    m_language = SC_LANG_ENGLISH;

    ReadSetting("QUIL_TV_FORMAT", TV_FORMATS, true, m_tvFormat);
    unsigned int aspect = m_widescreen ? 1 : 0;
    ReadSetting("QUIL_ASPECT", ASPECTS, false, aspect);
    m_widescreen = aspect != 0;
    ReadSwitch("QUIL_PROGRESSIVE", m_progressive);
    ReadSwitch("QUIL_DTV_CABLE", m_digitalCable);
    ReadSetting("QUIL_LANGUAGE", LANGUAGES, true, m_language);
}
