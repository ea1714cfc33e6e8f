#include "MovieRigSupport.h"

#include <gtest/gtest.h>

namespace {

// The engine starts once for all tests, with the media classes registered, and the resource
// library's too in the program's order: the mesh tests drive the run time through it.
class MediaEngine : public ::testing::Environment
{
public:
    void SetUp() override { MovieTest::RegisterAndStartMovieEngine(); }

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
