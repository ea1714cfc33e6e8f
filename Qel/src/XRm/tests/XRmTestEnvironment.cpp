#include "AnimationDoubles.h"
#include "LiveReloadTestClasses.h"

#include "XRm/XRmLibrary.h"

#include "XS/XAnimInfo.h"
#include "XS/XSLibrary.h"

#include "xml/XXmlLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

namespace XRmTest {

QEL_IMPLEMENT_CLASS(ReplaceableTestMesh, XBaseResourceDescriptor, &CLSID_ReplaceableTestMesh);

void RegisterXrmTestClasses()
{
    QelClassManager::RegisterClass(&ReplaceableTestMesh::c_class);
}

}  // namespace XRmTest

namespace {

// The libraries the resource library stands on register in the program's order and the engine
// starts once for all tests: the manager makes its light root and fog by class id.
class ResourceLibraryEngine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXXmlUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterAnimInfoClasses();
        XXmlRegisterClasses();
        RegisterXrmClasses();
        XRmTest::RegisterXrmTestClasses();
        XRmTest::RegisterAnimationDoubles();
        QelEngineStart();
    }

    void TearDown() override
    {
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pResourceLibraryEngine =
    ::testing::AddGlobalTestEnvironment(new ResourceLibraryEngine);

}  // namespace
