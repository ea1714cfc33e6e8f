/*
 * Lists the five kept replays and one recent replay at a time, and moves a recent one into a kept
 * slot. Pressed items arrive as name hashes: in browse mode they step the recent replay or open
 * its pop-up. Choosing to save there turns on save mode, in which a pressed slot asks for
 * confirmation. The answer runs SaveIntoChosenSlot and returns to browse mode. m_TemporaryShown
 * and m_SlotChosen carry the source and target of the move across those separate events, and
 * m_bSaved defers writing the store until the player goes back.
 */
#include "Grubs/Menus/ScreenReplaysHandler.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <clocale>
#include <cstdio>
#include <ctime>

// Named, not anonymous: the unity build joins this file with the other screens'.
namespace Replays {

// Areas handed to PresenceHelper: the replay one while this screen is up, the general one again
// from OnBack.
constexpr uint32_t kFrontEndGeneral = 0;
constexpr uint32_t kFrontEndReplayMenu = 7;

constexpr uint32_t kArrowLeftId = Gui::Hash::Of("ArrowLeft");
constexpr uint32_t kArrowRightId = Gui::Hash::Of("ArrowRight");
constexpr uint32_t kTemporaryId = Gui::Hash::Of("TemporaryFile");
constexpr uint32_t kButtonAId = Gui::Hash::Of("ButtonA");
constexpr uint32_t kButtonBId = Gui::Hash::Of("ButtonB");
constexpr uint32_t kBackButtonId = Gui::Hash::Of("BackButton");

constexpr const char* kSlotNames[ScreenReplaysHandler::kSlots] = {"PermanentFile1", "PermanentFile2", "PermanentFile3",
                                                                 "PermanentFile4", "PermanentFile5"};
// Built from kSlotNames by index, so entry k of both tables is the same slot. Changing the order
// of the names changes which replay id each button stands for.
constexpr uint32_t kSlotIds[ScreenReplaysHandler::kSlots] = {
    Gui::Hash::Of(kSlotNames[0]), Gui::Hash::Of(kSlotNames[1]), Gui::Hash::Of(kSlotNames[2]), Gui::Hash::Of(kSlotNames[3]),
    Gui::Hash::Of(kSlotNames[4])};

// The slot (1 to 5) of a permanent slot's item, 0 for any other item.
int32_t SlotOfItem(uint32_t uItem)
{
    // Slots count from 1 so that 0 can mean "not a slot" and OnSelected can test the result
    // directly: "PermanentFile3" sits at index 2 and gives 3.
    for (int32_t k = 0; k < ScreenReplaysHandler::kSlots; ++k)
        if (kSlotIds[k] == uItem) return k + 1;
    return 0;
}

uint32_t PressedItem(const Gui::BaseEventImpl* pEvent)
{
    // Not every event is an item event, so the kind is checked before the cast. The result is 0
    // for another kind or for an event without an item, and callers compare it with the hashed
    // names.
    if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return 0;
    const Gui::BaseItemImpl* pItem = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
    return pItem ? pItem->GetId() : 0;
}

bool HasReplay(int32_t nId)
{
    // A segment exists if its time can be read; the time itself is dropped. Without a replay
    // manager every id counts as empty.
    int64_t nTime = 0;
    const ReplayMan* pReplays = ReplayMan::GetInstance();
    return pReplays && pReplays->GetSegmentTime(static_cast<uint32_t>(nId), nTime);
}

void SetLocalisedText(const Gui::Ref<Gui::BaseItemImpl>& Item, const char* pszKey)
{
    // Flow items and text items each have their own SetTextId, so the item's kind picks the handle
    // type.
    if (Item && Item->IsKindOf(Gui::FlowItemImpl::g_TypeId)) Gui::Ref<Gui::FlowItemImpl>(Item).SetTextId(Gui::Hash::Of(pszKey));
    else Gui::Ref<Gui::TextItemImpl>(Item).SetTextId(Gui::Hash::Of(pszKey));
}

void ShowItem(const Gui::Ref<Gui::BaseItemImpl>& Item, bool bShow)
{
    if (!Item) return;
    // SetFlags takes the flags to set first and the flags to clear second.
    if (bShow) Item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown);
}

}  // namespace Replays

ScreenReplaysHandler::ScreenReplaysHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
}

ScreenReplaysHandler::~ScreenReplaysHandler()
{
    // An open pop-up holds a raw pointer to this object as its handler data, so it must not
    // outlive the screen with that pointer in use.
    ClosePopup();
}

