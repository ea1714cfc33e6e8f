/*
 * Shows the dialogs the platform asks for and sends back the button the player chose.
 * TakeDialogRequest, called from Pump, stores a request page and sets a step; later pumps run that
 * step, which opens the dialog and then polls it until it is answered. Normal and pending requests
 * share State().pfnSubs, while priority ones use pfnPopup, which Pump runs first. All are drawn by
 * one FeStandardDialog, so a priority request closes a normal one and brings it back afterwards.
 */
#include "Grubs/Online/Platform.h"

#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Matron.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Platform {

namespace {

using Detail::State;

constexpr uint32_t kAllGuiUsers = 0xFF;
// OpenDialog relies on this order: 0 is the title, 1 the body, and button i finds its text at 2 +
// i.
constexpr const char* kDialogTextFields[] = {"TitleIdent", "BodyIdent", "Button1Ident", "Button2Ident", "Button3Ident"};
constexpr const char kPopupLayer[] = "Popup";
constexpr uint32_t kPopupOutSteps = 15;

// Every occurrence of the search text, left to right; an empty search replaces nothing.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replace)
{
    if (search.empty()) return;
    // The search goes on behind the inserted text, so a replacement containing the search text
    // cannot loop: "a" to "aa" turns "aba" into "aabaa".
    for (size_t nAt = text.find(search); nAt != std::string::npos; nAt = text.find(search, nAt + replace.size()))
        text.replace(nAt, search.size(), replace);
}

Gui::Text GuiTextOf(const std::string& text)
{
    Gui::Text gui;
    gui.SetChars(text.data(), text.size());
    return gui;
}

// The match is exact and the result counts up from kHighlight_ButtonA, so the enumerators for A, B
// and C must be consecutive: "ButtonB" gives kHighlight_ButtonA + 1. Other text, an empty one
// included, gives the default.
int32_t HighlightOf(const XString& highlight)
{
    const char* const kButtons[] = {"ButtonA", "ButtonB", "ButtonC"};
    for (int32_t i = 0; i < 3; ++i)
        if (std::strcmp(highlight.CStr(), kButtons[i]) == 0) return FeStandardDialog::kHighlight_ButtonA + i;
    return FeStandardDialog::kHighlight_Default;
}

// Only the players at this machine answer a dialog during an online match; anyone otherwise.
uint32_t AnswerMask()
{
    const GameState* pGame = GameState::Get();
    const bool bInMatch = pGame && pGame->GetState() == GameState::kGameState_InMatch;
    const QelPlatform::Method& confab = State().confab;
    if (!confab || !confab.IsBusy() || !bInMatch) return kAllGuiUsers;
    uint32_t uCount = 0;
    uint32_t aPeeps[UserMan::kMaxGuiUsers] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    uint32_t uMask = 0;
    for (uint32_t i = 0; i < uCount; ++i) {
        const int32_t nGuiUser = UserMan::MapUserToGui(aPeeps[i]);
        // One bit per GUI user: users 0 and 2 give binary 101, which is 5. A negative index goes
        // to bit 31, outside kAllGuiUsers, and the mask with 31 keeps the shift within the word.
        uMask |= 1u << ((nGuiUser < 0 ? 31 : nGuiUser) & 31);
    }
    return uMask;
}

void SubOpenDialog();
void SubPollDialog();
void SubOpenPendingDialog();
void SubPollPendingDialog();
void PopupOpen();
void PopupPoll();

// Runs again on each pump while the UI is locked, since OpenDialog then returns false and the step
// stays set.
void SubOpenDialog()
{
    if (OpenDialog(State().dialogPage)) State().pfnSubs = &SubPollDialog;
}

void SubPollDialog()
{
    if (PollDialog(State().dialogPage)) State().pfnSubs = nullptr;
}

void SubOpenPendingDialog()
{
    if (OpenDialog(State().pendingDialogPage)) State().pfnSubs = &SubPollPendingDialog;
}

void SubPollPendingDialog()
{
    if (PollDialog(State().pendingDialogPage)) State().pfnSubs = nullptr;
}

void PopupOpen()
{
    if (!OpenDialog(State().priDialogPage)) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->RequestDOFLayer(kPopupLayer, 0);
    if (FadeMan* pFade = FadeMan::GetInstance()) pFade->SetOverlayEnabled(false);
    State().pfnPopup = &PopupPoll;
}

void PopupPoll()
{
    if (!PollDialog(State().priDialogPage)) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->WithdrawDOFLayer(kPopupLayer, kPopupOutSteps);
    if (FadeMan* pFade = FadeMan::GetInstance()) pFade->SetOverlayEnabled(true);
    State().pfnPopup = nullptr;
    // The dialog the priority one closed is shown again.
    if (State().dialogPage) State().pfnSubs = &SubOpenDialog;
}

}  // namespace

