/*
 * Connects the profile screens to the profile manager. UI events arrive through handlers
 * registered in the constructor; they open or close dialogs, call the manager, and fire events
 * back so that the screen shows the new list and selection. Names are made from a numbered set of
 * player slots, and a map of the numbers in use decides which one comes next. The highlighted name
 * is only the screen's choice: the manager's selection follows it when the player commits.
 */
#include "profiles/ProfileUIMediator.h"

#include "core/EventSystem.h"
#include "core/NamedParams.h"
#include "files/LocalizedString.h"
#include "profiles/ProfileManager.h"
#include "ui/GameUI.h"
#include "ui/UIInputBox.h"
#include "ui/UIMessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
// Names are "Player" and a number.
constexpr size_t NUMBER_OFFSET = 6;

// Dialog buttons take a command string, not a bare event name: "CreateProfile" becomes "event
// CreateProfile".
std::string EventCommand(const std::string& eventName)
{
    return "event " + eventName;
}

void Fire(const std::string& eventName)
{
    NamedParams params;
    theEventSystem->Fire(eventName, &params);
}

void FireText(const std::string& eventName, const std::string& parameter, const std::string& text)
{
    NamedParams params;
    params.SetParam<std::string>(parameter, text);
    theEventSystem->Fire(eventName, &params);
}
}

ProfileUIMediator::ProfileUIMediator(ProfileManager& profileManager) : m_profileManager(profileManager)
{
    RegisterEvents();
    // Every number needs an entry, even while unused: the search for a free number looks only at
    // entries that exist.
    for (int number = FIRST_PLAYER_NUMBER; number <= LAST_PLAYER_NUMBER; ++number)
        m_playerNumbers[number] = false;
}

ProfileUIMediator::~ProfileUIMediator() = default;

void ProfileUIMediator::RegisterEvents()
{
    // Through the virtual table, so a derived mediator receives the events.
    const auto on = [this](const char* eventName, auto handler) {
        // The handler is called when the event fires, not here in the constructor, where the
        // derived part of a mediator does not exist yet.
        theEventSystem->Register(eventName, EventSlot(*this, [this, handler](const NamedParams& params) {
                                     handler(*this, params);
                                 }));
    };
    on("CreateNewProfileDialog", [](ProfileUIMediator& self, const NamedParams&) {
        self.DisplayCreateNewProfileDialog(false);
    });
    on("CreateNewProfileConfirm",
       [](ProfileUIMediator& self, const NamedParams& params) { self.OnNewProfileConfirm(params); });
    on("DestroyNewProfileDialog", [](ProfileUIMediator& self, const NamedParams&) { self.DestroyNewProfileDialog(); });
    on("DeleteSelectedProfile",
       [](ProfileUIMediator& self, const NamedParams&) { self.OnDeleteProfileButtonPressed(); });
    on("DeleteSelectedProfileConfirm",
       [](ProfileUIMediator& self, const NamedParams&) { self.OnDeleteProfileConfirm(); });
    on("DestroyMessageBoxDialog", [](ProfileUIMediator& self, const NamedParams&) { self.DestroyMessageBoxDialog(); });
    on("CreateProfile", [](ProfileUIMediator& self, const NamedParams&) { self.CreateOrRestoreProfile(true); });
    on("RestoreProfile", [](ProfileUIMediator& self, const NamedParams&) { self.CreateOrRestoreProfile(false); });
    on("CommitSelectedProfile", [](ProfileUIMediator& self, const NamedParams&) { self.EndProfileSelection(true); });
    on("CancelSelectedProfile", [](ProfileUIMediator& self, const NamedParams&) { self.EndProfileSelection(false); });
    on("OnSelectedProfile",
       [](ProfileUIMediator& self, const NamedParams& params) { self.OnProfileSelected(params); });
}

void ProfileUIMediator::MarkNumberOfName(const std::string& name)
{
    // "Player3" gives the text "3" and marks number 3. A shorter name is skipped because the
    // offset would point beyond its terminator.
    if (name.size() >= NUMBER_OFFSET)
        m_playerNumbers[std::atoi(name.c_str() + NUMBER_OFFSET)] = true;
}

