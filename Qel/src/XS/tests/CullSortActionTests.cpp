// The cull-and-sort action: filing shapes into bins with their world matrices and light sets,
// level of detail, visibility, pass tags, skins, lights and particle effects, sorting, and the
// display list it builds.
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/XBone.h"
#include "XS/XCamera.h"
#include "XS/XChildSelector.h"
#include "XS/XCullSortAction.h"
#include "XS/XDetail.h"
#include "XS/XDisplayList.h"
#include "XS/XGroup.h"
#include "XS/XLightScope.h"
#include "XS/XMatrix.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XProxy.h"
#include "XS/XPsLight.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSceneFunc.h"
#include "XS/XSkin.h"
#include "XS/XUniform.h"
#include "XS/XViewPlaneAlignTransform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// Makes the camera through the object factory. The smart pointer keeps a reference of its own, so
// the one handed over by CreateInstance is released here.
QelPtr<XCamera> NewCullCamera()
{
    IXCamera* pCamera = nullptr;
    EXPECT_EQ(Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pCamera)), S_OK);
    QelPtr<XCamera> camera(QelDynamicCast<XCamera>(pCamera));
    if (pCamera) pCamera->Release();
    // An identity view: a point's depth is its z.
    XMatrix4f identity;
    identity.SetIdentity();
    camera->GetViewMatrix();
    camera->SetViewMatrix(identity);
    return camera;
}

// The bounds are a sphere of radius 1 centred on the z axis at fDepth. Under the identity view of
// the test camera that centre lies at depth fDepth, which is how the tests choose a shape's depth.
QelPtr<XShape> CullShape(const char* pszName, uint32_t uFlags = 0, float fDepth = 0.0f)
{
    QelPtr<XShape> shape = New<XShape>();
    shape->SetName(pszName);
    shape->SetShapeFlags(uFlags);
    shape->SetBounds({{0.0f, 0.0f, fDepth}, 1.0f});
    return shape;
}

// Callers often pass temporaries, which die at the end of the calling expression; from then on the
// references taken by the group keep the children alive. pCore may be null, for a group that
// changes no state.
QelPtr<XGroup> CullGroup(XCore* pCore, std::initializer_list<XNode*> children)
{
    QelPtr<XGroup> group = New<XGroup>();
    group->SetCore(pCore);
    for (XNode* pChild : children) group->AppendChild(pChild);
    return group;
}

XMatrix43f CullTranslation(float x, float y, float z)
{
    XMatrix43f m = XMatrix43f::Identity;
    m.SetTranslation(x, y, z);
    return m;
}

QelPtr<XMatrix> CullMatrixCore(const XMatrix43f& matrix)
{
    QelPtr<XMatrix> core = New<XMatrix>();
    core->SetMatrix(matrix);
    return core;
}

// The cast is unchecked, so pList must be a display list. The pointers returned hold no references
// and must not outlive the items.
std::vector<XContainer*> CullItems(XContainer* pList)
{
    auto* pDisplayList = static_cast<XDisplayList*>(pList);
    std::vector<XContainer*> items;
    for (uint32_t n = 0; n < pDisplayList->GetChildCount(); ++n) items.push_back(pDisplayList->GetChild(n));
    return items;
}

// The list in words: P and V for projection and view entries, W and its x translation for world
// entries, L0 for the default light set, names for what the test named, nodes by their names.
std::string CullDescribe(XContainer* pList, const std::map<const XContainer*, std::string>& names = {})
{
    // Names given by the test are looked up before the class, so a light set the test knows prints
    // as its name and not as "L?". Whatever matches no entry class is cast to a node unchecked, so
    // scene functions have to be in the map. A world translation of 5.0 prints as "W5"; fractions
    // are cut off.
    std::string text;
    for (XContainer* pItem : CullItems(pList)) {
        std::string word;
        const QelClass* pClass = pItem->GetClass();
        if (names.count(pItem)) word = names.at(pItem);
        else if (pClass == &XProjectionMatrixEntry::c_class) word = "P";
        else if (pClass == &XViewMatrixEntry::c_class) word = "V";
        else if (pClass == &XMatrixEntry::c_class)
            word = "W" + std::to_string(static_cast<int>(static_cast<XMatrixEntry*>(pItem)->GetMatrix().m[3][0]));
        else if (pClass == &XLightScope::c_class) word = (pItem->GetFlags() & 0x08) ? "L0" : "L?";
        else word = static_cast<XNode*>(pItem)->GetName().CStr();
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The shapes of the list, by name.
std::vector<std::string> CullShapeNames(XContainer* pList)
{
    // IsKindOf also accepts classes derived from the shape class, such as programmable shapes,
    // while matrix entries and light sets are skipped.
    std::vector<std::string> names;
    for (XContainer* pItem : CullItems(pList))
        if (pItem->GetClass()->IsKindOf(&XShape::c_class)) names.emplace_back(static_cast<XShape*>(pItem)->GetName().CStr());
    return names;
}

QelPtr<XSceneFunc> CullFunction()
{
    return New<XSceneFunc>();
}

// Gives each test a fresh action whose two bins share one camera, so a depth means the same in
// both. Tests that want one plain frame call Frame; those that need several applications in a
// frame, or expect Apply to fail, make the calls themselves.
class SceneCullSort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        action = NewAction<XCullSortAction>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // action without checking it.
        ASSERT_TRUE(action);
        camera = NewCullCamera();
        action->SetBinCamera(0, camera);
        action->SetBinCamera(1, camera);
        action->ResetFrame();
    }

    // One frame over the root.
    XContainer* Frame(XContainer* pRoot)
    {
        // The reset has to come first: without it, Apply adds to the entries already filed in the
        // current frame, and shapes from an earlier root would appear in the list again.
        action->ResetFrame();
        EXPECT_EQ(action->Apply(pRoot), S_OK);
        return action->SortAndBuildDisplayList();
    }

    QelPtr<XCullSortAction> action;
    QelPtr<XCamera> camera;
};

