// The tele-swap over a round of real creatures (team 0's creatures 0, the holder at (20, 60), and
// 1 at (60, 60); team 1's 2 and 3): the first choice that never fits, the swap and its timing, the
// places that stop it and those that do not, the ways a choice is given up, and the restored block.

#include "TeamUtilityTestSupport.h"

#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/TeleSwapGadget.h"
#include "Grubs/Physics/Postmaster.h"
#include "Landscape/BaseLandscape.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

class TeleSwapTest : public TeamUtilityTest<TeleSwapGadget>
{
protected:
    void SetUp() override
    {
        // As no DeploymentLimit is named, Load gives the item one deployment; a finished swap
        // therefore ends in Idle.
        SetUpWorld(kEquip_Teleswap, "",
                   {{"Fracas/HUD/WP_Reject"},
                    {TeleSwapGadget::kHighlightSound},
                    {TeleSwapGadget::kSelectSound},
                    {TeleSwapGadget::kSwapSound}});
    }

    void TearDown() override
    {
        // The extra bodies are released before the base fixture takes the world down. An ASSERT
        // that leaves a test early can leave some behind.
        for (AvatarHandle& body : bodies) body.Release();
        TeamUtilityTest<TeleSwapGadget>::TearDown();
    }

    const TeleSwapLive& Live() const { return gadget->GetTeleSwapLive(); }

    // Fire in Ready, then FuseNext: creature 1 is chosen.
    void ChooseMate()
    {
        Tap("Fire");
        Frame();
        ASSERT_EQ(gadget->GetState(), TeleSwapGadget::kTeleSwap_Choosing);
        Tap("FuseNext");
        Frame();
        // Says who is chosen, not that the choice is valid: the choice also moves to a team-mate
        // whose place is blocked.
        ASSERT_EQ(Live().m_ChosenGrub, 1);
    }

    // A body of no entity with the tags' responses.
    void Body(const char* pszTags, XVector2f at, float fRadius)
    {
        // The reference taken next holds until the vector grows again, so it is used within this
        // call and not kept.
        bodies.emplace_back();
        AvatarHandle& body = bodies.back();
        // The -1 is what makes it a body of no entity; the tags given below decide what it answers
        // to.
        body.Create(kAS_Circle, -1);
        body.SetRadius(fRadius);
        body.SetPosition(at);
        Postmaster::SetupAvatarSensors(pszTags, body);
    }

    std::vector<AvatarHandle> bodies;
};

TEST_F(TeleSwapTest, TheHolderIsTheFirstChoiceAndNeverFits)
{
    // The user and the chosen creature begin as the same one, and a creature can't swap with
    // itself. The choice is therefore refused until FuseNext moves it on.
    EXPECT_EQ(Live().m_ChosenGrub, 0);
    EXPECT_EQ(Live().m_UserGrub, 0);
    Tap("Fire");
    Frame();
    ASSERT_EQ(gadget->GetState(), TeleSwapGadget::kTeleSwap_Choosing);
    // Empties the list, so the single sound counted below is the one of the refusal.
    OneShots();
    Tap("Fire");
    Frame();
    EXPECT_EQ(Live().m_bChoiceValid, 0);
    EXPECT_EQ(gadget->GetState(), TeleSwapGadget::kTeleSwap_Choosing) << "refused";
    EXPECT_EQ(gadget->GetDeploymentCount(), 0u);
    const std::vector<std::string> refused = OneShots();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("once Fracas/HUD/WP_Reject", 0), 0u) << refused[0];

    // With creature 1 out of play the step comes round to the holder again, and doesn't go on to
    // team 1.
    teams->SetGrubAlive(0, 1, false);
    Tap("FuseNext");
    Frame();
    EXPECT_EQ(Live().m_ChosenGrub, 0) << "no other creature in play: the choice stays";
}

