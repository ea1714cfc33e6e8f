#include "SceneEngine.h"

#include "Grubs/Game/XCustomDraw.h"
#include "Grubs/Landscape/LandscapeContainers.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XMeshDescriptor.h"

#include "XS/XSLibrary.h"
#include "xsogl/XSOglLibrary.h"

#include "media/XPfxLibrary.h"
#include "media/XSAnimLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

namespace {

bool g_bSceneEngineStarted = false;

// Stops the engine after the last test, while every static object still lives.
class SceneEngineStop : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (!g_bSceneEngineStarted) return;
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
        g_bSceneEngineStarted = false;
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pSceneEngineStop =
    ::testing::AddGlobalTestEnvironment(new SceneEngineStop);

}  // namespace

namespace GrubsTest {

void UseSceneEngine()
{
    if (g_bSceneEngineStarted) return;
    RegisterXBaseUnit();
    XMathUnit();
    RegisterXCtrUnit();
    RegisterXSUnit();
    RegisterXSOglUnit();
    RegisterXSAnimUnit();
    RegisterXPfxUnit();
    RegisterXBaseClasses();
    RegisterXCtrClasses();
    // Bundles read in tests hold mesh, custom and bitmap descriptors (the landscape's and the
    // ribbons' among them) and the callback names; the base is met first, as in the library's
    // order. The manager itself stays unregistered: suites without one rely on its absence.
    QelClassManager::RegisterClass(&XBitmapDescriptor::c_class);
    QelClassManager::RegisterClass(&XCustomDescriptor::c_class);
    QelClassManager::RegisterClass(&XMeshDescriptor::c_class);
    QelClassManager::RegisterClass(&XBaseResourceDescriptor::c_class);
    QelClassManager::RegisterClass(&XBundleStringTables::c_class);
    RegisterSceneGraphClasses();
    // Particle emissions hold animation channels.
    RegisterAnimationClasses();
    // The OpenGL renderer's classes: the draw action and its methods for the custom-draw nodes'
    // handler; the render context, over which the game's rendering adapter is tested (it holds its
    // surfaces and uniforms without a GL context).
    RegisterOglClasses();
    // Effect resources hold particle effects.
    RegisterXPfxClasses();
    // Object streams may name the landscape's draw containers; the game makes custom-draw nodes.
    RegisterLandscapeClasses();
    QelClassManager::RegisterClass(&XCustomDraw::c_class);
    QelEngineStart();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_bSceneEngineStarted = true;
}

}  // namespace GrubsTest
