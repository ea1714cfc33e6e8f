#pragma once
// The team profiles screen ("ScreenEditTeams"): the saved teams of the gamer who opened it, the
// gamer's default team first, a button to create one (hidden at ten), and for a chosen team an
// options menu ("ScreenEditTeamsOptions") to play as it and leave, rename it, copy it under a new
// name or delete it. Names are typed on the platform keyboard and checked before anything changes;
// every change goes through the save helper, and leaving hands the gamer list to the save manager
// and goes back once it is idle again.
//
// The work waits in three step slots run on the screen item's pump events: a wait step (keyboard,
// dialog, transition) before the action step, and the retry that opens the keyboard again after a
// refused name. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Users/Sibling.h"

#include "QelPlatform/Osk.h"

#include "XBase/XString.h"

#include <cstdint>

class ScreenEditTeamHandler : public FeBaseScreenHandler, public FeListControl
{
public:
    static constexpr const char* kOptionsMenu = "ScreenEditTeamsOptions";
    static constexpr const char* kCreateButton = "CreateNewTeam";
    static constexpr const char* kRowButtonFormat = "TeamNameButton%d";
    static constexpr const char* kOptions[] = {"SelectProfile", "RenameProfile", "CopyProfile", "DeleteProfile"};
    static constexpr int32_t kVisibleRows = 5;
    static constexpr uint32_t kMaxProfiles = 10;
    static constexpr uint32_t kNameMaxLength = 16;
    static constexpr float kChangeSeconds = 0.3f;

    ScreenEditTeamHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenEditTeamHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    void Initialise() override;
    // A pending jump back to the row the options menu was opened at, then the list's own update.
    void Update() override;

    const Gui::Ref<Gui::GridItemImpl>& GetSubMenu() const { return m_SubMenu; }
    const FeStandardDialog& GetDialog() const { return m_Dialog; }
    const Sibling& GetSelected() const { return m_Selected; }
    bool IsLeaving() const { return m_Leaving; }
    bool IsStepPending() const { return m_Wait != nullptr || m_Action != nullptr; }

private:
    using Step = void (ScreenEditTeamHandler::*)();

    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    friend bool FeBaseScreenHandler::EventFunctionOf<ScreenEditTeamHandler>(Gui::BaseItemImpl*, Gui::BaseEventImpl*);
    static bool OptionsEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnOptionsEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    static void OnRowSelected(uintptr_t pHandler, uintptr_t uIndex);

    void RefreshList();
    void OpenOptions(uint32_t uIndex);
    void CloseOptions();
    void OpenKeyboard(const char* pszTitle, const XString& defaultText, Step pfnApply, Step pfnRetry, bool bRename);
    void ShowNameError(const char* pszBody);

    void StartCreate();
    void StartRename();
    void StartCopy();
    void OnKeyboardText();
    void RetryAfterError();
    void ApplyCreate();
    void ApplyRename();
    void ApplyCopy();
    void SelectTeam();
    void ConfirmDelete();
    void ApplyDelete();
    void BeginLeave();
    void WaitForSave();
    void WaitForTransition();

    Gui::Ref<Gui::GridItemImpl> m_SubMenu;
    QelPlatform::Osk m_Osk;
    QelPlatform::Gamer m_Gamer;
    Sibling m_Selected;
    bool m_RenameMode = false;
    bool m_Leaving = false;
    FeStandardDialog m_Dialog;
    int32_t m_PendingHead = -1;
    XString m_Name;
    Step m_Action = nullptr;
    Step m_Wait = nullptr;
    Step m_Retry = nullptr;
    FeNavigationTable m_OptionsNav;
};
