// Custom drawing: the "CustomDraw" resource's creators, the nodes an entity makes, the draw
// action's handler for them over the real OpenGL draw action (on a GL table that draws nothing),
// the handler's registration while entities live, and what killing an entity lets go.

#include "Grubs/tests/CustomResourceTestSupport.h"

#include "Grubs/Game/CustomDraw.h"
#include "Grubs/Game/XCustomDraw.h"

#include "XRm/XCustomInstance.h"
#include "xsogl/IXOglDrawAction.h"
#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XBase/QelAssertCapture.h"
#include "XS/XCamera.h"
#include "app/IXCamera.h"
#include "XS/XGroup.h"
#include "XS/XSClassIds.h"
#include "XS/XTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {
namespace {

// Filled by TestDrawer::Draw in call order. A test that applies the draw action itself reads it
// directly, while DrawThrough empties it before and after each use.
std::vector<std::string> g_Drawn;

// Logs "<name> <user value>" for each node it is asked to draw.
class TestDrawer : public CustomDraw
{
public:
    // Counted up here and down in the destructor, so TearDown can tell that no drawer outlived its
    // test.
    explicit TestDrawer(std::string name) : m_name(std::move(name)) { ++Live(); }
    ~TestDrawer() override { --Live(); }

    void Draw(XDrawActionBase* pAction, XCustomDraw* pNode) override
    {
        EXPECT_NE(pAction, nullptr);
        g_Drawn.push_back(m_name + " " + std::to_string(pNode->GetUserValue()));
    }

    static int& Live()
    {
        static int s_live = 0;
        return s_live;
    }

private:
    std::string m_name;
};

// The render manager with a real OpenGL draw action, drawing on a GL table that does nothing,
// and the Startup bundle's "CustomDraw" resource.
class CustomDrawTest : public CustomResourceTest
{
protected:
    // The silent GL table and the fixture's own API state go in before the render manager and the
    // draw action are made, so GL calls from either land on the table that draws nothing.
    void SetUp() override
    {
        CustomResourceTest::SetUp();
        m_pPreviousGl = port::gl::SetGlFunctions(&port::gl::SilentGlFunctions());
        // The old pointer is kept as the new one goes in, because TearDown has to put it back for
        // later tests in the process.
        m_pPreviousApiState = std::exchange(g_pApiState, &m_apiState);
        render = new XOpenGLRenderManager;
        IXOglDrawAction* pAction = nullptr;
        ASSERT_EQ(Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pAction)),
                  S_OK);
        // Attach takes over the reference that CreateInstance handed out, so none is added and
        // none leaks.
        drawAction.Attach(pAction);
        render->SetDrawAction(drawAction);
        // The third name is the geometry creator, which makes the group that Create takes for the
        // drawer. Tests of a missing group load the same resource with null there.
        LoadCustomBundle("Startup", {{"CustomDraw", "CustomDrawCreate", "CustomDrawInstance"}});
        g_Drawn.clear();
    }

    // The action is taken off the manager before both are released, and the saved globals return
    // only after that. The two counts come last, when the test's locals and the base fixture's
    // objects are gone, so a drawer left registered or alive fails the test that caused it.
    void TearDown() override
    {
        render->SetDrawAction(nullptr);
        drawAction = nullptr;
        render = nullptr;
        g_pApiState = m_pPreviousApiState;
        port::gl::SetGlFunctions(m_pPreviousGl);
        CustomResourceTest::TearDown();
        EXPECT_EQ(CustomDraw::GetRegistrationCount(), 0u);
        EXPECT_EQ(TestDrawer::Live(), 0);
    }

    // Draws the node through the draw action; answers what the owners drew.
    std::vector<std::string> DrawThrough(XCustomDraw* pNode)
    {
        g_Drawn.clear();
        drawAction->Apply(pNode);
        // Hands the log over and leaves it empty, so a later check cannot see these entries again.
        return std::exchange(g_Drawn, {});
    }

    QelPtr<XOpenGLRenderManager> render;
    QelPtr<IXOglDrawAction> drawAction;

private:
    const port::gl::GlFunctions* m_pPreviousGl = nullptr;
    XglApiState m_apiState;
    XglApiState* m_pPreviousApiState = nullptr;
};

