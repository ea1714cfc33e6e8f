// Copying graphs by rule and on demand.
#include "SceneTestSupport.h"

#include "XS/XCloneAction.h"
#include "XS/XGroup.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace XSTest;

// Root (transform core) > (shape a, inner group > shape b); both shapes share one shader.
struct CloneGraph
{
    CloneGraph()
    {
        root = New<XGroup>();
        core = New<XTransform>();
        inner = New<XGroup>();
        a = New<XShape>();
        b = New<XShape>();
        shader = New<XSimpleShader>();
        a->SetShader(shader);
        b->SetShader(shader);
        root->SetCore(core);
        // The order of the appends fixes the indexes the tests use: child 0 of the root is a,
        // child 1 is inner, and b is child 0 of inner.
        root->AppendChild(a);
        inner->AppendChild(b);
        root->AppendChild(inner);
    }
    QelPtr<XGroup> root, inner;
    QelPtr<XTransform> core;
    QelPtr<XShape> a, b;
    QelPtr<XSimpleShader> shader;
};

// Action is deduced from a raw pointer, so callers cast their QelPtr first. A failed Apply is
// recorded but doesn't stop the test, and the downcast is unchecked, so pRoot has to be a group.
template <class Action>
XGroup* CloneOf(Action* pAction, XGroup* pRoot)
{
    EXPECT_EQ(pAction->Apply(pRoot), S_OK);
    return static_cast<XGroup*>(pAction->GetClone());
}

TEST(CloneAction, ModesDecideWhatIsCopied)
{
    CloneGraph g;
    QelPtr<XCloneAction> action = NewAction<XCloneAction>();

    action->SetCloneMode(0);  // the root only
    XGroup* pRoot0 = CloneOf(static_cast<XCloneAction*>(action), g.root);
    // The copied root still points at the original children and core, so the checks below compare
    // by identity, not by content.
    ASSERT_NE(pRoot0, static_cast<XContainer*>(g.root));
    EXPECT_EQ(pRoot0->GetChild(0), static_cast<XContainer*>(g.a));
    EXPECT_EQ(pRoot0->GetChild(1), static_cast<XContainer*>(g.inner));
    EXPECT_EQ(pRoot0->GetCore(), static_cast<XContainer*>(g.core));

    action->SetCloneMode(1);  // the hierarchy and its cores; shapes shared
    XGroup* pRoot1 = CloneOf(static_cast<XCloneAction*>(action), g.root);
    EXPECT_NE(pRoot1->GetCore(), static_cast<XContainer*>(g.core));
    EXPECT_EQ(pRoot1->GetChild(0), static_cast<XContainer*>(g.a));
    auto* pInner1 = static_cast<XGroup*>(pRoot1->GetChild(1));
    EXPECT_NE(pInner1, static_cast<XContainer*>(g.inner));
    // The copied inner group refers to the original b, so in this mode an edit to b shows up in
    // both graphs.
    EXPECT_EQ(pInner1->GetChild(0), static_cast<XContainer*>(g.b));

    action->SetCloneMode(2);  // everything; the shared shader is copied once
    XGroup* pRoot2 = CloneOf(static_cast<XCloneAction*>(action), g.root);
    auto* pA2 = static_cast<XShape*>(pRoot2->GetChild(0));
    auto* pB2 = static_cast<XShape*>(static_cast<XGroup*>(pRoot2->GetChild(1))->GetChild(0));
    EXPECT_NE(pA2, static_cast<XContainer*>(g.a));
    EXPECT_NE(pA2->GetShader(), static_cast<XContainer*>(g.shader));
    // Copying the shader once per shape would also pass the check above; only this comparison
    // shows that the sharing between a and b survives.
    EXPECT_EQ(pA2->GetShader(), pB2->GetShader());

    // Mode 2 is still set here. This comes last because the shader checks above need shaders to be
    // copied.
    action->AddSharedClass(&XShader::c_class);  // every shader kind stays shared
    XGroup* pRoot3 = CloneOf(static_cast<XCloneAction*>(action), g.root);
    EXPECT_EQ(static_cast<XShape*>(pRoot3->GetChild(0))->GetShader(), static_cast<XContainer*>(g.shader));
    EXPECT_NE(pRoot3->GetChild(0), static_cast<XContainer*>(g.a));
}

uint32_t Never(XContainer*, uintptr_t)
{
    return 0;
}