FeStandardDialog& GetPlatformDialog()
{
    // Kept for the process: the GUI may be gone before the statics are.
    static FeStandardDialog* s_pDialog = new FeStandardDialog();
    return *s_pDialog;
}

// Returns false without changing anything while the UI is locked. A normal dialog shown again
// after a priority one passes through here a second time and is counted again.
bool OpenDialog(QelPlatform::DataPage& request)
{
    Detail::PlatformState& state = State();
    if (state.bUiLock) return false;
    ++state.uDialogCount;
    QELASSERT(request.IsValid());

    // The identifiers choose the layout (by the buttons given); the texts shown are their table
    // strings with the replacements made.
    Gui::Text idents[std::size(kDialogTextFields)];
    std::string texts[std::size(kDialogTextFields)];
    for (size_t i = 0; i < std::size(kDialogTextFields); ++i) {
        XString ident;
        const bool bOkay = request.Get(kDialogTextFields[i], ident) == kResult_Success && !ident.IsEmpty();
        if (i == 0 && !bOkay) QelAssertFailed(__FILE__, __LINE__, "Okay && \"Could not find Dialog TitleIdent!\"");
        if (i == 1 && !bOkay) QelAssertFailed(__FILE__, __LINE__, "Okay");
        if (!bOkay) continue;
        idents[i] = GuiTextOf(ident.CStr());
        texts[i] = Gui::TextLibImpl::Lookup(ident.CStr());
    }
    // The values go in as text, never as a format: a name holding "%s" stays as it is.
    std::vector<QelPlatform::DataPage> replacements;
    request.ReadDocket("Replacements", replacements);
    for (const QelPlatform::DataPage& pair : replacements) {
        XString search, replace;
        pair.Get("Search", search);
        pair.Get("Replace", replace);
        // Pairs apply in order to all five texts, so a later pair also sees what an earlier one
        // put in: A to B followed by B to C turns "A" into "C".
        for (std::string& text : texts) ReplaceAll(text, search.CStr(), replace.CStr());
    }
    XString highlight;
    request.Get("Highlight", highlight);

    FeStandardDialog& dialog = GetPlatformDialog();
    // A priority dialog closes a normal one, which is shown again afterwards.
    if (request.GetImpl() == state.priDialogPage.GetImpl() && state.dialogPage) dialog.Close(true);
    dialog.Show(FeGetGuiRootGrid(), AnswerMask(), idents[0], idents[1], idents[2], idents[3], idents[4], false,
                HighlightOf(highlight));
    if (const Gui::Ref<Gui::GridItemImpl>& screen = dialog.GetScreen()) {
        Gui::Ref<Gui::TextItemImpl>(screen.FindPath("Title")).SetText(GuiTextOf(texts[0]));
        Gui::Ref<Gui::FlowItemImpl>(screen.FindPath("Body")).SetText(GuiTextOf(texts[1]));
        for (size_t i = 0; i < std::size(FeStandardDialog::kButtons); ++i) {
            const std::string path = std::string(FeStandardDialog::kButtons[i]) + ".TextDescriptive";
            Gui::Ref<Gui::TextItemImpl>(screen.FindPath(path.c_str())).SetText(GuiTextOf(texts[2 + i]));
        }
    }
    return true;
}

