/*
 * Shows a box with up to three buttons and records which one was activated, and by which user.
 * Show builds the item from the layout for the number of button texts and gives it this object's
 * address as handler data, through which HandleItemEvent finds the dialog again. An answer stores
 * result and user, then starts the "Out" animation; later pumps advance it and kill the screen
 * once it ends. A null m_Screen means no box exists, and the narration cue and sound group are
 * kept by name so they can be stopped and freed.
 */
#include "Grubs/FrontEnd/FeStandardDialog.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/BattlegroundSection.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "XBase/QelAssert.h"

#include <cstring>

namespace {

// The dialog's group loads as the front end's dialogs load theirs.
constexpr uint32_t kDialogGroupLoadMode = 3;
// The order is that of the button results: the entry at i answers kResult_ButtonA + i, and the
// caption path at i belongs to the same button.
constexpr uint32_t kDialogButtonIds[] = {Gui::Hash::Of(FeStandardDialog::kButtons[0]), Gui::Hash::Of(FeStandardDialog::kButtons[1]),
                                         Gui::Hash::Of(FeStandardDialog::kButtons[2])};
constexpr const char* kDialogButtonTexts[] = {"ButtonA.TextDescriptive", "ButtonB.TextDescriptive", "ButtonC.TextDescriptive"};

bool IsEmptyText(const char* pszText)
{
    return !pszText || !*pszText;
}

// An event that is not a user event gives -1, the same value Show stores while nobody has
// answered.
int32_t DialogEventUser(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser() : -1;
}

const Gui::BaseItemImpl* DialogEventItem(const Gui::BaseEventImpl* pEvent)
{
    return pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem()
                                                           : nullptr;
}

}  // namespace

FeStandardDialog::FeStandardDialog() : FeGlobalAnimImpl(kRig, kRig) {}

FeStandardDialog::~FeStandardDialog()
{
    StopNarration();
    FreeSoundGroup();
    // No further event reaches the destroyed dialog; its animation's lock goes with it.
    Stop();
    if (m_Screen) m_Screen.Kill();
}

void FeStandardDialog::Show(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, Gui::Text Title, Gui::Text Body,
                            Gui::Text Text_A, Gui::Text Text_B, Gui::Text Text_C, bool bBackAllowed, int32_t Highlight,
                            const char* pszNarrationCue, const char* pszSoundGroup, Gui::ItemHandler pfnHandler)
{
    // Restarts the guard that makes Close refuse an unforced call until enough pumps have passed.
    m_PumpCount = kPumpGuard;
    // A box still up is replaced at once, without its "Out" animation; its animation is stopped
    // before the item it plays on goes.
    if (m_Screen) {
        Stop();
        KillScreen();
    }
    ChangeSounds(pszNarrationCue, pszSoundGroup);

    // The first empty text ends the count: with A and C set but B empty the result is 1, and C's
    // text is never used. The highlight may only name a button that the chosen layout has.
    uint32_t uButtons = 0;
    if (Text_A.IsEmpty()) {
        QELASSERT(Highlight == kHighlight_Default);
    } else if (Text_B.IsEmpty()) {
        uButtons = 1;
        QELASSERT(Highlight == kHighlight_Default || Highlight == kHighlight_ButtonA);
    } else if (Text_C.IsEmpty()) {
        uButtons = 2;
        QELASSERT(Highlight == kHighlight_Default || Highlight == kHighlight_ButtonA || Highlight == kHighlight_ButtonB);
    } else {
        uButtons = 3;
    }
    // A caller's handler takes the place of HandleItemEvent but still gets this dialog as handler
    // data. Pumps and answers then reach the dialog only if that handler passes them on.
    Gui::Ref<Gui::BaseItemImpl> item;
    Parent.CreateChild(item, Gui::Hash::Of(kLayouts[uButtons]), pfnHandler ? pfnHandler : &HandleItemEvent,
                       reinterpret_cast<uintptr_t>(this));
    m_Screen = item;
    // An item of another kind is reported by the checked handle and goes again.
    if (item && !m_Screen) item.Kill();

    if (m_Screen) {
        SetTexts(Title, Body);
        const Gui::Text* texts[] = {&Text_A, &Text_B, &Text_C};
        for (uint32_t i = 0; i < uButtons; ++i)
            Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath(kDialogButtonTexts[i])).SetTextId(Gui::Hash(*texts[i]));
        SelectHighlight(Highlight, Text_A, Text_B, Text_C);
        if (BattlegroundSection::IsActive()) {
            Gui::Text panel;
            panel.FromString(kBattlegroundPanel);
            Gui::Ref<Gui::MeshItemImpl>(m_Screen.FindPath("BoxBackground")).SetMeshName(panel);
        }
        m_Screen.SetUserMask(UserMask);
    }
    m_bBackAllowed = bBackAllowed ? 1 : 0;
    m_User = -1;
    m_Result = m_Screen ? kResult_Open : kResult_Invalid;
    // Without an item no pump would ever end the fly-in and give its lock back.
    if (m_Screen) {
        Play("In", m_Screen);
        // The guard counts pumps also when no animation asks for them.
        m_Screen.QueuePump();
    }
    // A Show during the "Out" animation finds this still set by the previous box. Left set, the
    // first pump without a running animation would kill the new screen.
    m_bClosing = 0;
}

