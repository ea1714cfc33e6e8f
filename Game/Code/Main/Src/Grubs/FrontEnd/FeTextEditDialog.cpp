/*
 * Makes a typing pop-up under the GUI root grid, fills its texts and turns the events of its field
 * into a result the owner can poll. Events enter through HandleItemEvent, which finds the dialog
 * by handler data, and OnEvent sorts them; an ending event goes through Answer, which stores
 * result and user before ClosePopup lets the item go. m_Popup is the shared state: it marks the
 * dialog as open and is the root of each path lookup, so whatever is wanted from the field must be
 * read before ClosePopup.
 */
#include "Grubs/FrontEnd/FeTextEditDialog.h"

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/BattlegroundSection.h"

FeTextEditDialog* g_FeTextEditDialog = nullptr;

namespace {

// Looked up afresh at each use; the dialog keeps no reference to the field itself.
constexpr const char* kFieldPath = "TextInput";

bool HasKey(const char* pszKey)
{
    return pszKey && *pszKey;
}

// The localised text of a key; an absent key leaves what the file gives.
void SetTextKey(const Gui::Ref<Gui::BaseItemImpl>& Item, const char* pszKey)
{
    if (!HasKey(pszKey)) return;
    // The kind of the item found picks the handle; whatever is not a flow item is treated as a
    // text item.
    if (Item.IsKindOf(Gui::FlowItemImpl::g_TypeId)) Gui::Ref<Gui::FlowItemImpl>(Item).SetTextId(Gui::Hash::Of(pszKey));
    else Gui::Ref<Gui::TextItemImpl>(Item).SetTextId(Gui::Hash::Of(pszKey));
}

}  // namespace

FeTextEditDialog::~FeTextEditDialog()
{
    // The item carries this object's address as handler data and must not outlive it, so it is
    // killed directly, not through ClosePopup's queue.
    if (m_Popup) m_Popup.Kill();
}

void FeTextEditDialog::Open(uint32_t UserMask, int32_t User, const char* pszTitleKey, const char* pszInitialText,
                            const char* pszPlaceholderKey, const char* pszHintKey, const char* pszButtonAKey,
                            const char* pszButtonBKey, Gui::ItemHandler pfnCallback, int32_t MaxCharacters,
                            bool bBackAllowed, bool bStartEditing)
{
    // A second pop-up would leave the first on screen, taking input and calling back.
    if (m_Popup) ClosePopup();
    // Emptied so that an earlier answer cannot pass for this one; GetText stays empty until an
    // accept.
    m_Text = XString();

    Gui::Ref<Gui::BaseItemImpl> item;
    // m_Popup is still empty while the item is being made, so an event sent during creation fails
    // the identity check in HandleItemEvent and is not acted on.
    FeGetGuiRootGrid().CreateChild(item, Gui::Hash::Of(kLayout), &HandleItemEvent, reinterpret_cast<uintptr_t>(this));
    m_Popup = Gui::Ref<Gui::GridItemImpl>(item);
    // An item of another kind is reported by the checked handle and goes again.
    if (item && !m_Popup) item.Kill();

    if (m_Popup) {
        SetTextKey(m_Popup.FindPath("Title"), pszTitleKey);
        SetTextKey(m_Popup.FindPath("ButtonA.TextDescriptive"), pszButtonAKey);
        SetTextKey(m_Popup.FindPath("ButtonB.TextDescriptive"), pszButtonBKey);
        if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath)); field) {
            Gui::Text placeholder;
            // A key whose text cannot be set leaves the file's placeholder in place.
            if (HasKey(pszPlaceholderKey) && placeholder.SetFromId(Gui::Hash::Of(pszPlaceholderKey)))
                field->SetPlaceholder(placeholder.GetChars());
            field->SetText(pszInitialText ? pszInitialText : "");
            field->SetMaxLength(MaxCharacters);
        }
        if (HasKey(pszHintKey)) Gui::Ref<Gui::FlowItemImpl>(m_Popup.FindPath("FormationHint1")).SetTextId(Gui::Hash::Of(pszHintKey));
        if (BattlegroundSection::IsActive()) {
            Gui::Text panel;
            panel.FromString(kBattlegroundPanel);
            Gui::Ref<Gui::MeshItemImpl>(m_Popup.FindPath("BoxBackground")).SetMeshName(panel);
        }
    }
    m_bBackAllowed = bBackAllowed ? 1 : 0;
    m_Popup.SetUserMask(UserMask);
    m_User = User;
    m_pfnCallback = pfnCallback;
    // Without a pop-up the result is invalid, not open, so a polling owner does not wait for an
    // answer that cannot come.
    m_Result = m_Popup ? kResult_Open : kResult_Invalid;
    if (m_Popup && bStartEditing) {
        m_Popup.SelectChild(User, m_Popup.FindPath(kFieldPath));
        // Starts the pump case of OnEvent, which queues itself again for as long as the field is
        // in edit.
        m_Popup.QueuePump();
    }
}