TEST_F(TeleSwapTest, TheCreaturesVanishSwapPlacesAndTheTurnGoesOnWithTheChosenOne)
{
    ChooseMate();
    EXPECT_EQ(Live().m_bChoiceValid, 1);
    Tap("Fire");
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleSwapGadget::kTeleSwap_Flash);
    EXPECT_EQ(gadget->GetDeploymentCount(), 1u);
    // The turn passes in the frame of Fire, while both creatures still stand at their old places.
    EXPECT_EQ(turn->GetCurrentGrub(), 1u);
    EXPECT_TRUE(Creature(1).IsActive());

    // 1800 ms from Fire both vanish; 1800 ms later they stand at each other's place; about 1000 ms
    // after that the use is complete.
    const uint32_t uVanish = 33 + FramesUntil(TeleSwapGadget::kTeleSwap_Fade);
    EXPECT_GE(uVanish, 1800u);
    EXPECT_LE(uVanish, 1800u + 3 * 33u);
    EXPECT_FALSE(Creature(0).HasFlag(kGF_Registered));
    EXPECT_FALSE(Creature(1).HasFlag(kGF_Registered));
    // Vanishing and moving are separate steps: the creatures are unregistered first and change
    // places when Reveal is reached.
    EXPECT_FLOAT_EQ(Creature(0).GetAvatar().GetPosition().x, 20.0f) << "not yet";
    // Needs no extra 33, since the count starts at the frame that reached Fade.
    const uint32_t uSwap = FramesUntil(TeleSwapGadget::kTeleSwap_Reveal);
    EXPECT_GE(uSwap, 1800u);
    EXPECT_LE(uSwap, 1800u + 4 * 33u);
    // Both start at y = 60, so x alone tells the places apart: 20 and 60 have changed over.
    EXPECT_FLOAT_EQ(Creature(0).GetAvatar().GetPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(Creature(1).GetAvatar().GetPosition().x, 20.0f);
    EXPECT_TRUE(Creature(0).HasFlag(kGF_Repositioned) && Creature(1).HasFlag(kGF_Repositioned)) << "their next updates start from there";
    const uint32_t uDone = FramesUntil(TeleSwapGadget::kTeleSwap_Idle);
    EXPECT_GE(uDone, 1000u);
    EXPECT_LE(uDone, 1000u + 4 * 33u);
    EXPECT_TRUE(Creature(0).HasFlag(kGF_Registered) && Creature(1).HasFlag(kGF_Registered)) << "shown again";
    EXPECT_FALSE(gadget->HasFlag(BaseGadget::kFlag_InUse)) << "completed";
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    // -1 means no camera request is left open once the use is complete.
    EXPECT_EQ(Live().m_CamReqId, -1);
    EXPECT_FALSE(asserts.Saw("XSUCCEEDED(Result)")) << "every key read";
}

TEST_F(TeleSwapTest, WhatLiesAtTheOtherPlaceOrAboveEitherCreatureDecides)
{
    // The creatures' bodies are 20 tall; the nudge is 5 landscape pixels. The object just below
    // reaches half a nudge into the place's foot.
    const float fNudge = 5.0f * BaseLandscape::GetInstance()->GetUnitsPerPixelY();
    // The centre is at 60 and half the height is 10, so the foot is at 50.
    const float fFoot = 60.0f - Creature(1).GetAvatar().GetHalfSize().y;
    // In the second case the circle's top is at 50 - 4 + half a nudge + 4, half a nudge above the
    // foot. The place itself is blocked, but raised by a whole nudge it clears the circle by the
    // other half. The bodies at 67 and 68 lie 7 and 8 above the centres at 60, inside the 10 that
    // is looked at.
    const struct
    {
        const char* what;
        const char* tags;
        XVector2f at;
        float radius;
        bool valid;
    } cases[] = {
        {"an object filling the team-mate's place and its nudges", "<Object>", {60.0f, 60.0f}, 20.0f, false},
        {"an object just below the team-mate's place: the place nudged up fits", "<Object>", {60.0f, fFoot - 4.0f + 0.5f * fNudge}, 4.0f, true},
        {"a creature of the other team within 10 straight above the holder", "<Grub>", {20.0f, 67.0f}, 1.0f, false},
        {"an object within 10 straight above the team-mate", "<Object>", {60.0f, 68.0f}, 1.0f, false},
        {"a mine at the team-mate's place", "<Mine>", {60.0f, 60.0f}, 2.0f, true},
        {"a gravestone at the holder's place", "<Gravestone>", {20.0f, 60.0f}, 2.0f, true},
    };
    for (const auto& c : cases) {
        gadget->Reset();
        Equip();
        // Has to be there before the choice, since the validity read below was worked out in the
        // frames of ChooseMate.
        Body(c.tags, c.at, c.radius);
        ChooseMate();
        EXPECT_EQ(Live().m_bChoiceValid, c.valid ? 1 : 0) << c.what;
        // GetNewPosition would show a trial position that was left behind on the holder's avatar,
        // even for a choice that was refused.
        EXPECT_FLOAT_EQ(Creature(0).GetAvatar().GetNewPosition().x, 20.0f) << c.what << ": the tests move no body";
        // Removed before the next case, which would otherwise be decided by this body as well.
        bodies.back().Release();
        bodies.pop_back();
    }
}

