/*
 * Carries the platform's keyboard requests to the front end's text-entry dialog and its text back.
 * An open request shows the dialog, is acknowledged, and leaves SubTextInput as the sub-step in
 * the shared platform state. That step polls the dialog from the pump and posts the text when the
 * dialog has ended. Where no dialog can be shown, an empty text is posted at once and no sub-step
 * is set.
 */
#include "Grubs/Online/Platform.h"

#include "Grubs/FrontEnd/FeTextEditDialog.h"
#include "Grubs/Online/PlatformState.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Matron.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <cstdint>

namespace Platform {

namespace {

using Detail::State;

void PostInput(const XString& input)
{
    QelPlatform::DataPage answer = QelPlatform::Matron::CreateRootPage("VkInputDataSyn");
    answer.Set("Input", input);
    if (answer) QelPlatform::Matron::Post(answer);
}

// The GUI user playing the gamer; -1 when none does.
int32_t GuiUserOfTextInputGamer(const QelPlatform::Gamer& gamer)
{
    // An empty gamer matches nobody; without that test it could compare equal to a GUI user who
    // has no gamer.
    for (uint32_t u = 0; u < UserMan::kMaxGuiUsers; ++u)
        if (gamer && UserMan::GuiUserToGamer(static_cast<int32_t>(u)) == gamer) return static_cast<int32_t>(u);
    return -1;
}

void SubTextInput()
{
    FeTextEditDialog* pDialog = g_FeTextEditDialog;
    // A dialog that is gone counts as closed, so the step still ends and an empty text is posted.
    const int32_t Result = pDialog ? pDialog->GetResult() : FeTextEditDialog::kResult_Closed;
    if (Result == FeTextEditDialog::kResult_Invalid) QelAssertFailed(__FILE__, __LINE__, "g_FeTextEditDialog.GetResult() != FeTextEditDialog::kResult_Invalid");
    // Returning with pfnSubs still set is what makes a later pump poll again.
    if (Result == FeTextEditDialog::kResult_Open) return;
    if (Result != FeTextEditDialog::kResult_Cancelled && Result != FeTextEditDialog::kResult_Accepted &&
        Result != FeTextEditDialog::kResult_Closed)
        QelAssertFailed(__FILE__, __LINE__, "!\"Dialog is in invalid status\"");
    PostInput(pDialog ? pDialog->GetText() : XString());
    // Frees the sub-step; the call after it balances the AddInviteCoda made on opening, so both
    // must happen once per opened dialog.
    State().pfnSubs = nullptr;
    EndInviteCoda();
}

}  // namespace

void OnVkInputOpenReq(const QelPlatform::DataPage& request)
{
    bool bGamerUsed = false, bForceFocus = false, bObfuscate = false;
    uint64_t uGamerCode = 0;
    uint32_t uMaxLen = 0;
    XString title, initial, instructions, description;
    request.Get("GamerUsed", bGamerUsed);
    request.Get("GamerCode", uGamerCode);
    request.Get("MaxLen", uMaxLen);
    request.Get("Title", title);
    request.Get("Default", initial);
    request.Get("Instructions", instructions);
    request.Get("Description", description);
    request.Get("ForceFocus", bForceFocus);
    request.Get("Obfuscate", bObfuscate);

    // A keyboard on the bridge is anyone's; one for a gamer is that gamer's player's alone. A
    // gamer no player holds gets an empty text, and no dialog.
    int32_t nGuiUser = -1;
    // One bit per GUI user: 0xFF admits users 0 to 7, while a request for the gamer of user 2
    // narrows it to 1 << 2 = 4.
    uint32_t uMask = 0xFF;
    if (bGamerUsed) {
        nGuiUser = GuiUserOfTextInputGamer(GetPortal().FindGamer(uGamerCode));
        if (nGuiUser < 0) {
            QelAssertFailed(__FILE__, __LINE__, "i != GamerList.GetTailSize()");
            PostInput(XString());
            return;
        }
        uMask = 1u << (nGuiUser & 31);
    }
    FeTextEditDialog* pDialog = g_FeTextEditDialog;
    if (!pDialog) {
        PostInput(XString());
        return;
    }
    // The mask decides who may type; the index beside it must still be a real user, so 0 replaces
    // -1.
    pDialog->Open(uMask, nGuiUser < 0 ? 0 : nGuiUser, title.CStr(), initial.CStr(), instructions.CStr(),
                  description.CStr(), nullptr, nullptr, nullptr, static_cast<int32_t>(uMaxLen), true, bForceFocus);
    // Set on each opening, both ways, so a masked request does not leave the next one masked.
    pDialog->SetMasked(bObfuscate);

    QelPlatform::DataPage answer = QelPlatform::Matron::CreateRootPage("VkInputOpenAck");
    answer.Set("Result", uint32_t{kResult_Running});
    if (answer) QelPlatform::Matron::Post(answer);
    AddInviteCoda();
    // Reached only with the dialog opened; the early returns above touch neither the sub-step nor
    // the invite count.
    State().pfnSubs = &SubTextInput;
}

// The sub-step is left alone, so the final text still follows: "Secret" refused and "Better" then
// accepted gives two posts.
void OnVkInputDataDen(const QelPlatform::DataPage&)
{
    // The text the player has in the dialog, never one they did not type; the dialog stays.
    PostInput(g_FeTextEditDialog ? g_FeTextEditDialog->GetCurrentText() : XString());
}

}  // namespace Platform
