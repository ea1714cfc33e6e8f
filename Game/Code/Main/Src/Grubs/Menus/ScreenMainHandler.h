#pragma once
// The main menu ("ScreenMain"): the hub the title leads to. It switches on the render passes that
// clear the background's fluid and smoke, shows the build number, asks the platform once for the
// installed content packs, keeps the news on the menu's categories, asks before the game quits, and
// routes the three entries that need more than a plain screen change: online play and the
// battleground first ask the platform for online access (the battleground then logs the player in
// to the game server and fetches the player's record), customisation opens its hub. Local play and
// help and options go to their screens through their buttons' targets.
//
// The online entries stay disabled, and navigation skips them, while their screens have no
// handler of their own in the screen factory.
//
// All waiting is one pending step, run once per pump event of the screen item while it is set; a
// platform request that is outstanding (the access request or the content-pack enumeration)
// swallows the three entries and the quit prompt. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"

#include "QelPlatform/Gopher.h"

#include "XBase/XString.h"

#include <cstdint>

class ScreenMainHandler : public FeBaseScreenHandler
{
public:
    // The menu's column from top to bottom; navigation wraps from the last to the first.
    static constexpr const char* kColumn[] = {"LocalPlayButton", "CustomisationButton", "OnlineMultiplayerButton",
                                              "BattlegroundButton", "HelpAndOptionsButton"};
    // The render passes switched on as the menu opens (a pass the script lacks is skipped).
    static constexpr const char* kClearPasses[] = {"InitialFluidClear", "InitialSmokeClear", "FluidClear2",
                                                   "FluidClear3",       "FluidClear4",       "FluidClear5"};
    static constexpr const char* kAccessRequest = "PortalOnlineMultiAccessReq";
    static constexpr const char* kContentPackRequest = "ListDLCEnumReq";
    // The news ticker's zones the main menu shows.
    static constexpr uint32_t kMenuNewsZones = 3;
    // Restarts allowed for each of the login and the player record: the error comes at the fourth
    // failure of the same kind.
    static constexpr uint32_t kRetries = 3;

    ScreenMainHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenMainHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The passes, the version text and the online entries' state.
    void Initialise() override;

    // Whether a platform request is outstanding (the entries and the quit prompt are swallowed).
    bool IsRequestPending() const { return static_cast<bool>(m_PendingRequest); }
    bool IsStepPending() const { return m_Pump != nullptr; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }

    // "Ver#" and the number with at least four digits.
    static XString FormatVersion(int32_t nBuild);

private:
    using Step = void (ScreenMainHandler::*)();
    using DoneStep = void (ScreenMainHandler::*)(bool);

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The three entries of the menu's own; false for any other item.
    bool OnEntrySelected(uint32_t uItem, int32_t nUser);
    void OnScreenReady();
    void ShowExitPrompt();
    void SendAccessRequest(int32_t nUser, const char* pszKind, DoneStep pfnDone);
    void GoToTargetScreen();
    void ShowAccessingServer(bool bSucceeded);

    void PollExitPrompt();
    void PollAccessRequest();
    void PollServerAccess();
    void PollContentPackList();

    void Install(Step pfnStep);
    // The step ends; the request, if any, stays as it is.
    void RemoveStep() { m_Pump = nullptr; }
    // The request's state: an outstanding one waits while pending or running; no request, or any
    // final code that is not a success, is a failure.
    QelResult RequestState() const;
    void StartLogin(uint64_t uGamerCode, const XString& name) const;
    // The login or the record failed once more: a new login while restarts are left, else the
    // error dialog and the end of the step.
    void RetryOrFail(uint32_t& uRetries, uint64_t uGamerCode, const XString& name, const char* pszBody);
    void ShowServerError(const char* pszBody);
    // The online entries enable themselves once their screens have handlers; navigation follows.
    void ApplyEntryStates();
    void LinkColumn();

    Step m_Pump = nullptr;
    QelPlatform::Gopher m_PendingRequest;
    XString m_TargetScreen;
    DoneStep m_OnRequestDone = nullptr;
    XString m_AccessRequest;
    int32_t m_RequestUser = 0;
    FeStandardDialog m_Dialog;
    bool m_EnumerateContentPacks = true;
    uint32_t m_LoginRetries = 0;
    uint32_t m_DataRetries = 0;
    FeNavigationTable m_Navigation;
};
