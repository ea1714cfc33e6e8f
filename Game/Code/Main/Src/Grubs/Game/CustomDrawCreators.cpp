/*
 * Pairs callback names with game functions and hands the pairs to the graphical resource manager.
 * ObjectCreator and GeometryCreator each fill one of a row's two function pointers and leave the
 * other null, and RegisterCustomDrawCreators tells the kinds apart by which one is set.
 * CreateRootNode is both defined here and listed in the table, where it serves several names.
 */
#include "Grubs/Game/CustomDrawCreators.h"

#include "Grubs/Game/CustomDraw.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Landscape/Fluid.h"
#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/World/AntiAliasing.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XRm/XGraphicalResourceManager.h"
#include "XS/XInteriorNode.h"

#include <iterator>
#include <string>

namespace {

using Bundled = XGraphicalResourceManager::BundleCallbackFunction;

// The two helpers take different function types, so the compiler rejects a function listed under
// the wrong kind. This is the last place where that is checked, since registration casts both
// kinds to one type.
const CustomDrawCreator kCustomDrawCreators[] = {
    ObjectCreator("CustomDrawCreate", &CustomDraw::CustomDrawCreate),
    GeometryCreator("CustomDrawInstance", &CustomDraw::CustomDrawInstance),
    ObjectCreator("CreateRootNode", &CreateRootNode),
    GeometryCreator("CreateSmokeGeometry", &SmokeEffect::OnCreateSmokeGeometry),
    GeometryCreator("CreateBlurGeometry", &SmokeEffect::OnCreateBlurGeometry),
    GeometryCreator("CreateBlitGeometry", &SmokeEffect::OnCreateBlitGeometry),
    GeometryCreator("CreatePostProcessGeometry", &SmokeEffect::OnCreatePostProcessGeometry),
    GeometryCreator("CreateAdvectGeometry", &Fluid::CreateAdvectGeometry),
    GeometryCreator("CreateSoftenVelocityGeometry", &Fluid::CreateSoftenVelocityGeometry),
    GeometryCreator("CreateRenderPressureGeometry", &Fluid::CreateRenderPressureGeometry),
    GeometryCreator("CreateSoftenPressureGeometry", &Fluid::CreateSoftenPressureGeometry),
    GeometryCreator("CreateRenderVelocityGeometry", &Fluid::CreateRenderVelocityGeometry),
    GeometryCreator("CreateLandscapeGeometry", &Landscape3D::OnCreateLandscapeGeometry),
    GeometryCreator("CreateWaterGeometry", &DynamicWaterMan::CreateWaterGeometry),
    GeometryCreator("CreateWaterBlurVGeometry", &DynamicWaterMan::CreateWaterBlurVGeometry),
    GeometryCreator("CreateWaterBlurHGeometry", &DynamicWaterMan::CreateWaterBlurHGeometry),
    GeometryCreator("CreateFadeGeometry", &FadeMan::CreateFadeGeometry),
    GeometryCreator("CreateAntiAliasGeometry", &AntiAliasing::CreateGeometry),
    // The rope's and the physics links' resources hang their ribbons under a plain node of their
    // own, made as the root node is.
    ObjectCreator("GrappleRopeCreate", &CreateRootNode),
    ObjectCreator("PhysicsLinkCreate", &CreateRootNode),
};

}  // namespace

const CustomDrawCreator* GetCustomDrawCreators(uint32_t& uCount)
{
    // The count comes from the array itself, so a new row needs no second edit. The rows are
    // static and the returned pointer stays valid.
    uCount = static_cast<uint32_t>(std::size(kCustomDrawCreators));
    return kCustomDrawCreators;
}

void RegisterCustomDrawCreators(XGraphicalResourceManager& manager)
{
    std::string absent;
    for (const CustomDrawCreator& creator : kCustomDrawCreators) {
        // The manager takes a single function type for both kinds. A pointer cast this way may be
        // called only after it is cast back to its real signature, so the name in the bundle must
        // be used for the kind its row gives.
        if (creator.pfnObject)
            manager.RegisterCallbackFunction(creator.pszName, reinterpret_cast<Bundled>(creator.pfnObject));
        else if (creator.pfnGeometry)
            manager.RegisterCallbackFunction(creator.pszName, reinterpret_cast<Bundled>(creator.pfnGeometry));
        else
            absent += std::string(" ") + creator.pszName;
    }
    // Each missing name was added with a blank before it, so for rows A and B the text is " A B"
    // and the message ends in "for A B". Nothing is reported when every row has its function.
    if (!absent.empty()) ReportAppOnce(("GameApp: no custom-draw creator in this build for" + absent).c_str());
}

void CreateRootNode(XCustomDescriptor* pDescriptor)
{
    // Without a descriptor there is nowhere to put the node, so none is made.
    if (!pDescriptor) return;
    pDescriptor->SetGraphNode(MakeSceneObject<XInteriorNode>());
}
