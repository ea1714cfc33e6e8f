#include "Grubs/Match/TeamReferences.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/FrontEnd/IFePickList.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserTeamData.h"

#include "XBase/QelAssert.h"

namespace {

// The open choice; all empty while none is open.
QelPtr<IFePickList> g_pPickList;
SiblingChosenFn g_CallbackFunc = nullptr;
void* g_CallbackContext = nullptr;
Sibling g_CurrentSibling;

XString ReadSiblingTeamName(const Sibling& sibling)
{
    return sibling.IsValid() ? SaveGameHelper::ReadTeamName(sibling) : XString();
}

// The pick list's response. The choice stays open until the callback has returned, so the
// callback cannot open another list.
void OnSiblingChosen(uint32_t uResponse, int32_t nValue, void*)
{
    Sibling result;
    if (uResponse == 1) {
        const Sibling chosen(g_CurrentSibling.GetGamer(), nValue);
        if (!(chosen == g_CurrentSibling)) {
            result = chosen;
            SelectSibling(chosen);
        }
    } else if (uResponse != 0) {
        QELASSERT(false && "shouldn't get this response - different bits of code are mismatched in their expectations");
    }
    if (g_CallbackFunc) g_CallbackFunc(result, g_CallbackContext);
    g_CallbackFunc = nullptr;
    g_CallbackContext = nullptr;
    g_CurrentSibling.Reset();
    g_pPickList = nullptr;
}

void FillSiblingPickList(IFePickList& list)
{
    const QelPlatform::Gamer& pGamer = g_CurrentSibling.GetGamer();
    const int32_t nCurrent = g_CurrentSibling.GetIndex();

    list.SetTitle(GetGamerName(pGamer));
    list.AddItem(ReadSiblingTeamName(g_CurrentSibling), nCurrent, true);
    // The items answer with the profile's code.
    const uint32_t uCount = SaveGameHelper::GetNumSiblings(pGamer);
    for (uint32_t i = 0; i < uCount; ++i) {
        const Sibling profile = SaveGameHelper::GetSibling(pGamer, i);
        if (profile.IsValid() && profile.GetIndex() != nCurrent)
            list.AddItem(ReadSiblingTeamName(profile), profile.GetIndex(), false);
    }
}

}  // namespace

void SelectSibling(const Sibling& NewSibling)
{
    const Sibling OldSibling = SaveGameHelper::GetDefaultSibling(NewSibling.GetGamer());
    if (NewSibling.IsValid()) SaveGameHelper::SetDefaultSibling(NewSibling);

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

    g_CallbackFunc = pfnCallback;
    g_CallbackContext = pContext;
    g_CurrentSibling = UserMan::GuiUserToGamerAndSlot(static_cast<int32_t>(uGuiUser));

    g_pPickList = CreateGameObject<IFePickList>(CLSID_FePickList, IID_IFePickList);
    if (!g_pPickList || XFAILED(g_pPickList->Create("ScreenPickListNew", uGuiUser))) {
        // Without a list the person cannot choose: the choice ends as cancelled.
        QelAssertFailed(__FILE__, __LINE__, "m_Impl");
        OnSiblingChosen(0, 0, nullptr);
        return;
    }
    FillSiblingPickList(*g_pPickList);
    // The list may answer at once; it holds itself while it does.
    const QelPtr<IFePickList> pList = g_pPickList;
    pList->SetResponseHandler(&OnSiblingChosen, nullptr);
    pList->Open();
}