// uUser carries the address of a pair of container and answer, which must stay alive during Apply.
// With {inner, 3}, inner gets 3 while the root, a and b get 0.
uint32_t Asked(XContainer* pContainer, uintptr_t uUser)
{
    const auto* pAsk = reinterpret_cast<const std::pair<XContainer*, uint32_t>*>(uUser);
    return pContainer == pAsk->first ? pAsk->second : 0;
}

TEST(ConservativeCloneAction, CopiesWhatIsAskedForAndItsPaths)
{
    CloneGraph g;
    QelPtr<XConservativeCloneAction> action = NewAction<XConservativeCloneAction>();

    action->SetCloneCallback(&Never, 0);
    // With 0 for every container nothing is copied, and the result is the original root rather
    // than null.
    EXPECT_EQ(CloneOf(static_cast<XConservativeCloneAction*>(action), g.root), static_cast<XContainer*>(g.root));

    // 3 on the inner group copies it and everything below it, and the root above it.
    std::pair<XContainer*, uint32_t> ask{g.inner, 3};
    action->SetCloneCallback(&Asked, reinterpret_cast<uintptr_t>(&ask));
    XGroup* pRoot = CloneOf(static_cast<XConservativeCloneAction*>(action), g.root);
    ASSERT_NE(pRoot, static_cast<XContainer*>(g.root));
    EXPECT_EQ(pRoot->GetChild(0), static_cast<XContainer*>(g.a));
    EXPECT_EQ(pRoot->GetCore(), static_cast<XContainer*>(g.core));
    auto* pB = static_cast<XShape*>(static_cast<XGroup*>(pRoot->GetChild(1))->GetChild(0));
    EXPECT_NE(pB, static_cast<XContainer*>(g.b));
    // The shader is reached through b, below the group that answered 3, so it is copied even
    // though a still uses the original.
    EXPECT_NE(pB->GetShader(), static_cast<XContainer*>(g.shader));

    // 1 on the deep shape copies it and the groups on its path; its shader stays shared.
    ask = {g.b, 1};
    // The action still holds the address of ask, so overwriting the pair changes the answers
    // without setting the callback again.
    pRoot = CloneOf(static_cast<XConservativeCloneAction*>(action), g.root);
    auto* pInner = static_cast<XGroup*>(pRoot->GetChild(1));
    EXPECT_NE(pInner, static_cast<XContainer*>(g.inner));
    EXPECT_NE(pInner->GetChild(0), static_cast<XContainer*>(g.b));
    EXPECT_EQ(static_cast<XShape*>(pInner->GetChild(0))->GetShader(), static_cast<XContainer*>(g.shader));
    EXPECT_EQ(pRoot->GetChild(0), static_cast<XContainer*>(g.a));
}

TEST(ConservativeCloneAction, RefusesWithoutCallbackAndEndsOnHostileGraphs)
{
    QelAssertCapture capture;
    CloneGraph g;
    QelPtr<XConservativeCloneAction> action = NewAction<XConservativeCloneAction>();
    // This has to run before any SetCloneCallback, since the failure depends on no callback being
    // set.
    EXPECT_EQ(action->Apply(g.root), E_FAIL);
    EXPECT_EQ(action->GetClone(), nullptr);

    // A cycle through uncopied groups: the inner group holds the root again.
    g.inner->AppendChild(g.root);
    std::pair<XContainer*, uint32_t> ask{g.b, 1};
    action->SetCloneCallback(&Asked, reinterpret_cast<uintptr_t>(&ask));
    XGroup* pRoot = CloneOf(static_cast<XConservativeCloneAction*>(action), g.root);
    EXPECT_NE(pRoot, static_cast<XContainer*>(g.root));
    // The root is child 1 of inner, after b. Removing it breaks the cycle before g is destroyed.
    g.inner->RemoveChild(1);

    // A chain deeper than the traversal limit fails with a report.
    QelPtr<XGroup> top = New<XGroup>();
    // Each new group is kept alive by its parent once next goes out of scope. The result is top
    // plus 1100 nested groups.
    XGroup* pLast = top;
    for (int i = 0; i < 1100; ++i) {
        QelPtr<XGroup> next = New<XGroup>();
        pLast->AppendChild(next);
        pLast = next;
    }
    // Drops earlier reports, so the count below can only come from the deep chain.
    capture.Clear();
    // The callback is still set and answers 0 throughout, as b is not in this chain, so the
    // failure comes from the depth alone.
    EXPECT_EQ(action->Apply(top), E_FAIL);
    EXPECT_GT(capture.Count(), 0u);
}

}  // namespace
