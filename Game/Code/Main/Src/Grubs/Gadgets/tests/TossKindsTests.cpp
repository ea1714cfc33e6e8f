// The toss kinds: the plug hole's placing and its hold on the holder, and the mole's, the
// magnet's and the charm's two modes (the switch, its caption, the remembered mode and the launch's mode bytes).

#include "TossTestSupport.h"

#include "Grubs/Gadgets/GrubCharmTossGadget.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/MoleTossGadget.h"
#include "Grubs/Gadgets/PlugHoleTossGadget.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudGadgetIcon.h"
#include "Grubs/Hud/HudGeneralArrow.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

class TossKindsTest : public TossTestBase
{
protected:
    // The item's two pose sets, the first for mode 1.
    static constexpr const char* kTwoPosers = "Poser { Set = 1; } Poser { Set = 0; }";

    // The keys the commentary holds, oldest first.
    static std::vector<std::string> Captions(const HudMan& hud)
    {
        std::vector<std::string> keys;
        if (const auto* pCommentary = static_cast<const HudCommentary*>(hud.GetElement(kHudComponent_Commentary)))
            for (uint32_t i = 0; i < pCommentary->GetQueueCount(); ++i) keys.emplace_back(pCommentary->GetQueued(i).key.CStr());
        return keys;
    }

    // "FuseNext" let go.
    template <class T>
    static void ReleaseModeKey(T& gadget)
    {
        gadget.HandleOwnInput(HelperEvent{16, Channel("FuseNext"), 0.0f});
    }
};

TEST_F(TossKindsTest, ThePlugHoleHoldsTheHolderUntilTheRecordsTimeIsPastThePlugsEnd)
{
    auto& gadget = MakeToss<PlugHoleTossGadget>("");
    asserts.Clear();  // no mesh resources here
    PressFire(gadget);
    Frame(gadget);
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), TossGadget::kTossed);
    ASSERT_EQ(Launches().size(), 1u);

    GadgetUpdateRecord record = Ready();
    record.m_Time = gadget.GetPlugEndTime();
    gadget.UpdateTossed(record);
    EXPECT_EQ(gadget.GetState(), TossGadget::kTossed) << "a time equal to the end still waits";
    EXPECT_EQ(record.m_bControllable, 0) << "the holder stays put";
    record.m_Time += 1;
    gadget.UpdateTossed(record);
    EXPECT_EQ(gadget.GetState(), TossGadget::kCompleting);
}

TEST_F(TossKindsTest, DisturbingThePlugPlacingTossesAtOnce)
{
    const std::vector<std::function<void(GadgetUpdateRecord&)>> disturbances = {
        [](GadgetUpdateRecord& r) { r.m_bJumping = 1; },
        [](GadgetUpdateRecord& r) { r.m_bWalking = 1; },
        [](GadgetUpdateRecord& r) { r.m_bFalling = 1; },
    };
    for (size_t i = 0; i < disturbances.size(); ++i) {
        LaunchProbePayload::Records().clear();
        auto& gadget = MakeToss<PlugHoleTossGadget>("LaunchDelay = 5;");
        asserts.Clear();
        PressFire(gadget);
        Frame(gadget);
        Frame(gadget);
        EXPECT_TRUE(Launches().empty()) << "the placing delay runs";
        GadgetUpdateRecord record = Ready();
        disturbances[i](record);
        gadget.Update(record);
        EXPECT_EQ(Launches().size(), 1u) << "disturbance " << i;
        EXPECT_EQ(gadget.GetLaunchTimer(), 0u);
        EXPECT_EQ(gadget.GetPlugEndTime(), 0u) << "the plug's clip is stopped";
    }
}

TEST_F(TossKindsTest, APlugThatDoesNotFitIsRefusedInTheUpdateAfterThePress)
{
    UseSound({{TossGadget::kRejectSound}});
    holder.SetPosition({40.0f, 4.0f});  // in the ground
    auto& gadget = MakeToss<PlugHoleTossGadget>("LaunchDelay = 5;", kEquip_PlugHole, "CheckForPlacementInLandscape = true;");
    asserts.Clear();
    PressFire(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kTossing);
    EXPECT_EQ(gadget.GetLaunchTimer(), 0u) << "no placing delay for a plug that does not fit";
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kReady);
    EXPECT_TRUE(Launches().empty());
    EXPECT_NE(sound->Newest(TossGadget::kRejectSound), nullptr);
}

