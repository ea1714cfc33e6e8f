#include "TraversalTestSupport.h"

#include "XS/XSLibrary.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

namespace {

// The libraries the scene graph stands on register their units and classes in the program's
// order and the engine starts once for all tests: objects are made by class id through the object
// manager, and every class is set up once per start. The test actions' binding lists are
// registered with the library's.
class SceneGraphEngine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        XSTest::RegisterTraversalTestMethods();
        QelEngineStart();
    }

    void TearDown() override
    {
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pSceneGraphEngine =
    ::testing::AddGlobalTestEnvironment(new SceneGraphEngine);

}  // namespace
