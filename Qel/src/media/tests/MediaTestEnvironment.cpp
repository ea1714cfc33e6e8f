#include "media/XPfxLibrary.h"
#include "media/XSAnimLibrary.h"

#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"

#include <gtest/gtest.h>

namespace {

// The libraries the media containers stand on register their units and classes in the program's
// order, and the engine starts once for all tests: objects are made by class id.
class MediaEngine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXSAnimUnit();
        RegisterXPfxUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterAnimationClasses();
        RegisterXPfxClasses();
        QelEngineStart();
    }

    void TearDown() override
    {
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pMediaEngine =
    ::testing::AddGlobalTestEnvironment(new MediaEngine);

}  // namespace
