/*
 * Keeps one player's progress and options in memory, stores them as a flat big-endian record, and
 * drives the options screen. Values mostly travel as named events, and several events fired here
 * are also handled here: announcing a volume or a ball set is what updates the members. The
 * finalized options are what gets saved; the pending ones follow the screen until they are
 * confirmed or reverted. A read merges into whatever a reset has set, so the order is
 * ResetProfile, ReadProfile, then OnProfileRead, which applies the result to the running game. A
 * new display mode is finalized only after a second confirmation, which a countdown can cancel.
 */
#include "profiles/Zarel3ProfileData.h"

#include "core/ByteOrder.h"
#include "core/EngineGameVars.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/NamedParams.h"
#include "core/QuilException.h"
#include "core/Rgba.h"
#include "core/StringUtils.h"
#include "console/GameVarStreamableType.h"
#include "files/LocalizedString.h"
#include "files/QuilFileBinary.h"
#include "game/powerups/Powerups.h"
#include "graphics/GameRenderWindowSubsystem.h"
#include "graphics/RendererSubsystem.h"
#include "profiles/ProfileChunk.h"
#include "profiles/ProfileSystem.h"
#include "sound/SoundSystem2D.h"
#include "ui/GameUI.h"
#include "ui/UIMessageBox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <ios>
#include <sstream>
#include <utility>

// ResetProfile reads the volumes in force from the sound system and fires events meant for the
// screens, so these have to be up before this subsystem.
template <>
void SubsystemBase<Zarel3ProfileData>::SetDependencies()
{
    AddStartupRequirement(theSoundSystem2D);
    AddStartupRequirement(theGameUI);
    AddStartupRequirement(theRenderer);
}

Subsystem<Zarel3ProfileData> theZarel3ProfileData(Zarel3ProfileData::PROFILEDATA_NAME, UPDATE_QUEUE_SERVICES);

namespace
{
// These are table keys and must stay in lower case: the lookups lower the name they are given, so
// a key with a capital would not be found.
const char* const HOW_TO_PLAY_MODES[] = {"classic",         "puzzle", "survival", "radirazeroridur",
                                         "zivadiduv",       "rororuruvezuzu", "endless"};
// A reset marks these as seen, so a train that brings them announces no new powerup.
const char* const STARTING_COLORS[] = {"red", "green", "blue", "yellow"};
const char* const FIRST_MAP = "maps/geb/";
// Lower case, because IsDefaultName compares it with a lowered name.
const char* const DEFAULT_NAME = "normal";

void Announce(const std::string& name, NamedParams& params)
{
    theEventSystem->Fire(name, &params);
}

void Announce(const std::string& name)
{
    NamedParams params;
    Announce(name, params);
}

// The text starts empty, so if GetParam writes nothing the caller gets an empty string, which
// OnSelectedResolution takes as no choice.
std::string ReadStringParam(const NamedParams& params, const std::string& name)
{
    std::string text;
    params.GetParam(name, &text);
    return text;
}

// Keeps the order in which names were first added. The comparison is exact, so two spellings that
// differ in case are two names.
void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The stored form: big-endian 32-bit numbers, strings as a count and bytes.
class RecordWriter
{
public:
    // Appends exactly four bytes, most significant first: 5 becomes 00 00 00 05.
    void U32(uint32_t value)
    {
        char bytes[4];
        ByteOrder::WriteBig32(bytes, value);
        m_bytes.append(bytes, 4);
    }
    // Stores the bit pattern, so a value comes back exactly, infinities and not-a-number included;
    // that is why the volumes and the zoom are checked when read. 1.0 is stored as 3F 80 00 00.
    void F32(float value) { U32(std::bit_cast<uint32_t>(value)); }
    void Flag(bool value) { m_bytes.push_back(value ? 1 : 0); }
    // No terminator is written, so the count alone tells the reader where the text ends: "red"
    // takes 7 bytes, 4 for the count and 3 for the letters.
    void String(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        m_bytes += text;
    }
    // Entries go out in the map's key order, each as a string and a one-byte flag. An empty table
    // is just a zero count.
    void Table(const std::map<std::string, bool>& table)
    {
        U32(static_cast<uint32_t>(table.size()));
        for (const auto& [key, value] : table) {
            String(LowerCase(key));
            Flag(value);
        }
    }
    // Names keep their case here, unlike the keys of a table.
    void Names(const std::vector<std::string>& names)
    {
        U32(static_cast<uint32_t>(names.size()));
        for (const std::string& name : names)
            String(name);
    }
    // Not const, so that BuildRecord can move the finished bytes out instead of copying them.
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Every count and length is checked against the bytes left, so a damaged
// payload throws before it is applied and never loops on a huge count.
class RecordReader
{
public:
    // Holds a reference to the bytes, so the string must outlive the reader; ReadProfile keeps it
    // in a local declared before the reader.
    explicit RecordReader(const std::string& bytes) : m_bytes(bytes) {}

