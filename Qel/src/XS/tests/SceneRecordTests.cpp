// The scene record, the gather-scene action that fills it and the update action its matrix
// queries apply.
#include "SceneTestSupport.h"

#include "XS/XGatherSceneAction.h"
#include "XS/XGroup.h"
#include "XS/XLight.h"
#include "XS/XMatrix.h"
#include "XS/XProxy.h"
#include "XS/XScene.h"
#include "XS/XSceneCamera.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"
#include "XS/XUpdateAction.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using namespace XSTest;

// Gives an empty scene record made by class id, or a null pointer when creation fails, in which
// case the expectation reports it but the calling test goes on.
QelPtr<IXScene> NewScene()
{
    IXScene* pScene = nullptr;
    EXPECT_EQ(Qelmo::Get()->CreateInstance(CLSID_XScene, IID_IXScene, reinterpret_cast<void**>(&pScene)), S_OK);
    QelPtr<IXScene> scene(pScene);
    // CreateInstance hands over one reference and the QelPtr has taken its own, so the first is
    // dropped here; without this the scene would outlive its last holder.
    if (pScene) pScene->Release();
    return scene;
}

// The core may be null, which makes a group that adds nothing to the path of what lies below it.
// Children may be temporaries of the calling expression, since the group keeps them once appended.
QelPtr<XGroup> RecordGroup(XCore* pCore, std::initializer_list<XNode*> children)
{
    QelPtr<XGroup> group = New<XGroup>();
    group->SetCore(pCore);
    for (XNode* pChild : children) group->AppendChild(pChild);
    return group;
}

// The record tells roots apart by a plain integer, and a gather uses the root's address for it.
// The key therefore means something only while that root is alive.
uintptr_t RootKey(XContainer* pRoot)
{
    return reinterpret_cast<uintptr_t>(pRoot);
}

// Uses a new action for each gather, so what carries over between two gathers is held by the scene
// alone. The scene has to be set before Apply, which fails without one.
HRESULT Gather(IXScene* pScene, XContainer* pRoot)
{
    QelPtr<XGatherSceneAction> action = NewAction<XGatherSceneAction>();
    action->SetScene(pScene);
    return action->Apply(pRoot);
}

// The translation a query gives for an entry.
XVector3f Placement(const XMatrix43f* pMatrix)
{
    // Points are row vectors here, so the translation stands in the fourth row, not the fourth
    // column.
    return {pMatrix->m[3][0], pMatrix->m[3][1], pMatrix->m[3][2]};
}

void ExpectPlacement(const XMatrix43f* pMatrix, XVector3f expected, const char* pszWhat)
{
    // A fatal assertion leaves just this helper: it guards the reads below against a null matrix,
    // while the calling test continues.
    ASSERT_TRUE(pMatrix) << pszWhat;
    const XVector3f p = Placement(pMatrix);
    EXPECT_NEAR(p.x, expected.x, 1e-5f) << pszWhat;
    EXPECT_NEAR(p.y, expected.y, 1e-5f) << pszWhat;
    EXPECT_NEAR(p.z, expected.z, 1e-5f) << pszWhat;
}

