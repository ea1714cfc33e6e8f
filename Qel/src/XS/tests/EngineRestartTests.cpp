#include "SceneEngineRestart.h"
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/XGroup.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace XSTest;

uint32_t CountMethodLists(const char* pszName)
{
    uint32_t n = 0;
    for (auto cursor = ComponentRegistry::BeginKind(ComponentRegistry::kKind_Methods); !cursor.IsDone(); cursor.Next())
        if (std::string(cursor.Get()->m_pszName) == pszName) ++n;
    return n;
}

// A restarted engine sets the scene classes up again without a report, holds each method list
// once, and its actions still walk a graph with the standard methods. The two starts set the
// scene classes up in different orders, so their container indices differ from one start to
// the next, as they do between programs.
TEST(SceneEngineRestart, ASecondStartSetsTheSceneClassesUpAgainWithWorkingDispatch)
{
    const std::vector<QelClass*> setUpOrders[] = {
        {&XShape::c_class, &XTransform::c_class, &XGroup::c_class},
        {&XGroup::c_class, &XTransform::c_class, &XShape::c_class},
    };
    for (int nStart = 0; nStart < 2; ++nStart) {
        QelAssertCapture capture;
        RestartSceneEngine();
        ASSERT_TRUE(QelEngineIsStarted()) << nStart;
        for (QelClass* pClass : setUpOrders[nStart]) EXPECT_EQ(pClass->EnsureInitialised(), S_OK) << nStart;
        EXPECT_EQ(CountMethodLists("XAction_Methods"), 1u) << nStart;
        EXPECT_EQ(CountMethodLists("ResetTraversal_Methods"), 1u) << nStart;

        QelPtr<XTransform> transform = New<XTransform>();
        transform->SetTranslate({1.0f, 2.0f, 3.0f});
        QelPtr<XGroup> group = New<XGroup>();
        group->SetCore(transform);
        QelPtr<XShape> shapes[2] = {New<XShape>(), New<XShape>()};
        for (auto& shape : shapes) group->AppendChild(shape);

        QelPtr<RecordingTraversal> action = new RecordingTraversal;
        action->Record(XShape::c_class);
        EXPECT_EQ(action->Apply(group), S_OK) << nStart;
        EXPECT_EQ(action->GetVisits(), (std::vector<XContainer*>{shapes[0], shapes[1]})) << nStart;
        EXPECT_FALSE(transform->IsChanged()) << nStart << ": the transform's standard method ran";
        EXPECT_FLOAT_EQ(transform->GetMatrix().m[3][2], 3.0f) << nStart;

        QelPtr<ResetTraversal> reset = new ResetTraversal;
        reset->Record(XShape::c_class);
        EXPECT_EQ(reset->Apply(group), S_OK) << nStart;
        EXPECT_TRUE(reset->GetVisits().empty()) << nStart << ": its list binds the do-nothing method to XContainer";

        for (const auto& entry : capture.Entries()) ADD_FAILURE() << nStart << ": " << entry.text;
    }
}

}  // namespace