    uint32_t U32()
    {
        // The offset moves only after Need has passed, so it never goes beyond the end of the
        // bytes. Need's subtraction relies on that.
        Need(4, "a number");
        const uint32_t value = ByteOrder::ReadBig32(m_bytes.data() + m_offset);
        m_offset += 4;
        return value;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    uint8_t Byte()
    {
        Need(1, "a flag");
        return static_cast<uint8_t>(m_bytes[m_offset++]);
    }
    bool Flag() { return Byte() != 0; }
    std::string String()
    {
        const uint32_t length = U32();
        // Without this check substr would quietly return a shorter text, and the offset would then
        // step past the end.
        Need(length, "a text");
        std::string text = m_bytes.substr(m_offset, length);
        m_offset += length;
        return text;
    }
    // Returns the entries in stored order with duplicates kept; when ReadProfile merges them, the
    // last entry for a key wins.
    std::vector<std::pair<std::string, bool>> Table()
    {
        const uint32_t count = U32();
        Bound(count, "a table");
        // An entry takes at least a length and a flag.
        Need(static_cast<uint64_t>(count) * 5, "a table");
        std::vector<std::pair<std::string, bool>> entries;
        for (uint32_t i = 0; i < count; ++i) {
            // The key is read in its own statement because C++ does not fix the order in which
            // arguments are evaluated: inside one call the flag could be read before the key.
            std::string key = String();
            entries.emplace_back(std::move(key), Flag());
        }
        return entries;
    }
    // A negative count reads nothing.
    std::vector<std::string> Names()
    {
        // The stored count is taken as signed here, so FF FF FF FF is -1 and gives an empty list,
        // and reading goes on right after the count.
        const int32_t count = static_cast<int32_t>(U32());
        std::vector<std::string> names;
        if (count <= 0)
            return names;
        Bound(static_cast<uint32_t>(count), "a list of names");
        // A name takes at least its four-byte length, since an empty one has no bytes after it: 10
        // names need at least 40 bytes left. The product is made in 64 bits so it cannot wrap.
        Need(static_cast<uint64_t>(count) * 4, "a list of names");
        for (int32_t i = 0; i < count; ++i)
            names.push_back(String());
        return names;
    }

private:
    // Each entry read costs memory.
    void Bound(uint32_t count, const char* what) const
    {
        // A count equal to the maximum is still accepted. The byte named in the message is the one
        // just after the count, which has already been read.
        if (count > ProfileChunk::MAXIMUM_LIST_ENTRIES)
            throw QuilException(std::string("The record of ") + Zarel3ProfileData::PROFILEDATA_NAME + " holds " + what +
                                    " of " + std::to_string(count) + " entries at byte " + std::to_string(m_offset) +
                                    ", more than the " + std::to_string(ProfileChunk::MAXIMUM_LIST_ENTRIES) +
                                    " a profile may hold.",
                                "Profile");
    }
    void Need(uint64_t count, const char* what) const
    {
        // Compares with the bytes left instead of adding the count to the offset, so a huge count
        // cannot overflow. With 10 bytes in all and the offset at 6, a count of 4 passes and 5
        // throws.
        if (count > m_bytes.size() - m_offset)
            throw QuilException(std::string("The record of ") + Zarel3ProfileData::PROFILEDATA_NAME + " holds " + what +
                                    " that runs past its end at byte " + std::to_string(m_offset) + ".",
                                "Profile");
    }

    const std::string& m_bytes;
    std::size_t m_offset = 0;
};

// The payload of the record the file stands in: its size is the record's
// field just before it.
std::string ReadPayload(QuilFileBinary& file)
{
    // With fewer than four bytes before the current position there is no size field to step back
    // to.
    if (file.TellG() < std::streampos(4))
        throw QuilException(std::string("The record of ") + Zarel3ProfileData::PROFILEDATA_NAME + " has no size.",
                            "Profile");
    // Steps back over the four-byte size; reading it then leaves the file at the start of the
    // payload again.
    file.SeekG(-4, std::ios_base::cur);
    const uint32_t size = file.ReadBigEndian32();
    std::string bytes(size, '\0');
    // A zero size gives an empty string, and the reader's first number then throws in ReadProfile
    // before anything is changed.
    if (size > 0)
        file.Read(bytes.data(), size);
    return bytes;
}

// The options block as stored, before its ranges are checked.
struct StoredOptions
{
    float soundEffectsVolume = 0.0f;
    float musicVolume = 0.0f;
    uint8_t fullScreen = 0;
    uint8_t highDetail = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float safeRegionZoom = 0.0f;
};

// The unary plus promotes small integer types to int, so a uint8_t prints as a number and not as a
// character.
template <class T>
std::string Show(T value)
{
    std::ostringstream text;
    text << +value;
    return text.str();
}

// A save file is outside data, and an option out of its range keeps itself
// through every save (a zoom that is not a number draws nothing at every
// start): each such option takes the value the reset gave it, with a
// warning naming the file, and the rest of the record stands.
class OptionChecker
{
public:
    explicit OptionChecker(const QuilFileBinary& file) : m_file(file) {}