FeBaseScreenHandler* ScreenReplaysHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                  const FeScreenArgs&)
{
    return new ScreenReplaysHandler(Parent, uName);
}

void ScreenReplaysHandler::Initialise()
{
    // The state is reset before RefreshList, which then sets m_TemporaryShown to the first recent
    // replay it finds.
    m_TemporaryShown = kNone;
    m_SlotChosen = kNone;
    m_bSaved = false;
    m_Mode = kMode_Browse;
    RefreshList();
    SetFrontEndArea(Replays::kFrontEndReplayMenu);
}

std::string ScreenReplaysHandler::FormatReplayDate(int64_t nTime)
{
    const std::time_t time = static_cast<std::time_t>(nTime);
    std::tm local{};
    // A time that cannot be converted gives an empty text, not a failure.
    if (!localtime_r(&time, &local)) return std::string();
    // The "C" locale's numeric fields are the same on every machine; the text is display only.
    char szDate[kMaxDateLength + 1];
    // A four-digit year makes 16 characters. If the text did not fit, strftime would return 0 and
    // the result would be empty, so the returned length is used and not a search for the
    // terminator.
    const size_t uLength = std::strftime(szDate, sizeof szDate, "%Y-%m-%d %H:%M", &local);
    return std::string(szDate, uLength);
}

// ---- Events ---------------------------------------------------------------------------------------

bool ScreenReplaysHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The screen's handler data is read as the base class and cast down afterwards. The pop-ups
    // differ: OpenPopup stores a ScreenReplaysHandler pointer, and their handlers read it back as
    // that type.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (pBase) {
        auto* pThis = static_cast<ScreenReplaysHandler*>(pBase);
        // OnBack runs before the event reaches the base, so the store is written before the base
        // leaves the screen.
        if (pEvent->GetKind() == kGuiEvent_Activated) pThis->OnSelected(Replays::PressedItem(pEvent));
        else if (pEvent->GetKind() == kGuiEvent_BackActivated) pThis->OnBack();
    }
    // Every event then goes on to the base, which goes back on the cancel.
    return FeBaseScreenHandler::OnGuiEvent(pBase, pItem, pEvent);
}

void ScreenReplaysHandler::OnSelected(uint32_t uItem)
{
    if (uItem == Replays::kArrowLeftId) {
        StepTemporary(-1);
    } else if (uItem == Replays::kArrowRightId) {
        StepTemporary(+1);
    } else if (uItem == Replays::kTemporaryId) {
        // An empty temporary slot has nothing to keep.
        if (m_TemporaryShown != kNone) OpenReplayPopup(kPopup_Recent);
    } else if (const int32_t nSlot = Replays::SlotOfItem(uItem)) {
        PressSlot(nSlot);
    }
}

void ScreenReplaysHandler::OnBack()
{
    // A move only marks the store as changed. However many replays were kept during the visit,
    // they are written together here, and a visit without a move writes nothing.
    if (m_bSaved) {
        if (ReplayMan* pReplays = ReplayMan::GetInstance()) {
            const HRESULT hr = pReplays->SaveReplays();
            if (XFAILED(hr)) QelAssertFailed(__FILE__, __LINE__, "the replay store could not be written");
        }
        m_bSaved = false;
    }
    SetFrontEndArea(Replays::kFrontEndGeneral);
}

void ScreenReplaysHandler::PressSlot(int32_t nSlot)
{
    FeReplayButton* pButton = FindSlot(nSlot);
    QELASSERT(pButton != 0);
    if (!pButton) return;
    // The slot is remembered because the confirmation is answered in a later event, which no
    // longer says which slot was pressed.
    m_SlotChosen = nSlot;
    // In save mode an empty slot is a valid target, and a filled one only changes the question to
    // the overwrite text. In browse mode an empty slot does nothing.
    if (m_Mode == kMode_Save) OpenConfirmation(pButton->GetReplayId() != FeReplayButton::kNoReplay);
    else if (pButton->GetReplayId() != FeReplayButton::kNoReplay) OpenReplayPopup(kPopup_Kept);
}

bool ScreenReplaysHandler::PopupEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pThis = pItem ? reinterpret_cast<ScreenReplaysHandler*>(pItem->GetHandlerData()) : nullptr;
    // True means the event was used here; anything else falls through to the base.
    if (pThis && pThis->OnPopupEvent(pItem, pEvent)) return true;
    // The pop-up's own life reaches the base without a handler: it owns none.
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}

