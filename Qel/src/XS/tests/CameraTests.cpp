/*
 * Checks the camera's view, projection and their inverses against matrices worked out by hand,
 * with the camera driven by look-at inputs, explicit matrices, frusta and a scene camera node. The
 * view is built lazily: position, target and up only mark it as pending, and the next get rebuilds
 * it, so the order of sets and gets decides what a test sees. Matrices are flattened to sixteen
 * floats for comparison, and a fake transform source supplies or refuses the node's world
 * transform.
 */
#include "SceneTestSupport.h"

#include "XS/IXWorldTransformSource.h"
#include "XS/XCamera.h"
#include "XS/XSceneCamera.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// The application's default frustum.
constexpr XCameraFrustum kAppFrustum = {-0.64f, 0.64f, -0.48f, 0.48f, 1.0f, 1000.0f, false};

// Creates the camera through the class factory and casts to the concrete class for its setters.
// CreateInstance hands over a reference of its own, which is released only after the QelPtr has
// taken one; releasing first would destroy the camera, and not releasing would upset the live
// counts.
QelPtr<XCamera> NewCamera()
{
    IXCamera* pCamera = nullptr;
    EXPECT_EQ(Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pCamera)), S_OK);
    QelPtr<XCamera> camera(QelDynamicCast<XCamera>(pCamera));
    if (pCamera) pCamera->Release();
    return camera;
}

// The sixteen elements in storage order.
std::vector<float> Elements(const XMatrix4f& m)
{
    // Relies on the four rows lying one after another in memory; the translation ends up in
    // elements 12 to 14.
    return std::vector<float>(&m.m[0][0], &m.m[0][0] + 16);
}

std::vector<float> IdentityElements()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return Elements(identity);
}

void ExpectElementsNear(const std::vector<float>& actual, const std::vector<float>& expected, float fTolerance,
                        const std::string& what)
{
    // The size check must come first, as the loop indexes both vectors. It ends this helper only,
    // and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], fTolerance) << what << " element " << i;
}

// Compares field by field, so padding bytes play no part, and exactly, so a frustum must come back
// as it was set.
bool SameFrustum(const XCameraFrustum& a, const XCameraFrustum& b)
{
    return a.fLeft == b.fLeft && a.fRight == b.fRight && a.fBottom == b.fBottom && a.fTop == b.fTop &&
           a.fNear == b.fNear && a.fFar == b.fFar && a.bProjectionOption == b.bProjectionOption;
}

// Live counts cover the whole class, so the test compares with the count taken beforehand. The
// projection is the identity even though the starting frustum has no width, left and right both
// being -1: it is not derived from that frustum.
TEST(SceneCamera, ANewCameraIsMadeByItsIdentifierAndStartsAsTheIdentity)
{
    const uint32_t nLiveBefore = XCamera::c_class.GetLiveCount();
    QelPtr<XCamera> camera = NewCamera();
    ASSERT_NE(static_cast<XCamera*>(camera), nullptr);
    EXPECT_TRUE(XCamera::c_class.IsRoot());
    EXPECT_EQ(XCamera::c_class.GetLiveCount(), nLiveBefore + 1);
    EXPECT_EQ(XCamera::c_class.GetFirstLive(), static_cast<QelObjectBase*>(static_cast<XCamera*>(camera)));

    EXPECT_EQ(Elements(camera->GetProjectionMatrix()), IdentityElements());
    EXPECT_EQ(Elements(camera->GetViewMatrix()), IdentityElements()) << "eye 0, target (0, 0, -1), up +y";
    EXPECT_TRUE(SameFrustum(camera->GetFrustum(), {-1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 300.0f, false}));
    camera = nullptr;
    EXPECT_EQ(XCamera::c_class.GetLiveCount(), nLiveBefore);
}

