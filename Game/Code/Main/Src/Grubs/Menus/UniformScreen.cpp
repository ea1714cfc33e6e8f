#include "Grubs/Menus/UniformScreen.h"

#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/UniformStrings.h"
#include "Grubs/Users/UserMan.h"

namespace UniformScreen {

UserTeamData* FindTeam(uint32_t uGuiUser)
{
    return UserDataCache::FindTeam(UserDataCache::MakePersonToken(UserMan::GuiUserToPeepIndex(static_cast<int32_t>(uGuiUser))));
}

void ShowPreview(const Gui::Ref<Gui::GridItemImpl>& screen, uint32_t uGuiUser)
{
    const Gui::Ref<Gui::BaseItemImpl> found = screen.FindPath("GrubMesh");
    if (!found || !found->IsKindOf(FeGrubItemImpl::g_TypeId)) return;
    auto* pPreview = static_cast<FeGrubItemImpl*>(found.Get());
    bool bDances = false;
    if (const UserTeamData* pTeam = FindTeam(uGuiUser)) {
        const XString& dance = UniformStrings::Get(*pTeam, UniformStrings::kVictoryDance);
        VictoryDanceInfo info;
        bDances = XSUCCEEDED(ResourceGroupMan::ReadVictoryDanceByName(dance.CStr(), info));
        pPreview->SetAppearance(pTeam->GetGrub(0).Class.CStr(), UniformStrings::Get(*pTeam, UniformStrings::kHead).CStr(),
                                UniformStrings::Get(*pTeam, UniformStrings::kEyes).CStr(),
                                UniformStrings::Get(*pTeam, UniformStrings::kMouth).CStr(), dance.CStr());
    }
    // The dance plays; a preview without a class, or of a dance the groups do not hold (whose
    // stand-in clip the content need not have), shows its plain face.
    pPreview->SetMood(pPreview->GetClass().IsEmpty() || !bDances ? kFeGrubMood_Positive : kFeGrubMood_Victory);
    pPreview->SetOrientation(0.2f, -1.0f, 0.0f);
}

}  // namespace UniformScreen
