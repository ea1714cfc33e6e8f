/*
 * Checks how a gadget joins and leaves the input routing and what the messages sent to it do to
 * its input record. Equipping links the gadget into the gadget node and switches the other input
 * nodes, Reset takes the link away, and destroying it ends its registration with the linker.
 * Messages dispatched to the node reach the gadget's HandleInput, which finds the input for a
 * channel in a table built at the first message. That table is shared by the gadgets and outlives
 * each of them, so it has to be forgotten when the registered channels change.
 */
#include "GadgetTestSupport.h"

#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <cstdio>
#include <limits>

namespace {

using namespace GadgetTest;

// The routing's node switches, as "node <node> on|off".
void RecordNode(uint32_t uNode, bool bActive)
{
    LogCall("node " + std::to_string(uNode) + (bActive ? " on" : " off"));
}

class BaseGadgetInputTest : public GadgetTestBase
{
protected:
    void SetUp() override
    {
        GadgetTestBase::SetUp();
        InputSystem::Initialise();
        // AimUpDown and WalkLeftRight are registered although the gadget has no input for them, so
        // channel numbers exist that it has to pass on.
        InputTest::RegisterChannels({"WalkLeftRight", "Fire", "AimUpDown", "EquipPanel", "AltFire"});
        GetGameHooks().pfnSetInputNodeActive = &RecordNode;
        Linker::AttachNodeItem(BaseGadget::kNode_Gadget, gadgetNode.Get());
    }

    void TearDown() override
    {
        // The channel table would otherwise carry this test's channel numbers into the next one,
        // which registers its channels afresh.
        BaseGadget::ForgetInputChannels();
        GadgetTestBase::TearDown();
        InputSystem::Shutdown();
        // The linker was given a plain pointer to gadgetNode, which dies with the fixture after
        // this method, so it is detached here.
        Linker::AttachNodeItem(BaseGadget::kNode_Gadget, nullptr);
        Linker::Clear();
    }

    static int32_t Channel(const char* pszName) { return static_cast<int32_t>(InputSystem::FindChannel(pszName)); }

    // The gadget node's item, as the linker's chain would hold it.
    const Gui::Ref<Gui::BaseItemImpl> gadgetNode{new Gui::BaseItemImpl};
};

TEST_F(BaseGadgetInputTest, TheGadgetTakesAndGivesUpItsPlaceInTheRouting)
{
    HudMan& hud = UseHud();
    // Switched on first, so that finding it off after equipping proves the gadget did it.
    hud.ShowComponent(kHudComponent_GadgetIcon, true, false);
    const QelPtr<Datum> pTree = Equipment("");
    NullGadget& gadget = Make<NullGadget>();
    EXPECT_EQ(gadget.GetLive().m_InputNodeId, PayloadWatcherCache::GetIdentifier(&gadget.GetWatcher()));
    EXPECT_TRUE(Linker::IsRegistered("BaseGadget", gadget.GetLive().m_InputNodeId));

    CallLog().clear();
    Equip(gadget, pTree, kEquip_Uzi);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"node 5 on", "node 6 off", "node 7 off", "node 8 off", "node 9 off"}));
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GadgetIcon)) << "the gadget icon is switched off";
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), 1u);
    // The expected mask is 0xFF without the bits 4 and 2, that is 0xF9; bit 1, for Fire, stays
    // set.
    EXPECT_EQ(gadget.GetInput().GetMask(), 0xFF & ~4 & ~2) << "Fire listened to, AltFire and the panel not";
    EXPECT_TRUE(gadget.IsActive());
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));

    CallLog().clear();
    gadget.Reset();
    // Node 5 does not appear: Reset removes the gadget's link from the node without switching the
    // node itself.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"node 6 off", "node 7 off", "node 8 off", "node 9 off"}));
    EXPECT_EQ(Linker::GetLinkCount(BaseGadget::kNode_Gadget), 0u);

    g_SimulationMode = 1;
    CallLog().clear();
    Equip(gadget, pTree, kEquip_Uzi);
    // rfind with position 0 matches only at the start of the string, so this looks for calls
    // beginning with "hud"; a simulated equip must make none.
    for (const std::string& call : CallLog()) EXPECT_EQ(call.rfind("hud", 0), std::string::npos) << call;
    g_SimulationMode = 0;

    // Copied out first, because the gadget that holds the id is destroyed on the next line.
    const uint32_t uId = gadget.GetLive().m_InputNodeId;
    gadgets.clear();
    EXPECT_FALSE(Linker::IsRegistered("BaseGadget", uId));
}

TEST_F(BaseGadgetInputTest, AGadgetRestoredWithAnotherNodeIdStillLeavesTheRouting)
{
    NullGadget& source = Make<NullGadget>();
    QelPtr<NullGadget> pCopy = new NullGadget();
    pCopy->Start();
    const uint32_t uOwnId = pCopy->GetLive().m_InputNodeId;
    ASSERT_NE(uOwnId, source.GetLive().m_InputNodeId);
    const std::vector<uint8_t> block = SaveGadget(source);
    // The block carries the source's node id and overwrites the copy's, so from here on the live
    // data no longer names the id under which the copy was registered.
    ASSERT_EQ(pCopy->RestoreLiveData(block.data()), 213u);
    // Destroying the copy must use the id it started with. Using the restored one would remove the
    // source's entry and leave the copy's behind.
    pCopy = nullptr;
    EXPECT_FALSE(Linker::IsRegistered("BaseGadget", uOwnId)) << "no address of a gone gadget stays in the linker";
    EXPECT_TRUE(Linker::IsRegistered("BaseGadget", source.GetLive().m_InputNodeId));
}