    // T is deduced from all four values, so the limits must be written in the value's own type,
    // such as 1u for a width or 0.0f for a zoom. Both limits belong to the range: a width of 1
    // stands, while 0 gives the fallback.
    template <class T>
    T InRange(const char* what, T value, T lowest, T highest, T fallback) const
    {
        // Written so that a value that is not a number is out of range too.
        if (value >= lowest && value <= highest)
            return value;
        theLog->Printf(Rgba::YELLOW, "Profile %s, chunk %s: the %s %s is not from %s to %s; using %s.\n",
                       m_file.GetPath().GetStringVersion().c_str(), Zarel3ProfileData::PROFILEDATA_NAME, what,
                       Show(value).c_str(), Show(lowest).c_str(), Show(highest).c_str(), Show(fallback).c_str());
        return fallback;
    }

    // A volume is any number: the sound kit and the options' sliders hold
    // one past [0, 1] at their ends. One that is not a number, or infinite,
    // would stay so through every save.
    float Finite(const char* what, float value, float fallback) const
    {
        // False for both infinities and for not-a-number; any finite volume, even a negative one,
        // passes unchanged.
        if (std::isfinite(value))
            return value;
        theLog->Printf(Rgba::YELLOW, "Profile %s, chunk %s: the %s %s is %s; using %s.\n",
                       m_file.GetPath().GetStringVersion().c_str(), Zarel3ProfileData::PROFILEDATA_NAME, what,
                       Show(value).c_str(), std::isnan(value) ? "not a number" : "infinite", Show(fallback).c_str());
        return fallback;
    }
private:
    const QuilFileBinary& m_file;
};

// Builds a fresh set of options and leaves the members alone, so the caller can apply it in one
// assignment. The reset argument supplies the fallback for each checked field: a stored height of
// 0 becomes the reset height while the stored width beside it still stands.
ProfileOptions CheckOptions(const QuilFileBinary& file, const StoredOptions& stored, const ProfileOptions& reset)
{
    const OptionChecker check(file);
    ProfileOptions options;
    options.soundEffectsVolume = check.Finite("sound effects volume", stored.soundEffectsVolume, reset.soundEffectsVolume);
    options.musicVolume = check.Finite("music volume", stored.musicVolume, reset.musicVolume);
    // Any byte but 0 is true, as every flag of the record reads.
    options.fullScreen = stored.fullScreen != 0;
    options.highDetail = stored.highDetail != 0;
    options.width = check.InRange("display width", stored.width, 1u, ProfileOptions::MAXIMUM_DISPLAY_SIZE, reset.width);
    options.height =
        check.InRange("display height", stored.height, 1u, ProfileOptions::MAXIMUM_DISPLAY_SIZE, reset.height);
    options.safeRegionZoom = check.InRange("safe-region zoom", stored.safeRegionZoom, 0.0f, 1.0f, reset.safeRegionZoom);
    return options;
}

bool IsDefaultName(const std::string& name)
{
    return LowerCase(name) == DEFAULT_NAME;
}

// "<digits>x<digits>" with both non-zero.
bool ParseResolution(const std::string& text, uint32_t& width, uint32_t& height)
{
    // Each side may have at most nine digits, so the largest value, 999999999, fits in 32 bits.
    // For "1280x720" the x is at 4, leaving 4 digits before it and 3 after. A second x fails the
    // digit test.
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 9 || text.size() - x - 1 > 9)
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!std::all_of(text.begin(), text.begin() + x, isDigit) || !std::all_of(text.begin() + x + 1, text.end(), isDigit))
        return false;
    // Both outputs are written before the zero test, so "0x720" sets them and still returns false;
    // callers should use them only when the result is true.
    width = static_cast<uint32_t>(std::strtoul(text.substr(0, x).c_str(), nullptr, 10));
    height = static_cast<uint32_t>(std::strtoul(text.substr(x + 1).c_str(), nullptr, 10));
    return width != 0 && height != 0;
}
}

Zarel3ProfileData::Zarel3ProfileData() = default;

Zarel3ProfileData::~Zarel3ProfileData() = default;

// The handlers must be registered before the first reset, which sets the current ball set and
// shooter by firing events that this class handles.
void Zarel3ProfileData::Startup()
{
    RegisterEvents();
}

// The dropdown is filled first because the reset selects a resolution in it. The reset comes
// before the load because ReadProfile falls back on, and merges into, the values a reset leaves.
void Zarel3ProfileData::ThreadedLoadAfterStartup()
{
    FillResolutionDropdown();
    ResetProfile();
    LoadProfileData();
}

// The handler's signature picks the overload: this one passes the event's parameters on, the other
// drops them. The slot calls back through this, so it is tied to the object's lifetime.
void Zarel3ProfileData::RegisterEvent(const std::string& name, void (Zarel3ProfileData::*handler)(const NamedParams&))
{
    theEventSystem->Register(name,
                             EventSlot(*this, [this, handler](const NamedParams& params) { (this->*handler)(params); }));
}