void ProfileUIMediator::OnGameStart()
{
    // With no profile listed, one is made for each player number. Each creation also selects what
    // it made, so the first player has to be selected again after the loop.
    if (m_profileManager.GetAvailableProfiles().empty()) {
        for (int number = FIRST_PLAYER_NUMBER; number <= LAST_PLAYER_NUMBER; ++number) {
            m_profileManager.CreateAndSelectProfile(("Player" + std::to_string(number)).c_str());
            m_playerNumbers[number] = true;
        }
        m_profileManager.SelectProfile("Player1");
    } else {
        for (const ProfileManager::ProfileName& name : m_profileManager.GetAvailableProfiles())
            MarkNumberOfName(std::string(name.data(), name.size()));
        m_highlightedName = m_profileManager.GetSelectedProfileName();
    }
    DisplaySelectedProfile();
    PushProfileListToUI(true);
    // The screen offers New only while a profile can be made: without this,
    // it would offer it with four profiles and answer with a failure.
    Fire(m_profileManager.GetAvailableProfiles().size() < LAST_PLAYER_NUMBER ? "EnableCreateNewProfile"
                                                                             : "DisableCreateNewProfile");
    const auto inUse = std::count_if(m_playerNumbers.begin(), m_playerNumbers.end(),
                                     [](const auto& entry) { return entry.second; });
    Fire(inUse > 1 && inUse < 4 ? "EnableDeletePlayer" : "DisableDeletePlayer");
    DoOnGameStart();
}

void ProfileUIMediator::DisplaySelectedProfile() const
{
    FireText("UIDisplaySelectedProfile", "Text", m_profileManager.GetSelectedProfileName());
}

void ProfileUIMediator::PushProfileListToUI(bool pushList) const
{
    if (pushList) {
        std::vector<std::pair<std::string, LocalizedString>> entries;
        // The name serves as both the entry's value and its label. It is copied because the
        // manager's case-insensitive string is a different type from std::string.
        for (const ProfileManager::ProfileName& name : m_profileManager.GetAvailableProfiles()) {
            const std::string text(name.data(), name.size());
            entries.emplace_back(text, LocalizedString(text));
        }
        NamedParams params;
        params.SetParam("StringPairList", std::move(entries));
        theEventSystem->Fire("UIDisplayAvailableProfiles", &params);
    }
    // Sent after the list, so the entry to select has already been announced. With nothing
    // selected, no event is sent.
    if (!m_profileManager.GetSelectedProfileName().empty())
        FireText("UISetSelectedProfile", "String", m_profileManager.GetSelectedProfileName());
}

void ProfileUIMediator::DisplayCreateNewProfileDialog(bool)
{
    // An open name dialog is closed first, so there is never more than one owned here.
    DestroyNewProfileDialog();
    UIInputBox::Data data;
    data.text = m_proposedName;
    data.commitEventName = "CreateNewProfileConfirm";
    // Without a profile the game cannot go on, so the box can only be confirmed.
    if (!m_profileManager.GetAvailableProfiles().empty())
        data.cancelCommand = EventCommand("DestroyNewProfileDialog");
    data.promptText = "#ProfileCreateNew";
    m_inputBox = std::make_unique<UIInputBox>(data);
}

void ProfileUIMediator::DestroyNewProfileDialog()
{
    m_inputBox.reset();
}

void ProfileUIMediator::DestroyMessageBoxDialog()
{
    m_messageBox.reset();
}

void ProfileUIMediator::OpenMessageBox(const std::string& text, const std::string& okCommand,
                                       const std::string& cancelCommand, const std::string& okLabel,
                                       const std::string& cancelLabel)
{
    // Closing a box pops the top dialog, so the old box goes before the new
    // one is shown.
    DestroyMessageBoxDialog();
    // The returned box is owned by m_messageBox from here on and goes away with the next reset.
    m_messageBox.reset(UIMsgBox(text, okCommand, cancelCommand, okLabel, cancelLabel, "", "", 0.0));
}