// Rows are the camera's x, y and z axes by column, then minus each axis dotted with the eye.
TEST(SceneCamera, TheLookAtViewTakesAFallBackUpAlongTheLineOfSight)
{
    // The z axis points from target to eye, x is up cross z, and y is z cross x. In the first case
    // z is (0, 1, 0), parallel to up, so +z stands in: x = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0) and
    // y = (0, 0, 1). The last case has an up of length 2, which must not scale the view.
    const struct
    {
        const char* name;
        XVector3f eye, target, up;
        std::vector<float> view;
    } cases[] = {
        {"up along the line of sight: +z", {0, 10, 0}, {0, 0, 0}, {0, 1, 0},
         {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, -10, 1}},
        {"up down the line of sight: +y", {0, 0, 5}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        {"no up at all", {3, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1}},
        {"looking along +x", {0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        QelPtr<XCamera> camera = NewCamera();
        camera->SetPosition(c.eye.x, c.eye.y, c.eye.z);
        camera->SetTarget(c.target.x, c.target.y, c.target.z);
        camera->SetUpDirection(c.up.x, c.up.y, c.up.z);
        ExpectElementsNear(Elements(camera->GetViewMatrix()), c.view, 1e-6f, c.name);
    }
}

TEST(SceneCamera, AnEyeOnItsTargetKeepsTheViewItHad)
{
    QelPtr<XCamera> camera = NewCamera();
    camera->SetPosition(7, 10, 4);
    camera->SetTarget(0, 0, 0);
    // This get builds the view while eye and target still differ. Once they coincide there is no
    // direction to look in, and the rebuild has to leave this matrix alone.
    const std::vector<float> before = Elements(camera->GetViewMatrix());
    EXPECT_NE(before, IdentityElements());
    camera->SetTarget(7, 10, 4);
    EXPECT_EQ(Elements(camera->GetViewMatrix()), before);
}

// A view set while the look-at inputs are pending is replaced at the next get; set after it, it
// stays, and its inverse follows it.
TEST(SceneCamera, AnExplicitViewStandsOnlyOnceTheLookAtViewIsBuilt)
{
    XMatrix4f moved;
    moved.SetTranslation(1, 2, 3);
    QelPtr<XCamera> camera = NewCamera();
    // A new camera still has its look-at inputs pending, so the get below builds the default view
    // over this one. The second set comes after that get and therefore lasts.
    camera->SetViewMatrix(moved);
    EXPECT_EQ(Elements(camera->GetViewMatrix()), IdentityElements());

    camera->SetViewMatrix(moved);
    EXPECT_EQ(Elements(camera->GetViewMatrix()), Elements(moved));
    XMatrix4f back;
    back.SetTranslation(-1, -2, -3);
    ExpectElementsNear(Elements(camera->GetInverseViewMatrix()), Elements(back), 1e-6f, "inverse");

    // Makes the inputs pending again, which discards the explicit view. The target is still the
    // default (0, 0, -1), so the result is a plain move by -1 in z.
    camera->SetPosition(0, 0, 1);
    XMatrix4f lookAt;
    lookAt.SetTranslation(0, 0, -1);
    EXPECT_EQ(Elements(camera->GetViewMatrix()), Elements(lookAt));
    ExpectElementsNear(Elements(camera->GetInverseViewMatrix()), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1}, 1e-6f,
                       "inverse of the look-at view");
}

// Perspective edges are measured at distance 1, not on the near plane: the off-centre case has
// near 2 and width 1, and its first element is 2 / 1 = 2, not 4. Its depth terms are -(10 + 2) /
// (10 - 2) = -1.5 and -2 * 10 * 2 / 8 = -5. The orthographic box gives 2 / 40 = 0.05 across and
// -(30 - 10) / 40 = -0.5 as its offset.
TEST(SceneCamera, FrustumsGiveTheirProjections)
{
    const struct
    {
        const char* name;
        XCameraFrustum frustum;
        std::vector<float> projection;
    } cases[] = {
        {"the application's perspective",
         kAppFrustum,
         {1.5625f, 0, 0, 0, 0, 2.0833333f, 0, 0, 0, 0, -1001.0f / 999.0f, -1, 0, 0, -2000.0f / 999.0f, 0}},
        {"an off-centre perspective",
         {-0.25f, 0.75f, -1.0f, 0.5f, 2.0f, 10.0f, false},
         {2, 0, 0, 0, 0, 2.0f / 1.5f, 0, 0, 0.5f, -0.5f / 1.5f, -1.5f, -1, 0, 0, -5, 0}},
        {"an orthographic box",
         {-10.0f, 30.0f, -5.0f, 15.0f, 1.0f, 101.0f, true},
         {0.05f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.02f, 0, -0.5f, -0.5f, -1.02f, 1}},
    };
    for (const auto& c : cases) {
        QelPtr<XCamera> camera = NewCamera();
        camera->SetFrustum(c.frustum);
        EXPECT_TRUE(SameFrustum(camera->GetFrustum(), c.frustum)) << c.name;
        ExpectElementsNear(Elements(camera->GetProjectionMatrix()), c.projection, 1e-6f, c.name);
    }
}

TEST(SceneCamera, UnprojectUndoesProject)
{
    const XCameraFrustum frusta[] = {kAppFrustum, {-10.0f, 12.0f, -7.5f, 6.0f, 1.0f, 100.0f, true}};
    // The last point is about 2.1 in front of the eye but 18.5 to the side, outside both frusta,
    // so the round trip is not limited to visible points.
    const XVector3f points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, -2}, {20, -3, 7}};
    for (const XCameraFrustum& frustum : frusta) {
        QelPtr<XCamera> camera = NewCamera();
        camera->SetPosition(7, 10, 4);
        camera->SetTarget(0, 0, 0);
        camera->SetUpDirection(0, 1, 0);
        camera->SetFrustum(frustum);
        for (const XVector3f& point : points) {
            XVector3f screen{}, world{};
            EXPECT_EQ(camera->Project(point, &screen), S_OK);
            EXPECT_EQ(camera->Unproject(screen, &world), S_OK);
            EXPECT_NEAR(world.x, point.x, 1e-4f) << frustum.bProjectionOption;
            EXPECT_NEAR(world.y, point.y, 1e-4f) << frustum.bProjectionOption;
            EXPECT_NEAR(world.z, point.z, 1e-4f) << frustum.bProjectionOption;
        }
    }

    // The target sits on the line of sight: the centre of the screen.
    QelPtr<XCamera> camera = NewCamera();
    camera->SetPosition(0, 0, 10);
    camera->SetFrustum(kAppFrustum);
    XVector3f centre{};
    camera->Project({0, 0, 0}, &centre);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
}