// The mole, the magnet and the charm: each use starts in mode 0 with its caption and the second pose set; a
// release of "FuseNext" while a toss may be made switches once, keeps the previous mode in the
// creature's UI settings and reaches the payload through the mode bytes.
TEST_F(TossKindsTest, TheMoleTheMagnetAndTheCharmStartInModeZeroAndSwitchOnceARelease)
{
    HudMan& hud = UseHud(1u << kHudComponent_Commentary);
    const auto check = [&](auto& gadget, const char* pszCaption0, const char* pszCaption1,
                           uint8_t (UISettings::*pfnRemembered)() const, bool bTestsBeforeItSwitches) {
        EXPECT_FALSE(gadget.GetMode()) << "dig down, repel, lucky";
        EXPECT_EQ(Captions(hud).back(), pszCaption0);
        EXPECT_EQ((settings->*pfnRemembered)(), 1u) << "the mode before the switch";
        uint32_t uCursor = 0;
        const Datum* pFirst = gadget.GetEquipData()->FindNext("Poser", &uCursor);
        const Datum* pSecond = gadget.GetEquipData()->FindNext("Poser", &uCursor);
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(TweakCache::Find(gadget.GetPoserHash()), pSecond);

        if (!bTestsBeforeItSwitches) {
            // The mole switches by the test of the update before.
            ReleaseModeKey(gadget);
            Frame(gadget);
            EXPECT_FALSE(gadget.GetMode()) << "the first update may not toss yet";
        }
        ReleaseModeKey(gadget);
        Frame(gadget);
        EXPECT_TRUE(gadget.GetMode());
        EXPECT_EQ(Captions(hud).back(), pszCaption1);
        EXPECT_EQ((settings->*pfnRemembered)(), 0u) << "the previous mode, not the new one";
        EXPECT_EQ(TweakCache::Find(gadget.GetPoserHash()), pFirst);
        Frame(gadget);
        EXPECT_TRUE(gadget.GetMode()) << "one switch a release";

        PressFire(gadget);
        Frame(gadget);
        Frame(gadget);
        ASSERT_EQ(Launches().size(), 1u);
        EXPECT_EQ(Launches()[0].m_bAttract, 1);
        EXPECT_EQ(Launches()[0].m_bLucky, 0);
        EXPECT_EQ(Launches()[0].m_KindByte, 1);
    };
    {
        auto& mole = MakeToss<MoleTossGadget>("", kEquip_Mole, "", kTwoPosers);
        check(mole, MoleTossGadget::kCaptionDigDown, MoleTossGadget::kCaptionLeapUp, &UISettings::GetModeB, false);
    }
    LaunchProbePayload::Records().clear();
    {
        auto& magnet = MakeToss<MagnetTossGadget>("", kEquip_Electromagnet, "", kTwoPosers);
        check(magnet, MagnetTossGadget::kCaptionRepel, MagnetTossGadget::kCaptionAttract, &UISettings::GetModeA, true);
        EXPECT_EQ(turn->GetActionFlag(1), 1u) << "a switch is an act";
    }
    LaunchProbePayload::Records().clear();
    settings->SetModeA(1);
    {
        // An unlucky charm's lucky byte is 0, its attract and kind bytes 1.
        auto& charm = MakeToss<GrubCharmTossGadget>("", kEquip_GrubCharm, "", kTwoPosers);
        check(charm, GrubCharmTossGadget::kCaptionLucky, GrubCharmTossGadget::kCaptionUnlucky, &UISettings::GetModeA, true);
    }
}

// A release of "FuseNext" while no toss may be made (no use left, or a jump the item forbids)
// switches nothing and says nothing.
TEST_F(TossKindsTest, TheCharmKeepsItsModeWhileItCannotBeUsed)
{
    HudMan& hud = UseHud(1u << kHudComponent_Commentary);
    const struct
    {
        const char* what;
        const char* tweaks;
        bool jumping;
    } cases[] = {
        {"no use left", "DeploymentLimit = 0;", false},
        {"jumping where the item forbids it", "CanDeployWhileJumping = false;", true},
    };
    for (const auto& c : cases) {
        auto& charm = MakeToss<GrubCharmTossGadget>(c.tweaks, kEquip_GrubCharm, "", kTwoPosers);
        const size_t uCaptions = Captions(hud).size();
        ReleaseModeKey(charm);
        GadgetUpdateRecord record = Ready();
        record.m_bJumping = c.jumping ? 1 : 0;
        charm.Update(record);
        EXPECT_FALSE(charm.IsUnlucky()) << c.what;
        EXPECT_EQ(Captions(hud).size(), uCaptions) << c.what;
        charm.Reset();
    }
}

