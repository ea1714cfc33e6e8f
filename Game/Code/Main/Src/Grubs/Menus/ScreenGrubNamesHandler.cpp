/*
 * Edits a private copy of a team's eight names on the platform keyboard and writes the team out
 * only when the player backs out. A press on a name button starts the keyboard, OnKeyboardText
 * judges the answer, and a rejected name goes through an error dialog and RetryAfterError back to
 * the keyboard for the same grub. Each stage is the method in m_Step, run by a pump event, and a
 * stage that has to wait must have another pump queued. While m_Step is set, neither a new rename
 * nor Back starts, so keyboard, dialog and save cannot overlap.
 */
#include "Grubs/Menus/ScreenGrubNamesHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/BattlegroundSection.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>

// Named: the unity build joins this file with the other screens.
namespace GrubNames {

// A dialog text: the dialog looks the key up.
Gui::Text TextOf(const char* pszKey)
{
    Gui::Text text;
    text.FromString(pszKey);
    return text;
}

bool IsSaveIdle()
{
    const SaveGameMan* pSaves = SaveGameMan::GetInstance();
    return !pSaves || pSaves->IsIdle();
}

// The index of the name button an activation names, or -1.
int32_t NameButtonOf(const Gui::BaseEventImpl* pEvent)
{
    // The type test must come first, since the cast below is only valid for an item event.
    if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return -1;
    const Gui::BaseItemImpl* pItem = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
    if (!pItem) return -1;
    for (int32_t n = 1; n <= ScreenGrubNamesHandler::kNumNames; ++n) {
        char szName[32];
        std::snprintf(szName, sizeof szName, ScreenGrubNamesHandler::kNameButtonFormat, n);
        // Button names count from 1 and grubs from 0, so "GrubNameButton3" gives 2.
        if (pItem->GetId() == Gui::Hash::Of(szName)) return n - 1;
    }
    return -1;
}

}  // namespace GrubNames

ScreenGrubNamesHandler::ScreenGrubNamesHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenGrubNamesHandler>);
    if (!BattlegroundSection::IsActive()) {
        Gui::Text panel;
        panel.FromString("FE_BackingPanel_001");
        Gui::Ref<Gui::MeshItemImpl>(m_Screen.FindPath("BoxBackground")).SetMeshName(panel);
    }
}

ScreenGrubNamesHandler::~ScreenGrubNamesHandler()
{
    m_Osk.Kill();
    m_Osk.Release();
}

FeBaseScreenHandler* ScreenGrubNamesHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                    const FeScreenArgs&)
{
    return new ScreenGrubNamesHandler(Parent, uName);
}

void ScreenGrubNamesHandler::Initialise()
{
    m_Peep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    // Without a cached team for this person, m_Team keeps its default state.
    if (const UserTeamData* pTeam = UserDataCache::FindTeam(UserDataCache::MakePersonToken(m_Peep))) m_Team.CopyFrom(*pTeam);
    RefreshNames();
}

bool ScreenGrubNamesHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // The step runs ahead of the m_Leaving test because WaitForSave needs its pumps while every
    // other event is being swallowed. Its last run clears m_Leaving, so that same pump then goes
    // on to the base.
    if (nKind == Gui::kEvent_Pump && m_Step) (this->*m_Step)();
    // The item's own kill still reaches the base, which deletes the handler with it.
    if (m_Leaving && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    if (nKind == kGuiEvent_Activated) {
        const int32_t nIndex = GrubNames::NameButtonOf(pEvent);
        if (nIndex >= 0) {
            // A press during a pending step is consumed without effect, which keeps m_GrubIndex
            // fixed while the keyboard or the dialog is up.
            if (!m_Step) StartRename(static_cast<uint8_t>(nIndex));
            return true;
        }
    }
    if (nKind == kGuiEvent_BackActivated) {
        if (!m_Step && GrubNames::IsSaveIdle()) Leave();
        return true;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

void ScreenGrubNamesHandler::RefreshNames()
{
    for (uint8_t n = 1; n <= kNumNames; ++n) {
        // The stored names as they are: a name that happens to be a text key is not looked up.
        Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPathF("GrubNameButton%d.TextDescriptive", n))
            .SetTextString(m_Team.GetGrub(static_cast<uint8_t>(n - 1)).Name.CStr());
    }
}

// Also the way back in after an error: the keyboard then starts from the stored name, not the
// rejected one, because m_Team is changed only once a name has passed all checks.
void ScreenGrubNamesHandler::StartRename(uint8_t uIndex)
{
    m_GrubIndex = uIndex;
    QelPlatform::Osk::Texts texts;
    texts.Title = Gui::TextLibImpl::Lookup("Gui.MyTeams.RenameGrub");
    // Only the keyboard's default text goes through the table: a name that is a text id shows its text.
    texts.Default = Gui::TextLibImpl::Lookup(m_Team.GetGrub(uIndex).Name.CStr());
    texts.Instructions = Gui::TextLibImpl::Lookup("Gui.MyTeams.NameGrubPrompt");
    texts.Description = texts.Instructions;
    texts.MaxLen = kNameMaxLength;
    texts.Obfuscate = false;
    texts.ForceFocus = false;
    m_Osk = QelPlatform::Osk::Open(UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser)), texts);
    m_Step = &ScreenGrubNamesHandler::OnKeyboardText;
    // The first pump has to be queued here, or OnKeyboardText would not start polling.
    m_Screen.QueuePump();
}

