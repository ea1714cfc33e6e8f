// In-game time: nested pauses over the task tree's root children, the HUD proxy that runs while
// the match is paused, the particle effects of a full pause, and the refused mode switch and
// unpaired resume.

#include "FlowTestSupport.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Hud/HudClassIds.h"

#include "media/XPfxLiveEffects.h"
#include "media/XPfxParticleEffect.h"

#include "app/IXMediaManagers.h"

namespace FlowTest {
namespace {

using GrubsTest::CallLog;

// Logs "<name> L" on each logical update.
class TimedChild : public TaskObject
{
    // Ties the class to XEntityClass so the task tree can hold it and InGameTime can create one by
    // class id.
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    uint32_t LogicalUpdate(uint32_t) override
    {
        CallLog().push_back(m_name + " L");
        return 33;
    }

    // SetUp renames the children it adds, so "proxy" stays only on an instance made elsewhere,
    // such as the one CreateHudProxy makes from the registered class. That is how "proxy L" in the
    // log identifies the HUD proxy.
    std::string m_name = "proxy";
};

class TestParticleEffects : public QelObject<IXParticleEffects, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(TestParticleEffects)
        QEL_INTERFACE_ENTRY(IXParticleEffects)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void RaisePauseCounts() override { ++pauseCount; }
    void LowerPauseCounts() override
    {
        // The count stops at zero, so a surplus lowering leaves 0 here and does not show up as a
        // negative number.
        if (pauseCount > 0) --pauseCount;
    }

    int pauseCount = 0;
};

class InGameTimeTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // The pause count, mode and proxy are static state shared by the whole process. Without a
        // reset, a pause left by one test would silence the children of the next.
        InGameTime::Reset();
        CallLog().clear();
        for (const char* pszName : {"a", "b", "idle"}) {
            QelPtr<TimedChild> child = new TimedChild();
            child->m_name = pszName;
            taskMan->AddChild(root, child);
            children.push_back(child);
        }
        // Disabled before any pause, so a resume that enabled every child of the root would be
        // caught by an extra "idle L" in the log.
        children[2]->Disable();  // an idle pooled payload
    }

    void TearDown() override
    {
        InGameTime::Reset();
        children.clear();
        FlowTest::TearDown();
    }

    std::vector<std::string> Frame()
    {
        // Clearing first makes the result cover this one frame only. An empty result therefore
        // means that no child ran, not that nothing was logged since the start.
        CallLog().clear();
        taskMan->LogicalUpdate(0);
        return CallLog();
    }

    std::vector<QelPtr<TimedChild>> children;
};

// The class is bound to CLSID_HudProxy, but CreateHudProxy finds it only after a test passes
// c_class to ProvideClass.
GRUBS_IMPLEMENT_TASK_CLASS(TimedChild, TaskObject, XEntityClass, &CLSID_HudProxy);