// The HUD's indicator of the mode: the mole's general arrow stands beside a holder ready to toss,
// points down while digging and up for a leap, and goes with the toss; the magnet's gadget icon
// carries its attract mark.
TEST_F(TossKindsTest, TheMolesArrowAndTheMagnetsAndTheCharmsIconShowTheMode)
{
    HudMan& hud = UseHud(1u << kHudComponent_GeneralArrow | 1u << kHudComponent_GadgetIcon);
    const auto* pArrow = dynamic_cast<const HudGeneralArrow*>(hud.GetElement(kHudComponent_GeneralArrow));
    const auto* pIcon = dynamic_cast<const HudGadgetIcon*>(hud.GetElement(kHudComponent_GadgetIcon));
    ASSERT_TRUE(pArrow && pIcon);
    {
        auto& mole = MakeToss<MoleTossGadget>("", kEquip_Mole, "", kTwoPosers);
        EXPECT_EQ(pArrow->GetAngle(), 0.0f) << "digging down";
        Frame(mole);
        EXPECT_TRUE(hud.IsComponentEnabled(kHudComponent_GeneralArrow)) << "the holder stands ready";
        EXPECT_EQ(pArrow->GetOffset().x, MoleTossGadget::kArrowOffsetX);
        EXPECT_EQ(pArrow->GetOffset().y, MoleTossGadget::kArrowOffsetY);
        ReleaseModeKey(mole);
        Frame(mole);
        ASSERT_TRUE(mole.GetMode());
        EXPECT_EQ(pArrow->GetAngle(), MoleTossGadget::kArrowLeapUpAngle) << "leaping up";
        PressFire(mole);
        Frame(mole);
        Frame(mole);
        EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GeneralArrow)) << "gone with the toss";
    }
    {
        auto& magnet = MakeToss<MagnetTossGadget>("", kEquip_Electromagnet, "", kTwoPosers);
        EXPECT_EQ(pIcon->GetSecondaryIconNumber(), 0.0f) << "repelling";
        ReleaseModeKey(magnet);
        Frame(magnet);
        ASSERT_TRUE(magnet.GetMode());
        EXPECT_EQ(pIcon->GetSecondaryIconNumber(), static_cast<float>(MagnetTossGadget::kAttractIcon)) << "attracting";
    }
    {
        auto& charm = MakeToss<GrubCharmTossGadget>("", kEquip_GrubCharm, "", kTwoPosers);
        EXPECT_EQ(pIcon->GetSecondaryIconNumber(), 0.0f) << "lucky";
        ReleaseModeKey(charm);
        Frame(charm);
        ASSERT_TRUE(charm.IsUnlucky());
        EXPECT_EQ(pIcon->GetSecondaryIconNumber(), static_cast<float>(GrubCharmTossGadget::kUnluckyIcon)) << "unlucky";
    }
}

TEST_F(TossKindsTest, EachKindsBlockHasItsSizeAndRestoresToTheSameBytes)
{
    const auto check = [&](TossGadget& gadget, uint32_t uSize) {
        asserts.Clear();
        EXPECT_EQ(gadget.GetDataSize(), uSize);
        PressFire(gadget);
        Frame(gadget);
        const std::vector<uint8_t> block = SaveGadget(gadget);
        gadget.Reset();
        ASSERT_EQ(gadget.RestoreLiveData(block.data()), block.size());
        gadget.OnPostRestore();
        EXPECT_EQ(SaveGadget(gadget), block) << uSize;
        EXPECT_EQ(asserts.Count(), 0u) << uSize;
    };
    check(MakeToss<PlugHoleTossGadget>("LaunchDelay = 1;", kEquip_PlugHole), 245);
    check(MakeToss<MoleTossGadget>("LaunchDelay = 1;", kEquip_Mole, "", kTwoPosers), 265);
    check(MakeToss<MagnetTossGadget>("LaunchDelay = 1;", kEquip_Electromagnet, "", kTwoPosers), 265);
    check(MakeToss<GrubCharmTossGadget>("LaunchDelay = 1;", kEquip_GrubCharm, "", kTwoPosers), 265);
}

}  // namespace