void FeStandardDialog::SetTexts(const Gui::Text& Title, const Gui::Text& Body)
{
    Gui::Ref<Gui::TextItemImpl>(m_Screen.FindPath("Title")).SetTextId(Gui::Hash(Title));
    Gui::Ref<Gui::FlowItemImpl>(m_Screen.FindPath("Body")).SetTextId(Gui::Hash(Body));
}

// A button exists only when its own text and those before it are set, which is what each case
// asserts. The default leaves the layout's own selection alone.
void FeStandardDialog::SelectHighlight(int32_t Highlight, const Gui::Text& Text_A, const Gui::Text& Text_B,
                                       const Gui::Text& Text_C)
{
    switch (Highlight) {
    case kHighlight_Default:
        return;
    case kHighlight_ButtonA:
        QELASSERT(!Text_A.IsEmpty());
        break;
    case kHighlight_ButtonB:
        QELASSERT(!Text_A.IsEmpty() && !Text_B.IsEmpty());
        break;
    case kHighlight_ButtonC:
        QELASSERT(!Text_A.IsEmpty() && !Text_B.IsEmpty() && !Text_C.IsEmpty());
        break;
    default:
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled default highlight value in standard dialog\"");
        return;
    }
    // The subtraction relies on the button highlights running 1, 2, 3: a highlight of 2 picks
    // entry 1, button B. The selection is made for each user, as any of them may hold the focus.
    const Gui::Ref<Gui::BaseItemImpl> button = m_Screen.GetChildById(kDialogButtonIds[Highlight - 1]);
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) m_Screen.SelectChild(u, button);
}

// The old narration stops before its group is freed, and the new group is requested before its cue
// plays. A group with the same name stays loaded, so changing only the text or cue causes no
// reload.
void FeStandardDialog::ChangeSounds(const char* pszNarrationCue, const char* pszSoundGroup)
{
    StopNarration();
    if (IsEmptyText(pszSoundGroup)) {
        FreeSoundGroup();
    } else if (std::strcmp(m_SoundGroup.CStr(), pszSoundGroup) != 0) {
        FreeSoundGroup();
        if (SoundResourceMan* pResources = SoundResourceMan::GetInstance())
            pResources->LoadGroup(pszSoundGroup, kDialogGroupLoadMode);
        m_SoundGroup = pszSoundGroup;
    }
    if (!IsEmptyText(pszNarrationCue)) {
        m_NarrationCue.FromString(pszNarrationCue);
        if (SoundMan* pSound = SoundMan::GetInstance()) pSound->PlayNarration(m_SoundGroup.CStr(), pszNarrationCue);
    }
}

