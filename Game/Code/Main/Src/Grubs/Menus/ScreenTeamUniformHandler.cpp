/*
 * Guards the player's uniform while the choosers change the working team. A snapshot taken at
 * opening is compared with the team on each pump, and that difference drives the invite coda, the
 * save on Back and the undo on destruction. Longer work sits in a single pending step, either
 * waiting for the content prompt or for the save, and the pump asks for its own successor so the
 * step keeps being polled. A static pointer to the standing hub lets a chooser that saved by
 * itself renew the snapshot.
 */
#include "Grubs/Menus/ScreenTeamUniformHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/UniformStrings.h"
#include "Grubs/Online/IUserContentPrompt.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

// Named: the unity build joins this file with the other screens.
namespace TeamUniform {

// No save manager counts as idle, so the wait after a save ends at once.
bool IsSaveIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

// Looked up anew for each use and can be null, so callers check it.
QelPtr<IUserContentPrompt> ContentPrompt()
{
    return FindGameService<IUserContentPrompt>(CLSID_UserContentPrompt, IID_IUserContentPrompt);
}

}  // namespace TeamUniform

// A second hub asserts, yet still takes over the pointer.
ScreenTeamUniformHandler::ScreenTeamUniformHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenTeamUniformHandler>);
}

ScreenTeamUniformHandler::~ScreenTeamUniformHandler()
{
    // Unsaved changes are thrown away.
    if (UniformDiffers()) RestoreSnapshot();
    // Pairs with the AddInviteCoda in Pump: m_Dirty says whether one is still open.
    if (m_Dirty) Platform::EndInviteCoda();
    if (m_PromptShown) CloseContentPrompt();
    // Cleared only by its owner, so a hub that has taken over since stays registered.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

FeBaseScreenHandler* ScreenTeamUniformHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                      const FeScreenArgs&)
{
    return new ScreenTeamUniformHandler(Parent, uName);
}

UserTeamData* ScreenTeamUniformHandler::FindTeam() const
{
    return UserDataCache::FindTeam(UserDataCache::MakePersonToken(UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser))));
}

void ScreenTeamUniformHandler::Initialise()
{
    // Must come before the first pump, which would otherwise compare the team with an empty
    // snapshot and find a change.
    TakeSnapshot();
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->ActivateToys(kChangeToy);
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    if (gamer) {
        SetFrontEndArea("FrontEndTeamUniform");
        // Counted only by the program's own manager: none, nothing is sent.
        if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
            pAnalytics->Count(gamer.GetGamerCode(), "Uniform", "CustomiseScreens");
    }
    SetDanceVariable();
    // Starts the pump chain; Pump keeps it going.
    m_Screen.QueuePump();
}

void ScreenTeamUniformHandler::SetFrontEndArea(const char* pszArea) const
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser)).GetGamer();
    if (!gamer) return;
    // The area is set before the presence, so the presence is set with the new area in place.
    Platform::SetNamedValue("FrontEndArea", pszArea);
    PresenceHelper::SetPresence(gamer);
}

// ---- The snapshot -------------------------------------------------------------------------------

bool ScreenTeamUniformHandler::UniformDiffers() const
{
    const UserTeamData* pTeam = FindTeam();
    if (!pTeam) return false;
    const auto team = UniformStrings::Of(pTeam->GetAppearance());
    const auto snapshot = UniformStrings::Of(m_Snapshot);
    for (size_t i = 0; i < UniformStrings::kCount; ++i)
        if (QelStrcmp(team[i]->CStr(), snapshot[i]->CStr()) != 0) return true;
    return false;
}

// Copies just the uniform strings; the snapshot's other fields are not kept up and must not be
// relied on.
void ScreenTeamUniformHandler::TakeSnapshot()
{
    const UserTeamData* pTeam = FindTeam();
    if (!pTeam) return;
    const auto team = UniformStrings::Of(pTeam->GetAppearance());
    const auto snapshot = UniformStrings::Of(m_Snapshot);
    for (size_t i = 0; i < UniformStrings::kCount; ++i) *snapshot[i] = *team[i];
}

// Starts from the team's present names and replaces only the uniform strings in them, so whatever
// else the names hold is kept. Putting the snapshot in whole would overwrite that.
void ScreenTeamUniformHandler::RestoreSnapshot()
{
    if (UserTeamData* pTeam = FindTeam()) {
        UserTeamNames names = pTeam->GetAppearance();
        const auto team = UniformStrings::Of(names);
        const auto snapshot = UniformStrings::Of(m_Snapshot);
        for (size_t i = 0; i < UniformStrings::kCount; ++i) *team[i] = *snapshot[i];
        pTeam->SetAppearance(names);
    }
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->ActivateToys(kChangeToy);
}

