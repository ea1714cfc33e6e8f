/*
 * Builds small scene graphs out of selector, reference, bin and display-list nodes, applies a
 * recording traversal to each and compares the containers it met with the expected ones. The
 * fixture supplies a recorder set to note shapes, and three shapes that serve as leaves. A test
 * hangs the shapes under the node it examines, may give a shape a scripted answer through
 * AnswerFor, then checks both the result of Apply and the order of the visits. Asserts raised
 * during a walk are caught by a QelAssertCapture and compared by their condition text.
 */
#include "SceneTestSupport.h"
#include "TraversalTestSupport.h"

#include "XS/XBinSelector.h"
#include "XS/XContainerSelector.h"
#include "XS/XDisplayList.h"
#include "XS/XExternalReference.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPlatformSelector.h"
#include "XS/XShape.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

using Visits = std::vector<XContainer*>;

// Returns the condition texts in capture order, so that one comparison checks both how many
// reports there were and what they said.
std::vector<std::string> ReportedConditions(const QelAssertCapture& capture)
{
    std::vector<std::string> conditions;
    for (const auto& entry : capture.Entries()) conditions.push_back(entry.condition);
    return conditions;
}

class SelectorTraversal : public ::testing::Test
{
protected:
    void SetUp() override { action->Record(XShape::c_class); }

    // Turns indices into the visit list they stand for: Shapes({0, 2}) is the first and the third
    // shape, in that order.
    Visits Shapes(std::initializer_list<int> indices) const
    {
        Visits visits;
        for (int n : indices) visits.push_back(shapes[n]);
        return visits;
    }

    QelPtr<RecordingTraversal> action = new RecordingTraversal;
    QelPtr<XShape> shapes[3] = {New<XShape>(), New<XShape>(), New<XShape>()};
};