// Cameras and lights are recorded with the cores above them, proxies only below a core; a
// matrix query maps a point through the inner core first and sees transforms changed since.
TEST(SceneRecord, GatheringRecordsWhatTheGraphPlacesWithItsCores)
{
    QelPtr<XSceneCamera> free = New<XSceneCamera>();
    QelPtr<XProxy> loose = New<XProxy>();
    QelPtr<XSceneCamera> camera = New<XSceneCamera>();
    QelPtr<XLight> light = New<XLight>();
    QelPtr<XProxy> proxy = New<XProxy>();
    QelPtr<XTransform> inner = New<XTransform>();
    // The pair of cores is chosen so that their order shows. The origin moved by (1, 0, 0) and
    // then turned a quarter about z lands on (0, 1, 0); turned first it would stay put and end at
    // (1, 0, 0).
    inner->SetTranslate({1, 0, 0});
    QelPtr<XMatrix> outer = New<XMatrix>();
    XMatrix43f quarterTurn = XMatrix43f::Identity;
    quarterTurn.SetAxisAngle(0, 0, 1, 1.5707964f);
    outer->SetMatrix(quarterTurn);
    // The first camera and the first proxy hang directly below a root without a core, while the
    // second set lies under both cores. The shape is there as a node that adds to none of the
    // counts.
    QelPtr<XGroup> root = RecordGroup(
        nullptr, {free, loose, RecordGroup(outer, {RecordGroup(inner, {camera, light, proxy})}), New<XShape>()});

    QelPtr<IXScene> scene = NewScene();
    ASSERT_EQ(Gather(scene, root), S_OK);
    EXPECT_EQ(scene->GetCameraCount(), 2u);
    EXPECT_EQ(scene->GetLightCount(), 1u);
    EXPECT_EQ(scene->GetProxyCount(), 1u) << "a proxy under no core is not recorded";

    const uintptr_t uRoot = RootKey(root);
    const XMatrix43f* pMatrix = nullptr;
    ASSERT_EQ(scene->GetCameraMatrix(free, uRoot, &pMatrix), S_OK);
    EXPECT_TRUE(pMatrix->IsIdentity(0.0f)) << "no core: the identity";
    ASSERT_EQ(scene->GetCameraMatrix(camera, uRoot, &pMatrix), S_OK);
    ExpectPlacement(pMatrix, {0, 1, 0}, "moved by the inner core, then turned by the outer");
    ASSERT_EQ(scene->GetLightMatrix(light, uRoot, &pMatrix), S_OK);
    ExpectPlacement(pMatrix, {0, 1, 0}, "light");
    ASSERT_EQ(scene->GetProxyMatrix(proxy, uRoot, &pMatrix), S_OK);
    ExpectPlacement(pMatrix, {0, 1, 0}, "proxy");

    // There is no second gather before the next query, so the entry must lead to the live cores
    // and not to a matrix computed earlier: (2, 0, 0) turned by the outer core gives (0, 2, 0).
    inner->SetTranslate({2, 0, 0});
    ASSERT_EQ(scene->GetCameraMatrix(camera, uRoot, &pMatrix), S_OK);
    ExpectPlacement(pMatrix, {0, 2, 0}, "a transform changed since the gather");
    // No root was gathered under this key. The pointer still holds the previous answer, so the
    // null check after it shows that a failed query clears its output.
    EXPECT_EQ(scene->GetCameraMatrix(camera, uRoot + 8, &pMatrix), E_FAIL);
    EXPECT_EQ(pMatrix, nullptr);

    // Entries enumerate in key order; beyond them nothing is answered.
    XContainer* pObject = nullptr;
    // Starts from a nonzero value so that a key left unwritten cannot pass for a cleared one.
    uintptr_t uKey = 1;
    EXPECT_EQ(scene->GetProxy(0, &pObject, &uKey), S_OK);
    EXPECT_EQ(pObject, static_cast<XContainer*>(proxy));
    EXPECT_EQ(uKey, uRoot);
    QelAssertCapture capture;
    // With two cameras recorded, 2 is the first index out of range. Object and key still hold the
    // proxy's values from the call above, and both must be reset. The capture has to exist before
    // this call to see its assertion.
    EXPECT_EQ(scene->GetCamera(2, &pObject, &uKey), E_INVALIDARG);
    EXPECT_EQ(pObject, nullptr);
    EXPECT_EQ(uKey, 0u);
    EXPECT_TRUE(capture.Saw("n < m_CameraList.size()"));
}