TEST_F(SceneCullSort, ANewActionHasTwoBinsByKeyAndByDepth)
{
    EXPECT_EQ(action->GetBinCount(), 2u);
    EXPECT_EQ(action->GetBinSortMode(0), IXCullSortAction::kSortByKey);
    EXPECT_EQ(action->GetBinSortMode(1), IXCullSortAction::kSortByDepthAscending);
    // Geometry class 0 goes to the bin sorted by key and class 1 to the one sorted by depth. Most
    // tests rely on this mapping when they render a single bin.
    EXPECT_EQ(action->GetGeomClassBin(0), 0u);
    EXPECT_EQ(action->GetGeomClassBin(1), 1u);
    EXPECT_STREQ(action->GetName().CStr(), "Unset");
    EXPECT_EQ(action->GetLights()->size(), 0u);
    EXPECT_EQ(action->GetFixedDepth(), 0.0f);
    QelPtr<XGroup> empty = New<XGroup>();
    EXPECT_EQ(CullDescribe(Frame(empty)), "") << "both bins render, and neither has anything";
}

// Each shape is preceded by exactly the state it changes: the camera's matrices once, a world
// entry per matrix core entered (shared by the shapes under it, in either bin), a light set
// when it changes; the functions frame each bin.
TEST_F(SceneCullSort, ABuiltListCarriesEachStateChangeOnce)
{
    // Flag 0x2 sends t to bin 1 although it sits beside a and b, so the list must enter their
    // world a second time.
    QelPtr<XShape> a = CullShape("a"), b = CullShape("b"), t = CullShape("t", 0x2), c = CullShape("c"),
                   d = CullShape("d"), e = CullShape("e");
    QelPtr<XLightScope> scope = New<XLightScope>();
    QelPtr<XMatrix> core = CullMatrixCore(CullTranslation(5.0f, 0.0f, 0.0f));
    QelPtr<XGroup> moved = CullGroup(core, {a, b, t});
    QelPtr<XGroup> lit = CullGroup(scope, {d});
    QelPtr<XGroup> root = CullGroup(nullptr, {moved, c, lit, e});

    QelPtr<XSceneFunc> prep0 = CullFunction(), clean0 = CullFunction(), prep1 = CullFunction();
    action->SetScenePrepFunc(0, prep0);
    action->SetSceneCleanupFunc(0, clean0);
    action->SetScenePrepFunc(1, prep1);
    // This mode keeps the order of filing. Sorting by key would make the expected text depend on
    // the hashes.
    action->SetBinSortMode(0, IXCullSortAction::kSortNoneWithDepths);
    action->SetBinSortMode(1, IXCullSortAction::kSortNoneWithDepths);
    const std::map<const XContainer*, std::string> names = {
        {prep0, "prep0"}, {clean0, "clean0"}, {prep1, "prep1"}, {scope, "L"}};

    XContainer* pList = Frame(root);
    // c lies outside the matrix core, so W0 comes before it; d needs L, and e needs the default
    // set back. Bin 1 repeats neither P nor V, since the camera is the same, but it needs W5
    // because W0 was the last world set. No light set precedes a, as the default one is in force
    // at the start.
    EXPECT_EQ(CullDescribe(pList, names), "prep0 P V W5 a b W0 c L d L0 e clean0 prep1 W5 t");
    const std::vector<XContainer*> items = CullItems(pList);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[3], items[14]) << "both bins name the one world entry of the core";

    // Only the bins to render, and a second build of the frame gives the same list.
    action->SetAllScenesToRender(false);
    // Nothing is applied again here: the entries filed earlier are built into a second list. Bin 1
    // is now the first one rendered, so P and V appear in it.
    action->SetSceneToRender(1, true);
    EXPECT_EQ(CullDescribe(action->SortAndBuildDisplayList(), names), "prep1 P V W5 t");
}

TEST_F(SceneCullSort, ShapesGoToTheBinOfTheirGeometryClass)
{
    // The cases fit one rule: a shape is transparent when bit 0x2 is set and bit 0x4 is not. 0x3
    // passes, 0x6 fails because of 0x4, and 0x9 has neither bit.
    const struct
    {
        uint32_t uFlags;
        bool bTransparent;
    } cases[] = {{0x0, false}, {0x2, true}, {0x4, false}, {0x6, false}, {0x3, true}, {0x9, false}};
    // With bin 1 alone rendered, a listed shape was filed there, and an empty list means it went
    // to bin 0.
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(1, true);
    for (const auto& c : cases) {
        QelPtr<XShape> shape = CullShape("s", c.uFlags);
        EXPECT_EQ(CullShapeNames(Frame(shape)).size(), c.bTransparent ? 1u : 0u) << c.uFlags;
    }
}

