// The node-callback action over scene graphs: the caller's function sees each container of its
// class (and of the classes derived from it) with the first multi-valued field, in the order the
// root action walks the graph, and what it answers decides whether the walk goes on.
#include "ActionGraphSupport.h"

#include "XS/XDetail.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XNodeCallbackAction.h"

#include "XBase/PrimitiveTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

// Made by its class record, as callers make it.
QelPtr<IXNodeCallbackAction> NewNodeCallbackAction()
{
    const QelPtr<IXUnknown> pObject(XNodeCallbackAction::c_class.CreateInstance());
    IXNodeCallbackAction* pAction = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXNodeCallbackAction, reinterpret_cast<void**>(&pAction))))
        return nullptr;
    QelPtr<IXNodeCallbackAction> action(pAction);
    pAction->Release();
    return action;
}

// What the callback saw, and the answer it gives at the container named in stopAt.
struct CallbackVisits
{
    std::vector<std::string> seen;  // "<node's class>:<field name or ->"
    const XContainer* stopAt = nullptr;
};

HRESULT NoteVisit(IXNodeCallbackAction*, XContainer* pNode, XMFDescriptor* pField, void* pContext)
{
    auto& visits = *static_cast<CallbackVisits*>(pContext);
    visits.seen.push_back(std::string(pNode->GetClass()->GetName()) + ":" + (pField ? pField->GetName() : "-"));
    return pNode == visits.stopAt ? E_FAIL : S_OK;
}

// One float value in the first multi-valued field, when it holds floats.
HRESULT StoreOneFarValue(IXNodeCallbackAction*, XContainer* pNode, XMFDescriptor* pField, void*)
{
    if (!pField || pField->GetType() != &XBase::Float32TypeInfo::c_type) return S_OK;
    *static_cast<float*>(pField->EditElements(pNode, 1, 0, nullptr)) = 1e38f;
    return S_OK;
}

QelPtr<XDetailSwitch> MakeSwitch(std::initializer_list<float> ranges)
{
    QelPtr<XDetailSwitch> s = New<XDetailSwitch>();
    float* pRanges = s->EditRanges(static_cast<uint32_t>(ranges.size()));
    for (float f : ranges) *pRanges++ = f;
    return s;
}

std::vector<float> RangesOf(const XDetailSwitch& s)
{
    return std::vector<float>(s.GetRanges(), s.GetRanges() + s.GetRangeCount());
}

// Root > [S (switch 10, 20, 30) > [N (switch 5) > [A], B, C], D (detail) > [E], G > [F]].
class NodeCallbackActionTest : public ::testing::Test
{
protected:
    QelPtr<XDetailSwitch> s = MakeSwitch({10, 20, 30});
    QelPtr<XDetailSwitch> n = MakeSwitch({5});
    QelPtr<XDetail> d = New<XDetail>();
    QelPtr<XGroup> nGroup = MakeGroup(n, {MakeCoordShape({{0, 0, 0}})});
    QelPtr<XGroup> sGroup = MakeGroup(s, {nGroup, MakeCoordShape({{1, 0, 0}}), MakeCoordShape({{2, 0, 0}})});
    QelPtr<XGroup> dGroup = MakeGroup(d, {MakeCoordShape({{3, 0, 0}})});
    QelPtr<XGroup> g = MakeGroup(nullptr, {MakeCoordShape({{4, 0, 0}})});
    QelPtr<XGroup> root = MakeGroup(nullptr, {sGroup, dGroup, g});
};

TEST_F(NodeCallbackActionTest, EachContainerOfTheClassAndItsSubclassesIsHandedWithItsFirstMultiValuedField)
{
    const struct
    {
        XContainerClass* pClass;
        std::vector<std::string> seen;
    } cases[] = {
        {&XDetailSwitch::c_class, {"XDetailSwitch:Range", "XDetailSwitch:Range"}},
        // The base class's callback takes its subclass too; a detail core has no multi-valued field.
        {&XDetail::c_class, {"XDetailSwitch:Range", "XDetailSwitch:Range", "XDetail:-"}},
        // A group's first multi-valued field is its list of children.
        {&XGroup::c_class, {"XGroup:Children", "XGroup:Children", "XGroup:Children", "XGroup:Children", "XGroup:Children"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pClass->GetName());
        QelPtr<IXNodeCallbackAction> action = NewNodeCallbackAction();
        ASSERT_TRUE(action);
        CallbackVisits visits;
        EXPECT_EQ(action->SetNodeCallback(c.pClass, &NoteVisit, &visits), S_OK);
        EXPECT_EQ(action->Apply(root), S_OK);
        EXPECT_EQ(visits.seen, c.seen);
    }
}

// The creature item's use: one range of 1e38 in every detail switch, nested ones too, keeps each
// on its first child at every distance; the groups round them keep their children.
TEST_F(NodeCallbackActionTest, OneFarRangeInEverySwitchLeavesTheGraphsGroupsAsTheyWere)
{
    QelPtr<IXNodeCallbackAction> action = NewNodeCallbackAction();
    ASSERT_TRUE(action);
    ASSERT_EQ(action->SetNodeCallback(&XDetailSwitch::c_class, &StoreOneFarValue, nullptr), S_OK);
    ASSERT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(RangesOf(*s), std::vector<float>({1e38f}));
    EXPECT_EQ(RangesOf(*n), std::vector<float>({1e38f}));
    EXPECT_EQ(root->GetChildCount(), 3u);
    EXPECT_EQ(sGroup->GetChildCount(), 3u);
    EXPECT_EQ(nGroup->GetChildCount(), 1u);
}

TEST_F(NodeCallbackActionTest, AFailingCallbackEndsTheWalkAndANullOneHandsNothing)
{
    QelPtr<IXNodeCallbackAction> action = NewNodeCallbackAction();
    ASSERT_TRUE(action);
    CallbackVisits visits;
    visits.stopAt = s;
    ASSERT_EQ(action->SetNodeCallback(&XDetail::c_class, &NoteVisit, &visits), S_OK);
    EXPECT_EQ(action->Apply(root), E_FAIL);
    EXPECT_EQ(visits.seen, std::vector<std::string>({"XDetailSwitch:Range"})) << "nothing below S, nor after it";

    // A second call replaces the first; without a function nothing is handed and the walk is the root's.
    visits = CallbackVisits();
    ASSERT_EQ(action->SetNodeCallback(&XDetailSwitch::c_class, &NoteVisit, &visits), S_OK);
    EXPECT_EQ(action->Apply(root), S_OK);
    EXPECT_EQ(visits.seen.size(), 2u);
    visits = CallbackVisits();
    ASSERT_EQ(action->SetNodeCallback(&XDetailSwitch::c_class, nullptr, &visits), S_OK);
    EXPECT_EQ(action->Apply(root), S_OK);
    EXPECT_TRUE(visits.seen.empty());
}

}  // namespace
