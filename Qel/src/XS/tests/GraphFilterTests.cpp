// The graph filter (a pipeline of actions applied to one root) and its context store.
#include "ActionGraphSupport.h"

#include "XS/XBoundAction.h"
#include "XS/XCloneAction.h"
#include "XS/XFlattenAction.h"
#include "XS/XGraphFilter.h"
#include "XS/XGraphFilterContext.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace XSTest;

// A bound action that logs the hooks the filter calls and answers a chosen result from Apply.
class LoggingBoundAction : public XBoundAction
{
public:
    // The log is held by reference so that several actions write into one list, and their entries
    // show the order across actions as well as within one.
    LoggingBoundAction(std::vector<std::string>& log, std::string name, HRESULT hrApply)
        : m_log(log), m_name(std::move(name)), m_hrApply(hrApply)
    {
    }
    HRESULT BeginApply(XContainer*) override { return Log("begin", S_OK); }
    HRESULT Apply(XContainer*) override { return Log("apply", m_hrApply); }
    HRESULT EndApply(XContainer*) override { return Log("end", S_OK); }

private:
    HRESULT Log(const char* pszHook, HRESULT hr)
    {
        m_log.push_back(m_name + " " + pszHook);
        return hr;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
    HRESULT m_hrApply;
};

TEST(GraphFilter, RunsEachActionsHooksInTurnAndStopsAtTheFirstFailure)
{
    QelPtr<XGraphFilter> filter = NewAction<XGraphFilter>();
    ASSERT_TRUE(filter);
    QelPtr<XGroup> root = MakeGroup(nullptr, {});
    EXPECT_EQ(filter->Apply(root), S_OK) << "an empty filter";
    EXPECT_TRUE(filter->GetFilterFlag());

    std::vector<std::string> log;
    // The middle action fails from Apply while its BeginApply succeeds, which separates stopping
    // in the middle of an action from stopping between two. After each turn of the loop only the
    // filter's reference keeps the action alive.
    for (const auto& [pszName, hr] : {std::pair{"first", S_OK}, std::pair{"second", E_NOTIMPL}, std::pair{"third", S_OK}}) {
        QelPtr<LoggingBoundAction> action = new LoggingBoundAction(log, pszName, hr);
        ASSERT_EQ(filter->AddAction(action), S_OK);
    }
    // The failing action's own code comes back unchanged instead of a general failure.
    EXPECT_EQ(filter->Apply(root), E_NOTIMPL);
    EXPECT_EQ(log, std::vector<std::string>({"first begin", "first apply", "first end", "second begin", "second apply"}))
        << "the second action's EndApply is not called and the third does not run";
}

// A bound action and then a flatten action on one root: the shape is bounded in its own
// coordinates first, and the baked copy that replaces it carries those bounds.
TEST(GraphFilter, BoundsThenFlattensTheSameRoot)
{
    QelPtr<XShape> shape = MakeCoordShape({{0, 0, 0}, {2, 0, 0}});
    QelPtr<XGroup> root = MakeGroup(nullptr, {MakeGroup(MakeTranslation(1, 2, 3), {shape})});
    QelPtr<XGraphFilter> filter = NewAction<XGraphFilter>();
    QelPtr<XFlattenAction> flatten = NewAction<XFlattenAction>();
    flatten->SetFlattenOptions(IXFlattenAction::kBakeTransforms | IXFlattenAction::kDissolveInteriorNodes);
    // The order of the list matters: bounds are computed on the original shape first, and the
    // flatten action then copies them along with it. The temporary pointer lasts to the end of the
    // statement, by when the filter must hold its own reference.
    ASSERT_EQ(filter->AddAction(NewAction<XBoundAction>().operator XBoundAction*()), S_OK);
    ASSERT_EQ(filter->AddAction(flatten), S_OK);
    ASSERT_EQ(filter->Apply(root), S_OK);

    EXPECT_EQ(shape->GetBounds().center.x, 1.0f);
    ASSERT_EQ(root->GetChildCount(), 1u) << "the group is gone, its baked shape hoisted";
    auto* pBaked = static_cast<XShape*>(root->GetChild(0));
    ASSERT_NE(pBaked, shape);
    // The points 0 and 2 on x give a centre of 1. The baked points lie at 1 and 3, whose centre
    // would be 2, so a value of 1 shows that the bounds were carried over and not computed again
    // after baking.
    EXPECT_EQ(pBaked->GetBounds().center.x, 1.0f);
    EXPECT_EQ(pBaked->GetBounds().radius, shape->GetBounds().radius);
    auto* pCoords = static_cast<XCoord3fSet*>(static_cast<XGeoSet*>(pBaked->GetGeometry())->GetCoordSet());
    // The coordinates themselves are baked: (2, 0, 0) moved by (1, 2, 3) gives (3, 2, 3).
    EXPECT_EQ(Floats(pCoords->GetData()[1]), std::vector<float>({3, 2, 3}));
}

TEST(GraphFilter, FindsActionsByClassAndRefusesIndicesBeyondTheList)
{
    QelPtr<XGraphFilter> filter = NewAction<XGraphFilter>();
    QelPtr<XCloneAction> clone = NewAction<XCloneAction>();
    QelPtr<XBoundAction> bound1 = NewAction<XBoundAction>();
    QelPtr<XBoundAction> bound2 = NewAction<XBoundAction>();
    // Inserting at 0 pushes the later entries up, so the list ends as clone, bound1, bound2. A
    // search by class answers the first match, hence 1 for the bound actions, and -1 when nothing
    // matches.
    ASSERT_EQ(filter->AddAction(bound2), S_OK);
    ASSERT_EQ(filter->InsertAction(0, bound1), S_OK);
    ASSERT_EQ(filter->InsertAction(0, clone), S_OK);
    EXPECT_EQ(filter->FindActionByClassName("XBoundAction"), 1);
    EXPECT_EQ(filter->FindActionByClassName("xboundaction"), -1);
    EXPECT_EQ(filter->FindActionByClassName("XFlattenAction"), -1);
    EXPECT_EQ(filter->FindActionByClassId(CLSID_XCloneAction), 0);
    EXPECT_EQ(filter->FindActionByClassId(CLSID_XGraphFilter), -1);
    EXPECT_EQ(filter->GetAction(2), bound2);

    {
        QelAssertCapture capture;
        // Inserting allows an index equal to the count, which appends, so with three actions 4 is
        // the first index refused. Reading and removing need an existing entry and already refuse
        // 3.
        EXPECT_EQ(filter->InsertAction(4, bound1), E_INVALIDARG);
        EXPECT_TRUE(capture.Saw("nIndex <= m_Actions.size()"));
        capture.Clear();
        EXPECT_EQ(filter->RemoveAction(3), E_INVALIDARG);
        EXPECT_EQ(filter->GetAction(3), nullptr);
        EXPECT_EQ(capture.Count(), 2u);
        EXPECT_TRUE(capture.Saw("nIndex < m_Actions.size()"));
    }
    EXPECT_EQ(filter->AddAction(nullptr), E_INVALIDARG);
    EXPECT_EQ(filter->AddAction(filter), E_INVALIDARG) << "a filter never lists itself";
    EXPECT_EQ(filter->GetActionCount(), 3u);

    // Reads a reference count through the interface alone: the added reference is dropped at once,
    // and Release answers what remains, so the count is left as it was.
    const auto actionCount = [](IXUnknown* p) {
        p->AddRef();
        return p->Release();
    };
    const uint32_t uHeld = actionCount(bound1);
    ASSERT_EQ(filter->RemoveAction(1), S_OK);
    EXPECT_EQ(actionCount(bound1), uHeld - 1) << "a removed action is released";
    // The entries after the removed one move down, so bound2 goes from index 2 to 1.
    EXPECT_EQ(filter->GetAction(1), bound2);
}

// Two filters that list each other end in the depth report, not in a stack overflow.
TEST(GraphFilter, FiltersListingEachOtherStopAtTheDepthLimit)
{
    QelPtr<XGraphFilter> outer = NewAction<XGraphFilter>();
    QelPtr<XGraphFilter> inner = NewAction<XGraphFilter>();
    // Adding refuses just a filter listing itself; a loop through a second filter is accepted here
    // and shows up when the filters are applied.
    ASSERT_EQ(outer->AddAction(inner), S_OK);
    ASSERT_EQ(inner->AddAction(outer), S_OK);
    QelPtr<XGroup> root = MakeGroup(nullptr, {});
    {
        QelAssertCapture capture;
        EXPECT_EQ(outer->Apply(root), E_FAIL);
        EXPECT_GE(capture.Count(), 1u);
    }
    // The next application starts from the top again.
    ASSERT_EQ(inner->RemoveAction(0), S_OK);
    EXPECT_EQ(outer->Apply(root), S_OK);
}

TEST(GraphFilterContext, KeepsNamedObjectsAndValues)
{
    QelPtr<IXGraphFilterContext> context =
        QelCreateInstance<IXGraphFilterContext>(CLSID_XGraphFilterContext, IID_IXGraphFilterContext);
    ASSERT_TRUE(context);
    QelPtr<XNode> first = New<XNode>();
    QelPtr<XNode> second = New<XNode>();
    const uint32_t uAlone = RefCount(first);

    // The values are chosen so that 2147483647 + 1 passes the signed range and the sum comes out
    // as the smallest 32-bit integer.
    ASSERT_EQ(context->SetEntry("b", first, INT32_MAX), S_OK);
    ASSERT_EQ(context->SetEntry("a", second, 1), S_OK);
    EXPECT_EQ(RefCount(first), uAlone + 1);
    EXPECT_EQ(context->GetEntryObject("b"), static_cast<IXUnknown*>(static_cast<XNode*>(first)));
    EXPECT_EQ(context->GetEntryObject("B"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(context->SumEntryValues(), INT32_MIN) << "the sum wraps at 32 bits";

    // Setting a known name replaces both object and value. A null object does not remove the
    // entry, so its value 2 still counts with the 1 of "a".
    ASSERT_EQ(context->SetEntry("b", nullptr, 2), S_OK);
    EXPECT_EQ(RefCount(first), uAlone) << "the old object is released";
    EXPECT_EQ(context->GetEntryObject("b"), nullptr);
    EXPECT_EQ(context->SumEntryValues(), 3) << "the entry is kept with its new value";
    EXPECT_EQ(context->RemoveEntry("b"), S_OK);
    // The name is gone after the first removal, and a missing name is answered with a failure.
    // This tells it apart from an entry that holds a null object.
    EXPECT_EQ(context->RemoveEntry("b"), E_FAIL);

    const uint32_t uSecond = RefCount(second);
    // Clearing drops the references of all entries left, here the one to the second node, and the
    // sum over no entries is 0.
    EXPECT_EQ(context->ClearEntries(), S_OK);
    EXPECT_EQ(RefCount(second), uSecond - 1);
    EXPECT_EQ(context->SumEntryValues(), 0);
}

}  // namespace