TEST_F(SceneCullSort, ADisabledBinOrAnEmptySceneEmitsOnlyItsFunctions)
{
    QelPtr<XSceneFunc> prep = CullFunction(), clean = CullFunction(), prep1 = CullFunction(), clean1 = CullFunction();
    action->SetScenePrepFunc(0, prep);
    action->SetSceneCleanupFunc(0, clean);
    action->SetScenePrepFunc(1, prep1);
    action->SetSceneCleanupFunc(1, clean1);
    // Both shapes are filed under bin 0, which is disabled, and bin 1 receives none. Neither bin
    // emits matrices, yet the functions still run in bin order.
    action->SetBinSortMode(0, IXCullSortAction::kSortDisabled);
    const std::map<const XContainer*, std::string> names = {
        {prep, "prep"}, {clean, "clean"}, {prep1, "prep1"}, {clean1, "clean1"}};
    QelPtr<XGroup> root = CullGroup(nullptr, {CullShape("a"), CullShape("b")});
    EXPECT_EQ(CullDescribe(Frame(root), names), "prep clean prep1 clean1");
}

// Child i of a detail switch shows for depths in [Range[i - 1], Range[i]); children beyond the
// ranges are never visited. A fixed depth replaces every computed one.
TEST_F(SceneCullSort, DetailSwitchBandsShowTheChildOfTheirDepth)
{
    // A fixed depth of 0 means that none is set, so the shape's own depth counts. With ranges 10
    // and 20, depth 15 picks child 1 and 25 lies past the last range, so nothing shows. -4 still
    // picks child 0: the first band has no lower end.
    const struct
    {
        float fFixedDepth;
        float fShapeDepth;
        const char* pszShown;
    } cases[] = {
        {5.0f, 0.0f, "near"}, {15.0f, 0.0f, "middle"}, {25.0f, 0.0f, ""}, {0.0f, 15.0f, "middle"}, {0.0f, -4.0f, "near"},
    };
    for (const auto& c : cases) {
        QelPtr<XDetailSwitch> bands = New<XDetailSwitch>();
        // Two ranges for three children leave "far" without a band.
        float* pRanges = bands->EditRanges(2);
        pRanges[0] = 10.0f;
        pRanges[1] = 20.0f;
        // "near" and "middle" lie at the same depth, so the band chosen does not hang on which of
        // the two is measured.
        QelPtr<XGroup> root = CullGroup(bands, {CullShape("near", 0, c.fShapeDepth),
                                                 CullShape("middle", 0, c.fShapeDepth), CullShape("far")});
        action->SetFixedDepth(c.fFixedDepth);
        const std::vector<std::string> shown = CullShapeNames(Frame(root));
        // An empty result is turned into "" before the comparison, because indexing an empty
        // vector is undefined.
        EXPECT_EQ(shown.empty() ? "" : shown[0], c.pszShown) << c.fFixedDepth << " " << c.fShapeDepth;
        // Bands do not overlap, so two shapes at once would mean that a band's end was counted in
        // both.
        EXPECT_LE(shown.size(), 1u);
    }
}

TEST_F(SceneCullSort, HiddenGroupsAndSkinsFileNothing)
{
    // Visibility behaves like a signed byte that must be above zero: 127 shows, while 128 reads as
    // -128 and 255 as -1, and both hide. Flag 0x04 hides a group even when its visibility is 1.
    const struct
    {
        uint8_t uVisible;
        uint8_t uFlags;
        bool bShown;
    } cases[] = {{1, 0, true}, {127, 0, true}, {0, 0, false}, {128, 0, false}, {255, 0, false}, {1, 0x04, false}};
    for (const auto& c : cases) {
        QelPtr<XGroup> group = CullGroup(nullptr, {CullShape("g")});
        group->SetVisible(c.uVisible);
        // The flag is added to those the group already has, so the case differs from the visible
        // one in that single bit.
        group->SetFlags(static_cast<uint8_t>(group->GetFlags() | c.uFlags));
        EXPECT_EQ(CullShapeNames(Frame(group)).size(), c.bShown ? 1u : 0u) << int{c.uVisible} << " " << int{c.uFlags};
        // The flag is tested on groups alone; the skin below is checked against the visibility
        // values.
        if (c.uFlags) continue;
        QelPtr<XSkin> skin = New<XSkin>();
        skin->AppendChild(CullShape("s"));
        skin->SetVisible(c.uVisible);
        EXPECT_EQ(CullShapeNames(Frame(skin)).size(), c.bShown ? 1u : 0u) << int{c.uVisible};
    }
}

TEST_F(SceneCullSort, ADetailCorePicksOneChildWhateverItsValue)
{
    // The value is cut to a whole number and held within the children: 1.7 gives 1, -3 gives 0 and
    // 99 gives 2. 1e30 does not fit an integer, and converting it directly would be undefined, yet
    // it must still give the last child. Infinity and NaN fall back to child 0.
    const float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        float fDetail;
        const char* pszShown;
    } cases[] = {{-3.0f, "0"},  {0.5f, "0"},  {1.7f, "1"}, {2.0f, "2"},
                 {99.0f, "2"}, {1e30f, "2"}, {kInf, "0"},  {std::nanf(""), "0"}};
    for (const auto& c : cases) {
        QelPtr<XDetail> detail = New<XDetail>();
        detail->SetDetail(c.fDetail);
        QelPtr<XGroup> root = CullGroup(detail, {CullShape("0"), CullShape("1"), CullShape("2")});
        EXPECT_EQ(CullShapeNames(Frame(root)), std::vector<std::string>{c.pszShown}) << c.fDetail;
    }
}

