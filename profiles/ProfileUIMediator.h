#pragma once
// The logic behind the profile screens. The screens and the mediator speak
// only in named events: the screens' buttons and list fire the requests
// (the handled events below) and the mediator answers with what to show.
// Profiles made here are "Player1" to "Player4"; the mediator proposes the
// lowest free number.
//
// The name of a new profile is asked for with the UI's input box, and the
// confirmations and failures are shown with its message box; the mediator
// holds each box while it shows.
#include "core/EventTrackable.h"

#include <map>
#include <memory>
#include <string>

class NamedParams;
class ProfileManager;
class UIInputBox;
class UIMessageBox;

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

    std::unique_ptr<UIInputBox> m_inputBox;
    std::unique_ptr<UIMessageBox> m_messageBox;
    std::string m_proposedName;
    std::string m_highlightedName;
    // In use: true.
    std::map<int, bool> m_playerNumbers;
    ProfileManager& m_profileManager;
};
