#include "MediaEngine.h"

#include "media/XMovieLibrary.h"

#include "XRm/XRmLibrary.h"

#include "XS/XAnimInfo.h"

#include <gtest/gtest.h>

namespace {

// The engine starts once for all tests, with the media classes registered, and the resource
// library's too in the program's order: the mesh tests drive the run time through it.
class MediaEngine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXSAnimUnit();
        RegisterXPfxUnit();
        RegisterXSoundUnit();
        RegisterXMovieUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterXrmClasses();
        RegisterSceneGraphClasses();
        RegisterAnimInfoClasses();
        RegisterAnimationClasses();
        RegisterXPfxClasses();
        RegisterSoundClasses();
        RegisterMovieClasses();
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