void ScreenTeamUniformHandler::SetDanceVariable()
{
    const UserTeamData* pTeam = FindTeam();
    ToyMan* pToys = ToyMan::GetInstance();
    if (!pTeam || !pToys) return;
    VictoryDanceInfo dance;
    const char* pszKey = UniformStrings::Get(*pTeam, UniformStrings::kVictoryDance).CStr();
    // If the dance is unknown or has no animation, the variable keeps its earlier value.
    if (XSUCCEEDED(ResourceGroupMan::ReadVictoryDanceByName(pszKey, dance)) && dance.AnimName)
        pToys->SetVariable("DanceName", dance.AnimName);
}

void ScreenTeamUniformHandler::OnTeamSaved()
{
    // With no hub standing there is no snapshot to renew.
    if (c_pTheInstance) c_pTheInstance->TakeSnapshot();
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenTeamUniformHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) Pump();
    if (nKind == kGuiEvent_InEnd) OfferContentCheck();
    // Left for good or covered by a chooser: the prompt goes with the hub's view.
    if (nKind == kGuiEvent_OutBackward || nKind == kGuiEvent_OutForward) {
        // Only the wait for the prompt is dropped. A pending save step must stay, since it alone
        // ends the saving state.
        if (m_Step == &ScreenTeamUniformHandler::WaitForContentDialog) m_Step = nullptr;
        if (m_PromptShown) CloseContentPrompt();
    }
    // While saving only the pump and the item's kill go on.
    if (m_Saving && nKind != Gui::kEvent_Pump && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    if (nKind == kGuiEvent_BackActivated) {
        // Set before the test, so the area changes whether Back leaves at once or waits for a
        // save.
        SetFrontEndArea("FrontEndGeneral");
        // With a difference the Back is held here, and WaitForSaveThenBack goes back later;
        // without one the base handler gets the event.
        if (UniformDiffers()) {
            SaveUniform();
            return true;
        }
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// The coda calls follow the change of state, not the state. Over four pumps with the results same,
// different, different, same there is one Add on the second and one End on the fourth.
void ScreenTeamUniformHandler::Pump()
{
    const bool bChanged = UniformDiffers();
    if (bChanged && !m_Dirty) Platform::AddInviteCoda();
    if (!bChanged && m_Dirty) Platform::EndInviteCoda();
    m_Dirty = bChanged;
    if (m_Step) (this->*m_Step)();
    // Asked for on each pump, so steps here need not queue one themselves.
    m_Screen.QueuePump();
}

// ---- The user-content check ---------------------------------------------------------------------

void ScreenTeamUniformHandler::OfferContentCheck()
{
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    // While downloads are off the check stays pending and can be offered at a later opening. Once
    // they are on it is used up, even if the prompt service turns out to be absent.
    if (!SaveGameHelper::ReadSteamDownloadOn(sibling) || !c_bContentCheckPending) return;
    c_bContentCheckPending = false;
    const QelPtr<IUserContentPrompt> pPrompt = TeamUniform::ContentPrompt();
    if (!pPrompt) {
        ReportAppOnce("TeamUniform: the user-content check is not part of this build; no prompt is offered");
        return;
    }
    pPrompt->ShowCheckPrompt(m_GuiUser);
    m_PromptShown = true;
    m_Step = &ScreenTeamUniformHandler::WaitForContentDialog;
}

void ScreenTeamUniformHandler::WaitForContentDialog()
{
    const QelPtr<IUserContentPrompt> pPrompt = TeamUniform::ContentPrompt();
    // A state other than 0 keeps the wait going. If the service is gone the wait ends, as nothing
    // is left to close.
    if (pPrompt && pPrompt->GetState() != 0) return;
    m_PromptShown = false;
    m_Step = nullptr;
}

// The flag is cleared even when the service is gone, so the close is not tried again.
void ScreenTeamUniformHandler::CloseContentPrompt()
{
    if (const QelPtr<IUserContentPrompt> pPrompt = TeamUniform::ContentPrompt()) pPrompt->Close();
    m_PromptShown = false;
}

// ---- Saving -------------------------------------------------------------------------------------

void ScreenTeamUniformHandler::SaveUniform()
{
    // There is room for one step only, so a wait for the prompt gives way to the save.
    // m_PromptShown stays set, and the prompt is closed when the hub goes out.
    m_Step = nullptr;
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    if (const UserTeamData* pTeam = FindTeam(); pTeam && sibling.IsValid()) SaveGameHelper::WriteTeamData(pTeam, sibling);
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
    // From here OnGuiEvent swallows other input, so a second Back cannot start another save.
    m_Saving = true;
    m_Step = &ScreenTeamUniformHandler::WaitForSaveThenBack;
}

// The snapshot is renewed before going back. Otherwise the destructor would find the saved uniform
// different and put the old one back into the team.
void ScreenTeamUniformHandler::WaitForSaveThenBack()
{
    if (!TeamUniform::IsSaveIdle()) return;
    TakeSnapshot();
    m_Step = nullptr;
    m_Saving = false;
    FeGoBack(kChangeSeconds, m_GuiUser);
}
