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
QEL_IMPLEMENT_CLASS(ClipLibraryDouble, ClipLibraryDouble, &CLSID_ClipLibraryDouble);
QEL_IMPLEMENT_CLASS(PaperLibraryDouble, PaperLibraryDouble, &CLSID_PaperLibraryDouble);
QEL_IMPLEMENT_CLASS(AnimInstanceDouble, AnimInstanceDouble, &CLSID_XAnimInstance);
QEL_IMPLEMENT_CLASS(AnimSchedulerDouble, AnimSchedulerDouble, &CLSID_XAnimScheduler);
QEL_IMPLEMENT_CLASS(PaperClipInstanceDouble, PaperClipInstanceDouble, &CLSID_XPaperClipInstance);

void RegisterAnimationDoubles()
{
    for (QelClass* pClass : {&ClipLibraryDouble::c_class, &PaperLibraryDouble::c_class, &AnimInstanceDouble::c_class, &AnimSchedulerDouble::c_class,
                             &PaperClipInstanceDouble::c_class})
        QelClassManager::RegisterClass(pClass);
}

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