void Zarel3ProfileData::RegisterEvent(const std::string& name, void (Zarel3ProfileData::*handler)())
{
    theEventSystem->Register(name, EventSlot(*this, [this, handler](const NamedParams&) { (this->*handler)(); }));
}

void Zarel3ProfileData::RegisterEvents()
{
    RegisterEvent("OnTrainCreated", &Zarel3ProfileData::OnTrainSpawn);
    RegisterEvent("OnPlayedMap", &Zarel3ProfileData::OnHasPlayedMap);
    RegisterEvent("OnSelectedResolution", &Zarel3ProfileData::OnSelectedResolution);
    RegisterEvent("ConfirmOptions", &Zarel3ProfileData::OnConfirmOptions);
    RegisterEvent("RevertOptions", &Zarel3ProfileData::OnRevertOptions);
    // This class also fires the volume, Pick and Change events itself, so a handler here must cope
    // with values pushed by a reset or a load as well as by the player.
    RegisterEvent("ChangeMusicVolume", &Zarel3ProfileData::OnChangeMusicVolume);
    RegisterEvent("ChangeSoundEffectsVolume", &Zarel3ProfileData::OnChangeSoundEffectsVolume);
    RegisterEvent("PickFullScreen", &Zarel3ProfileData::OnPickFullScreen);
    RegisterEvent("PickWindowed", &Zarel3ProfileData::OnPickWindowed);
    RegisterEvent("PickHighDetail", &Zarel3ProfileData::OnPickHighDetail);
    RegisterEvent("PickLowDetail", &Zarel3ProfileData::OnPickLowDetail);
    RegisterEvent("OkDisplaySettings", &Zarel3ProfileData::OnOKDisplaySettings);
    RegisterEvent("CancelDisplaySettings", &Zarel3ProfileData::OnCancelDisplaySettings);
    RegisterEvent("GameRenderWindowChangeFullscreen", &Zarel3ProfileData::OnWindowChangedFullscreen);
    RegisterEvent("OnFinishedWithOptionsScreen", &Zarel3ProfileData::OnFinishedWithOptions);
    // Both directions share one handler, because it reads the resulting zoom from the game
    // variable and needs no direction.
    RegisterEvent("IncreaseSafeRegionZoomParam", &Zarel3ProfileData::OnSafeRegionZoomChanged);
    RegisterEvent("DecreaseSafeRegionZoomParam", &Zarel3ProfileData::OnSafeRegionZoomChanged);
    RegisterEvent("ChangeBallSet", &Zarel3ProfileData::OnChangeBallSet);
    RegisterEvent("ChangeShooter", &Zarel3ProfileData::OnChangeShooter);
    RegisterEvent("OnViewedWildBallPuzzleHelp", &Zarel3ProfileData::OnViewedWildBallPuzzleHelp);
    RegisterEvent("OnViewedColorReplacerPuzzleHelp", &Zarel3ProfileData::OnViewedColorReplacerPuzzleHelp);
    RegisterEvent("OnViewedReflectorHelp", &Zarel3ProfileData::OnViewedReflectorHelp);
}

// ---- The record

void Zarel3ProfileData::ResetProfile()
{
    ResetHasViewedHowToPlay();
    ResetHasSeenColor();
    for (auto& entry : m_hasPlayedMap)
        entry.second = false;
    // Set after the loop, which would otherwise clear it. Maps already in the table stay there as
    // not played rather than being removed.
    m_hasPlayedMap[FIRST_MAP] = true;

    // Only the zoom goes back to a default. The volumes, window mode, size and detail are taken
    // from what is in force now, so a reset does not change how the game looks or sounds in those
    // respects.
    gv_SafeRegionZoomParam.Set(gv_SafeRegionZoomParam.GetDefault());
    m_finalizedOptions.safeRegionZoom = gv_SafeRegionZoomParam.Get();
    m_finalizedOptions.soundEffectsVolume = theSoundSystem2D->GetSoundEffectsVolume();
    m_finalizedOptions.musicVolume = theSoundSystem2D->GetMusicVolume();
    m_finalizedOptions.fullScreen = theGameRenderWindow->IsFullscreen();
    m_finalizedOptions.width = theGameRenderWindow->GetWidth();
    m_finalizedOptions.height = theGameRenderWindow->GetHeight();
    // Detail is stored as a flag: a level of 1.0 or more counts as high. OnProfileRead and
    // OnConfirmOptions write back 1.0 or 0.0, so the flag survives the round trip.
    m_finalizedOptions.highDetail = gv_detailLevel.Get() >= 1.0f;
    PushCurrentSettingsToOptionsScreen();
    ResetShooterAndBallSets();
    m_hasViewedWildBallPuzzleHelp = false;
    m_hasViewedColorReplacerPuzzleHelp = false;
    m_hasViewedReflectorHelp = false;
    PushCurrentSettingsToOptionsScreen();
}