// The text from the dialog is not used: the name is built from the first number not in use. If 1
// and 2 are taken and 3 is free, the proposed name is "Player3".
void ProfileUIMediator::OnNewProfileConfirm(const NamedParams&)
{
    const auto freeNumber = std::find_if(m_playerNumbers.begin(), m_playerNumbers.end(),
                                         [](const auto& entry) { return !entry.second; });
    if (freeNumber != m_playerNumbers.end()) {
        Fire("EnableCreateNewProfile");
        m_proposedName = "Player" + std::to_string(freeNumber->first);
        freeNumber->second = true;
    } else {
        Fire("DisableCreateNewProfile");
    }

    if (m_profileManager.IsProfileRestorable(m_proposedName.c_str())) {
        // Both buttons act on the proposed name: OK makes it anew and Cancel restores the old
        // file. Each goes through CreateOrRestoreProfile, which closes this box and the name
        // dialog when it succeeds.
        OpenMessageBox("#ProfileExistingWantToRestore", EventCommand("CreateProfile"), EventCommand("RestoreProfile"),
                       "#ProfileReset", "#ProfileRestore");
        return;
    }
    if (!CreateOrRestoreProfile(true)) {
        OpenMessageBox("#ProfileCreateFailed", EventCommand("DestroyMessageBoxDialog"), "", "OK", "Cancel");
        return;
    }
    // LAST_PLAYER_NUMBER also serves as the limit on how many profiles may be listed.
    Fire(m_profileManager.GetAvailableProfiles().size() == LAST_PLAYER_NUMBER ? "DisableCreateNewProfile"
                                                                             : "EnableCreateNewProfile");
    OnSuccessfulProfileCreation();
    Fire("EnableDeletePlayer");
}

bool ProfileUIMediator::CreateOrRestoreProfile(bool create)
{
    const ProfileManager::ProfileName name(m_proposedName.c_str());
    const bool done = create ? m_profileManager.CreateAndSelectProfile(name)
                             : m_profileManager.RestoreAndSelectProfile(name);
    // On failure the dialogs and the displayed list stay as they are. OnNewProfileConfirm reports
    // the failure when it made the call itself; the button events ignore the result.
    if (!done)
        return false;
    DisplaySelectedProfile();
    PushProfileListToUI(true);
    // The name dialog's OK only commits its text: the profile made, the
    // dialog closes, the restore question above it first (each pops the top).
    DestroyMessageBoxDialog();
    DestroyNewProfileDialog();
    return true;
}

void ProfileUIMediator::OnDeleteProfileButtonPressed()
{
    // Only asks; the removal happens in OnDeleteProfileConfirm, when Yes fires its event.
    OpenMessageBox("#ProfileDeleteAsk", EventCommand("DeleteSelectedProfileConfirm"),
                   EventCommand("DestroyMessageBoxDialog"), "#Yes", "#No");
}

void ProfileUIMediator::OnDeleteProfileConfirm()
{
    DestroyMessageBoxDialog();
    // The highlighted name is the one to be deleted, which need not be the manager's selected
    // profile. A name that is too short, or whose number is outside the player range, ends here
    // with nothing removed.
    if (m_highlightedName.size() < NUMBER_OFFSET)
        return;
    const int number = std::atoi(m_highlightedName.c_str() + NUMBER_OFFSET);
    if (number < FIRST_PLAYER_NUMBER || number > LAST_PLAYER_NUMBER)
        return;
    // Gives the number back, so a later new profile can take it.
    m_playerNumbers[number] = false;
    // True removes the file along with the listing. A file left behind would make the name
    // restorable and bring up the restore question when its number is used again.
    m_profileManager.RemoveProfile(m_highlightedName.c_str(), true);
    // The last remaining profile is not offered for deletion.
    if (m_profileManager.GetAvailableProfiles().size() <= 1)
        Fire("DisableDeletePlayer");
    PushProfileListToUI(true);
    Fire("EnableCreateNewProfile");
}

void ProfileUIMediator::OnProfileSelected(const NamedParams& params)
{
    std::string name;
    // Only remembers the choice; no profile is loaded or saved until it is committed. An event
    // without the parameter leaves the earlier choice in place.
    if (params.GetParam("String", &name) == NamedParams::PARAM_FOUND)
        m_highlightedName = name;
}

void ProfileUIMediator::EndProfileSelection(bool commit)
{
    if (commit) {
        // The manager may fall back to the previous profile when this one cannot be loaded, so the
        // display is refreshed from the manager's selection and not from the highlighted name.
        // Cancelling skips both steps, and the dialog closes either way.
        m_profileManager.SelectProfile(m_highlightedName.c_str());
        DisplaySelectedProfile();
    }
    OnEndProfileSelection();
}

void ProfileUIMediator::OnEndProfileSelection()
{
    theGameUI->PopDialog(1);
}