void ScreenGrubNamesHandler::ShowNameError(const char* pszBody)
{
    // The dialog takes a mask of users: user 2 gives 1 << 2 = 4, and an index of 8 or more gives
    // 0xFF, all eight bits.
    m_Dialog.Show(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, GrubNames::TextOf("Gui.MyTeams.RenameGrub"),
                  GrubNames::TextOf(pszBody), GrubNames::TextOf("Gui.Common.Okay"), Gui::Text(), Gui::Text(), true,
                  FeStandardDialog::kHighlight_Default);
    m_Step = &ScreenGrubNamesHandler::RetryAfterError;
}

void ScreenGrubNamesHandler::OnKeyboardText()
{
    // Queued before the answer is looked at, so the dialog step that ShowNameError may set already
    // has its pump. When the rename ends here, the extra pump finds m_Step null.
    m_Screen.QueuePump();
    XString name;
    // A keyboard that ended without a text (or never opened) answers as an empty text.
    if (!m_Osk.TakeAnswer(name) && m_Osk.IsBusy()) return;
    // A dialog still flying out counts as closed once it has its answer.
    QELASSERT(m_Dialog.GetResult() != FeStandardDialog::kResult_Open && "!m_Dialog.IsActive()");
    m_Step = nullptr;
    m_Osk.Kill();
    m_Osk.Release();
    // An empty answer leaves the old name in place and shows no error.
    if (name.IsEmpty()) return;
    if (!UserDataCache::IsValidGrubName(name.CStr())) {
        ShowNameError("Gui.MyTeams.InvalidGrubName");
        return;
    }
    // The grub's own current name is exempt, so entering it again raises no duplicate error.
    const bool bOwnName = std::strcmp(name.CStr(), m_Team.GetGrub(m_GrubIndex).Name.CStr()) == 0;
    if (!bOwnName && m_Team.IsGrubNameUsed(name.CStr())) {
        ShowNameError("Gui.MyTeams.DuplicateGrubName");
        return;
    }
    UserGrubEntry grub = m_Team.GetGrub(m_GrubIndex);
    grub.Name = name;
    // The entry is a copy of the old one, so its m_SafeName would otherwise stay behind from the
    // previous name.
    grub.m_SafeName = XString();
    m_Team.SetGrub(m_GrubIndex, grub);
    RefreshNames();
}

void ScreenGrubNamesHandler::RetryAfterError()
{
    m_Screen.QueuePump();
    if (m_Dialog.GetResult() == FeStandardDialog::kResult_Open) return;
    m_Osk.Kill();
    m_Osk.Release();
    StartRename(m_GrubIndex);
}

void ScreenGrubNamesHandler::Leave()
{
    m_Leaving = true;
    const Sibling sibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    UserDataCache::SetWorkingTeam(m_Team, UserDataCache::MakePersonToken(m_Peep));
    // Without a valid sibling the names reach the cached working team but no save is written.
    if (sibling.IsValid()) SaveGameHelper::WriteTeamData(&m_Team, sibling);
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
    m_Step = &ScreenGrubNamesHandler::WaitForSave;
    m_Screen.QueuePump();
}

void ScreenGrubNamesHandler::WaitForSave()
{
    // With no save manager this counts as idle, and the screen goes back on the first pump.
    if (!GrubNames::IsSaveIdle()) {
        m_Screen.QueuePump();
        return;
    }
    m_Step = nullptr;
    m_Leaving = false;
    FeGoBack(kChangeSeconds, m_GuiUser);
}