void FeTextEditDialog::SetMasked(bool bMasked)
{
    // Applies to the current field only: each Open makes a new item, so masking has to be asked
    // for again after it.
    if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath)); field) field->SetMasked(bMasked);
}

XString FeTextEditDialog::GetCurrentText() const
{
    if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath)); field)
        return XString(field->GetText().c_str());
    // After a cancel or a close this is the empty text set by Open; what was typed is dropped.
    return m_Text;
}

void FeTextEditDialog::Close()
{
    // An answer already given keeps its result: a late Close does not turn accepted into closed.
    if (!m_Popup) return;
    m_Result = kResult_Closed;
    ClosePopup();
}

void FeTextEditDialog::ClosePopup()
{
    if (!m_Popup) return;
    // The handler goes first: ending the edit must not answer the dialog again.
    m_Popup->SetHandler(nullptr);
    if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath)); field) field->SetEditing(false);
    m_Popup->QueueKill();
    // IsOpen turns false here, while the item itself lives on until the queued kill is carried
    // out.
    m_Popup = Gui::Ref<Gui::GridItemImpl>();
}

bool FeTextEditDialog::IsFieldEditing() const
{
    const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath));
    // A field that holds the focus counts as being edited even when IsEditing says no.
    return field && (field->IsEditing() || field->AreAnyFlags(Gui::kBaseFlag_HoldFocus));
}

void FeTextEditDialog::Answer(int32_t Result, const Gui::BaseEventImpl* pEvent)
{
    m_Result = Result;
    // Only a user event names who answered; after another kind, m_User keeps the user given to
    // Open.
    if (pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId)) m_User = static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser();
    ClosePopup();
}

bool FeTextEditDialog::HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pDialog = reinterpret_cast<FeTextEditDialog*>(pItem->GetHandlerData());
    // An event from an item that is not the current pop-up is ignored, which covers one already
    // let go or replaced.
    return pDialog && pDialog->m_Popup.Get() == pItem ? pDialog->OnEvent(pItem, pEvent) : false;
}

bool FeTextEditDialog::OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
    case Gui::kEvent_Pump:
        if (IsFieldEditing()) {
            const Gui::Ref<Gui::BaseItemImpl> field = m_Popup.FindPath(kFieldPath);
            // Brings the selection back to the field if it has moved during the edit. A negative
            // user has no selection to hold.
            if (m_User >= 0 && m_Popup->GetUserIndex(m_User) != m_Popup->IndexOf(field.Get())) m_Popup.SelectChild(m_User, field);
            m_Popup.QueuePump();
        }
        return false;
    case kGuiEvent_BackActivated:
        // During an edit, or when back is not allowed, the event gets the same return value but
        // leaves the dialog open.
        if (!IsFieldEditing() && m_bBackAllowed) Answer(kResult_Closed, pEvent);
        return true;
    case Gui::kTextEditEvent_Accept: {
        // Read before Answer, which empties m_Popup and with it the way to the field.
        if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.FindPath(kFieldPath)); field) m_Text = field->GetText().c_str();
        // The dialog is fully answered before the call, so the callback can read the result and
        // text or open the dialog again. No member is touched after it returns.
        const Gui::ItemHandler pfnCallback = m_pfnCallback;
        Answer(kResult_Accepted, pEvent);
        // The pop-up is only queued for its kill: the item is alive for the callback.
        return pfnCallback ? pfnCallback(pItem, pEvent) : false;
    }
    case Gui::kTextEditEvent_Cancel:
        // The callback is not told of a cancel; the owner sees it in GetResult.
        Answer(kResult_Cancelled, pEvent);
        return true;
    case Gui::kTextEditEvent_Begin:
        for (const char* pszButton : {"ButtonB", "ButtonA"}) {
            const Gui::Ref<Gui::BaseItemImpl> button = m_Popup.FindPath(pszButton);
            if (!button) continue;
            // Takes the active flag off both buttons for the edit. A front-end button also needs
            // RefreshState to take up the change.
            button->SetFlags(0, Gui::kBaseFlag_Active);
            if (button.IsKindOf(FeBaseButtonImpl::g_TypeId)) static_cast<FeBaseButtonImpl*>(button.Get())->RefreshState();
        }
        return true;
    case Gui::kTextEditEvent_Inserting:
    case Gui::kTextEditEvent_Changed:
        return m_pfnCallback ? m_pfnCallback(pItem, pEvent) : false;
    default:
        return false;
    }
}
