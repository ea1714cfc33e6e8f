/*
 * Checks the starting values of several scene cores, the matrices that the transform kinds build
 * from their components, the changed bit, and what an archive round trip keeps. The matrix tests
 * set components, call RebuildMatrix by hand and compare GetMatrix with rows worked out
 * beforehand. Points are row vectors, so the leftmost matrix of a product acts first and the
 * translation is the fourth row. The changed bit starts set and RebuildMatrix leaves it set, so a
 * test that watches the bit has to clear it first.
 */
#include "SceneTestSupport.h"

#include "XS/XChildSelector.h"
#include "XS/XDetail.h"
#include "XS/XJointTransform.h"
#include "XS/XPivotTransform.h"
#include "XS/XQuatTransform.h"
#include "XS/XSwitch.h"
#include "XS/XTransform.h"

#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace XSTest;

constexpr float kPi = 3.14159265358979f;

::testing::AssertionResult RowsNear(const XMatrix43f& actual, const XMatrix43f& expected, float tolerance = 1e-6f)
{
    // The comparison is written as a negated <= so that a NaN element counts as a failure; a plain
    // > would let it pass. A tolerance of 0 asks for equal values.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= tolerance))
                return ::testing::AssertionFailure() << "[" << r << "][" << c << "] is " << actual.m[r][c] << ", expected "
                                                     << expected.m[r][c];
    return ::testing::AssertionSuccess();
}

// The first three rows are the images of the x, y and z axes, the last is the translation.
XMatrix43f Rows(XVector3f r0, XVector3f r1, XVector3f r2, XVector3f t)
{
    XMatrix43f m;
    const XVector3f rows[4] = {r0, r1, r2, t};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    return m;
}

