#pragma once
// The logic behind the profile screens. The screens and the mediator speak
// only in named events: the screens' buttons and list fire the requests
// (the handled events below) and the mediator answers with what to show.
// Profiles made here are "Player1" to "Player4"; the mediator proposes the
// lowest free number.
//
// The dialogs are opened and closed by events as well, which the UI
// answers with its input box and message box:
//     "OpenInputBox"    "Text" (initial), "ConfirmEvent", "CancelCommand"
//                       (empty: no Cancel), "Prompt"
//     "OpenMessageBox"  "Text", "OkCommand", "CancelCommand", "OkLabel",
//                       "CancelLabel", "TimeOutCommand", "CounterLabel",
//                       "TimeOut" (double, seconds; 0: none)
//     "CloseInputBox", "CloseMessageBox"
//     "PopDialog"       "Count" (unsigned int): pops that many dialogs
// The texts are localisation keys; commands are console command strings.
#include "core/EventTrackable.h"

#include <map>
#include <string>

class NamedParams;
class ProfileManager;

class ProfileUIMediator : public EventTrackable
{
public:
    static constexpr int FIRST_PLAYER_NUMBER = 1;
    static constexpr int LAST_PLAYER_NUMBER = 4;

    explicit ProfileUIMediator(ProfileManager& profileManager);
    virtual ~ProfileUIMediator();
    ProfileUIMediator(const ProfileUIMediator&) = delete;
    ProfileUIMediator& operator=(const ProfileUIMediator&) = delete;

    // Once loading is done, and again after the screens are rebuilt: makes
    // Player1 to Player4 on the first start, then shows the profiles.
    void OnGameStart();

    virtual void DoOnGameStart() {}
    virtual void OnSuccessfulProfileCreation() {}
    virtual void OnFailedProfileCreation() { DisplayCreateNewProfileDialog(false); }
    virtual void OnEndProfileSelection();
    virtual void DisplayCreateNewProfileDialog(bool unused);
    virtual void DestroyNewProfileDialog();
    virtual void OnDeleteProfileButtonPressed();
    virtual void OnDeleteProfileConfirm();

    bool CreateOrRestoreProfile(bool create);
    void EndProfileSelection(bool commit);
    void PushProfileListToUI(bool pushList) const;

    const std::string& GetProposedName() const { return m_proposedName; }
    const std::string& GetHighlightedName() const { return m_highlightedName; }

private:
    void RegisterEvents();
    void OnNewProfileConfirm(const NamedParams& params);
    void OnProfileSelected(const NamedParams& params);
    void DestroyMessageBoxDialog();
    void OpenMessageBox(const std::string& text, const std::string& okCommand, const std::string& cancelCommand,
                        const std::string& okLabel, const std::string& cancelLabel);
    void DisplaySelectedProfile() const;
    void MarkNumberOfName(const std::string& name);

    bool m_isInputBoxOpen = false;
    bool m_isMessageBoxOpen = false;
    std::string m_proposedName;
    std::string m_highlightedName;
    // In use: true.
    std::map<int, bool> m_playerNumbers;
    ProfileManager& m_profileManager;
};