TEST_F(SceneCullSort, MatrixCoresComposeAndAViewPlaneAlignedOneKeepsItsScaleOnly)
{
    // If the quarter turn counted, the first row of the world would be (0,2,0,0). It is expected
    // to be (2,0,0,0), so the rotation is dropped while scale and translation stay; the outer
    // core's 10 adds to the inner 1 to give 11.
    QelPtr<XViewPlaneAlignTransform> aligned = New<XViewPlaneAlignTransform>();
    aligned->SetRotate({0.0f, 0.0f, 1.5707964f});
    aligned->SetScale({2.0f, 3.0f, 4.0f});
    aligned->SetTranslate({1.0f, 1.0f, 1.0f});
    QelPtr<XMatrix> outer = CullMatrixCore(CullTranslation(10.0f, 0.0f, 0.0f));
    QelPtr<XGroup> root = CullGroup(outer, {CullGroup(aligned, {CullShape("s")})});
    const std::vector<XContainer*> items = CullItems(Frame(root));
    // The four items are projection, view, world entry and shape, which is why the world is read
    // from index 2. The two nested cores yield one combined entry.
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(items[2]->GetClass(), &XMatrixEntry::c_class);
    const XMatrix4f& world = static_cast<XMatrixEntry*>(items[2])->GetMatrix();
    const float expected[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {11, 1, 1, 1}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(world.m[r][k], expected[r][k], 1e-5f) << r << k;
}

// Keys are the shader instance's hash in the high half: a key bin sorts at the first build of a
// frame only, so entries added after it keep their place until the next frame.
TEST_F(SceneCullSort, AKeyBinSortsAtTheFirstBuildOfAFrameOnly)
{
    std::vector<QelPtr<XPsShape>> shapes;
    std::map<std::string, int32_t> keys;
    for (int n = 0; n < 6; ++n) {
        // A separate shader instance per shape gives each shape its own hash to sort by.
        QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
        QelPtr<XPsShape> shape = New<XPsShape>();
        const std::string name(1, static_cast<char>('a' + n));
        shape->SetName(name.c_str());
        shape->SetShader(instance);
        // The cast makes keys signed, as the order is checked on signed values: a hash of 0x8000
        // becomes a negative key and sorts before a hash of 0.
        keys[name] = static_cast<int32_t>(XCullSortAction::HashOf(instance) << 16);
        shapes.push_back(shape);
    }
    QelPtr<XGroup> first = CullGroup(nullptr, {shapes[0], shapes[1], shapes[2]});
    QelPtr<XGroup> second = CullGroup(nullptr, {shapes[3], shapes[4], shapes[5]});
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(0, true);
    // Equal neighbours count as sorted, since two instances may share a hash.
    const auto isSorted = [&](const std::vector<std::string>& names) {
        for (size_t n = 1; n < names.size(); ++n)
            if (keys[names[n - 1]] > keys[names[n]]) return false;
        return true;
    };

    const std::vector<std::string> sorted = CullShapeNames(Frame(first));
    EXPECT_TRUE(isSorted(sorted));
    // Apply without a reset adds to the running frame, whose bin has already been sorted by the
    // build above.
    ASSERT_EQ(action->Apply(second), S_OK);
    std::vector<std::string> expected = sorted;
    // The later shapes follow in the order they were visited, whatever their keys are, and the
    // sorted part ahead of them does not move.
    expected.insert(expected.end(), {"d", "e", "f"});
    EXPECT_EQ(CullShapeNames(action->SortAndBuildDisplayList()), expected) << "the frame's order stands";

    // The reset lets the bin sort again. Both groups are applied before the build, so the single
    // sort covers six shapes.
    action->ResetFrame();
    ASSERT_EQ(action->Apply(first), S_OK);
    ASSERT_EQ(action->Apply(second), S_OK);
    const std::vector<std::string> all = CullShapeNames(action->SortAndBuildDisplayList());
    EXPECT_EQ(all.size(), 6u);
    EXPECT_TRUE(isSorted(all)) << "a new frame sorts again";
}

TEST_F(SceneCullSort, DepthBinsSortByTheirDirection)
{
    // The filing order 3, 1, 2 is neither rising nor falling, so the three modes below give three
    // different results.
    QelPtr<XGroup> root = CullGroup(nullptr, {CullShape("3", 0, 3.0f), CullShape("1", 0, 1.0f), CullShape("2", 0, 2.0f)});
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(0, true);
    action->SetBinSortMode(0, IXCullSortAction::kSortByDepthAscending);
    EXPECT_EQ(CullShapeNames(Frame(root)), (std::vector<std::string>{"1", "2", "3"}));
    action->SetBinSortMode(0, IXCullSortAction::kSortByDepthDescending);
    EXPECT_EQ(CullShapeNames(Frame(root)), (std::vector<std::string>{"3", "2", "1"}));
    action->SetBinSortMode(0, IXCullSortAction::kSortNoneWithDepths);
    EXPECT_EQ(CullShapeNames(Frame(root)), (std::vector<std::string>{"3", "1", "2"}));
}

// Without a camera a bin has no view: it sets no projection or view, its depths are 0, and it
// is reported once.
TEST_F(SceneCullSort, ABinWithoutACameraSetsNoViewAndIsReportedOnce)
{
    // Bin 1 keeps its camera but has no shapes, so the single report below comes from bin 0.
    action->SetBinCamera(0, nullptr);
    QelPtr<XDetailSwitch> bands = New<XDetailSwitch>();
    float* pRanges = bands->EditRanges(2);
    pRanges[0] = 10.0f;
    pRanges[1] = 20.0f;
    // Both shapes lie at 15, which would pick "middle" with a camera. Without one the depth is 0,
    // which falls into the first band, so "near" shows.
    QelPtr<XGroup> root = CullGroup(bands, {CullShape("near", 0, 15.0f), CullShape("middle", 0, 15.0f)});
    QelAssertCapture capture;
    EXPECT_EQ(CullDescribe(Frame(root)), "W0 near");
    EXPECT_EQ(CullDescribe(Frame(root)), "W0 near");
    // Two frames were built, so a report per frame would have given 2.
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(SceneCullSort, BinsBeyondTheListTakeNothing)
{
    QelAssertCapture capture;
    // With two bins, 2 is the first index out of range. A refused call leaves the earlier mapping
    // in place, as the next check shows.
    EXPECT_EQ(action->SetGeomClassBin(0, 2), E_INVALIDARG);
    EXPECT_EQ(action->GetGeomClassBin(0), 0u);
    EXPECT_EQ(action->SetGeomClassBin(2, 0), E_INVALIDARG);
    EXPECT_EQ(action->SetBinSortMode(5, 0), E_INVALIDARG);
    // The camera setter answers a bad index with E_FAIL where the other setters here return
    // E_INVALIDARG, so callers cannot test for one code.
    EXPECT_EQ(action->SetBinCamera(2, camera), E_FAIL);
    EXPECT_EQ(action->GetBinCamera(2), nullptr);
    EXPECT_EQ(action->SetSceneToRender(2, true), E_INVALIDARG);
    EXPECT_TRUE(capture.Saw("nBin < m_ShapeBinList.size()"));
    EXPECT_TRUE(capture.Saw("false && \"Invalid bin specified\""));

    // A bin count below a class's bin: the class's shapes are dropped, with one report.
    action->SetBinCount(1);
    // Drops the reports provoked above, so that the count below covers the two frames alone.
    // Geometry class 1 still maps to bin 1, which no longer exists.
    capture.Clear();
    QelPtr<XGroup> root = CullGroup(nullptr, {CullShape("opaque"), CullShape("clear", 0x2)});
    EXPECT_EQ(CullShapeNames(Frame(root)), std::vector<std::string>{"opaque"});
    EXPECT_EQ(CullShapeNames(Frame(root)), std::vector<std::string>{"opaque"});
    EXPECT_EQ(capture.Count(), 1u);
}

// A dispatch method that sets a tag in the middle of a traversal. The cast is unchecked, so it may
// be installed only in the table of a cull-and-sort action.
HRESULT SetCullTagWXYZ(XActionBase* pAction, XContainer*)
{
    return static_cast<XCullSortAction*>(pAction)->SetPassTag(XPfxEmitterBase::MakePassTag("WXYZ"));
}

// A programmable shape tagged for another pass is left out while a tag is set in the graph; the
// tag given before Apply does not count, since Apply clears it.
TEST_F(SceneCullSort, APassTagSetInTheGraphLeavesOutShapesOfOtherPasses)
{
    // The shape is named after its tag so that a list shows which pass it belongs to. The untagged
    // shape belongs to no pass and stays in under every tag.
    QelPtr<XPsShape> tagged = New<XPsShape>();
    tagged->SetName("ABCD");
    tagged->SetPassTag(XPfxEmitterBase::MakePassTag("ABCD"));
    QelPtr<XPsShape> untagged = New<XPsShape>();
    untagged->SetName("any");
    QelPtr<XProxy> setter = New<XProxy>();
    QelPtr<XGroup> plain = CullGroup(nullptr, {tagged, untagged});
    // Children are visited in order, so the setter has to stand ahead of the shapes its tag should
    // affect.
    QelPtr<XGroup> withTag = CullGroup(nullptr, {setter, tagged, untagged});

    action->SetPassTag(XPfxEmitterBase::MakePassTag("WXYZ"));
    EXPECT_EQ(CullShapeNames(Frame(plain)), (std::vector<std::string>{"ABCD", "any"}));
    // Added after the first frame and bound to proxies, so that among these nodes the setter alone
    // triggers it.
    action->GetDispatchTable()->AddMethod(&XProxy::c_class, &SetCullTagWXYZ, kActionBind_Inherit);
    EXPECT_EQ(CullShapeNames(Frame(withTag)), std::vector<std::string>{"any"});
    // The tag outlives the traversal and the build; it is the next Apply that clears it.
    EXPECT_EQ(action->GetPassTag(), XPfxEmitterBase::MakePassTag("WXYZ"));
}

// A skinned shape's matrix array takes 48 bytes per bone, each bone's transform as four rows of
// three; a missing bone holds still. The shape is let go at the frame's end.
TEST_F(SceneCullSort, SkinShapesFillTheirBoneMatrices)
{
    // The action reaches the array through the shape: its shader instance holds the uniform, and
    // the uniform holds the array as its contents. The test keeps its own pointer to the array to
    // read the result.
    QelPtr<XUniformMatrixArray> matrices = New<XUniformMatrixArray>();
    QelPtr<XUniformInstance> uniform = New<XUniformInstance>();
    uniform->SetContents(matrices);
    QelPtr<XPsShaderInstance> instance = New<XPsShaderInstance>();
    instance->AppendUniform(uniform);
    QelPtr<XPsSkinShape> shape = New<XPsSkinShape>();
    shape->SetShader(instance);
    std::vector<QelPtr<XBone>> bones;
    // Bone 5 is left null on purpose: its slot must still be filled, with the identity, or later
    // bones would move up by one.
    for (uint32_t n = 0; n < 24; ++n) {
        QelPtr<XBone> bone = n == 5 ? QelPtr<XBone>() : New<XBone>();
        if (bone) {
            XMatrix4f transform;
            transform.SetTranslation(static_cast<float>(n), 2.0f * n, 3.0f);
            bone->SetTransform(transform);
        }
        shape->AppendBone(bone);
        bones.push_back(bone);
    }
    // Counted before the frame, so that references held by the test itself do not matter below.
    const uint32_t nRefs = RefCount(shape);
    Frame(shape);
    uint32_t nBytes = 0;
    const uint8_t* pData = matrices->GetData(&nBytes);
    // 24 bones of 48 bytes make 1152 bytes. Checking the size first keeps the reads in the loop
    // within the data.
    ASSERT_EQ(nBytes, 24u * 48u);
    for (uint32_t n = 0; n < 24; ++n) {
        float rows[12];
        // The data is a plain byte block, so it is copied into floats instead of being read
        // through a cast pointer. Bone 2 starts at byte 96 and ends with the translation (2, 4,
        // 3).
        std::memcpy(rows, pData + 48 * n, sizeof rows);
        const float expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, n == 5 ? 0.0f : n, n == 5 ? 0.0f : 2.0f * n, n == 5 ? 0 : 3.0f};
        EXPECT_EQ(std::vector<float>(rows, rows + 12), std::vector<float>(expected, expected + 12)) << n;
    }
    // The filed entry holds a reference to the shape even after the list is built, and the reset
    // is what lets it go.
    EXPECT_GT(RefCount(shape), nRefs);
    action->ResetFrame();
    EXPECT_EQ(RefCount(shape), nRefs);
}

// A skin poses its skeleton once per application: each bone's transform is its pose in the
// world in force; below a group flagged 0x20 skeletons are left as they are.
TEST_F(SceneCullSort, SkinsPoseTheirSkeletonUnlessAGroupSaysNot)
{
    // The pose moves 1 along x and the world 2 along y, so each axis shows one factor: a posed
    // bone ends at (1, 2). With flag 0x20 the bone keeps its starting translation of 0.
    for (const uint8_t uFlags : {uint8_t{0}, uint8_t{0x20}}) {
        QelPtr<XBone> bone = New<XBone>();
        XMatrix4f pose;
        pose.SetTranslation(1.0f, 0.0f, 0.0f);
        bone->SetPoseMatrix(pose);
        QelPtr<XSkin> skin = New<XSkin>();
        skin->SetSkeleton(bone);
        QelPtr<XGroup> root = CullGroup(CullMatrixCore(CullTranslation(0.0f, 2.0f, 0.0f)), {skin});
        // The flag is set on the group above the skin and not on the skin itself, so the test
        // covers its effect on nodes below.
        root->SetFlags(static_cast<uint8_t>(root->GetFlags() | uFlags));
        Frame(root);
        const XMatrix4f& transform = bone->GetTransform();
        EXPECT_EQ(transform.m[3][0], uFlags ? 0.0f : 1.0f) << int{uFlags};
        EXPECT_EQ(transform.m[3][1], uFlags ? 0.0f : 2.0f) << int{uFlags};
    }
}

TEST_F(SceneCullSort, LightsAreCapturedWithTheWorldInForce)
{
    // The world moves 7 along z. The same matrix must reach both the light and the frame's light
    // list, and the two are compared byte for byte.
    QelPtr<XPsLight> light = New<XPsLight>();
    QelPtr<XGroup> root = CullGroup(CullMatrixCore(CullTranslation(0.0f, 0.0f, 7.0f)), {light});
    Frame(root);
    EXPECT_EQ(light->GetCapturedTransform().m[3][2], 7.0f);
    ASSERT_EQ(action->GetLights()->size(), 1u);
    // A reference into the action's list, which the reset below empties, so it must not be used
    // after that.
    const XLightRecord& record = action->GetLights()->front();
    EXPECT_EQ(record.pLight, static_cast<XPsLight*>(light));
    EXPECT_EQ(std::memcmp(&record.WorldMatrix, &light->GetCapturedTransform(), sizeof(XMatrix4f)), 0);
    EXPECT_EQ(record.ViewPosition.w, 0.0f);
    action->ResetFrame();
    EXPECT_TRUE(action->GetLights()->empty());
}

// An effect of the particle system as the action sees it: it counts its advances and draws when
// told to.
class CullTestEffect : public XPfxEffectBase
{
public:
    // One value is stored per advance, so the length of the list is the number of advances.
    void Update(float fTime) override { times.push_back(fTime); }
    bool WantsDraw() override { return bWantsDraw; }

    std::vector<float> times;
    bool bWantsDraw = false;

protected:
    // A protected destructor rules out effects on the stack; they are made with new and let go
    // through their references.
    ~CullTestEffect() override = default;
};

QelPtr<CullTestEffect> NewCullEffect()
{
    // The test class has no class record of its own and works under the base's. Since the object
    // is made with a direct new and not with New, the record is initialised by hand first.
    XPfxEffectBase::c_class.EnsureInitialised();
    QelPtr<CullTestEffect> effect = new CullTestEffect;
    effect->SetName("effect");
    return effect;
}

TEST_F(SceneCullSort, EffectsAreAdvancedAndFiledWhenTheyHaveSomethingToDraw)
{
    action->SetTime(0.25f);
    QelPtr<CullTestEffect> effect = NewCullEffect();
    effect->SetEffectPosition({1.0f, 0.0f, 0.0f});
    effect->SetEffectRotation({0.0f, 0.0f, 1.5707964f});
    QelPtr<XGroup> root = CullGroup(CullMatrixCore(CullTranslation(1.0f, 2.0f, 3.0f)), {effect});
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(0, true);

    // An inactive effect is neither advanced nor filed, so no time is recorded for it.
    effect->SetActive(false);
    EXPECT_EQ(CullDescribe(Frame(root)), "");
    EXPECT_TRUE(effect->times.empty()) << "an effect without an instance is passed over";

    // An active effect is advanced with the action's time even when it has nothing to draw.
    // Advancing and filing are separate steps, and WantsDraw decides just the second.
    effect->SetActive(true);
    EXPECT_EQ(CullDescribe(Frame(root)), "");
    EXPECT_EQ(effect->times, std::vector<float>{0.25f});
    effect->bWantsDraw = true;
    EXPECT_EQ(CullDescribe(Frame(root)), "P V W1 effect");

    // World x rotation x translation: the world's translation turned a quarter about z, then moved.
    const XCoord3f& position = effect->GetEffectWsPosition();
    // A quarter turn about z takes (1, 2, 3) to (-2, 1, 3), and the effect's own (1, 0, 0) then
    // gives (-1, 1, 3). Composed the other way round, x would be 1.
    EXPECT_NEAR(position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    const XQuat& rotation = effect->GetEffectWsRotation();
    // A quarter turn has half angle 45 degrees, whose sine and cosine are both the square root of
    // 0.5.
    EXPECT_NEAR(rotation.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(rotation.w, std::sqrt(0.5f), 1e-5f);
}

// A world that mirrors gives the rotation of its unmirrored form at unit length; one too large
// for a rotation gives the identity.
TEST_F(SceneCullSort, AMirroredWorldGivesAUnitRotation)
{
    // The first result matches the quarter turn with its third row flipped to (0, 0, 3): the trace
    // is 3, so w is 1 and z is 2 / 4 = 0.5, and dividing by the length 1.118 gives 0.894 and
    // 0.447. The scale of 3 takes part, which is why z and w are not equal as in a pure quarter
    // turn.
    const struct
    {
        float fSecondAxis, fThirdAxis, fTurn;
        XQuat expected;
    } cases[] = {
        {1.0f, -3.0f, 1.5707964f, {0.0f, 0.0f, 0.4472136f, 0.8944272f}},
        {3e38f, -3e38f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        QelPtr<CullTestEffect> effect = NewCullEffect();
        effect->SetEffectRotation({0.0f, 0.0f, c.fTurn});
        XMatrix43f mirror = XMatrix43f::Identity;
        // In the second case the axes are close to the largest float, about 3.4e38. Adding their
        // lengths overflows to infinity, and the identity is expected in place of a NaN.
        mirror.m[1][1] = c.fSecondAxis;
        mirror.m[2][2] = c.fThirdAxis;
        // The group and its core are temporaries and may be gone after this call; the effect is
        // held by the test, so its rotation can still be read.
        Frame(CullGroup(CullMatrixCore(mirror), {effect}));
        const XQuat& q = effect->GetEffectWsRotation();
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.fThirdAxis;
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.fThirdAxis;
        EXPECT_NEAR(q.z, c.expected.z, 1e-6f) << c.fThirdAxis;
        EXPECT_NEAR(q.w, c.expected.w, 1e-6f) << c.fThirdAxis;
    }
}

TEST_F(SceneCullSort, EmittersAreFiledThenTheirChildrenVisited)
{
    QelPtr<XPfxEmitterBase> emitter = New<XPfxEmitterBase>();
    emitter->SetName("emitter");
    emitter->AppendChild(CullShape("child"));
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(0, true);
    // Filing order is kept, so the list shows that the emitter is filed ahead of its child. Both
    // use the same world, which is therefore entered once.
    action->SetBinSortMode(0, IXCullSortAction::kSortNoneWithDepths);
    EXPECT_EQ(CullDescribe(Frame(emitter)), "P V W0 emitter child");
}

// Render entries name their world matrix and light set by 32-bit indices: past 65536 world
// matrices and 32768 light sets in a frame, each shape still gets its own.
TEST_F(SceneCullSort, IndicesPastSixteenBitsPointAtTheirOwnEntries)
{
    // One shape is enough, as its surroundings tell the entries apart: the three cores move by 1,
    // 2 and 3, and the three light scopes are separate objects.
    QelPtr<XShape> shape = CullShape("s");
    QelPtr<XGroup> cores[3];
    QelPtr<XLightScope> scopes[3];
    QelPtr<XGroup> lit[3];
    for (int n = 0; n < 3; ++n) {
        cores[n] = CullGroup(CullMatrixCore(CullTranslation(static_cast<float>(n + 1), 0.0f, 0.0f)), {shape});
        scopes[n] = New<XLightScope>();
        lit[n] = CullGroup(scopes[n], {shape});
    }
    action->SetAllScenesToRender(false);
    action->SetSceneToRender(0, true);
    action->SetBinSortMode(0, IXCullSortAction::kSortNoneWithDepths);

    // A group of 300 children visited 220 times (a child is held by each of its places).
    QelPtr<XGroup> cycle = New<XGroup>();
    // The three cores alternate, so neighbours differ and each visit needs a world entry of its
    // own in the list.
    for (int n = 0; n < 100; ++n)
        for (const auto& core : cores) cycle->AppendChild(core);
    QelPtr<XGroup> matrices = New<XGroup>();
    // 220 x 300 gives 66000 world matrices, past the 65536 that sixteen bits can number. That
    // number is no multiple of 3, so an index that wrapped round would land on another core and
    // break the 1, 2, 3 pattern.
    for (int n = 0; n < 220; ++n) matrices->AppendChild(cycle);
    int nWorld = 0;
    bool bInOrder = true;
    for (XContainer* pItem : CullItems(Frame(matrices))) {
        if (pItem->GetClass() != &XMatrixEntry::c_class) continue;
        // The result is gathered in one flag, so a broken pattern gives one failure and not
        // thousands.
        bInOrder &= static_cast<XMatrixEntry*>(pItem)->GetMatrix().m[3][0] == static_cast<float>(nWorld % 3 + 1);
        ++nWorld;
    }
    EXPECT_EQ(nWorld, 66000);
    EXPECT_TRUE(bInOrder);

    QelPtr<XGroup> litCycle = New<XGroup>();
    for (int n = 0; n < 100; ++n)
        for (const auto& group : lit) litCycle->AppendChild(group);
    QelPtr<XGroup> lights = New<XGroup>();
    // 110 x 300 gives 33000 light sets, past 32768, which is no multiple of 3 either.
    for (int n = 0; n < 110; ++n) lights->AppendChild(litCycle);
    int nSets = 0;
    bInOrder = true;
    for (XContainer* pItem : CullItems(Frame(lights))) {
        if (pItem->GetClass() != &XLightScope::c_class) continue;
        // Light sets carry no number to compare, so each is checked by its address against the
        // scope due at that place.
        bInOrder &= pItem == static_cast<XContainer*>(scopes[nSets % 3]);
        ++nSets;
    }
    EXPECT_EQ(nSets, 33000);
    EXPECT_TRUE(bInOrder);
}

// A core whose chosen child leads back to its group (an archive can make one) ends in the depth
// report, under this action and under the standard detail method.
TEST_F(SceneCullSort, CoresLeadingBackToTheirGroupEndInTheDepthReport)
{
    // One range ending at 10 makes child 0 the choice for depths below 10. The other two cores
    // pick child 0 at their starting values, so each core leads into the cycle.
    QelPtr<XDetailSwitch> bands = New<XDetailSwitch>();
    bands->EditRanges(1)[0] = 10.0f;
    QelPtr<XChildSelector> selector = New<XChildSelector>();
    QelPtr<XDetail> detail = New<XDetail>();
    for (XCore* pCore : {static_cast<XCore*>(detail), static_cast<XCore*>(bands), static_cast<XCore*>(selector)}) {
        QelPtr<XGroup> group = New<XGroup>();
        group->SetCore(pCore);
        // The group is its own child, and so also holds a reference to itself.
        group->AppendChild(group);
        QelAssertCapture capture;
        // Apply is called directly because Frame expects it to succeed.
        action->ResetFrame();
        EXPECT_EQ(action->Apply(group), E_FAIL) << pCore->GetClass()->GetName();
        EXPECT_TRUE(capture.Saw("nDepth < kMaxTraversalDepth && \"the scene graph is cyclic or too deep\""));
        QelPtr<RecordingTraversal> standard = new RecordingTraversal;
        EXPECT_EQ(standard->Apply(group), E_FAIL) << pCore->GetClass()->GetName();
        // Taking the child out breaks the group's reference to itself; without this it would never
        // be released.
        group->SetChild(0, nullptr);
    }
}

// The pooled entries are containers of their classes: a renumbering of the class registry
// reaches them, and actions dispatch them by their new indices.
TEST_F(SceneCullSort, PooledEntriesFollowARenumbering)
{
    QelPtr<XShape> shape = CullShape("s");
    // A first frame makes the action create its entries under the old class indices, so the second
    // one shows whether those entries follow the change.
    Frame(shape);
    // The registry is handed a pointer to these tables, so they are static and outlive the test.
    // Three rows are filled in; the fourth stays null, as the table carries no count and needs an
    // end mark.
    static XCtrIndexBinding s_rows[] = {{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}};
    static const XCtrIndexBindings s_bindings = {"cull-and-sort entries", s_rows};
    // When the test is repeated in one process the rows are already filled, and the guard keeps
    // the same table from being added twice.
    if (!s_rows[0].pClassId) {
        // The call asks for three indices, used as one run: nFree, nFree + 1 and nFree + 2.
        const uint32_t nFree = FreeBindingIndices(3);
        s_rows[0] = {XMatrixEntry::c_class.GetGuid(), nFree};
        s_rows[1] = {XProjectionMatrixEntry::c_class.GetGuid(), nFree + 1};
        s_rows[2] = {XViewMatrixEntry::c_class.GetGuid(), nFree + 2};
        XContainerClass::AddIndexBindings(&s_bindings);
    }
    EXPECT_EQ(XViewMatrixEntry::c_class.GetClassIndex(), s_rows[2].uIndex);

    XContainer* pList = Frame(shape);
    // The index an entry reports must equal that of its class; an entry still carrying its old
    // number would be sent to another class's method.
    for (XContainer* pItem : CullItems(pList)) EXPECT_EQ(pItem->GetClassIndex(), pItem->GetClass()->GetClassIndex());
    QelPtr<RecordingTraversal> recorder = new RecordingTraversal;
    recorder->Record(XViewMatrixEntry::c_class);
    recorder->Record(XProjectionMatrixEntry::c_class);
    EXPECT_EQ(recorder->Apply(pList), S_OK);
    const std::vector<XContainer*> items = CullItems(pList);
    // Dispatch goes by index, so the recorder sees the projection and view entries, the first two
    // items, only if their new numbers reached both the entries and its own table.
    EXPECT_EQ(recorder->GetVisits(), (std::vector<XContainer*>{items[0], items[1]}));
}

}  // namespace