TEST_F(BaseGadgetInputTest, MessagesReachTheInputsOfTheirChannels)
{
    ProbeGadget& gadget = Make();
    // Linked by hand instead of by equipping, so the mask keeps all its bits and AltFire and the
    // panel are listened to as well.
    Linker::Link("BaseGadget", BaseGadget::kNode_Gadget, gadget.GetLive().m_InputNodeId);
    // Input events carry their channel and value; the others only their kind.
    const auto route = [&](int32_t nKind, int32_t nChannel, float fValue) {
        if (nKind >= 12 || nKind == 3) {
            // The event lives on the stack for the length of the dispatch only, so a handler must
            // not keep its address.
            Gui::InputEventImpl event(nKind, gadgetNode.Get(), 0, nChannel, 0, fValue);
            return Linker::Dispatch(BaseGadget::kNode_Gadget, gadgetNode.Get(), &event);
        }
        Gui::BaseEventImpl event(nKind);
        return Linker::Dispatch(BaseGadget::kNode_Gadget, gadgetNode.Get(), &event);
    };
    route(7, 0, 0.0f);
    EXPECT_TRUE(route(15, Channel("Fire"), 1.0f));
    route(13, Channel("AltFire"), 0.5f);
    EXPECT_FALSE(route(14, Channel("EquipPanel"), 0.25f)) << "the creature opens the panel with it";
    EXPECT_FALSE(route(15, Channel("AimUpDown"), 1.0f)) << "not the gadget's: it goes on up the chain";
    const PropertyInput<3>& input = gadget.GetInput();
    EXPECT_TRUE(input.HasFocus());
    // 0x21 is the held bit 0x01 with the latch 0x20, and the clear event further down leaves 0x01
    // of it. Kinds 13 and 14 give 0x84 and 0x42, so each kind leaves its own pattern.
    EXPECT_EQ(input.GetState(BaseGadget::kInput_Fire), 0x21u);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_AltFire), 0x84u);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_EquipPanel), 0x42u);
    EXPECT_EQ(input.GetValue(BaseGadget::kInput_EquipPanel), 0.25f);

    // Remote peers' messages come through here: nothing outside the table is read or written.
    const std::vector<uint8_t> before = SaveGadget(gadget);
    // Channels arrive as signed numbers, so the negative ones must be refused as well as those
    // from 86 up; a test of the upper bound alone would miss them.
    for (int32_t nChannel : {-1, 86, 1000, std::numeric_limits<int32_t>::min()}) route(15, nChannel, 1.0f);
    route(12, Channel("Fire"), std::numeric_limits<float>::quiet_NaN());
    route(12, Channel("Fire"), std::numeric_limits<float>::infinity());
    route(3, Channel("Fire"), 2.0f);
    // Comparing whole blocks shows that no other field changed either, such as the focus or the
    // inputs of the other channels.
    EXPECT_EQ(SaveGadget(gadget), before);
    EXPECT_EQ(asserts.Count(), 0u);

    route(-1, 0, 0.0f);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_Fire), 0x01u) << "latches stripped";
    route(8, 0, 0.0f);
    EXPECT_FALSE(input.HasFocus());
    // Unlike the clear event, the reset also drops the held state; the mask is still full
    // afterwards.
    route(-2, 0, 0.0f);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_AltFire), 0u);
    EXPECT_EQ(input.GetMask(), 0xFFu);
}

TEST_F(BaseGadgetInputTest, TheChannelTableIsBuiltOnceFromTheChannelsThenRegistered)
{
    // SetUp registered all the channels but sent no message, so the table is not built yet and the
    // system can start again with Fire alone.
    InputSystem::Shutdown();
    InputSystem::Initialise();
    InputTest::RegisterChannels({"Fire"});
    ProbeGadget& gadget = Make();
    gadget.HandleInput(15, Channel("Fire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_Fire), 0x21u);
    // One report for each input whose channel is not found; Fire works regardless, so a missing
    // channel does not stop the others.
    EXPECT_EQ(asserts.Count(), 2u) << "AltFire and EquipPanel are no channels";
    EXPECT_TRUE(asserts.Saw("Channel < LOGICAL_GUI_INPUT_LIMIT"));

    InputTest::RegisterChannels({"AltFire"});
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_AltFire), 0u) << "the table was built at the first message";
    // The count is still 2, so the later message did not look up the missing channels again.
    EXPECT_EQ(asserts.Count(), 2u);

    // After this the next message builds the table anew and finds AltFire. Code that registers
    // channels late needs this call before the gadgets can hear them.
    BaseGadget::ForgetInputChannels();
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_AltFire), 0x21u);
}

}  // namespace