// Returns true once the request is finished and its page released, so the calling step can clear
// itself; false means the dialog is still open.
bool PollDialog(QelPlatform::DataPage& request)
{
    Detail::PlatformState& state = State();
    QELASSERT(request.IsValid());
    FeStandardDialog& dialog = GetPlatformDialog();
    if (state.bShuttingDown) {
        request.Release();
        if (FadeMan* pFade = FadeMan::GetInstance()) pFade->SetOverlayEnabled(true);
        return true;
    }
    QELASSERT(dialog.GetResult() != FeStandardDialog::kResult_Invalid);

    uint32_t uCode = 0;
    request.Get("DialogCode", uCode);
    QelPlatform::DataPage reset;
    if (QelPlatform::Matron::TakeAppletPage("DialogRst", reset)) {
        uint32_t uResetCode = 0;
        reset.Get("DialogCode", uResetCode);
        // Only a reset with this request's code closes the dialog; one with another code has
        // already been taken and is dropped. A dialog closed here still sends its answer below.
        if (uResetCode == uCode) dialog.Close(true);
    }
    if (dialog.GetResult() == FeStandardDialog::kResult_Open) return false;

    // The answer names the request's identifier of the button chosen; a forced close's is that
    // of the fourth, which no dialog has.
    char acField[32];
    // The result is one more than the button's number: 2 reads "Button1Ident", 3 reads
    // "Button2Ident".
    std::snprintf(acField, sizeof acField, "Button%dIdent", static_cast<int>(dialog.GetResult() - 1));
    XString button;
    request.Get(acField, button);
    QelPlatform::DataPage answer = QelPlatform::Matron::CreateRootPage("DialogAck");
    answer.Set("DialogCode", uCode);
    answer.Set("ButtonIdent", button);
    answer.Set("GamerCode", UserMan::GuiUserToGamer(dialog.GetUser()).GetGamerCode());
    // The answer's own answer is not waited for.
    QelPlatform::Gopher::Request(GetPortal(), answer);
    request.Release();
    return true;
}

// True from the moment a normal or priority request is taken, even before it is on screen; the
// steps of a pending dialog do not count.
bool IsDialogActive()
{
    const Detail::PlatformState& state = State();
    return state.pfnSubs == &SubOpenDialog || state.pfnSubs == &SubPollDialog || state.pfnPopup == &PopupOpen ||
           state.pfnPopup == &PopupPoll;
}

uint32_t GetDialogCount()
{
    return State().uDialogCount;
}

void SetConfabForTests(const QelPlatform::Method& confab)
{
    State().confab = confab;
}

namespace Detail {

// No answer is sent for these requests. Each step is cleared together with its page, because a
// polling step left behind would assert on an empty request. Both blocks can apply at once: a
// normal dialog keeps its step while a priority one covers it.
void CloseDialogsOfLostPortal()
{
    PlatformState& state = State();
    if (state.pfnSubs == &SubOpenDialog || state.pfnSubs == &SubPollDialog) {
        state.dialogPage.Release();
        GetPlatformDialog().Close(true);
        state.pfnSubs = nullptr;
    }
    if (state.pfnPopup == &PopupOpen || state.pfnPopup == &PopupPoll) {
        state.priDialogPage.Release();
        GetPlatformDialog().Close(true);
        state.pfnPopup = nullptr;
    }
}

// Takes at most one request per call, priority first; true makes Pump skip the other game messages
// that time. A normal request waits until neither a priority nor a normal page is held, whereas a
// pending one may be taken under a priority dialog and then waits, since Pump runs pfnPopup before
// pfnSubs.
bool TakeDialogRequest()
{
    PlatformState& state = State();
    if (!state.priDialogPage) {
        if (QelPlatform::Matron::TakeAppletPage("PriDialogReq", state.priDialogPage)) {
            state.pfnPopup = &PopupOpen;
            return true;
        }
        if (!state.dialogPage && QelPlatform::Matron::TakeAppletPage("DialogReq", state.dialogPage)) {
            state.pfnSubs = &SubOpenDialog;
            return true;
        }
    }
    if (!state.dialogPage && !state.pendingDialogPage &&
        QelPlatform::Matron::TakeAppletPage("PendingDialogReq", state.pendingDialogPage)) {
        state.pfnSubs = &SubOpenPendingDialog;
        return true;
    }
    return false;
}

// Drops the pages but not the steps; Initialise clears pfnSubs and pfnPopup itself before calling
// this.
void ReleaseDialogs()
{
    GetPlatformDialog().Close(true);
    PlatformState& state = State();
    state.dialogPage.Release();
    state.pendingDialogPage.Release();
    state.priDialogPage.Release();
}

}  // namespace Detail

}  // namespace Platform
