#pragma once
// The game's own per-profile data: the how-to-play screens, ball colours and
// maps met, three one-time help flags, the options screen's settings, and
// the owned and current ball sets and shooters. It reacts to named events
// only; Zarel3ProfileDataProfileChunk stores it.
//
// The options screen edits the pending options; "ConfirmOptions" makes them
// the finalized ones, which the profile stores; "RevertOptions" brings the
// finalized ones back, the picture size too. A display change must be
// approved within a countdown in a message box, or it is reverted.
#include "core/EventTrackable.h"
#include "core/Subsystem.h"
#include "core/SubsystemImplementation.h"
#include "profiles/ProfileOptions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NamedParams;
class QuilFileBinary;
class UIMessageBox;

class Zarel3ProfileData : public SubsystemImplementation, public EventTrackable
{
public:
    static constexpr const char* PROFILEDATA_NAME = "Zarel3 Profile Data";
    static constexpr double REVERT_SECONDS = 15.0;

    Zarel3ProfileData();
    ~Zarel3ProfileData() override;

    void Startup() override;
    void ThreadedLoadAfterStartup() override;
    void Shutdown() override {}
    void Update() override {}

    // The record.
    void ResetProfile();
    void OnProfileRead();
    // Bad data (a count or length past the payload, a table or list of more
    // than ProfileChunk::MAXIMUM_LIST_ENTRIES) throws QuilException
    // before anything changes. An option out of its range (ProfileOptions)
    // keeps its reset value, with a warning; the rest is taken.
    void ReadProfile(QuilFileBinary& file);
    void WriteProfile(QuilFileBinary& file) const;
    // The payload as WriteProfile writes it.
    std::string BuildRecord() const;

    // Help flags, seen colours and played maps. An unknown mode counts as
    // seen.
    bool HasViewedHowToPlay(const std::string& mode);
    void OnHasViewedHowToPlay(const std::string& mode);
    void ResetHasViewedHowToPlay();
    bool HasViewedWildBallPuzzleHelp() const { return m_hasViewedWildBallPuzzleHelp; }
    bool HasViewedColorReplacerPuzzleHelp() const { return m_hasViewedColorReplacerPuzzleHelp; }
    bool HasViewedReflectorHelp() const { return m_hasViewedReflectorHelp; }
    void OnTrainSpawn(const NamedParams& params);
    void ResetHasSeenColor();
    void SetupPowerupScreenWithSeenColors();
    void OnHasPlayedMap(const NamedParams& params);
    std::vector<std::string> GetUnlockedMapList() const;

    // Ball sets and shooters. Current names are lower case; owned ones are
    // as given.
    const std::string& GetCurrentBallSet() const { return m_currentBallSet; }
    const std::string& GetCurrentShooter() const { return m_currentShooter; }
    const std::vector<std::string>& GetOwnedBallSetList() const { return m_ownedBallSets; }
    const std::vector<std::string>& GetOwnedShooterList() const { return m_ownedShooters; }
    // Appends the name unless the list holds exactly that string.
    void AddBallSet(const std::string& name);
    void AddShooter(const std::string& name);
    void OnChangeBallSet(const NamedParams& params);
    void OnChangeShooter(const NamedParams& params);
    void ResetShooterAndBallSets();
    void SetupShooterAndBallSet();

    // The options screen.
    void PushCurrentSettingsToOptionsScreen();
    std::string GetResolutionStringFromFinalizedOptions() const;
    void PushResolutionToOptionsScreen(const std::string& text);
    void FillResolutionDropdown();
    void OnSelectedResolution(const NamedParams& params);
    void OnConfirmOptions();
    void OnOKDisplaySettings();
    void OnCancelDisplaySettings();
    void OnRevertOptions();

    const ProfileOptions& GetPendingOptions() const { return m_pendingOptions; }
    const ProfileOptions& GetFinalizedOptions() const { return m_finalizedOptions; }
    bool IsRevertDialogOpen() const { return m_revertDialog != nullptr; }

private:
    void RegisterEvents();
    void RegisterEvent(const std::string& name, void (Zarel3ProfileData::*handler)(const NamedParams&));
    void RegisterEvent(const std::string& name, void (Zarel3ProfileData::*handler)());
    void OnChangeSoundEffectsVolume(const NamedParams& params);
    void OnChangeMusicVolume(const NamedParams& params);
    void OnPickFullScreen() { m_pendingOptions.fullScreen = true; }
    void OnPickWindowed() { m_pendingOptions.fullScreen = false; }
    void OnPickHighDetail() { m_pendingOptions.highDetail = true; }
    void OnPickLowDetail() { m_pendingOptions.highDetail = false; }
    void OnSafeRegionZoomChanged();
    // The settings the player has settled are kept at once: a player who
    // confirms them and quits before the next save would otherwise lose them.
    void OnFinishedWithOptions();
    // F11 or Alt+Return switched the window: the options show, and keep,
    // the window as it now is.
    void OnWindowChangedFullscreen();
    void OnViewedWildBallPuzzleHelp() { m_hasViewedWildBallPuzzleHelp = true; }
    void OnViewedColorReplacerPuzzleHelp() { m_hasViewedColorReplacerPuzzleHelp = true; }
    void OnViewedReflectorHelp() { m_hasViewedReflectorHelp = true; }
    void CloseRevertDialog();
    std::string DescribeFinalizedDisplay() const;

    std::map<std::string, bool> m_hasViewedHowToPlay;
    std::map<std::string, bool> m_hasSeenColor;
    std::map<std::string, bool> m_hasPlayedMap;
    bool m_hasViewedWildBallPuzzleHelp = false;
    bool m_hasViewedColorReplacerPuzzleHelp = false;
    bool m_hasViewedReflectorHelp = false;
    std::unique_ptr<UIMessageBox> m_revertDialog;
    ProfileOptions m_pendingOptions;
    ProfileOptions m_finalizedOptions;
    std::string m_currentBallSet;
    std::string m_currentShooter;
    std::vector<std::string> m_ownedBallSets;
    std::vector<std::string> m_ownedShooters;
};

extern Subsystem<Zarel3ProfileData> theZarel3ProfileData;