// Takes the whole frame path instead of DrawThrough: the node has to survive culling and sorting
// before the draw action reaches it.
TEST_F(CustomDrawTest, ANodeFarFromTheCameraIsCulledSortedAndDrawnByItsOwner)
{
    QelPtr<TestDrawer> drawer = new TestDrawer("rope");
    QelPtr<IXResourceInstance> instance;
    XCustomDraw* pNode = drawer->Create(instance, "Main:Grubs", 7);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetOwner(), drawer);
    EXPECT_EQ(drawer->GetGroup()->GetChild(0), pNode);
    EXPECT_FLOAT_EQ(pNode->GetBoundBox().minimum.x, -1e8f);
    EXPECT_FLOAT_EQ(pNode->GetBoundBox().maximum.z, 1e8f);
    // The box runs from -1e8 to 1e8 on each axis, so its half diagonal is 1e8 times the square
    // root of 3, about 1.73e8. A smaller sphere would leave the corners out.
    EXPECT_GE(pNode->GetBounds().radius, 1.7e8f);

    // The instance's content is the entity's group under an identity transform.
    auto* pCustom = QelDynamicCast<XCustomInstance>(static_cast<IXResourceInstance*>(instance));
    ASSERT_NE(pCustom, nullptr);
    EXPECT_EQ(pCustom->GetChild(), drawer->GetGroup());
    auto* pTransform = QelDynamicCast<XTransform>(static_cast<XContainer*>(drawer->GetGroup()->GetCore()));
    ASSERT_NE(pTransform, nullptr);
    EXPECT_FLOAT_EQ(pTransform->GetScale().y, 1.0f);

    IXCamera* pRawCamera = nullptr;
    ASSERT_EQ(Qelmo::Get()->CreateInstance(CLSID_XCamera, IID_IXCamera, reinterpret_cast<void**>(&pRawCamera)), S_OK);
    QelPtr<IXCamera> pCameraObject;
    pCameraObject.Attach(pRawCamera);
    auto* pCamera = static_cast<XCamera*>(static_cast<IXCamera*>(pCameraObject));
    XMatrix4f far;
    far.SetIdentity();
    // Moves the view 5e7 units along z. That is far from the node's origin but still inside its
    // box of 1e8 each way, so culling has no ground to drop it.
    far.m[3][2] = -5e7f;
    pCamera->SetViewMatrix(far);
    // The order matters: the frame is reset, the camera is set for the bin, the layer's tree is
    // gathered, and only then is the list sorted and built for the draw action.
    cullSort->ResetFrame();
    cullSort->SetBinCamera(0, pCamera);
    ASSERT_NE(Layer("Main:Grubs"), nullptr);
    cullSort->Apply(Layer("Main:Grubs")->GetRoot());
    XContainer* pList = cullSort->SortAndBuildDisplayList();
    ASSERT_NE(pList, nullptr);
    drawAction->Apply(pList);
    // Comparing the whole log also shows that the node is drawn once, not once per stage or layer.
    EXPECT_EQ(g_Drawn, std::vector<std::string>{"rope 7"});

    // Takes back the registration made at construction, which TearDown expects to find gone.
    drawer->OnKill();
}

TEST_F(CustomDrawTest, KillingOneEntityLeavesTheOthersNodesDrawnUntilTheLastGoes)
{
    QelPtr<TestDrawer> first = new TestDrawer("first");
    QelPtr<TestDrawer> second = new TestDrawer("second");
    // Registering happens in the constructor, before either drawer has made a node.
    EXPECT_EQ(CustomDraw::GetRegistrationCount(), 2u);
    QelPtr<IXResourceInstance> firstInstance, secondInstance;
    XCustomDraw* pFirst = first->Create(firstInstance, "Main:Grubs", 1);
    XCustomDraw* pSecond = second->Create(secondInstance, "Main:Grubs", 2);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(DrawThrough(pFirst), std::vector<std::string>{"first 1"});

    first->OnKill();
    EXPECT_EQ(CustomDraw::GetRegistrationCount(), 1u);
    EXPECT_EQ(pFirst->GetOwner(), nullptr) << "the killed entity's nodes let it go";
    EXPECT_EQ(DrawThrough(pSecond), std::vector<std::string>{"second 2"});
    // The node is still alive through firstInstance and the handler is still registered for the
    // second drawer, so it is the missing owner alone that keeps this log empty.
    EXPECT_TRUE(DrawThrough(pFirst).empty());

    second->OnKill();
    EXPECT_EQ(CustomDraw::GetRegistrationCount(), 0u);
    // The owner is put back by hand, so an empty log can now come only from the handler being gone
    // and not from a node without an owner.
    pSecond->SetOwner(second);
    EXPECT_TRUE(DrawThrough(pSecond).empty()) << "with the last one gone the nodes are plain shapes again";
    // Cleared by hand again, since the second drawer has already had its OnKill.
    pSecond->SetOwner(nullptr);
}