// A source that answers one transform (or fails) and notes what it was asked.
class FixedTransformSource : public IXWorldTransformSource
{
public:
    HRESULT GetWorldTransform(XSceneCamera* pNode, const void* pContext, XMatrix43f* pTransform) override
    {
        askedNode = pNode;
        askedContext = pContext;
        // On failure the output is left untouched, so the camera must go by the result and not
        // read the transform.
        if (XSUCCEEDED(answer)) *pTransform = transform;
        return answer;
    }

    HRESULT answer = S_OK;
    XMatrix43f transform = XMatrix43f::Identity;
    XSceneCamera* askedNode = nullptr;
    const void* askedContext = nullptr;
};

QelPtr<XSceneCamera> Lens(float fFocalLength)
{
    QelPtr<XSceneCamera> node = New<XSceneCamera>();
    node->SetAperture({1.0f, 0.75f});
    node->SetFocalLength(fFocalLength);
    node->SetNearClip(1.0f);
    node->SetFarClip(1000.0f);
    return node;
}

// The lens gives the frustum, the inverse of the node's world transform the view, which stands
// at the next get.
TEST(SceneCamera, ASceneCameraGivesTheFrustumAndTheView)
{
    FixedTransformSource source;
    // A quarter turn with an uneven translation makes the transform differ from its transpose and
    // its inverse, so mixing them up fails the test.
    XMatrix43f::FromEuler(source.transform, {0.0f, 1.5707964f, 0.0f}, XMatrix43f::kEulerXYZ);
    source.transform.m[3][0] = 5;
    source.transform.m[3][2] = 2;
    QelPtr<XSceneCamera> node = Lens(35.0f);
    const int context = 0;

    QelPtr<XCamera> camera = NewCamera();
    EXPECT_EQ(camera->SetFromSceneCamera(node, &context, &source), S_OK);
    EXPECT_EQ(source.askedNode, static_cast<XSceneCamera*>(node));
    EXPECT_EQ(source.askedContext, &context);
    const XCameraFrustum& frustum = camera->GetFrustum();
    // The edges are half the aperture times 25.4 over the focal length: 0.5 * 25.4 / 35 =
    // 0.362857, and 0.375 * 25.4 / 35 = 0.272143 for the height.
    EXPECT_NEAR(frustum.fLeft, -0.362857f, 1e-6f);
    EXPECT_NEAR(frustum.fRight, 0.362857f, 1e-6f);
    EXPECT_NEAR(frustum.fBottom, -0.272143f, 1e-6f);
    EXPECT_NEAR(frustum.fTop, 0.272143f, 1e-6f);
    EXPECT_EQ(frustum.fNear, 1.0f);
    EXPECT_EQ(frustum.fFar, 1000.0f);
    EXPECT_FALSE(frustum.bProjectionOption);
    EXPECT_NEAR(camera->GetProjectionMatrix().m[0][0], 1.0f / 0.362857f, 1e-4f);

    const auto& t = source.transform.m;
    // Widens the 4x3 transform to 4x4 with a last column of 0, 0, 0, 1.
    const std::vector<float> world = {t[0][0], t[0][1], t[0][2], 0, t[1][0], t[1][1], t[1][2], 0,
                                      t[2][0], t[2][1], t[2][2], 0, t[3][0], t[3][1], t[3][2], 1};
    ExpectElementsNear(Elements(camera->GetInverseViewMatrix()), world, 1e-5f, "inverse view");
    XMatrix4f product;
    XMatrix4f::Multiply(camera->GetInverseViewMatrix(), camera->GetViewMatrix(), product);
    ExpectElementsNear(Elements(product), IdentityElements(), 1e-5f, "view after the world transform");
}

