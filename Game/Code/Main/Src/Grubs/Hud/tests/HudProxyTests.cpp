// The HUD proxy: the HUD manager's updates while in-game time holds the tree.

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Hud/HudProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GrubsTest::HudLogOf;
using Strings = std::vector<std::string>;

// Walks from the class object's IXUnknown through IXSerializable down to HudProxy. The casts are
// not checked at run time, so they hold only while c_class creates a HudProxy.
QelPtr<HudProxy> MakeHudProxy()
{
    QelPtr<IXUnknown> pObject = HudProxy::c_class.CreateInstance();
    return static_cast<HudProxy*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

using HudProxyTest = GrubsTest::TaskTreeTest;

// Calls the proxy directly, with no task tree, in three states: no manager, an enabled one and a
// disabled one. The answers 33 and 0 must be the same in each.
TEST_F(HudProxyTest, ForwardsBothUpdatesUnlessTheManagerIsDisabledOrMissingAndAnswers33And0)
{
    const QelPtr<HudProxy> proxy = MakeHudProxy();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->LogicalUpdate(100), 33u) << "no manager: nothing forwarded";
    EXPECT_EQ(proxy->GraphicalUpdate(120), 0u);

    GrubsTest::HudScope hud;
    EXPECT_EQ(proxy->LogicalUpdate(133), 33u);
    EXPECT_EQ(proxy->GraphicalUpdate(150), 0u);
    // One entry for each component shows that the forwarded time reached every element once, not
    // just some of them.
    EXPECT_EQ(HudLogOf("Logical 133").size(), size_t{kHudComponent_Max});
    EXPECT_EQ(HudLogOf("Graphical 150").size(), size_t{kHudComponent_Max});

    hud->Disable();
    // Cleared after Disable, so that whatever switching off the manager logs does not count as an
    // update.
    GrubsTest::HudElementLog().clear();
    EXPECT_EQ(proxy->LogicalUpdate(166), 33u);
    EXPECT_EQ(proxy->GraphicalUpdate(180), 0u);
    EXPECT_TRUE(GrubsTest::HudElementLog().empty());
}

// The Timer element's entries of each pass kind.
size_t CountHudPasses(const char* pszPass)
{
    size_t n = 0;
    // rfind with position 0 tests for a prefix, and the bool adds 0 or 1. "Timer Logical 0" counts
    // for "Logical" but not for "Graphical".
    for (const std::string& entry : GrubsTest::HudElementLog()) n += entry.rfind(std::string("Timer ") + pszPass, 0) == 0;
    return n;
}

TEST_F(HudProxyTest, TheManagerIsUpdatedOncePerPassByTheTreeOrWhileTheMatchIsHeldByTheProxy)
{
    GrubsTest::HudScope hud;
    const QelPtr<GrubsTest::Recorder> root = MakeRoot();
    const QelPtr<GrubsTest::Recorder> round = AddChild(root, "round");
    // The manager hangs under the round and the proxy directly under the root, so disabling the
    // round cuts off the manager but leaves the proxy within reach.
    taskMan->AddChild(round, hud.Get());
    const QelPtr<HudProxy> proxy = MakeHudProxy();
    taskMan->AddChild(root, proxy);
    proxy->Disable();
    struct Case
    {
        const char* what;
        bool bHeld;
        bool bHudDisabled;
        size_t nPasses;
    } const cases[] = {
        {"outside in-game time: the tree", false, false, 1},
        {"held: the proxy", true, false, 1},
        {"held, the manager disabled: nobody", true, true, 0},
    };
    // The cases build on each other, since nothing is switched back between them: the third still
    // has the round disabled and the proxy enabled from the second. Their order matters.
    for (const Case& c : cases) {
        if (c.bHeld) round->Disable();
        if (c.bHeld) proxy->Enable();
        if (c.bHudDisabled) hud->Disable();
        GrubsTest::HudElementLog().clear();
        taskMan->LogicalUpdate(0);
        taskMan->GraphicalUpdate(0);
        EXPECT_EQ(CountHudPasses("Logical"), c.nPasses) << c.what;
        EXPECT_EQ(CountHudPasses("Graphical"), c.nPasses) << c.what;
    }
}

}  // namespace
