/*
 * Switches the saved team a local person plays and runs the pick list that asks for it.
 * ChooseSibling fills the static state and shows the list; the observer passes the answer to
 * OnSiblingChosen, which makes the switch, calls back and clears that state. SelectSibling does
 * the switch itself and can also be called without a list. The state has room for one choice, so
 * it must be empty again before the next can open.
 */
#include "Grubs/Match/TeamReferences.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserTeamData.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

namespace {

// The open choice; all empty while none is open.
QelPtr<FePickList> g_pPickList;
SiblingChosenFn g_CallbackFunc = nullptr;
void* g_CallbackContext = nullptr;
// The team in use when the list was opened; its gamer is also the one whose teams are listed.
Sibling g_CurrentSibling;

XString ReadSiblingTeamName(const Sibling& sibling)
{
    return sibling.IsValid() ? SaveGameHelper::ReadTeamName(sibling) : XString();
}

// The choice's end. The choice stays open until the callback has returned, so the callback
// cannot open another list.
void OnSiblingChosen(uint32_t uResponse, int32_t nValue)
{
    Sibling result;
    if (uResponse == FePickList::kButtonLeft) {
        // The list answers with an index alone, so the gamer comes from the team that was in use.
        const Sibling chosen(g_CurrentSibling.GetGamer(), nValue);
        // Picking the team already in use skips the switch, so the working team in the cache is
        // not read again from the save.
        if (!(chosen == g_CurrentSibling)) {
            result = chosen;
            SelectSibling(chosen);
        }
    } else if (uResponse != FePickList::kButtonNone) {
        QELASSERT(false && "shouldn't get this response - different bits of code are mismatched in their expectations");
    }
    if (g_CallbackFunc) g_CallbackFunc(result, g_CallbackContext);
    g_CallbackFunc = nullptr;
    g_CallbackContext = nullptr;
    g_CurrentSibling.Reset();
    g_pPickList = nullptr;
}

// The list's observer: the first value is the chosen team's sibling index.
void OnSiblingPicked(int32_t nValue1, int32_t, int32_t nResult, void*)
{
    OnSiblingChosen(static_cast<uint32_t>(nResult), nValue1);
}

Gui::Text TeamText(const XString& text)
{
    Gui::Text out;
    out.FromString(text.CStr());
    return out;
}

// The gamer's name as the heading, then every saved team in the save's order.
void FillSiblingPickList(FePickList& list)
{
    const QelPlatform::Gamer& pGamer = g_CurrentSibling.GetGamer();
    list.AddHeading(TeamText(GetGamerName(pGamer)));
    const uint32_t uCount = SaveGameHelper::GetNumSiblings(pGamer);
    for (uint32_t i = 0; i < uCount; ++i) {
        const Sibling profile = SaveGameHelper::GetSibling(pGamer, i);
        // The sibling index travels as the item's first value, so skipping an invalid team does
        // not shift the answers of those after it.
        if (profile.IsValid()) list.AddItem(TeamText(ReadSiblingTeamName(profile)), Gui::Text(), profile.GetIndex(), 0);
    }
}

}  // namespace

void SelectSibling(const Sibling& NewSibling)
{
    // Read before the new default is stored, because the old sibling is needed to find the cache
    // entry to drop.
    const Sibling OldSibling = SaveGameHelper::GetDefaultSibling(NewSibling.GetGamer());
    if (NewSibling.IsValid()) SaveGameHelper::SetDefaultSibling(NewSibling);

    // The token depends on which peep plays the sibling at that moment, so the old one is made
    // before SetPeepSibling and the new one after it. For a person on peep 0 both are (0, -1), and
    // AddUser would report a duplicate if the old entry were still there.
    UserDataCache::RemoveUser(UserDataCache::TokenFromSibling(OldSibling));
    UserMan::SetPeepSibling(OldSibling, NewSibling);

    UserTeamData team;
    if (NewSibling.IsValid()) SaveGameHelper::ReadTeamData(&team, NewSibling);
    UserDataCache::AddUser(team, UserDataCache::TokenFromSibling(NewSibling));

    if (ToyMan* pToys = ToyMan::GetInstance()) {
        pToys->RefreshToysNamed("ChangeUniformToy");
        pToys->RefreshToysNamed("CustomScreenDanceChangeToy");
    }
}

void ChooseSibling(uint32_t uGuiUser, SiblingChosenFn pfnCallback, void* pContext)
{
    QELASSERT(g_pPickList == 0);
    QELASSERT(g_CallbackFunc == 0);
    QELASSERT(g_CallbackContext == 0);
    QELASSERT(!g_CurrentSibling.IsValid());
    if (g_pPickList) return;

    // Set before the list is created, because the failure path below already runs OnSiblingChosen,
    // which calls and clears them.
    g_CallbackFunc = pfnCallback;
    g_CallbackContext = pContext;
    g_CurrentSibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(uGuiUser));

    g_pPickList = new FePickList(Gui::Hash::Of("ScreenPickListNew"), 4, uGuiUser);
    if (!g_pPickList->GetImpl()) {
        // Without the list's screen the person cannot choose: the choice ends as cancelled.
        QelAssertFailed(__FILE__, __LINE__, "m_Impl");
        OnSiblingChosen(FePickList::kButtonNone, 0);
        return;
    }
    FillSiblingPickList(*g_pPickList);
    g_pPickList->AddObserver(&OnSiblingPicked, nullptr);
    g_pPickList->Show();
    g_pPickList->SetSelection(g_CurrentSibling.GetIndex(), 0);
}
