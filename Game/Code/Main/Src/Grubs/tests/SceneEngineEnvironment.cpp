#include "XS/XSLibrary.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

namespace {

// The scene graph's libraries register their units and classes in the program's order and the
// engine starts once for all tests, so graphs and actions are made by class id through the
// object manager, as the game makes them.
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