// Applies what ReadProfile stored. It has to run after it, since ReadProfile only fills members
// and neither fires events nor sets game variables.
void Zarel3ProfileData::OnProfileRead()
{
    // The window opens as it opens, whatever the profile kept: the options
    // show it as it is.
    m_finalizedOptions.fullScreen = theGameRenderWindow->IsFullscreen();
    PushCurrentSettingsToOptionsScreen();
    SetupPowerupScreenWithSeenColors();
    SetupShooterAndBallSet();
    gv_detailLevel.Set(m_finalizedOptions.highDetail ? 1.0f : 0.0f);
    // PushCurrentSettingsToOptionsScreen does not carry the zoom, so it is set here directly.
    gv_SafeRegionZoomParam.Set(m_finalizedOptions.safeRegionZoom);
}

// The order of these calls is the format: the payload has no field names or tags, so ReadProfile
// must read the same fields in the same order. A field added here and in the reader makes records
// saved without it run short and throw.
std::string Zarel3ProfileData::BuildRecord() const
{
    RecordWriter writer;
    writer.Table(m_hasViewedHowToPlay);
    writer.Table(m_hasSeenColor);
    writer.Table(m_hasPlayedMap);
    writer.F32(m_finalizedOptions.soundEffectsVolume);
    writer.F32(m_finalizedOptions.musicVolume);
    writer.Flag(m_finalizedOptions.fullScreen);
    writer.Flag(m_finalizedOptions.highDetail);
    writer.U32(m_finalizedOptions.width);
    writer.U32(m_finalizedOptions.height);
    writer.F32(m_finalizedOptions.safeRegionZoom);
    writer.String(LowerCase(m_currentBallSet));
    writer.String(LowerCase(m_currentShooter));
    writer.Names(m_ownedBallSets);
    writer.Names(m_ownedShooters);
    writer.Flag(m_hasViewedWildBallPuzzleHelp);
    writer.Flag(m_hasViewedColorReplacerPuzzleHelp);
    writer.Flag(m_hasViewedReflectorHelp);
    // Bytes returns a reference, so a plain return would copy the string; the writer is local and
    // is not used again.
    return std::move(writer.Bytes());
}

