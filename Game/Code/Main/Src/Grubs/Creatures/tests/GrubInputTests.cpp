/*
 * Sends made-up GUI events to a creature through the linker's input group and checks what arrives.
 * The fixture registers the channels and ties the group to a node item. Route then builds an event
 * and dispatches it, and the creature keeps a state byte and a value per channel, which
 * HandleControls acts on. A creature takes events only while it is active, so the tests put it in
 * play and activate it before routing anything.
 */
#include "GrubTestSupport.h"

#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

class GrubInputTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        InputSystem::Initialise();
        // "Fire" first, so that no creature channel has the logical number of its own.
        InputTest::RegisterChannels({"Fire", "ToggleGadget12", "Jump", "WalkLeftRight", "EquipPanel", "ToggleGadget1",
                                     "ToggleGadget2", "ToggleGadget3", "ToggleGadget4", "ToggleGadget5", "ToggleGadget6",
                                     "ToggleGadget7", "ToggleGadget8", "ToggleGadget9", "ToggleGadget10",
                                     "ToggleGadget11"});
        Linker::AttachNodeItem(Grub::kInputGroup, grubNode.Get());
    }

    void TearDown() override
    {
        // The creatures go first: destroying one unregisters its node and drops its link, which
        // needs the linker still set up.
        grubs.clear();
        Grub::ForgetInputChannels();
        Linker::AttachNodeItem(Grub::kInputGroup, nullptr);
        Linker::Clear();
        InputSystem::Shutdown();
        GrubWorldTest::TearDown();
    }

    bool Route(int32_t nKind, const char* pszChannel, float fValue)
    {
        // Kinds from 12 up carry a channel and a value. Lower kinds get the plain event and never
        // look at pszChannel, so 7 and 8 can be routed with nullptr.
        if (nKind >= 12) {
            const auto nChannel = static_cast<int32_t>(InputSystem::FindChannel(pszChannel));
            Gui::InputEventImpl event(nKind, grubNode.Get(), 0, nChannel, 0, fValue);
            return Linker::Dispatch(Grub::kInputGroup, grubNode.Get(), &event);
        }
        Gui::BaseEventImpl event(nKind);
        return Linker::Dispatch(Grub::kInputGroup, grubNode.Get(), &event);
    }

    // The creature node's item, as the linker's chain would hold it.
    const Gui::Ref<Gui::BaseItemImpl> grubNode{new Gui::BaseItemImpl};
};

TEST_F(GrubInputTest, TheNodeIsRegisteredAtSetupLinkedForTheTurnAndDroppedWithTheCreature)
{
    Grub& grub = MakeGrub(3);
    MakeGrub(2);
    EXPECT_TRUE(Linker::IsRegistered("Grub", 3));
    EXPECT_TRUE(Linker::IsRegistered("Grub", 2));
    grub.Setup(3, 1, 1, "Again");
    EXPECT_TRUE(Checks().empty()) << "a second set-up registers once";

    grub.SetInPlay(true, true);
    grub.SetActive(true);
    EXPECT_EQ(Linker::GetLinkCount(Grub::kInputGroup), 1u);
    EXPECT_TRUE(Route(15, "Jump", 1.0f)) << "the active creature's event";
    grub.SetActive(false);
    EXPECT_EQ(Linker::GetLinkCount(Grub::kInputGroup), 0u);
    EXPECT_FALSE(Route(15, "Jump", 1.0f));

    grub.SetActive(true);
    // Erased while still active, so the destructor itself has to remove the link. The first entry
    // is creature 3, the first one made; the reference grub dangles from here on, and the checks
    // below go by name and number.
    grubs.erase(grubs.begin());
    EXPECT_FALSE(Linker::IsRegistered("Grub", 3));
    EXPECT_EQ(Linker::GetLinkCount(Grub::kInputGroup), 0u) << "a creature that goes leaves no link";
    EXPECT_TRUE(Linker::IsRegistered("Grub", 2));
}