TEST_F(TeleSwapTest, AChoiceIsGivenUpWithoutADeploymentAndTheStrikeValueCleared)
{
    UISettings* pSettings = new UISettings();
    QelPtr<UISettings> settings = pSettings;
    enum Way { kTimeUp, kStopFlag, kTurnEnding, kEquipPanel };
    const struct
    {
        const char* what;
        Way way;
    } cases[] = {
        {"the turn time used up", kTimeUp},
        {"the stop flag", kStopFlag},
        {"the turn ending", kTurnEnding},
        {"the equipment panel", kEquipPanel},
    };
    for (const auto& c : cases) {
        gadget->Reset();
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        Equip();
        ChooseMate();
        // Set after the choice has opened, to a value other than 0, so that the 0 read below must
        // come from giving the choice up.
        settings->SetStrikeValue(7);
        switch (c.way) {
        case kTimeUp: turn->SetTurnTime(0); break;
        case kStopFlag: turn->SetDamaged(0, 1); break;
        case kTurnEnding: gadget->OnTurnEnding(); break;
        case kEquipPanel:
            // Equip has switched EquipPanel off along with the controls; resetting the input
            // record with kind -2 makes the tap count.
            Send("EquipPanel", -2);
            Tap("EquipPanel");
            break;
        }
        Frame();
        EXPECT_EQ(gadget->GetState(), TeleSwapGadget::kTeleSwap_Idle) << c.what;
        EXPECT_EQ(gadget->GetDeploymentCount(), 0u) << c.what;
        EXPECT_EQ(activities->GetActivityCount(), 0u) << c.what;
        EXPECT_EQ(settings->GetStrikeValue(), 0u) << c.what;
        // Giving up leaves the holder where it was, with no half-done swap.
        EXPECT_FLOAT_EQ(Creature(0).GetAvatar().GetPosition().x, 20.0f) << c.what;
    }
}

TEST_F(TeleSwapTest, TheBlockIs281BytesAndARestoredOneCarriesOn)
{
    EXPECT_EQ(gadget->GetDataSize(), 281u);
    ChooseMate();
    Tap("Fire");
    Frame();
    // Fire leads to Flash and this frame on to Vanish, so the block holds a swap under way.
    Frame();
    const std::vector<uint8_t> block = Block(*gadget);
    // The three bytes between the valid mark and the camera request at offset 64.
    EXPECT_EQ(block[61] | block[62] | block[63], 0) << "zero padding";

    QelPtr<TeleSwapGadget> copy = new TeleSwapGadget();
    copy->Start();
    ExpectRoundTrip(*copy, block, asserts);
    EXPECT_EQ(copy->GetState(), TeleSwapGadget::kTeleSwap_Vanish);

    // Each value breaks the limit named in its report. The offsets count from the start of the
    // block, and each case spoils its own copy of it.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 11", 0, 11u, "m_Ld.m_State < kTeleSwapState_Max"},
        {"a chosen creature of 16", 48, 16u, "GrubIndex < kMaxGrubsPerRound"},
        {"a camera request of 20", 64, 20u, "m_Ld.m_tCamReqId < kMaxRequests"},
    };
    for (const auto& c : cases) {
        asserts.Clear();
        RestoreChanged(*copy, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        EXPECT_EQ(copy->GetState(), TeleSwapGadget::kTeleSwap_Idle) << c.what;
        // The camera request goes back to -1 in all three cases, so the restored gadget doesn't
        // hold on to a request after its use is dropped.
        EXPECT_EQ(copy->GetTeleSwapLive().m_CamReqId, -1) << c.what;
    }
    asserts.Clear();
    // nanf gives a float, so exactly the four bytes at offset 52 are replaced.
    RestoreChanged(*copy, block, 52, std::nanf(""));
    EXPECT_TRUE(asserts.Saw("_finite(m_Ld.m_Pos)"));
    // The copy is local to this test and TearDown doesn't reach it, so it is reset while the
    // managers still exist.
    copy->Reset();
}

}  // namespace