bool ScreenReplaysHandler::OnPopupEvent(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() == kGuiEvent_BackActivated) {
        ClosePopup();
        return true;
    }
    if (pEvent->GetKind() != kGuiEvent_Activated) return false;
    const uint32_t uItem = Replays::PressedItem(pEvent);
    // ButtonB means "save" only in the pop-up of a recent replay, so this test must come before
    // the general one below, which merely closes the pop-up.
    if (uItem == Replays::kButtonBId && m_PopupKind == kPopup_Recent) {
        EnterSaveMode(FeUserOf(pEvent));
        ClosePopup();
        return true;
    }
    if (uItem == Replays::kButtonAId || uItem == Replays::kButtonBId || uItem == Replays::kBackButtonId) {
        // Viewing and uploading start nothing from this screen.
        ClosePopup();
        return true;
    }
    return false;
}

bool ScreenReplaysHandler::ConfirmEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pThis = pItem ? reinterpret_cast<ScreenReplaysHandler*>(pItem->GetHandlerData()) : nullptr;
    if (pThis && pThis->OnConfirmEvent(pItem, pEvent)) return true;
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}

bool ScreenReplaysHandler::OnConfirmEvent(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    // The user who answered is kept for EnterBrowseMode, which moves that user's focus back.
    const int32_t nUser = FeUserOf(pEvent);
    if (pEvent->GetKind() == kGuiEvent_BackActivated) {
        ClosePopup();
        EnterBrowseMode(nUser);
        return true;
    }
    if (pEvent->GetKind() != kGuiEvent_Activated) return false;
    const uint32_t uItem = Replays::PressedItem(pEvent);
    if (uItem != Replays::kButtonAId && uItem != Replays::kButtonBId) return false;
    // Saving comes first: EnterBrowseMode chooses the focus and redraws the slots from
    // m_TemporaryShown and the buttons' replay ids, which a successful save changes. ButtonB skips
    // the save and takes the same way back.
    if (uItem == Replays::kButtonAId) SaveIntoChosenSlot();
    ClosePopup();
    EnterBrowseMode(nUser);
    return true;
}

// ---- The list -------------------------------------------------------------------------------------

FeReplayButton* ScreenReplaysHandler::FindButton(const char* pszName) const
{
    Gui::BaseItemImpl* pItem = m_Screen.FindPath(pszName).Get();
    // The kind is checked before the cast, so a layout item of that name but of another kind gives
    // null, like a missing one.
    return pItem && pItem->IsKindOf(FeReplayButton::g_TypeId) ? static_cast<FeReplayButton*>(pItem) : nullptr;
}

FeReplayButton* ScreenReplaysHandler::FindSlot(int32_t nSlot) const
{
    // The range check protects the table index. Slot 5 reads entry 4, and a number outside 1 to
    // kSlots gives null.
    return nSlot >= 1 && nSlot <= kSlots ? FindButton(Replays::kSlotNames[nSlot - 1]) : nullptr;
}

void ScreenReplaysHandler::RefreshList()
{
    Replays::ShowItem(m_Screen.FindPath("ArrowRight.TextDescriptive"), false);
    Replays::ShowItem(m_Screen.FindPath("ArrowLeft.TextDescriptive"), false);
    Replays::ShowItem(m_Screen.FindPath("SavePrompt"), false);
    // Slot k shows the replay with id k + kKeptIdOffset. SaveIntoChosenSlot uses the same sum, so
    // both must change together or a kept replay would reappear in another slot.
    for (int32_t k = 1; k <= kSlots; ++k) {
        FeReplayButton* pButton = FindSlot(k);
        QELASSERT(pButton != 0);
        ShowReplay(pButton, k + kKeptIdOffset);
    }
    int32_t nFirst = kNone;
    // The loop ends at the first filled id, so the lowest recent one is shown; nFirst stays kNone
    // when there is none.
    for (int32_t nId = kFirstRecentId; nId <= kLastRecentId && nFirst == kNone; ++nId)
        if (Replays::HasReplay(nId)) nFirst = nId;
    ShowTemporary(nFirst);
}

void ScreenReplaysHandler::ShowReplay(FeReplayButton* pButton, int32_t nId)
{
    if (!pButton) return;
    int64_t nTime = 0;
    const ReplayMan* pReplays = ReplayMan::GetInstance();
    // kNone is tested before the id is cast to unsigned and looked up. Empty slots also get
    // kNoReplay, which PressSlot and EnterBrowseMode use to tell empty from filled.
    if (nId == kNone || !pReplays || !pReplays->GetSegmentTime(static_cast<uint32_t>(nId), nTime)) {
        pButton->ShowEmpty();
        pButton->SetReplayId(FeReplayButton::kNoReplay);
        return;
    }
    pButton->SetDescription(FormatReplayDate(nTime).c_str());
    char szIcon[32];
    // The image name follows the id, so id 7 gives "ReplayPlaceholder7". The prefix has 17
    // characters and an int at most 11, which with the terminator makes 29 of the 32 bytes.
    std::snprintf(szIcon, sizeof szIcon, "ReplayPlaceholder%d", static_cast<int>(nId));
    pButton->SetImage(szIcon, 0);
    pButton->ShowFull();
    pButton->SetReplayId(nId);
}

