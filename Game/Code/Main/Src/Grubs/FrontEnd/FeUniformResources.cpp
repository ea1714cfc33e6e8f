/*
 * Fetches what the front end needs to show a uniform choice and loads or releases its preview
 * resource. FeReadUniformChoice selects the lookup by control type and copies the result into an
 * FeUniformChoice, whose Path and Resource are the folder and name a load works with. The preview
 * functions ask for the graphical resource manager on each call, so no state is kept here.
 */
#include "Grubs/FrontEnd/FeUniformResources.h"

#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiRenderAccess.h"

namespace {

// The helmets' and trinkets' front-end variant.
constexpr const char* kUniformVariant = "SD";

// A template because the info structs are separate types with the same member names. The resource
// name is passed on its own, since some of them keep it in Resource and others in
// FrontendResource. Null strings become empty ones.
template <class Info>
void TakeUniformEntry(const char* pszResource, const Info& info, FeUniformChoice& Choice)
{
    Choice.Resource = pszResource ? pszResource : "";
    Choice.Path = info.MappedPath ? info.MappedPath : "";
    Choice.ScaleMultiplier = info.FEScaleMultiplier;
    Choice.Offset = info.FEOffset;
}

}  // namespace

bool FeReadUniformChoice(int32_t eControlType, const char* pszName, FeUniformChoice& Choice)
{
    // Reset first, so a failed lookup cannot leave values of an earlier choice behind.
    Choice = FeUniformChoice();
    switch (eControlType) {
    case 0:
    case 1: {
        GrubAttachmentInfo info;
        if (XFAILED(ResourceGroupMan::FindEntryByName(pszName, kUniformVariant, info))) return false;
        TakeUniformEntry(info.Resource, info, Choice);
        // An empty name stays empty, so the suffix alone never passes for a resource; "Cap"
        // becomes "CapSD".
        if (!Choice.Resource.IsEmpty()) Choice.Resource.Append(kUniformVariant);
        Choice.Rotation = info.FERotation;
        return true;
    }
    case 2: {
        GravestoneInfo info;
        if (XFAILED(ResourceGroupMan::ReadGravestoneByName(pszName, info))) return false;
        TakeUniformEntry(info.Resource, info, Choice);
        return true;
    }
    case 3: {
        FortInfo info;
        if (XFAILED(ResourceGroupMan::ReadFortByName(pszName, info))) return false;
        TakeUniformEntry(info.FrontendResource, info, Choice);
        return true;
    }
    case 4: {
        VictoryDanceInfo info;
        if (XFAILED(ResourceGroupMan::ReadVictoryDanceByName(pszName, info))) return false;
        TakeUniformEntry(info.FrontendResource, info, Choice);
        return true;
    }
    case 5: {
        ThemeInfo info;
        if (XFAILED(ThemeMan::GetThemeInfoByName(pszName, info))) return false;
        // Themes fill only the names and the caption; scale, offset and rotation keep their
        // defaults.
        Choice.Resource = info.FrontendResource ? info.FrontendResource : "";
        Choice.Path = info.MappedPath ? info.MappedPath : "";
        if (info.Title) Choice.Caption.SetFromId(Gui::Hash::Of(info.Title));
        return true;
    }
    default:
        return false;
    }
}

bool FeIsPreviewHeld(const char* pszName)
{
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    return pManager && pManager->GetDescriptor(pszName) != nullptr;
}

HRESULT FeLoadPreview(const char* pszPath, const char* pszName)
{
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    if (!pManager) return S_FALSE;
    const IXGraphicalResourceManager::LoadCallback pfnPrevious = pManager->SetLoadCallback(nullptr);
    const HRESULT hRes = pManager->LoadResource(pszPath, pszName);
    // Runs before the result is looked at, so a failed load puts the callback back as well.
    pManager->SetLoadCallback(pfnPrevious);
    return hRes;
}

HRESULT FeUnloadPreview(const char* pszName)
{
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    return pManager ? pManager->UnloadResource(pszName) : S_FALSE;
}
