#include "ResourceTestSupport.h"

#include "XRm/SceneScript.h"
#include "XRm/XResourceInstance.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace XRmTest;

// A kind on the instance base that records what its hooks were given.
class HookInstance : public XResourceInstance
{
public:
    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "HookInstance"; }
    uint8_t GetSectionId() override { return 0; }
    HRESULT Update(float) override { return S_OK; }

    int hookCalls = 0;
    XMatrix43f applied = XMatrix43f::Identity;

protected:
    HRESULT ApplyPosition(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyRotation(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyScale(const XVector3f&) override { return ++hookCalls, S_OK; }
    HRESULT ApplyMatrix(const XMatrix43f& matrix) override
    {
        applied = matrix;
        return ++hookCalls, S_OK;
    }
};

// A manager whose script has the layers L0 to L9 in one pass.
class InstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'L0' 'L1' 'L2' 'L3' 'L4' 'L5' 'L6' 'L7' 'L8' 'L9'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
    }

    void TearDown() override
    {
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
};

TEST_F(InstanceTest, LayerListKeepsKnownNamesAndRefusesATenth)
{
    struct Case
    {
        const char* pszLayers;
        HRESULT hrExpected;
        const char* pszJoined;
        bool bReported;
    } cases[] = {
        {"P:L0,,P:L1", E_FAIL, "P:L0,P:L1", false},
        {"P:L3", S_OK, "P:L3", false},
        {"P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8", S_OK, "P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8", false},
        {"P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8,P:L9", E_FAIL, "P:L0,P:L1,P:L2,P:L3,P:L4,P:L5,P:L6,P:L7,P:L8",
         true},
    };
    for (const Case& c : cases) {
        HookInstance instance;
        QelAssertCapture capture;
        EXPECT_EQ(instance.Initialise(nullptr, c.pszLayers, true), c.hrExpected) << c.pszLayers;
        EXPECT_EQ(std::string(instance.GetLayers().CStr()), c.pszJoined);
        EXPECT_EQ(capture.Saw("false && \"Maximum number of layers exceeded\""), c.bReported) << c.pszLayers;
        EXPECT_TRUE(instance.GetUserFlag()) << "set even when the list overflows";
        EXPECT_EQ(instance.GetLayerList()[XResourceInstance::kMaxLayers], -1) << "the end marker survives";
    }
}

TEST_F(InstanceTest, CountSaturatesInsteadOfWrapping)
{
    HookInstance instance;
    QelAssertCapture capture;
    EXPECT_EQ(instance.Release(), 0u);
    EXPECT_FALSE(instance.IsUsed());
    for (int i = 0; i < 0x3FFF; ++i) instance.AddRef();
    EXPECT_EQ(instance.AddRef(), 0x3FFFu);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(instance.IsUsed());
}

TEST_F(InstanceTest, UnchangedVectorsDoNothingUnlessForced)
{
    HookInstance instance;
    instance.SetPosition({1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(instance.hookCalls, 1);
    instance.SetPosition({1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(instance.hookCalls, 1);
    instance.SetPosition({1.0f, 2.0f, 3.0f}, true);
    EXPECT_EQ(instance.hookCalls, 2);
}

TEST_F(InstanceTest, ChildTakesOnlyWhatTheInheritFlagsPass)
{
    HookInstance parent, child;
    parent.SetRotation({0.0f, 0.0f, 1.5707964f}, false);
    parent.SetScale({2.0f, 2.0f, 2.0f}, false);
    parent.SetPosition({10.0f, 0.0f, 0.0f}, false);
    parent.SetInheritFlags(1);
    ASSERT_EQ(parent.AttachChild(&child, nullptr), S_OK);
    child.SetPosition({1.0f, 0.0f, 0.0f}, false);
    XMatrix43f world;
    child.GetWorldMatrix(world);
    EXPECT_FLOAT_EQ(world.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(world.m[0][0], 1.0f);
    EXPECT_NEAR(world.m[0][1], 0.0f, 1e-6f);

    parent.SetInheritFlags(7);
    child.GetWorldMatrix(world);
    EXPECT_NEAR(world.m[3][0], 10.0f, 1e-5f);
    EXPECT_NEAR(world.m[3][1], 2.0f, 1e-5f) << "turned and scaled by the parent";
    EXPECT_EQ(parent.DetachChild(&child), S_OK);
}

TEST_F(InstanceTest, AttachingMovesAChildAndRefusesCycles)
{
    HookInstance a, b, c;
    QelAssertCapture capture;
    ASSERT_EQ(a.AttachChild(&b, nullptr), S_OK);
    ASSERT_EQ(b.AttachChild(&c, nullptr), S_OK);
    EXPECT_EQ(c.AttachChild(&a, nullptr), E_FAIL) << "a parent under its own descendant";
    EXPECT_EQ(a.AttachChild(&a, nullptr), E_FAIL);
    EXPECT_EQ(a.AttachChild(&c, nullptr), S_OK) << "taken from its old parent, with a report";
    EXPECT_EQ(b.GetChildCount(), 0u);
    EXPECT_EQ(c.GetParent(), &a);
    EXPECT_EQ(a.DetachChild(&a), E_FAIL);
    EXPECT_EQ(a.GetChild(5), nullptr);
    a.Recycle();
    EXPECT_EQ(a.GetChildCount(), 0u);
    EXPECT_FALSE(b.GetAttached());
    EXPECT_FALSE(c.GetAttached());
}

}  // namespace