// Bit 0 is this platform; "all platforms" (64) is no set of bits but must show the children too.
TEST_F(SelectorTraversal, PlatformSelectorsShowTheirChildrenOnThisPlatformOnly)
{
    // 62 has bit 0 clear and 63 has it set, so they differ only in this platform's bit. A plain
    // bit test would hide the children for 64.
    const struct
    {
        uint32_t uPlatform;
        bool bVisited;
    } cases[] = {
        {kPlatformPC_PS2, true}, {kPlatformPS2, false}, {kPlatformAll, true}, {kPlatformPC, true},
        {kPlatformNone, false},  {62, false},           {63, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own recorder, so visits from one case cannot show up in the next.
        QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
        traversal->Record(XShape::c_class);
        QelPtr<XPlatformSelector> selector = New<XPlatformSelector>();
        selector->SetPlatform(c.uPlatform);
        selector->AppendChild(shapes[0]);
        selector->AppendChild(shapes[1]);
        EXPECT_EQ(traversal->Apply(selector), S_OK) << c.uPlatform;
        EXPECT_EQ(traversal->GetVisits(), c.bVisited ? Shapes({0, 1}) : Visits{}) << c.uPlatform;
    }
}

TEST_F(SelectorTraversal, AContainerSelectorVisitsItsCurrentChoiceOnly)
{
    QelPtr<XContainerSelector> selector = New<XContainerSelector>();
    for (auto& shape : shapes) selector->AppendChoice(shape);
    selector->SetCurrentChoice(2);
    // The failure is scripted on the chosen shape, so E_ABORT from Apply shows that the selector
    // hands on its choice's answer.
    action->AnswerFor(shapes[2], E_ABORT);
    EXPECT_EQ(action->Apply(selector), E_ABORT);
    EXPECT_EQ(action->GetVisits(), Shapes({2}));

    // A choice beyond the list, or a null one, is reported and visits nothing.
    QelPtr<XContainerSelector> holey = New<XContainerSelector>();
    holey->AppendChoice(shapes[0]);
    holey->AppendChoice(nullptr);
    // With two choices in the list, 5 fails the range check, while 1 passes it and fails the null
    // check. Both walks still answer S_OK.
    for (uint32_t nChoice : {5u, 1u}) {
        QelPtr<RecordingTraversal> traversal = new RecordingTraversal;
        traversal->Record(XShape::c_class);
        holey->SetCurrentChoice(nChoice);
        QelAssertCapture capture;
        EXPECT_EQ(traversal->Apply(holey), S_OK) << nChoice;
        EXPECT_TRUE(traversal->GetVisits().empty()) << nChoice;
        EXPECT_EQ(ReportedConditions(capture),
                  std::vector<std::string>{nChoice == 5 ? "nChoice < nCount" : "pChoices[nChoice] != 0"});
    }
}

TEST_F(SelectorTraversal, AnExternalReferenceVisitsItsTargetWhenItHasOne)
{
    QelPtr<XExternalReference> reference = New<XExternalReference>();
    reference->SetResourceName("Textures/Sky");
    EXPECT_EQ(action->Apply(reference), S_OK);
    EXPECT_TRUE(action->GetVisits().empty());

    reference->SetResolvedTarget(shapes[1]);
    // 7 is a success code other than S_OK, so the test also notices an answer that is flattened to
    // S_OK on its way up.
    action->AnswerFor(shapes[1], 7);
    EXPECT_EQ(action->Apply(reference), 7);
    EXPECT_EQ(action->GetVisits(), Shapes({1}));
}

// An archive can make a selector its own choice through a reference: the walk ends in one report.
TEST_F(SelectorTraversal, ASelectorThatLeadsBackToItselfIsReported)
{
    QelPtr<XContainerSelector> selector = New<XContainerSelector>();
    QelPtr<XExternalReference> reference = New<XExternalReference>();
    selector->AppendChoice(reference);
    reference->SetResolvedTarget(selector);
    {
        QelAssertCapture capture;
        EXPECT_EQ(action->Apply(selector), E_FAIL);
        EXPECT_EQ(ReportedConditions(capture),
                  std::vector<std::string>{"nDepth < kMaxTraversalDepth && \"the scene graph is cyclic or too deep\""});
    }
    // Takes the cycle apart before the pointers go, since the selector and the reference lead to
    // each other.
    reference->SetResolvedTarget(nullptr);
}

TEST_F(SelectorTraversal, BinGroupsAreTraversedAsGroups)
{
    QelPtr<XBinSelector> selector = New<XBinSelector>();
    QelPtr<XBinModifier> modifier = New<XBinModifier>();
    selector->AppendChild(shapes[0]);
    selector->AppendChild(modifier);
    modifier->AppendChild(shapes[1]);
    modifier->AppendChild(shapes[2]);
    EXPECT_EQ(action->Apply(selector), S_OK);
    // The modifier's children follow its sibling in depth-first order. The modifier itself is not
    // listed because only shapes are recorded.
    EXPECT_EQ(action->GetVisits(), Shapes({0, 1, 2}));
}

// Every item is visited whatever the ones before answered; the last failure is the answer.
TEST_F(SelectorTraversal, ADisplayListVisitsEveryItem)
{
    QelPtr<XDisplayList> list = New<XDisplayList>();
    EXPECT_EQ(action->Apply(list), S_OK);
    EXPECT_TRUE(action->GetVisits().empty());

    QelPtr<XMatrixEntry> entry = New<XMatrixEntry>();
    action->Record(XMatrixEntry::c_class);
    list->AppendChild(entry);
    for (auto& shape : shapes) list->AppendChild(shape);
    // A null item counts as a child, 1 entry + 3 shapes + 1 null = 5, but the walk passes over it.
    list->AppendChild(nullptr);
    EXPECT_EQ(list->GetChildCount(), 5u);
    // The failing shape stands in the middle: the shape behind it must still be visited, and that
    // shape's success must not replace E_ABORT.
    action->AnswerFor(shapes[1], E_ABORT);
    EXPECT_EQ(action->Apply(list), E_ABORT);
    EXPECT_EQ(action->GetVisits(), (Visits{entry, shapes[0], shapes[1], shapes[2]}));

    action->AnswerFor(shapes[2], E_FAIL);
    // 3 is a success code from an earlier item and has no effect on the answer.
    action->AnswerFor(shapes[0], 3);
    EXPECT_EQ(action->Apply(list), E_FAIL) << "the last failure";

    list->ClearChildren();
    EXPECT_EQ(list->GetChildCount(), 0u);
    // The one reference left is the fixture's own.
    EXPECT_EQ(RefCount(shapes[0]), 1u) << "the list holds no references";
}

}  // namespace
