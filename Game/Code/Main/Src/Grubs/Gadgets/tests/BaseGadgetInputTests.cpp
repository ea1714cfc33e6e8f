#include "GadgetTestSupport.h"

#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <cstdio>
#include <limits>

namespace {

using namespace GadgetTest;

// The routing's calls, as "register <name> <id>", "unregister <name> <id>", "link <node> <id>
// <name> <parent> <value>", "unlink <node> <id> <hash>" and "node <node> on|off". The last
// registered handler is kept so that the test can route messages to it.
GameInputHandlerFn g_pfnHandler = nullptr;
void* g_pHandlerUser = nullptr;

void RecordRegister(const char* pszName, uint32_t uId, GameInputHandlerFn pfnHandler, void* pUser)
{
    g_pfnHandler = pfnHandler;
    g_pHandlerUser = pUser;
    LogCall("register " + std::string(pszName) + " " + std::to_string(uId));
}

void RecordUnregister(const char* pszName, uint32_t uId)
{
    LogCall("unregister " + std::string(pszName) + " " + std::to_string(uId));
}

void RecordLink(uint32_t uNode, uint32_t uId, const char* pszName, uint32_t uParent, uint32_t uValue)
{
    LogCall("link " + std::to_string(uNode) + " " + std::to_string(uId) + " " + pszName + " " + std::to_string(uParent) +
            " " + std::to_string(uValue));
}

void RecordUnlink(uint32_t uNode, uint32_t uId, uint32_t uNameHash)
{
    char szHash[16];
    std::snprintf(szHash, sizeof szHash, "%08X", uNameHash);
    LogCall("unlink " + std::to_string(uNode) + " " + std::to_string(uId) + " " + szHash);
}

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
        InputTest::RegisterChannels({"WalkLeftRight", "Fire", "AimUpDown", "EquipPanel", "AltFire"});
        GameHooks& hooks = GetGameHooks();
        hooks.pfnRegisterInputHandler = &RecordRegister;
        hooks.pfnUnregisterInputHandler = &RecordUnregister;
        hooks.pfnLinkInput = &RecordLink;
        hooks.pfnUnlinkInput = &RecordUnlink;
        hooks.pfnSetInputNodeActive = &RecordNode;
    }

    void TearDown() override
    {
        BaseGadget::ForgetInputChannels();
        GadgetTestBase::TearDown();
        InputSystem::Shutdown();
        g_pfnHandler = nullptr;
        g_pHandlerUser = nullptr;
    }

    static int32_t Channel(const char* pszName) { return static_cast<int32_t>(InputSystem::FindChannel(pszName)); }
};

TEST_F(BaseGadgetInputTest, TheGadgetTakesAndGivesUpItsPlaceInTheRouting)
{
    UseHud();
    const QelPtr<Datum> pTree = Equipment("");
    NullGadget& gadget = Make<NullGadget>();
    const std::string id = std::to_string(gadget.GetLive().m_InputNodeId);
    EXPECT_EQ(gadget.GetLive().m_InputNodeId, PayloadWatcherCache::GetIdentifier(&gadget.GetWatcher()));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"register BaseGadget " + id});

    CallLog().clear();
    Equip(gadget, pTree, kEquip_Uzi);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"link 5 " + id + " BaseGadget 0 5", "hud equip 7", "node 5 on",
                                                   "node 6 off", "node 7 off", "node 8 off", "node 9 off", "hud 5 off"}));
    EXPECT_EQ(gadget.GetInput().GetMask(), 0xFF & ~4 & ~2) << "Fire listened to, AltFire and the panel not";
    EXPECT_TRUE(gadget.IsActive());
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));

    CallLog().clear();
    gadget.Reset();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"node 6 off", "node 7 off", "node 8 off", "node 9 off",
                                                   "unlink 5 " + id + " 0E062B24"}));

    g_SimulationMode = 1;
    CallLog().clear();
    Equip(gadget, pTree, kEquip_Uzi);
    for (const std::string& call : CallLog()) EXPECT_EQ(call.rfind("hud", 0), std::string::npos) << call;
    g_SimulationMode = 0;

    CallLog().clear();
    gadgets.clear();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"unregister BaseGadget " + id});
}

TEST_F(BaseGadgetInputTest, MessagesReachTheInputsOfTheirChannels)
{
    ProbeGadget& gadget = Make();
    ASSERT_NE(g_pfnHandler, nullptr);
    const auto route = [&](int32_t nKind, int32_t nChannel, float fValue) {
        g_pfnHandler(g_pHandlerUser, GameInputMessage{nKind, nChannel, fValue});
    };
    route(7, 0, 0.0f);
    route(15, Channel("Fire"), 1.0f);
    route(13, Channel("AltFire"), 0.5f);
    route(14, Channel("EquipPanel"), 0.25f);
    route(15, Channel("AimUpDown"), 1.0f);  // not the gadget's
    const PropertyInput<3>& input = gadget.GetInput();
    EXPECT_TRUE(input.HasFocus());
    EXPECT_EQ(input.GetState(BaseGadget::kInput_Fire), 0x21u);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_AltFire), 0x84u);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_EquipPanel), 0x42u);
    EXPECT_EQ(input.GetValue(BaseGadget::kInput_EquipPanel), 0.25f);

    // Remote peers' messages come through here: nothing outside the table is read or written.
    const std::vector<uint8_t> before = SaveGadget(gadget);
    for (int32_t nChannel : {-1, 86, 1000, std::numeric_limits<int32_t>::min()}) route(15, nChannel, 1.0f);
    route(12, Channel("Fire"), std::numeric_limits<float>::quiet_NaN());
    route(12, Channel("Fire"), std::numeric_limits<float>::infinity());
    route(3, Channel("Fire"), 2.0f);
    EXPECT_EQ(SaveGadget(gadget), before);
    EXPECT_EQ(asserts.Count(), 0u);

    route(-1, 0, 0.0f);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_Fire), 0x01u) << "latches stripped";
    route(8, 0, 0.0f);
    EXPECT_FALSE(input.HasFocus());
    route(-2, 0, 0.0f);
    EXPECT_EQ(input.GetState(BaseGadget::kInput_AltFire), 0u);
    EXPECT_EQ(input.GetMask(), 0xFFu);
}

TEST_F(BaseGadgetInputTest, TheChannelTableIsBuiltOnceFromTheChannelsThenRegistered)
{
    InputSystem::Shutdown();
    InputSystem::Initialise();
    InputTest::RegisterChannels({"Fire"});
    ProbeGadget& gadget = Make();
    gadget.HandleInput(15, Channel("Fire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_Fire), 0x21u);
    EXPECT_EQ(asserts.Count(), 2u) << "AltFire and EquipPanel are no channels";
    EXPECT_TRUE(asserts.Saw("Channel < LOGICAL_GUI_INPUT_LIMIT"));

    InputTest::RegisterChannels({"AltFire"});
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_AltFire), 0u) << "the table was built at the first message";
    EXPECT_EQ(asserts.Count(), 2u);

    BaseGadget::ForgetInputChannels();
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    EXPECT_EQ(gadget.GetInput().GetState(BaseGadget::kInput_AltFire), 0x21u);
}

}  // namespace