// Writes the payload only. The four-byte size that ReadPayload expects in front of it is not
// written here.
void Zarel3ProfileData::WriteProfile(QuilFileBinary& file) const
{
    const std::string bytes = BuildRecord();
    file.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// Works in two stages: every field is read into locals first, and members change only after the
// last one was read. A record that throws midway therefore leaves the profile as it was. Bytes
// after the last flag are ignored.
void Zarel3ProfileData::ReadProfile(QuilFileBinary& file)
{
    const std::string payload = ReadPayload(file);
    RecordReader reader(payload);
    const auto howToPlay = reader.Table();
    const auto colors = reader.Table();
    const auto maps = reader.Table();
    StoredOptions stored;
    stored.soundEffectsVolume = reader.F32();
    stored.musicVolume = reader.F32();
    // Kept as a raw byte and turned into a flag in CheckOptions.
    stored.fullScreen = reader.Byte();
    stored.highDetail = reader.Byte();
    stored.width = reader.U32();
    stored.height = reader.U32();
    stored.safeRegionZoom = reader.F32();
    const std::string ballSet = reader.String();
    const std::string shooter = reader.String();
    const auto ballSets = reader.Names();
    const auto shooters = reader.Names();
    const bool wildBallHelp = reader.Flag();
    const bool colorReplacerHelp = reader.Flag();
    const bool reflectorHelp = reader.Flag();

    // Merged into the reset values.
    const ProfileOptions options = CheckOptions(file, stored, m_finalizedOptions);
    // Only keys in the record are changed. A mode it does not mention keeps its reset value, and a
    // stored false replaces a true set by the reset. Keys are lowered to match the lookups.
    for (const auto& [key, value] : howToPlay)
        m_hasViewedHowToPlay[LowerCase(key)] = value;
    for (const auto& [key, value] : colors)
        m_hasSeenColor[LowerCase(key)] = value;
    for (const auto& [key, value] : maps)
        m_hasPlayedMap[LowerCase(key)] = value;
    m_finalizedOptions = options;
    // An empty name means that none was stored, so the one chosen by the reset stays.
    if (!ballSet.empty())
        m_currentBallSet = LowerCase(ballSet);
    if (!shooter.empty())
        m_currentShooter = LowerCase(shooter);
    // The reset has already put the default name in both lists, and push_back does not look for
    // duplicates, so the stored default is skipped or it would be listed twice.
    for (const std::string& name : ballSets)
        if (!IsDefaultName(name))
            m_ownedBallSets.push_back(name);
    for (const std::string& name : shooters)
        if (!IsDefaultName(name))
            m_ownedShooters.push_back(name);
    m_hasViewedWildBallPuzzleHelp = wildBallHelp;
    m_hasViewedColorReplacerPuzzleHelp = colorReplacerHelp;
    m_hasViewedReflectorHelp = reflectorHelp;
}

// ---- Help flags, seen colours and played maps

bool Zarel3ProfileData::HasViewedHowToPlay(const std::string& mode)
{
    // Uses find and not the index operator, so an unknown mode does not slip into the saved table.
    // Such a mode counts as viewed.
    const auto found = m_hasViewedHowToPlay.find(LowerCase(mode));
    if (found != m_hasViewedHowToPlay.end())
        return found->second;
    theLog->Printf(Rgba::YELLOW, "Invalid mode name %s looking up HowToPlay screen information.\n", mode.c_str());
    return true;
}

void Zarel3ProfileData::OnHasViewedHowToPlay(const std::string& mode)
{
    // Only a known mode not yet viewed changes anything; an unknown or already viewed one just
    // logs a warning.
    const auto found = m_hasViewedHowToPlay.find(LowerCase(mode));
    if (found == m_hasViewedHowToPlay.end())
        theLog->Printf(Rgba::YELLOW, "Invalid mode name %s trying to save HowToPlay screen information.\n",
                       mode.c_str());
    else if (found->second)
        theLog->Printf(Rgba::YELLOW, "Trying to save as that we've seen %s mode but we've already seen it?\n",
                       mode.c_str());
    else
        found->second = true;
}

// This also creates the keys. The lookups accept only keys in the table, so a new mode has to be
// added to the array to be recognised.
void Zarel3ProfileData::ResetHasViewedHowToPlay()
{
    for (const char* mode : HOW_TO_PLAY_MODES)
        m_hasViewedHowToPlay[mode] = false;
}

void Zarel3ProfileData::OnTrainSpawn(const NamedParams& params)
{
    std::vector<std::string> colors;
    params.GetParam("FlavorList", &colors);
    for (const std::string& color : colors) {
        const std::string key = LowerCase(color);
        // Indexing adds an unknown colour as not seen. The reference stays valid if the map grows,
        // since std::map does not move its entries.
        bool& seen = m_hasSeenColor[key];
        // Teal and orange are recorded as seen but never announced. After a reset, a train with
        // red, teal and purple announces once, for purple, and a second such train announces
        // nothing.
        if (!seen && key != "teal" && key != "orange")
            Announce("NewPowerupUnlocked");
        seen = true;
    }
    SetupPowerupScreenWithSeenColors();
}

void Zarel3ProfileData::ResetHasSeenColor()
{
    // SetupPowerupScreenWithSeenColors only enables upgrades and cannot take one back, so the
    // screen is told to reset first and the starting colours are enabled last.
    Announce("ResetPowerupUpgradeScreen");
    for (auto& entry : m_hasSeenColor)
        entry.second = false;
    for (const char* color : STARTING_COLORS)
        m_hasSeenColor[color] = true;
    SetupPowerupScreenWithSeenColors();
}

void Zarel3ProfileData::SetupPowerupScreenWithSeenColors()
{
    for (const auto& [color, seen] : m_hasSeenColor)
        if (seen)
            Powerups::EnablePowerupUpgradesForColor(color);
}

void Zarel3ProfileData::OnHasPlayedMap(const NamedParams& params)
{
    m_hasPlayedMap[LowerCase(ReadStringParam(params, "MapId"))] = true;
}

// The names come out in lower case and in alphabetical order, as the map holds them, not in the
// order played.
std::vector<std::string> Zarel3ProfileData::GetUnlockedMapList() const
{
    std::vector<std::string> maps;
    for (const auto& [map, played] : m_hasPlayedMap)
        if (played)
            maps.push_back(map);
    return maps;
}

// ---- Ball sets and shooters

void Zarel3ProfileData::AddBallSet(const std::string& name)
{
    AddOnce(m_ownedBallSets, name);
}

void Zarel3ProfileData::AddShooter(const std::string& name)
{
    AddOnce(m_ownedShooters, name);
}

// Choosing a ball set also makes it owned. The current name is lowered, while the owned list keeps
// the spelling the event carried.
void Zarel3ProfileData::OnChangeBallSet(const NamedParams& params)
{
    const std::string name = ReadStringParam(params, "Params");
    m_currentBallSet = LowerCase(name);
    AddBallSet(name);
}

void Zarel3ProfileData::OnChangeShooter(const NamedParams& params)
{
    const std::string name = ReadStringParam(params, "Params");
    m_currentShooter = LowerCase(name);
    AddShooter(name);
}

// The lists are cleared before the events fire, because the handlers of those events add the
// default name back and make it current.
void Zarel3ProfileData::ResetShooterAndBallSets()
{
    m_ownedBallSets.clear();
    m_ownedShooters.clear();
    NamedParams params;
    params.SetParam<std::string>("Params", DEFAULT_NAME);
    Announce("ChangeBallSet", params);
    Announce("ChangeShooter", params);
}

// Fires the change events for the current choice so that other listeners hear of it after a load.
// The handlers here receive the same names, and AddOnce keeps a name already listed in that
// spelling from being added again.
void Zarel3ProfileData::SetupShooterAndBallSet()
{
    NamedParams params;
    params.SetParam<std::string>("Params", m_currentBallSet);
    Announce("ChangeBallSet", params);
    params.SetParam<std::string>("Params", m_currentShooter);
    Announce("ChangeShooter", params);
}

// ---- The options screen

void Zarel3ProfileData::PushCurrentSettingsToOptionsScreen()
{
    NamedParams params;
    params.SetParam("Value", m_finalizedOptions.soundEffectsVolume);
    Announce("ChangeSoundEffectsVolume", params);
    Announce("SetSoundEffectsVolumeSlider", params);
    params.SetParam("Value", m_finalizedOptions.musicVolume);
    Announce("ChangeMusicVolume", params);
    Announce("SetMusicVolumeSlider", params);
    Announce(m_finalizedOptions.fullScreen ? "PickFullScreen" : "PickWindowed");
    Announce(m_finalizedOptions.highDetail ? "PickHighDetail" : "PickLowDetail");
    // The events fired for the resolution are not handled here, so the pending size is copied
    // directly. OnSelectedResolution would not do, as it also pops a dialog.
    m_pendingOptions.width = m_finalizedOptions.width;
    m_pendingOptions.height = m_finalizedOptions.height;
    PushResolutionToOptionsScreen(GetResolutionStringFromFinalizedOptions());
}

std::string Zarel3ProfileData::GetResolutionStringFromFinalizedOptions() const
{
    return std::to_string(m_finalizedOptions.width) + "x" + std::to_string(m_finalizedOptions.height);
}

void Zarel3ProfileData::PushResolutionToOptionsScreen(const std::string& text)
{
    NamedParams textParams;
    textParams.SetParam("Text", text);
    Announce("UISetResolutionText", textParams);
    NamedParams selectParams;
    selectParams.SetParam("String", text);
    Announce("UISetSelectedResolution", selectParams);
}

void Zarel3ProfileData::FillResolutionDropdown()
{
    std::vector<std::pair<std::string, LocalizedString>> pairs;
    for (const std::string& description : theGameRenderWindow->GetVideoModeDescriptions())
        pairs.emplace_back(description, LocalizedString(description));
    NamedParams params;
    params.SetParam("StringPairList", pairs);
    Announce("UIDisplayAvailableResolutions", params);
}

// Changes the pending volume only; the finalized one follows in OnConfirmOptions.
void Zarel3ProfileData::OnChangeSoundEffectsVolume(const NamedParams& params)
{
    params.GetParam("Value", &m_pendingOptions.soundEffectsVolume);
}

void Zarel3ProfileData::OnChangeMusicVolume(const NamedParams& params)
{
    params.GetParam("Value", &m_pendingOptions.musicVolume);
}

// Confirming, cancelling a display change and reverting all end by firing the event handled here,
// so each of them leads to a save once the profile system is ready.
void Zarel3ProfileData::OnFinishedWithOptions()
{
    if (theProfileSystem.IsReady())
        theProfileSystem->SaveProfile();
}

void Zarel3ProfileData::OnWindowChangedFullscreen()
{
    // The window has already changed, so the finalized flag follows at once without waiting for a
    // confirmation.
    m_finalizedOptions.fullScreen = theGameRenderWindow->IsFullscreen();
    Announce(m_finalizedOptions.fullScreen ? "PickFullScreen" : "PickWindowed");
}

void Zarel3ProfileData::OnSafeRegionZoomChanged()
{
    m_pendingOptions.safeRegionZoom = gv_SafeRegionZoomParam.Get();
}

void Zarel3ProfileData::OnSelectedResolution(const NamedParams& params)
{
    // Fired before the choice is looked at, so the dialog is popped even when the text is empty or
    // cannot be parsed.
    NamedParams pop;
    pop.SetParam("Count", 1u);
    Announce("PopDialog", pop);
    const std::string text = ReadStringParam(params, "String");
    if (text.empty())
        return;
    // Only a whole "<width>x<height>" is taken; any other text would leave
    // a size the window cannot have.
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ParseResolution(text, width, height))
        return;
    PushResolutionToOptionsScreen(text);
    m_pendingOptions.width = width;
    m_pendingOptions.height = height;
}

