// The detail-centre action: each detail switch's Center is the world centre of the last shape
// visited, less the switch's world translation.
#include "ActionGraphSupport.h"

#include "XS/XDetail.h"
#include "XS/XUpdateDetailCentersAction.h"

#include <gtest/gtest.h>

namespace {

using namespace XSTest;

// Root > T (a quarter turn about z, then (10, 0, 0)) > D (switch) > [A at (1, 0, 0),
//   G > [B at (0, 1, 0), C at (0, 2, 0)]], then U ((0, 5, 0)) > E (switch, no children).
TEST(UpdateDetailCentersAction, CentresFollowTheLastShapeLessTheSwitchTranslation)
{
    QelPtr<XDetailSwitch> d = New<XDetailSwitch>();
    QelPtr<XDetailSwitch> e = New<XDetailSwitch>();
    QelPtr<XShape> a = MakeCoordShape({{1, 0, 0}});
    QelPtr<XShape> b = MakeCoordShape({{0, 1, 0}});
    QelPtr<XShape> c = MakeCoordShape({{0, 2, 0}});
    QelPtr<XGroup> g = MakeGroup(nullptr, {b, c});
    QelPtr<XGroup> dGroup = MakeGroup(d, {a, g});
    QelPtr<XGroup> t = MakeGroup(MakeMatrixCore(QuarterTurnThen(10, 0, 0)), {dGroup});
    QelPtr<XGroup> u = MakeGroup(MakeTranslation(0, 5, 0), {MakeGroup(e, {})});
    QelPtr<XGroup> root = MakeGroup(nullptr, {t, u});

    QelPtr<XUpdateDetailCentersAction> action = NewAction<XUpdateDetailCentersAction>();
    ASSERT_TRUE(action);
    ASSERT_EQ(action->Apply(root), S_OK);
    // The bound action ran first: the shapes carry their spheres.
    EXPECT_EQ(Floats({c->GetBounds().center.x, c->GetBounds().center.y, c->GetBounds().center.z}),
              std::vector<float>({0, 2, 0}));
    // C, the second shape of the last child, lies at (-2, 0, 0) + (10, 0, 0) in the world; only
    // the switch's translation is taken off, its quarter turn is not undone.
    EXPECT_EQ(Floats(d->GetCenter()), std::vector<float>({-2, 0, 0}));
    // E has no shape below it and takes C's world centre less its own translation.
    EXPECT_EQ(Floats(e->GetCenter()), std::vector<float>({8, -5, 0}));
}

TEST(UpdateDetailCentersAction, ASwitchBeforeAnyShapeStartsFromTheOrigin)
{
    QelPtr<XDetailSwitch> s = New<XDetailSwitch>();
    QelPtr<XGroup> root = MakeGroup(MakeTranslation(1, 2, 3), {MakeGroup(s, {})});
    QelPtr<XUpdateDetailCentersAction> action = NewAction<XUpdateDetailCentersAction>();
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(Floats(s->GetCenter()), std::vector<float>({-1, -2, -3}));
}

}  // namespace