// Entries are per (object, root): gathering a root again replaces their paths, and one root's
// entries go without the others'.
TEST(SceneRecord, EntriesArePerObjectAndRoot)
{
    QelPtr<XLight> shared = New<XLight>();
    QelPtr<XGroup> first = RecordGroup(nullptr, {shared});
    QelPtr<XGroup> second = RecordGroup(nullptr, {shared, New<XLight>()});
    QelPtr<IXScene> scene = NewScene();
    ASSERT_EQ(Gather(scene, first), S_OK);
    ASSERT_EQ(Gather(scene, first), S_OK);
    EXPECT_EQ(scene->GetLightCount(), 1u);
    ASSERT_EQ(Gather(scene, second), S_OK);
    // The three entries are the shared light under the first root, the same light under the
    // second, and the second root's own light.
    EXPECT_EQ(scene->GetLightCount(), 3u);

    // A null object stands for all lights of the given root, so two of the three entries go in one
    // call.
    EXPECT_EQ(scene->RemoveLight(nullptr, RootKey(second)), S_OK);
    EXPECT_EQ(scene->GetLightCount(), 1u);
    XContainer* pObject = nullptr;
    uintptr_t uKey = 0;
    ASSERT_EQ(scene->GetLight(0, &pObject, &uKey), S_OK);
    EXPECT_EQ(uKey, RootKey(first));
    // This pair went with the call above, so removing it again fails, though the same light is
    // still recorded under the first root.
    EXPECT_EQ(scene->RemoveLight(shared, RootKey(second)), E_FAIL);
    EXPECT_EQ(scene->RemoveLight(shared, RootKey(first)), S_OK);
    EXPECT_EQ(scene->GetLightCount(), 0u);

    // Adding a known key replaces its path.
    QelPtr<XMatrix> core = New<XMatrix>();
    XMatrix43f moved = XMatrix43f::Identity;
    moved.SetTranslation(0, 0, 4);
    core->SetMatrix(moved);
    XContainer* const path[] = {core};
    const XMatrix43f* pMatrix = nullptr;
    // Entries can also be added by hand: the key is a free number, not an address, and the camera
    // list takes this light as its object.
    ASSERT_EQ(scene->AddCamera(shared, 7, path, 1), S_OK);
    ASSERT_EQ(scene->GetCameraMatrix(shared, 7, &pMatrix), S_OK);
    ExpectPlacement(pMatrix, {0, 0, 4}, "one core");
    // An empty path replaces the single core, so the matrix falls from a shift of 4 along z back
    // to the identity, and the count stays at one.
    ASSERT_EQ(scene->AddCamera(shared, 7, nullptr, 0), S_OK);
    ASSERT_EQ(scene->GetCameraMatrix(shared, 7, &pMatrix), S_OK);
    EXPECT_TRUE(pMatrix->IsIdentity(0.0f));
    EXPECT_EQ(scene->GetCameraCount(), 1u);
    EXPECT_EQ(scene->Clear(), S_OK);
    EXPECT_EQ(scene->GetCameraCount(), 0u);
}

TEST(SceneRecord, GatheringWithoutASceneDoesNothing)
{
    QelPtr<XGatherSceneAction> action = NewAction<XGatherSceneAction>();
    // The root holds a camera, so the failure comes from the unset scene and not from an empty
    // graph.
    EXPECT_EQ(action->Apply(RecordGroup(nullptr, {New<XSceneCamera>()})), E_FAIL);
}

// The update action rebuilds the transform it is applied to, and nothing else.
TEST(SceneRecord, TheUpdateActionRebuildsOnlyTheTransformItIsAppliedTo)
{
    QelPtr<XUpdateAction> update = NewAction<XUpdateAction>();
    QelPtr<XTransform> transform = New<XTransform>();
    // Setting the translation marks the transform as changed but leaves its matrix alone until an
    // update, which is why the matrix still reads 0 after the group was visited.
    transform->SetTranslate({3, 0, 0});
    QelPtr<XGroup> group = RecordGroup(transform, {New<XShape>()});
    EXPECT_EQ(update->Apply(group), S_OK);
    EXPECT_TRUE(transform->IsChanged()) << "a group visits nothing";
    EXPECT_EQ(transform->GetMatrix().m[3][0], 0.0f);

    EXPECT_EQ(update->Apply(transform), S_OK);
    EXPECT_FALSE(transform->IsChanged());
    EXPECT_EQ(transform->GetMatrix().m[3][0], 3.0f);

    XMatrix43f kept = XMatrix43f::Identity;
    kept.SetTranslation(9, 9, 9);
    // Writes the matrix directly without marking a change. The stored translation is still 3, so a
    // rebuild would bring 3 back; reading 9 shows that none took place.
    transform->SetMatrix(kept);
    EXPECT_EQ(update->Apply(transform), S_OK);
    EXPECT_EQ(transform->GetMatrix().m[3][0], 9.0f) << "an unchanged transform is not rebuilt";
    // A plain matrix core has no parts to rebuild from, and the action accepts it and leaves it as
    // it is.
    QelPtr<XMatrix> plain = New<XMatrix>();
    plain->SetMatrix(kept);
    EXPECT_EQ(update->Apply(plain), S_OK);
    EXPECT_EQ(plain->GetMatrix().m[3][0], 9.0f);
}

}  // namespace