TEST_F(InGameTimeTest, PausesNestAndOnlyTheChildrenThatRanRunAgain)
{
    using Log = std::vector<std::string>;
    EXPECT_EQ(Frame(), (Log{"a L", "b L"}));
    InGameTime::Pause();
    InGameTime::Pause();
    EXPECT_TRUE(InGameTime::IsPaused());
    EXPECT_FALSE(InGameTime::IsNetworkPaused());
    EXPECT_EQ(Frame(), Log{});
    // The frame before the pause took the game clock to 33, and the paused frame left it there.
    EXPECT_EQ(taskMan->GetGameClock(), 33u);
    EXPECT_EQ(taskMan->GetStoppedClock(), 33u) << "the stopped clock moves in place of the game clock";

    // Two pauses are open, so the first resume leaves one and the children stay stopped.
    InGameTime::Resume();
    EXPECT_TRUE(InGameTime::IsPaused());
    EXPECT_EQ(Frame(), Log{});

    // A child killed during the pause stays out; the idle one stays disabled.
    taskMan->Kill(children[1], root);
    InGameTime::Resume();
    EXPECT_FALSE(InGameTime::IsPaused());
    EXPECT_EQ(Frame(), (Log{"a L"}));
    EXPECT_TRUE(children[2]->IsDisabled());
    EXPECT_TRUE(children[1]->IsDisabled()) << "killed while paused: not touched again";

    // An unpaired resume is reported and changes nothing: the next pause still acts.
    InGameTime::Resume();
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"g_Refs > 0"});
    // Had the surplus resume taken the count to -1, this pause would only bring it back to 0 and
    // "a" would still run.
    InGameTime::SetPaused(true);
    EXPECT_EQ(Frame(), Log{});
    InGameTime::SetPaused(false);
    EXPECT_EQ(Frame(), (Log{"a L"}));
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(InGameTimeTest, InAFullPauseTheHudProxyAloneRunsAndTheParticleEffectsStand)
{
    using Log = std::vector<std::string>;
    ProvideClass(&TimedChild::c_class);
    TestParticleEffects* pEffects = Provide(CLSID_XParticleEffects, new TestParticleEffects);
    InGameTime::CreateHudProxy();
    ASSERT_TRUE(InGameTime::GetHudProxy());
    // The second call is refused with a condition and adds no second proxy, as the single "proxy
    // L" in the paused frame below confirms.
    InGameTime::CreateHudProxy();
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"g_pHudProxy == 0"});
    EXPECT_EQ(Frame(), (Log{"a L", "b L"})) << "the proxy is paused while the match runs";

    InGameTime::Pause();
    EXPECT_EQ(Frame(), (Log{"proxy L"}));
    EXPECT_EQ(pEffects->pauseCount, 1);
    InGameTime::Resume();
    EXPECT_EQ(Frame(), (Log{"a L", "b L"}));
    EXPECT_EQ(pEffects->pauseCount, 0);

    // A network pause stops the children, the proxy too, and leaves the effects alone.
    InGameTime::SetMode(InGameTime::kMode_Network);
    // The mode was changed after the resume above, with no pause open, which is the only time
    // network mode is accepted.
    InGameTime::Pause();
    EXPECT_TRUE(InGameTime::IsNetworkPaused());
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(pEffects->pauseCount, 0);
    InGameTime::Resume();
    EXPECT_EQ(Frame(), (Log{"a L", "b L"}));

    InGameTime::KillHudProxy();
    EXPECT_EQ(InGameTime::GetHudProxy(), nullptr);
    // Three children are left, "a", "b" and "idle", so the third sibling step finds null: the
    // proxy has left the tree and not just been forgotten by InGameTime.
    EXPECT_EQ(root->GetFirstChild()->GetNextSibling()->GetNextSibling()->GetNextSibling(), nullptr);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(InGameTimeTest, TheNetworkModeIsRefusedWhilePausedAndAMissingProxyIsReportedOnce)
{
    InGameTime::Pause();
    InGameTime::SetMode(InGameTime::kMode_Network);
    EXPECT_EQ(InGameTime::GetMode(), InGameTime::kMode_Full);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"(Mode == kMode_Full) || (g_Refs == 0)"});
    // Closing the pause brings the count to zero, so the same request for network mode now passes
    // without a condition.
    InGameTime::Resume();
    InGameTime::SetMode(InGameTime::kMode_Network);
    InGameTime::Pause();
    InGameTime::SetMode(InGameTime::kMode_Full);
    EXPECT_EQ(InGameTime::GetMode(), InGameTime::kMode_Full) << "full mode may be chosen at any time";
    InGameTime::Resume();

    // No class is provided in this test, so both calls fail, yet the message is expected once.
    for (int i = 0; i < 2; ++i) InGameTime::CreateHudProxy();
    EXPECT_EQ(InGameTime::GetHudProxy(), nullptr);
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{
                  "Flow: no class is registered for {F255EB3C-8F5B-4990-8247-A12CC457B63B}; going on without it"});
}

TEST_F(InGameTimeTest, AFullPauseHoldsEveryLiveParticleEffectThroughTheirList)
{
    Provide(CLSID_XParticleEffects, new XPfxLiveEffects);
    XPfxParticleEffect::c_class.EnsureInitialised();
    // Neither effect is handed to the manager, so a count of 1 on both shows that it finds live
    // effects by itself. The pointers keep them alive through the resume.
    const QelPtr<XPfxParticleEffect> pFirst = new XPfxParticleEffect();
    const QelPtr<XPfxParticleEffect> pSecond = new XPfxParticleEffect();
    InGameTime::Pause();
    EXPECT_EQ(pFirst->GetPauseCount(), 1);
    EXPECT_EQ(pSecond->GetPauseCount(), 1);
    InGameTime::Resume();
    EXPECT_EQ(pFirst->GetPauseCount(), 0);
    EXPECT_EQ(pSecond->GetPauseCount(), 0);
    EXPECT_TRUE(TakeConditions().empty());
}

}  // namespace
}  // namespace FlowTest