void Zarel3ProfileData::OnConfirmOptions()
{
    // The pending zoom is written only by the zoom events; the zoom in force
    // is what the player sees.
    m_pendingOptions.safeRegionZoom = gv_SafeRegionZoomParam.Get();
    // The zoom, volumes and detail are final from here on. Cancelling the display question later
    // does not undo them.
    m_finalizedOptions.safeRegionZoom = m_pendingOptions.safeRegionZoom;
    m_finalizedOptions.musicVolume = m_pendingOptions.musicVolume;
    m_finalizedOptions.soundEffectsVolume = m_pendingOptions.soundEffectsVolume;
    m_finalizedOptions.highDetail = m_pendingOptions.highDetail;
    gv_detailLevel.Set(m_finalizedOptions.highDetail ? 1.0f : 0.0f);
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Selected options: music volume %.2f, sound volume %.2f, high detail %d\n",
                   m_finalizedOptions.musicVolume, m_finalizedOptions.soundEffectsVolume,
                   m_finalizedOptions.highDetail ? 1 : 0);

    // Used twice: first to see whether the player asked for a different display at all, then to
    // see whether the window really ended up different.
    const auto matchesFinalized = [this](bool fullScreen, uint32_t width, uint32_t height) {
        return fullScreen == m_finalizedOptions.fullScreen && width == m_finalizedOptions.width &&
               height == m_finalizedOptions.height;
    };
    if (matchesFinalized(m_pendingOptions.fullScreen, m_pendingOptions.width, m_pendingOptions.height)) {
        Announce("OnFinishedWithOptionsScreen");
        return;
    }
    theGameRenderWindow->ChangeResolution(static_cast<int>(m_pendingOptions.width),
                                          static_cast<int>(m_pendingOptions.height), m_pendingOptions.fullScreen);
    // The window may not take the size asked for, so the pending values become what it reports. If
    // 1280x720 was in force, 1920x1080 was asked for and the window still reports 1280x720 in the
    // same mode, the second comparison matches and no question is asked.
    m_pendingOptions.width = theGameRenderWindow->GetWidth();
    m_pendingOptions.height = theGameRenderWindow->GetHeight();
    m_pendingOptions.fullScreen = theGameRenderWindow->IsFullscreen();
    PushResolutionToOptionsScreen(theGameRenderWindow->GetCurrentResolutionDescription());
    if (matchesFinalized(m_pendingOptions.fullScreen, m_pendingOptions.width, m_pendingOptions.height)) {
        Announce("OnFinishedWithOptionsScreen");
        return;
    }

    // The old dialog must go first: the reset below evaluates its argument before deleting what it
    // holds, so two dialogs would exist for a moment.
    CloseRevertDialog();
    // Until this is answered the finalized options keep the old display, which is what a cancel
    // returns to. The cancel event is given twice, for the button and for the countdown, so only
    // an explicit approval keeps the new mode.
    m_revertDialog.reset(UIMsgBox("#AreYouSureYouWantTheseSettings", "event OkDisplaySettings",
                                  "event CancelDisplaySettings", "#ApproveDisplaySettings", "#CancelDisplaySettings",
                                  "event CancelDisplaySettings", "#RevertingIn", REVERT_SECONDS));
}