TEST_F(GrubInputTest, EventsSetTheInputBlockOfTheCreatureChannels)
{
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    grub.SetActive(true);
    const GrubLive& live = grub.GetLive();

    Route(7, nullptr, 0.0f);
    EXPECT_EQ(live.m_bInputEnabled, 1);
    // A sequence: each event's state follows from the one before it on that channel.
    struct Case
    {
        // index is the creature's own channel number, not the place in the registered list: "Jump"
        // is registered third but must land at 1.
        int32_t kind;
        const char* channel;
        uint32_t index;
        uint8_t after;
    };
    // Kinds 15, 14 and 13 each replace the low bits (0x01, 0x02, 0x04) and add a high bit (0x20,
    // 0x40, 0x80) that stays until the tick. So WalkLeftRight goes 0x21, 0x62, 0xE4; then 16 adds
    // 0x08 and 17 adds 0x10, giving 0xFC. Reordering its rows breaks the expected bytes.
    for (const Case& c : {Case{15, "WalkLeftRight", 0, 0x21}, Case{14, "WalkLeftRight", 0, 0x62},
                          Case{13, "WalkLeftRight", 0, 0xE4}, Case{16, "WalkLeftRight", 0, 0xEC},
                          Case{17, "WalkLeftRight", 0, 0xFC}, Case{14, "Jump", 1, 0x42}, Case{13, "EquipPanel", 2, 0x84},
                          Case{12, "ToggleGadget1", 3, 0x00}, Case{15, "ToggleGadget12", 14, 0x21}}) {
        // The value differs with each kind, such as 15.5 for 15, so one left over from the
        // channel's previous event would show.
        EXPECT_TRUE(Route(c.kind, c.channel, 0.5f + static_cast<float>(c.kind))) << c.channel;
        EXPECT_EQ(live.m_InputStates[c.index], c.after) << c.kind << " " << c.channel;
        EXPECT_FLOAT_EQ(live.m_InputValues[c.index], 0.5f + static_cast<float>(c.kind)) << c.channel;
    }
    EXPECT_FALSE(Route(15, "Fire", 1.0f)) << "not the creature's: it goes on up the chain";

    Route(Linker::kEvent_Tick, nullptr, 0.0f);
    // 0xFC falls to 0x04 here and 0x42 to 0x02 below: the high bits last only until the tick.
    EXPECT_EQ(live.m_InputStates[0], 0x04) << "a tick keeps only down, up and repeating";
    EXPECT_EQ(live.m_InputStates[1], 0x02);
    EXPECT_EQ(live.m_bInputEnabled, 1);
    Route(8, nullptr, 0.0f);
    EXPECT_EQ(live.m_bInputEnabled, 0);
    Route(Linker::kEvent_Detach, nullptr, 0.0f);
    for (uint32_t i = 0; i < GrubLive::kInputChannels; ++i) {
        EXPECT_EQ(live.m_InputStates[i], 0) << i;
        EXPECT_EQ(live.m_InputValues[i], 0.0f) << i;
    }

    asserts.Clear();
    // Called directly, past the channel lookup, to hand over an index outside the table. 14,
    // reached through "ToggleGadget12" above, is still accepted.
    grub.HandleInput(15, 15, 1.0f);
    EXPECT_EQ(Checks(), std::vector<std::string>{"(0 <= Input) && (Input < (sizeof(m_Values) / sizeof(m_Values[0])))"});
}

// The panel key opens the HUD's equipment panel and asks the open one to close; while the AI
// simulates it does neither.
TEST_F(GrubInputTest, ThePanelKeyOpensTheEquipmentPanelAndAsksTheOpenOneToClose)
{
    GrubsTest::HudScope hud(1u << kHudComponent_EquipPanel);
    const auto* pPanel = static_cast<const HudEquipPanel*>(hud->GetElement(kHudComponent_EquipPanel));
    ASSERT_NE(pPanel, nullptr);
    Grub& grub = MakeGrub(0);
    grub.SetInPlay(true, true);
    grub.SetActive(true);
    Route(7, nullptr, 0.0f);
    // One whole key press. HandleControls runs before the first tick, while the bits of the fresh
    // press are still set; the second tick clears those of the release, so the next press starts
    // from a settled state.
    const auto press = [&] {
        Route(15, "EquipPanel", 1.0f);
        grub.HandleControls();
        Route(Linker::kEvent_Tick, nullptr, 0.0f);
        Route(14, "EquipPanel", 0.0f);
        Route(Linker::kEvent_Tick, nullptr, 0.0f);
    };

    // The mode is a global that other tests share, so it is put back right after the press.
    g_SimulationMode = 1;
    press();
    g_SimulationMode = 0;
    EXPECT_FALSE(hud->IsEquipPanelShown());

    press();
    EXPECT_TRUE(hud->IsEquipPanelShown());
    EXPECT_TRUE(pPanel->IsOpen());
    EXPECT_FALSE(pPanel->IsCloseRequested());
    grub.HandleControls();
    EXPECT_FALSE(pPanel->IsCloseRequested()) << "a held key is one press";

    press();
    EXPECT_TRUE(pPanel->IsCloseRequested());
}

}  // namespace