// With the rows (0,2,0), (-1,0,0), (0,0,1) and the translation (1,2,3), the point (1,0,0) goes to
// (1,4,3).
XVector3f Transformed(const XMatrix43f& m, XVector3f p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

TEST(SceneCores, NewCoresHoldTheirDefaults)
{
    QelPtr<XTransform> transform = New<XTransform>();
    EXPECT_TRUE(transform->IsChanged());
    EXPECT_TRUE(RowsNear(transform->GetMatrix(), XMatrix43f::Identity, 0));
    EXPECT_EQ(transform->GetScale().x, 1.0f);
    EXPECT_EQ(transform->GetRotateOrder(), kRotateOrderXYZ);
    transform->RebuildMatrix();
    EXPECT_TRUE(RowsNear(transform->GetMatrix(), XMatrix43f::Identity, 0));
    EXPECT_TRUE(transform->IsChanged()) << "the caller clears the bit";

    QelPtr<XQuatTransform> quat = New<XQuatTransform>();
    EXPECT_EQ(quat->GetQuat().x, 0.0f);
    // This start value is not the identity rotation, which would have w = 1 and z = 0.
    EXPECT_EQ(quat->GetQuat().z, 1.0f);
    EXPECT_EQ(quat->GetQuat().w, 0.0f);
    EXPECT_EQ(quat->GetQuatChanged(), 1);

    EXPECT_EQ(New<XSwitch>()->GetChildMask(), 0u);
    EXPECT_EQ(New<XChildSelector>()->GetSelectedChild(), 0u);
    QelPtr<XDetailSwitch> detail = New<XDetailSwitch>();
    EXPECT_EQ(detail->GetDetailMode(), kDetailModeDynamic);
    EXPECT_EQ(detail->GetRangeCount(), 0u);
}

TEST(SceneCores, TransformsRebuildByTheirRules)
{
    QelPtr<XTransform> transform = New<XTransform>();
    transform->SetRotate({0.0f, 0.0f, kPi / 2});
    transform->SetScale({2.0f, 1.0f, 1.0f});
    transform->SetTranslate({1.0f, 2.0f, 3.0f});
    transform->RebuildMatrix();
    // Scale acts first: the x axis grows to (2,0,0) and the quarter turn takes it to (0,2,0),
    // while the y axis keeps its length and goes to (-1,0,0).
    EXPECT_TRUE(RowsNear(transform->GetMatrix(), Rows({0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3})));

    // Rotating half a turn about the pivot (1, 0, 0) keeps the pivot and takes the origin to (2, 0, 0).
    QelPtr<XPivotTransform> pivot = New<XPivotTransform>();
    pivot->SetRotatePivot({1.0f, 0.0f, 0.0f});
    pivot->SetRotate({0.0f, 0.0f, kPi});
    pivot->RebuildMatrix();
    const XVector3f origin = Transformed(pivot->GetMatrix(), {0, 0, 0});
    const XVector3f onPivot = Transformed(pivot->GetMatrix(), {1, 0, 0});
    EXPECT_NEAR(origin.x, 2.0f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(onPivot.x, 1.0f, 1e-6f);
    EXPECT_NEAR(onPivot.y, 0.0f, 1e-6f);

    // The pivot rule scales after rotating; the plain rule before.
    pivot->SetRotatePivot({0.0f, 0.0f, 0.0f});
    pivot->SetRotate({0.0f, 0.0f, kPi / 2});
    pivot->SetScale({2.0f, 1.0f, 1.0f});
    pivot->SetTranslate({1.0f, 2.0f, 3.0f});
    pivot->RebuildMatrix();
    // Here the turn acts first: x goes to (0,1,0), which an x scale leaves alone, and y goes to
    // (-1,0,0), which it stretches to (-2,0,0).
    EXPECT_TRUE(RowsNear(pivot->GetMatrix(), Rows({0, 1, 0}, {-2, 0, 0}, {0, 0, 1}, {1, 2, 3})));

    // A joint with only its axis rotation is the plain transform with that rotation.
    QelPtr<XJointTransform> joint = New<XJointTransform>();
    QelPtr<XTransform> plain = New<XTransform>();
    // Three unequal angles are used because a difference in the order of the axis turns would then
    // show in the matrix.
    joint->SetRotateAxis({0.3f, -0.7f, 1.1f});
    plain->SetRotate({0.3f, -0.7f, 1.1f});
    joint->RebuildMatrix();
    plain->RebuildMatrix();
    EXPECT_TRUE(RowsNear(joint->GetMatrix(), plain->GetMatrix()));

    // Axis, rotation and orientation multiply in that order: quarter turns about Z, X and Y.
    joint->SetRotateAxis({0.0f, 0.0f, kPi / 2});
    joint->SetRotate({kPi / 2, 0.0f, 0.0f});
    joint->SetJointOrientation({0.0f, kPi / 2, 0.0f});
    joint->RebuildMatrix();
    // The reverse order would give (-1,0,0), so the sign of x tells the two orders apart.
    const XVector3f x = Transformed(joint->GetMatrix(), {1, 0, 0});
    // (1,0,0) ->Rz (0,1,0) ->Rx (0,0,1) ->Ry (1,0,0)
    EXPECT_NEAR(x.x, 1.0f, 1e-6f);
    EXPECT_NEAR(x.y, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, 0.0f, 1e-6f);
}

// Every way of setting a component marks the transform; setting its matrix does not.
TEST(SceneCores, ComponentSettersMarkTheTransformAsChanged)
{
    QelPtr<XPivotTransform> transform = New<XPivotTransform>();
    transform->ClearChanged();
    transform->SetMatrix(Rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}));
    EXPECT_FALSE(transform->IsChanged());
    // RebuildMatrix uses the pivot, yet setting it leaves the bit clear, so a new pivot calls for
    // an explicit rebuild.
    transform->SetRotatePivot({1, 1, 1});
    EXPECT_FALSE(transform->IsChanged());

    // Writing through a field descriptor must mark the transform just as a setter does. The bit is
    // cleared for each field so that one cannot cover for another.
    for (const char* pszField : {"Translate", "Rotate", "Scale"}) {
        transform->ClearChanged();
        static_cast<XSFVector3fDescriptor*>(Field(XPivotTransform::c_class, pszField))->Set(transform, {1, 2, 3});
        EXPECT_TRUE(transform->IsChanged()) << pszField;
    }
    transform->ClearChanged();
    EXPECT_EQ(static_cast<XSFEnumDescriptor*>(Field(XTransform::c_class, "RotateOrder"))->SetFromString(transform, "kRotateOrderZYX"),
              S_OK);
    EXPECT_TRUE(transform->IsChanged());
    EXPECT_EQ(transform->GetRotateOrder(), kRotateOrderZYX);

    transform->ClearChanged();
    transform->SetRotate({0, 0, 1});
    EXPECT_TRUE(transform->IsChanged());

    // The quaternion's own byte.
    QelPtr<XQuatTransform> quat = New<XQuatTransform>();
    // The byte starts at 1, so it is zeroed first to make the descriptor's write visible.
    quat->SetQuatChanged(0);
    static_cast<XSFQuatDescriptor*>(Field(XQuatTransform::c_class, "Quat"))->Set(quat, {0, 0, 0, 1});
    EXPECT_EQ(quat->GetQuatChanged(), 1);
    EXPECT_EQ(quat->GetQuat().w, 1.0f);
}

// An archived transform keeps the matrix stored with it, even one its components would not give.
TEST(SceneCores, ArchivedTransformsKeepTheirStoredMatrix)
{
    // The components set below have no translation, so a rebuild while reading would lose (5,6,7)
    // and be noticed.
    const XMatrix43f stored = Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {5, 6, 7});
    QelPtr<XTransform> transform = New<XTransform>();
    transform->SetRotate({0.5f, 0.0f, 0.0f});
    transform->SetRotateOrder(kRotateOrderYXZ);
    transform->SetMatrix(stored);

    QelPtr<XTransform> read = RoundTrip<XTransform>(transform);
    ASSERT_NE(static_cast<XTransform*>(read), nullptr);
    // A set bit would invite a rebuild from the components, which would overwrite the stored
    // matrix.
    EXPECT_FALSE(read->IsChanged());
    EXPECT_TRUE(RowsNear(read->GetMatrix(), stored, 0));
    EXPECT_EQ(read->GetRotate().x, 0.5f);
    EXPECT_EQ(read->GetRotateOrder(), kRotateOrderYXZ);
}

}  // namespace