// A lens or a transform that gives nothing usable changes nothing.
TEST(SceneCamera, ASceneCameraThatGivesNothingChangesNothing)
{
    const struct
    {
        const char* name;
        float fFocalLength;
        HRESULT sourceAnswer;
        bool bSingular;
    } cases[] = {
        {"no focal length", 0.0f, S_OK, false},
        {"a negative focal length", -35.0f, S_OK, false},
        {"a focal length that is no number", std::nanf(""), S_OK, false},
        {"no transform", 35.0f, E_FAIL, false},
        {"a flat transform", 35.0f, S_OK, true},
    };
    for (const auto& c : cases) {
        FixedTransformSource source;
        source.answer = c.sourceAnswer;
        // Zeroes the z row of the identity, which leaves a matrix without an inverse and so
        // without a view.
        if (c.bSingular) source.transform.m[2][2] = 0.0f;
        QelPtr<XCamera> camera = NewCamera();
        camera->SetPosition(7, 10, 4);
        camera->SetTarget(0, 0, 0);
        camera->SetFrustum(kAppFrustum);
        // These gets build both matrices before the failing call, so the exact comparisons below
        // show that nothing was rebuilt or half written.
        const std::vector<float> view = Elements(camera->GetViewMatrix());
        const std::vector<float> projection = Elements(camera->GetProjectionMatrix());

        EXPECT_EQ(camera->SetFromSceneCamera(Lens(c.fFocalLength), nullptr, &source), E_FAIL) << c.name;
        EXPECT_TRUE(SameFrustum(camera->GetFrustum(), kAppFrustum)) << c.name;
        EXPECT_EQ(Elements(camera->GetProjectionMatrix()), projection) << c.name;
        EXPECT_EQ(Elements(camera->GetViewMatrix()), view) << c.name;
    }
}

TEST(SceneCamera, NullArgumentsAreReported)
{
    QelPtr<XCamera> camera = NewCamera();
    FixedTransformSource source;
    QelAssertCapture capture;
    EXPECT_EQ(camera->SetFromSceneCamera(nullptr, nullptr, &source), E_INVALIDARG);
    EXPECT_EQ(camera->SetFromSceneCamera(Lens(35.0f), nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(camera->Project({1, 2, 3}, nullptr), E_INVALIDARG);
    EXPECT_EQ(camera->Unproject({1, 2, 3}, nullptr), E_INVALIDARG);
    std::vector<std::string> conditions;
    for (const auto& entry : capture.Entries()) conditions.push_back(entry.condition);
    // The conditions are matched word for word and in call order, so renaming a checked parameter
    // breaks this test. The two equal entries come from Project and Unproject.
    EXPECT_EQ(conditions, (std::vector<std::string>{"pNode != 0", "pSource != 0", "pOut != 0", "pOut != 0"}));
    EXPECT_EQ(source.askedNode, nullptr);
}

}  // namespace
