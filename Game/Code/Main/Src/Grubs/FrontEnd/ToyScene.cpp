/*
 * Turns the names in toy definitions into the things they stand for: a scene mesh, another toy, or
 * the working team's chosen look. A caller sorts an AttachTo name with IsNothing, then IsScene,
 * and hands what is left to FindTarget. The look functions all start from WorkingTeam and read the
 * team's chosen names from the resource groups, so without a team they answer false.
 */
#include "Grubs/FrontEnd/ToyScene.h"

#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenTitleHandler.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/BaseBackground.h"

#include "XBase/QelAssert.h"

#include <cstring>

namespace ToyScene {

bool IsNothing(const char* pszAttachTo)
{
    return !pszAttachTo || !pszAttachTo[0] || std::strcmp(pszAttachTo, "NOTHING") == 0;
}

bool IsScene(const char* pszAttachTo)
{
    // The comparison is exact and case-sensitive: "Background" is not a scene and would be looked
    // up as a toy's GID.
    return pszAttachTo && (std::strcmp(pszAttachTo, "BACKGROUND") == 0 || std::strcmp(pszAttachTo, "FOREGROUND") == 0 ||
                           std::strcmp(pszAttachTo, "INTRO") == 0);
}

QelPtr<IXMeshInstance> FrontEndScene(const char* pszAttachTo)
{
    if (pszAttachTo && std::strcmp(pszAttachTo, "INTRO") == 0) {
        const ScreenTitleHandler* pTitle = ScreenTitleHandler::c_pTheInstance;
        // The title screen may not exist, in which case the result is null; callers have to test
        // it.
        return pTitle ? pTitle->GetBackground() : nullptr;
    }
    return FeGetBackgroundInstance();
}

BaseMesh* MatchScene(bool bForeground)
{
    const BackgroundMan* pManager = BackgroundMan::GetInstance();
    // Manager and background can each be missing, and both cases end in null.
    const BaseBackground* pBackground = pManager ? pManager->GetBaseBackground() : nullptr;
    if (!pBackground) return nullptr;
    return bForeground ? pBackground->GetForegroundMesh() : pBackground->GetBackgroundMesh();
}

ToyBase* FindTarget(const char* pszGID)
{
    const ToyMan* pToys = ToyMan::GetInstance();
    int32_t nIndex = -1;
    // The index starts at -1 and is used only after a successful lookup, so the cast to unsigned
    // does not see that start value.
    if (pToys && XSUCCEEDED(pToys->FindToyIndex(pszGID, nIndex, ToyMan::kFind_Any)))
        return pToys->GetToy(static_cast<uint32_t>(nIndex));
    QelAssertFailed(__FILE__, __LINE__, "pBase!=NULL && \"There is no toy with that GID\"");
    return nullptr;
}

const UserTeamData* WorkingTeam()
{
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    // The invalid principal is sorted out before a token is made from it. FindTeam's result is
    // passed on as it is, so callers test one null for both cases.
    return uPrincipal == kInvalidPeep ? nullptr : UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPrincipal));
}

bool IsLookName(const char* pszName)
{
    return pszName && (std::strcmp(pszName, "GRAVESTONE") == 0 || std::strcmp(pszName, "FORT") == 0 ||
                       std::strcmp(pszName, "TRINKET") == 0);
}

bool ResolveLook(const char* pszLook, Look& out)
{
    const UserTeamData* pTeam = WorkingTeam();
    // Returning here leaves out untouched. Past this point it is reset, so a failed entry lookup
    // leaves it empty instead of holding an earlier look.
    if (!pTeam || !IsLookName(pszLook)) return false;
    out = Look();
    if (std::strcmp(pszLook, "GRAVESTONE") == 0) {
        GravestoneInfo info;
        // An entry without a mesh resource counts as a failure, while a missing bundle path merely
        // becomes an empty string.
        if (XFAILED(ResourceGroupMan::ReadGravestoneByName(pTeam->GetAppearance().GravestoneGID.CStr(), info)) || !info.Resource) return false;
        out.resource = info.Resource;
        out.mappedPath = info.MappedPath ? info.MappedPath : "";
    } else if (std::strcmp(pszLook, "FORT") == 0) {
        FortInfo info;
        // A fort supplies its front-end resource here, and that field must be present.
        if (XFAILED(ResourceGroupMan::ReadFortByName(pTeam->GetAppearance().FortGID.CStr(), info)) || !info.FrontendResource) return false;
        out.resource = info.FrontendResource;
        out.mappedPath = info.MappedPath ? info.MappedPath : "";
    } else {
        GrubAttachmentInfo info;
        if (XFAILED(ResourceGroupMan::FindEntryByName(pTeam->GetAppearance().TrinketAttachmentGID.CStr(), "SD", info))) return false;
        out.resource = pTeam->GetAppearance().TrinketAttachmentGID;
        // The trinket's resource is built from its name, not read from the entry: a trinket called
        // "Hat" gives "HatSD".
        out.resource.Append("SD");
        out.mappedPath = info.MappedPath ? info.MappedPath : "";
    }
    return true;
}

bool TrinketLocator(XString& out)
{
    const UserTeamData* pTeam = WorkingTeam();
    GrubAttachmentInfo info;
    // An entry with a null or empty locator fails like a missing one, and out is written only on
    // success.
    if (!pTeam || XFAILED(ResourceGroupMan::FindEntryByName(pTeam->GetAppearance().TrinketAttachmentGID.CStr(), "SD", info)) ||
        !info.Locator || !info.Locator[0])
        return false;
    out = info.Locator;
    return true;
}

}  // namespace ToyScene