void Zarel3ProfileData::CloseRevertDialog()
{
    m_revertDialog.reset();
}

std::string Zarel3ProfileData::DescribeFinalizedDisplay() const
{
    return GetResolutionStringFromFinalizedOptions() + (m_finalizedOptions.fullScreen ? " (fullscreen)" : " (windowed)");
}

void Zarel3ProfileData::OnOKDisplaySettings()
{
    // The pending values were read back from the window in OnConfirmOptions, so what is saved is
    // the mode it really took.
    m_finalizedOptions.width = m_pendingOptions.width;
    m_finalizedOptions.height = m_pendingOptions.height;
    m_finalizedOptions.fullScreen = m_pendingOptions.fullScreen;
    CloseRevertDialog();
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Confirmed resolution change to %s\n", DescribeFinalizedDisplay().c_str());
    Announce("OnFinishedWithOptionsScreen");
}

void Zarel3ProfileData::OnCancelDisplaySettings()
{
    CloseRevertDialog();
    // The finalized size and mode still describe the display from before the change, because only
    // OnOKDisplaySettings overwrites them.
    theGameRenderWindow->ChangeResolution(static_cast<int>(m_finalizedOptions.width),
                                          static_cast<int>(m_finalizedOptions.height), m_finalizedOptions.fullScreen);
    PushResolutionToOptionsScreen(GetResolutionStringFromFinalizedOptions());
    Announce(m_finalizedOptions.fullScreen ? "PickFullScreen" : "PickWindowed");
    theLog->Printf(LogSystem::VERBOSE_CHANNEL, "Reverting resolution change to %s\n", DescribeFinalizedDisplay().c_str());
    Announce("OnFinishedWithOptionsScreen");
}

void Zarel3ProfileData::OnRevertOptions()
{
    // The picture size took effect at once, as the volumes did: it goes
    // back with them, or the next Confirm would keep the size reverted.
    gv_SafeRegionZoomParam.Set(m_finalizedOptions.safeRegionZoom);
    m_pendingOptions.safeRegionZoom = m_finalizedOptions.safeRegionZoom;
    // Firing the volume events again returns both the sliders and the pending volumes to the
    // finalized values. The zoom is handled above because this call leaves it out.
    PushCurrentSettingsToOptionsScreen();
    Announce("OnFinishedWithOptionsScreen");
}