// The stored cue doubles as the flag that this dialog started a narration. Without one the sound
// manager is left alone, so a narration started elsewhere is not cut off.
void FeStandardDialog::StopNarration()
{
    if (m_NarrationCue.IsEmpty()) return;
    if (SoundMan* pSound = SoundMan::GetInstance()) pSound->StopNarration();
    m_NarrationCue.Release();
}

// Clearing the name after the unload keeps a second call, such as the destructor's, from releasing
// the group twice.
void FeStandardDialog::FreeSoundGroup()
{
    if (m_SoundGroup.IsEmpty()) return;
    if (SoundResourceMan* pResources = SoundResourceMan::GetInstance()) pResources->UnloadGroup(m_SoundGroup.CStr());
    m_SoundGroup = XString();
}

void FeStandardDialog::KillScreen()
{
    if (m_Screen) m_Screen.Kill();
}

bool FeStandardDialog::IsActive() const
{
    return m_Screen && m_Screen.IsShown();
}

// True means no screen is left. An open box goes at once, without the "Out" animation, and counts
// as answered with back.
bool FeStandardDialog::Close(bool bForce)
{
    if (!bForce && m_PumpCount > 0) return false;
    // Closing defensively after the player answered keeps the answer.
    if (!m_Screen) return true;
    StopNarration();
    Stop();
    KillScreen();
    m_Result = kResult_Back;
    return true;
}

// Swaps texts and sounds in the open box; buttons, highlight, result and pump guard stay as Show
// set them.
void FeStandardDialog::SetContent(const Gui::Text& Title, const Gui::Text& Body, const char* pszNarrationCue,
                                  const char* pszSoundGroup)
{
    if (!m_Screen) return;
    ChangeSounds(pszNarrationCue, pszSoundGroup);
    SetTexts(Title, Body);
}

void FeStandardDialog::ShowBackground()
{
    if (const Gui::Ref<Gui::BaseItemImpl> box = m_Screen.FindPath("BoxBackground"))
        box->SetFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable, 0);
}

// When Play starts no animation, no later pump would see one end, so the screen is killed here.
void FeStandardDialog::StartClosing()
{
    StopNarration();
    m_bClosing = 1;
    if (!Play("Out", m_Screen)) KillScreen();
}

bool FeStandardDialog::HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pDialog = reinterpret_cast<FeStandardDialog*>(pItem->GetHandlerData());
    return pDialog && pDialog->HandleDialogEvent(pItem, pEvent);
}

bool FeStandardDialog::HandleDialogEvent(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
    case Gui::kEvent_Pump:
        // The end of the "In" animation also makes Update return false; only m_bClosing tells it
        // from the end of "Out", which takes the screen away.
        if (!Update(m_Screen) && m_bClosing) {
            Gui::ScreenImpl::InvalidateLayout();
            KillScreen();
            m_bClosing = 0;
        }
        // With a guard of 3 the count goes 2, 1, 0 and the first two pumps each queue another.
        // Animation pumps may take it below zero, hence the test for greater than zero. The screen
        // is tested because it may just have been killed above.
        --m_PumpCount;
        if (m_PumpCount > 0 && !m_bClosing && m_Screen) m_Screen.QueuePump();
        return true;
    // An activated item that is none of the three buttons is left unhandled. The answer is stored
    // before StartClosing, which may kill the screen at once.
    case kGuiEvent_Activated: {
        const Gui::BaseItemImpl* pButton = DialogEventItem(pEvent);
        const uint32_t uId = pButton ? pButton->GetId() : 0;
        int32_t nResult = kResult_Invalid;
        for (int32_t i = 0; i < 3; ++i)
            if (uId == kDialogButtonIds[i]) nResult = kResult_ButtonA + i;
        if (nResult == kResult_Invalid) return false;
        m_Result = nResult;
        m_User = DialogEventUser(pEvent);
        StartClosing();
        return true;
    }
    // A back press that is not allowed still counts as handled, but changes nothing.
    case kGuiEvent_BackActivated:
        if (m_bBackAllowed) {
            m_Result = kResult_Back;
            m_User = DialogEventUser(pEvent);
            StartClosing();
        }
        return true;
    default:
        return false;
    }
}