TEST_F(CustomDrawTest, AKilledEntityIsFreedWhileItsInstanceLives)
{
    QelPtr<IXResourceInstance> instance;
    {
        // The local pointer ends with this block while the instance outside lives on. A reference
        // kept by the node, the group or the registration would show as a live count of 1.
        QelPtr<TestDrawer> drawer = new TestDrawer("gone");
        ASSERT_NE(drawer->Create(instance, "Main:Grubs", 0), nullptr);
        drawer->OnKill();
    }
    EXPECT_EQ(TestDrawer::Live(), 0) << "no cycle through the node keeps it";
    auto* pCustom = QelDynamicCast<XCustomInstance>(static_cast<IXResourceInstance*>(instance));
    ASSERT_NE(pCustom, nullptr);
    auto* pGroup = QelDynamicCast<XGroup>(static_cast<XContainer*>(pCustom->GetChild()));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetChildCount(), 1u) << "the node stays in the instance, ownerless";
}

TEST_F(CustomDrawTest, ANodeWithoutOwnerIsSkippedAfterTheStateReset)
{
    QelPtr<TestDrawer> drawer = new TestDrawer("owner");
    QelPtr<IXResourceInstance> instance;
    XCustomDraw* pNode = drawer->Create(instance, "Main:Grubs", 3);
    ASSERT_NE(pNode, nullptr);
    // Only the node loses its owner here. The drawer stays registered, so the handler still runs
    // for the node and has to cope with a null owner.
    CustomDraw::ReleaseOwner(pNode);
    EXPECT_TRUE(DrawThrough(pNode).empty());
    drawer->OnKill();
}

// Goes through three states in turn: resource and group present, resource present without a group,
// and no resource. The two failures give null but different reports, which tells at which step
// Create stopped.
TEST_F(CustomDrawTest, WithoutTheResourceOrItsGroupCreateReportsAndMakesNoNode)
{
    QelPtr<TestDrawer> drawer = new TestDrawer("none");
    QelPtr<IXResourceInstance> instance;
    ASSERT_NE(drawer->Create(instance, "Main:Grubs", 0), nullptr);

    // A "CustomDraw" whose instances run no geometry creator leaves no group to take.
    UnloadCustomBundle("Startup");
    LoadCustomBundle("NoGroup", {{"CustomDraw", "CustomDrawCreate", nullptr}});
    {
        // Each failing case has its own capture, so a report from one cannot satisfy the check of
        // the other.
        QelAssertCapture asserts;
        QelPtr<IXResourceInstance> second;
        EXPECT_EQ(drawer->Create(second, "Main:Grubs", 0), nullptr);
        EXPECT_TRUE(asserts.Saw("c_Group was not created!"));
    }
    // With this bundle gone too, no "CustomDraw" is left to be found and the next Create fails one
    // step earlier.
    UnloadCustomBundle("NoGroup");
    {
        QelAssertCapture asserts;
        QelPtr<IXResourceInstance> third;
        EXPECT_EQ(drawer->Create(third, "Main:Grubs", 0), nullptr);
        EXPECT_TRUE(asserts.Saw(
            "Couldn't create the CustomDraw resource, is it in the bundle and are the above functions defined?"));
    }
    drawer->OnKill();
}

TEST_F(CustomDrawTest, WithoutADrawActionNothingRegistersAndTheLackIsReportedOnce)
{
    // Has to come before the drawers are made, because the constructor is what looks for the draw
    // action to register with.
    render->SetDrawAction(nullptr);
    QelAssertCapture asserts;
    QelPtr<TestDrawer> first = new TestDrawer("a");
    QelPtr<TestDrawer> second = new TestDrawer("b");
    EXPECT_EQ(CustomDraw::GetRegistrationCount(), 0u);
    // Once in the process: an earlier run of this test may have reported it already.
    EXPECT_LE(asserts.Count(), 1u);
    // With no entry the loop does nothing, which is right when the report was used up earlier. An
    // entry with another condition fails.
    for (const QelAssertCapture::Entry& entry : asserts.Entries()) EXPECT_EQ(entry.condition, "pDrawAction");
    // Killing a drawer that never registered must not lower the count below zero; TearDown checks
    // that it is still 0.
    first->OnKill();
    second->OnKill();
}

}  // namespace
}  // namespace GrubsTest