void ScreenReplaysHandler::ShowTemporary(int32_t nId)
{
    FeReplayButton* pButton = FindButton("TemporaryFile");
    QELASSERT(pButton != 0);
    // Recorded even when it is kNone: this value tells the other methods whether a recent replay
    // is there to step from, open or move.
    m_TemporaryShown = nId;
    ShowReplay(pButton, nId);
}

void ScreenReplaysHandler::StepTemporary(int32_t nStep)
{
    if (m_TemporaryShown == kNone) return;
    // Empty ids are skipped and the ends do not wrap. From id n with n + 1 empty and n + 2 filled,
    // the right arrow shows n + 2; with nothing filled further on, the display stays as it is.
    for (int32_t nId = m_TemporaryShown + nStep; nId >= kFirstRecentId && nId <= kLastRecentId; nId += nStep)
        if (Replays::HasReplay(nId)) {
            ShowTemporary(nId);
            return;
        }
}

// ---- Pop-ups --------------------------------------------------------------------------------------

bool ScreenReplaysHandler::OpenPopup(const char* pszLayout, Gui::ItemHandler pfnHandler)
{
    // One pop-up at a time: m_Popup is the single handle, so the previous one is closed before it
    // is replaced.
    ClosePopup();
    Gui::Ref<Gui::BaseItemImpl> item;
    FeGetGuiRootGrid().CreateChild(item, Gui::Hash::Of(pszLayout), pfnHandler, reinterpret_cast<uintptr_t>(this));
    m_Popup = item;
    // An item of another kind is reported by the checked handle and goes again.
    if (item && !m_Popup) item.Kill();
    if (!m_Popup) return false;
    Replays::ShowItem(item, true);
    return true;
}

void ScreenReplaysHandler::OpenReplayPopup(int32_t nKind)
{
    QELASSERT(nKind == kPopup_Kept || nKind == kPopup_Recent);
    if (!OpenPopup(kReplayPopup, &PopupEventFunction)) return;
    // Set only once the pop-up exists. OnPopupEvent reads it to decide what ButtonB does, so it
    // has to agree with the label given to that button below.
    m_PopupKind = nKind;
    Replays::SetLocalisedText(m_Popup.FindPath("ButtonA.TextDescriptive"), "Gui.Replay.View");
    Replays::SetLocalisedText(m_Popup.FindPath("ButtonB.TextDescriptive"), nKind == kPopup_Kept ? "Gui.Replay.Upload" : "Gui.Replay.Save");
}

void ScreenReplaysHandler::OpenConfirmation(bool bOverwrite)
{
    if (!OpenPopup(kConfirmDialog, &ConfirmEventFunction)) return;
    Replays::SetLocalisedText(m_Popup.FindPath("Title"), "Gui.Common.Save");
    Replays::SetLocalisedText(m_Popup.FindPath("ButtonA.TextDescriptive"), "Gui.Common.Yes");
    Replays::SetLocalisedText(m_Popup.FindPath("ButtonB.TextDescriptive"), "Gui.Common.No");
    Replays::SetLocalisedText(m_Popup.FindPath("Body"), bOverwrite ? "Gui.Replay.ConfirmOverwrite" : "Gui.Replay.Confirm");
}

void ScreenReplaysHandler::ClosePopup()
{
    // Without a pop-up this does nothing, so the destructor and OpenPopup can call it without
    // checking first.
    if (!m_Popup) return;
    Replays::ShowItem(m_Popup, false);
    // Its kill must reach no handler: the screen may be gone by then.
    m_Popup.Kill();
    m_Popup.Release();
}

void ScreenReplaysHandler::SaveIntoChosenSlot()
{
    ReplayMan* pReplays = ReplayMan::GetInstance();
    FeReplayButton* pSlot = FindSlot(m_SlotChosen);
    if (!pReplays || m_TemporaryShown == kNone || !pSlot) return;
    // The pressed slot's own id, empty or not: the replay shows where the player put it.
    const int32_t nPermId = m_SlotChosen + kKeptIdOffset;
    // The replay is moved, not copied. On failure the method returns before anything on screen or
    // m_bSaved changes, so the recent replay stays shown and no write is asked for.
    if (XFAILED(pReplays->MoveSegment(static_cast<uint32_t>(m_TemporaryShown), static_cast<uint32_t>(nPermId)))) return;
    ShowReplay(pSlot, nPermId);
    m_bSaved = true;
    // The moved replay left the temporary set: the next one above it shows, else the one below.
    const int32_t nMoved = m_TemporaryShown;
    // If id n was moved while n - 1 and n + 2 are filled, n + 2 shows. The second loop is skipped
    // once the first has found one, and with neither the temporary slot is shown empty.
    int32_t nNext = kNone;
    for (int32_t nId = nMoved + 1; nId <= kLastRecentId && nNext == kNone; ++nId)
        if (Replays::HasReplay(nId)) nNext = nId;
    for (int32_t nId = nMoved - 1; nId >= kFirstRecentId && nNext == kNone; --nId)
        if (Replays::HasReplay(nId)) nNext = nId;
    ShowTemporary(nNext);
}

// ---- Modes ----------------------------------------------------------------------------------------

void ScreenReplaysHandler::EnterSaveMode(int32_t nUser)
{
    m_Mode = kMode_Save;
    Replays::ShowItem(m_Screen.FindPath("SavePrompt"), true);
    // An event without a valid GUI user leaves the focus where it is; the mode changes all the
    // same.
    if (nUser >= 0 && nUser < Gui::kMaxUsers) m_Screen.SelectChild(nUser, m_Screen.FindPath(Replays::kSlotNames[0]));
    // The recent replay and its arrows are closed while a target is picked, so m_TemporaryShown
    // cannot be stepped to another replay before the move uses it.
    SetSelectable("TemporaryFile", false);
    SetSelectable("ArrowLeft", false);
    SetSelectable("ArrowRight", false);
    // Empty slots are opened too, since they are the natural targets; EnterBrowseMode puts each
    // button back to its own state.
    for (const char* pszSlot : Replays::kSlotNames) SetSelectable(pszSlot, true);
}

void ScreenReplaysHandler::EnterBrowseMode(int32_t nUser)
{
    Replays::ShowItem(m_Screen.FindPath("SavePrompt"), false);
    // Without a temporary replay (the last one was just kept) the slot stays closed.
    SetSelectable("TemporaryFile", m_TemporaryShown != kNone);
    if (m_Mode == kMode_Save) {
        // For example, after the last recent replay went into slot 3, the focus goes to
        // "PermanentFile3" (entry 2), because "TemporaryFile" has just been made unselectable.
        // FindSlot also rejects a slot number that would index outside the table.
        if (nUser >= 0 && nUser < Gui::kMaxUsers) {
            // With the last temporary replay kept, the focus stays on the slot it went to.
            const char* pszFocus = m_TemporaryShown != kNone || !FindSlot(m_SlotChosen) ? "TemporaryFile"
                                                                                         : Replays::kSlotNames[m_SlotChosen - 1];
            m_Screen.SelectChild(nUser, m_Screen.FindPath(pszFocus));
        }
        m_Mode = kMode_Browse;
    }
    SetSelectable("ArrowLeft", true);
    SetSelectable("ArrowRight", true);
    // Save mode made every slot selectable, so each button is shown as full or empty again by the
    // replay id it holds, including one just filled.
    for (int32_t k = 1; k <= kSlots; ++k)
        if (FeReplayButton* pButton = FindSlot(k)) {
            if (pButton->GetReplayId() != FeReplayButton::kNoReplay) pButton->ShowFull();
            else pButton->ShowEmpty();
        }
}

void ScreenReplaysHandler::SetSelectable(const char* pszName, bool bSelectable) const
{
    const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.FindPath(pszName);
    if (!item) return;
    // Selectable means the Active flag; whether the item is shown is left alone, so a closed arrow
    // is not hidden by this.
    if (bSelectable) item->SetFlags(Gui::kBaseFlag_Active, 0);
    else item->SetFlags(0, Gui::kBaseFlag_Active);
}

void ScreenReplaysHandler::SetFrontEndArea(uint32_t uArea) const
{
    const Sibling owner = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(m_GuiUser));
    // Presence belongs to a gamer, so nothing is sent when the screen's GUI user has none. The
    // area is set before the presence that is sent for that gamer.
    if (!owner.GetGamer()) return;
    PresenceHelper::SetFrontEndArea(uArea);
    PresenceHelper::SetPresence(owner.GetGamer());
}
