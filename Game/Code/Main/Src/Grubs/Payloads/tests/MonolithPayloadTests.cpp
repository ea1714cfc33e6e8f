// The monolith: its explosions at each impact and its last one after its limit, the creatures it
// hits once until they have been out of contact for five frames, the bodies it ignores, its rumble,
// its skim off the water, and a restored list of hits that does not hold.

#include "Grubs/Payloads/tests/SkyDropTestSupport.h"

#include "Grubs/Payloads/MonolithPayload.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Monoliths are dropped with their own bounce limit and struck by hand-made contacts, so no
// physics has to bring the bodies together. Touch delivers one contact and Step lets one frame
// pass; the order of the two decides how far a creature's hit countdown has run. Explosions is a
// running count, read against an earlier value or from zero. The explosions also leave reports in
// this bare world, and TakeChecks empties them before they can mix with the reports a test looks
// for.
class MonolithPayloadTest : public SkyDropTest
{
protected:
    void SetUp() override
    {
        SkyDropTest::SetUp();
        StartWorld(MonolithPayload::c_class);
    }

    // The caller's tuning goes in front of the fixed keys, so it must end with its own semicolon.
    // GravityFactor = 0 keeps the velocity as a test sets it, which lets the tests compare speeds
    // exactly.
    MonolithPayload& Drop(int32_t nLimit, XVector2f vAt = {30.0f, 20.0f}, const std::string& tuning = "")
    {
        trees.push_back(KindTree("kPayload_Monolith", tuning + " MaxNumBounces = " + std::to_string(nLimit) +
                                                          "; DustCloudEffect = \"\"; GravityFactor = 0; "
                                                          "TrailEffect = \"\"; BlastEffect = \"\";"));
        auto* pMonolith = static_cast<MonolithPayload*>(manager->CreatePayload(Record(trees.back(), vAt, {6.0f, -10.0f})));
        EXPECT_NE(pMonolith, nullptr);
        return *pMonolith;
    }

    // A body the monolith's sensor sees as the token.
    AvatarHandle Body(const char* pszToken, XVector2f vAt = {30.0f, 18.0f})
    {
        return SkyDropTest::Body(g_uPayloadMonolithSensor, pszToken, vAt);
    }
    // The default normal points down, as for a body struck from above.
    static void Touch(MonolithPayload& monolith, const AvatarHandle& body, XVector2f vNormal = {0.0f, -1.0f})
    {
        monolith.OnInteraction(Contact(monolith, body, kIV_Contact, vNormal));
    }
};

// With a limit of n, the first n impacts explode once each and the next one explodes twice. A
// limit of 0 thus gives 2 explosions from a single touch, and a limit of 2 gives 4 from three.
TEST_F(MonolithPayloadTest, EveryImpactExplodesAndTheOneAfterItsLimitExplodesTwiceAndEndsIt)
{
    for (const int32_t nLimit : {0, 2}) {
        MonolithPayload& monolith = Drop(nLimit);
        // The same number of bytes that SaveLiveData writes and RestoreLiveData takes in the last
        // test; a changed layout shows up here first.
        EXPECT_EQ(monolith.GetDataSize(), 313u);
        const AvatarHandle ground = Body("Landscape");
        const uint32_t uBefore = Explosions();
        for (int32_t i = 0; i < nLimit; ++i) {
            // It turns along the contact's normal by its fall; its sideways speed is lost.
            monolith.GetAvatar().SetVelocity({6.0f, -10.0f});
            Touch(monolith, ground, {0.6f, -0.8f});
            ASSERT_TRUE(monolith.IsInPlay()) << nLimit << " impact " << i;
            // The new velocity is the normal times the old vertical speed: -10 * (0.6, -0.8) =
            // (-6, 8). The old 6 sideways plays no part.
            EXPECT_FLOAT_EQ(monolith.GetAvatar().GetVelocity().x, -6.0f);
            EXPECT_FLOAT_EQ(monolith.GetAvatar().GetVelocity().y, 8.0f);
        }
        EXPECT_EQ(Explosions(), uBefore + static_cast<uint32_t>(nLimit));
        Touch(monolith, ground);
        EXPECT_FALSE(monolith.IsInPlay()) << nLimit;
        EXPECT_EQ(Explosions(), uBefore + static_cast<uint32_t>(nLimit) + 2u) << "the impact's and the last";
        const ExplosionRecord last = LastExplosion();
        // Neither the monolith's start (30, 20) nor the body's place (30, 18): the last explosion
        // takes the point of the contact.
        EXPECT_EQ(last.m_X, 15.5f) << "it ends where it struck";
        EXPECT_EQ(last.m_Y, 8.25f);
    }
    TakeChecks();  // the explosions' reports in a world without their rules
}

TEST_F(MonolithPayloadTest, ACreatureIsHitOnceUntilFiveFramesWithoutContactAndGravestonesAndMinesAreIgnored)
{
    // A limit of 20 keeps the monolith in play for the whole test.
    MonolithPayload& monolith = Drop(20);
    const AvatarHandle creature = Body("Grub");
    uint32_t uTime = 1033;
    Touch(monolith, creature);
    EXPECT_EQ(Explosions(), 1u);
    // In contact frame after frame: no second hit.
    for (int32_t i = 0; i < 8; ++i) {
        // The frame takes the countdown from 5 to 4 and the touch after it puts it back to 5, so
        // it never runs out while contact lasts.
        Step(monolith, uTime += 33);
        Touch(monolith, creature);
    }
    EXPECT_EQ(Explosions(), 1u);
    // Four frames out of contact keep it in the list, the fifth frees it.
    for (int32_t i = 0; i < 4; ++i) Step(monolith, uTime += 33);
    // The countdown stands at 1 here. This touch does not explode but renews it to 5, which is why
    // five full frames are needed below and not one.
    Touch(monolith, creature);
    EXPECT_EQ(Explosions(), 1u);
    for (int32_t i = 0; i < 5; ++i) Step(monolith, uTime += 33);
    Touch(monolith, creature);
    EXPECT_EQ(Explosions(), 2u);

    // An ignored body costs neither an explosion nor speed, so the monolith passes on as if
    // nothing were there.
    for (const char* pszToken : {"Gravestone", "Mine"}) {
        const XVector2f velocity = monolith.GetAvatar().GetVelocity();
        Touch(monolith, Body(pszToken));
        EXPECT_EQ(Explosions(), 2u) << pszToken;
        EXPECT_EQ(monolith.GetAvatar().GetVelocity().y, velocity.y) << pszToken;
    }
    // Only hits that explode count as bounces; the renewing touches and the ignored bodies do not
    // use up the limit.
    EXPECT_EQ(monolith.GetMonolithLive().m_BounceCount, 2u);
    monolith.End();
    TakeChecks();
}

TEST_F(MonolithPayloadTest, WithEveryHitSlotHeldTheSlotClosestToItsEndGivesWay)
{
    // The limit must exceed the 18 explosions of this test, or the monolith would end before the
    // list is tried.
    MonolithPayload& monolith = Drop(40);
    std::vector<AvatarHandle> creatures;
    for (uint32_t i = 0; i < MonolithLive::kHits; ++i) {
        creatures.push_back(Body("Grub", {4.0f + 3.0f * static_cast<float>(i), 18.0f}));
        Touch(monolith, creatures.back());
        // The first creature's countdown runs lowest.
        if (i == 0) Step(monolith, 1033);
    }
    // The explosions' reports in a world without their rules aside, the full list's report.
    const auto FullListReports = [this] {
        const std::vector<std::string> checks = TakeChecks();
        return std::count(checks.begin(), checks.end(), "a free slot among the 16 recent hits");
    };
    EXPECT_EQ(Explosions(), MonolithLive::kHits);
    EXPECT_EQ(FullListReports(), 0);
    Touch(monolith, Body("ActiveGrub", {60.0f, 18.0f}));
    // A full list does not cost the new creature its hit: 16 explosions become 17, and a slot is
    // taken over with one report.
    EXPECT_EQ(Explosions(), MonolithLive::kHits + 1u);
    EXPECT_EQ(FullListReports(), 1);
    // The first creature's slot went: it is hit again (and another gives way, reported no more).
    Touch(monolith, creatures.front());
    // Had the first creature kept its slot, this touch would only have renewed it and the count
    // would have stayed at 17.
    EXPECT_EQ(Explosions(), MonolithLive::kHits + 2u);
    EXPECT_EQ(FullListReports(), 0);
    monolith.End();
    TakeChecks();
}

TEST_F(MonolithPayloadTest, ItRumblesTwoToSixSecondsApartAndWaterSkimsItOnlyInsideTheLandscape)
{
    MonolithPayload& monolith = Drop(3);
    const uint32_t uFirst = monolith.GetMonolithLive().m_NextRumbleTime;
    // The first rumble is drawn from the launch at 1000, the earliest time included and the latest
    // not: 3000 up to 6999.
    EXPECT_GE(uFirst, 1000u + 2000u);
    EXPECT_LT(uFirst, 1000u + 6000u);
    // One step straight to the due time; the next rumble is then drawn from that time with the
    // same bounds.
    Step(monolith, uFirst);
    EXPECT_GE(monolith.GetMonolithLive().m_NextRumbleTime, uFirst + 2000u);
    EXPECT_LT(monolith.GetMonolithLive().m_NextRumbleTime, uFirst + 6000u);
    monolith.End();

    // The edges count as outside: x = 0 and x = 64 do not skim, just like -3.
    const struct
    {
        float x;
        bool bSkims;
    } cases[] = {{30.0f, true}, {0.0f, false}, {64.0f, false}, {-3.0f, false}};
    for (const auto& c : cases) {
        MonolithPayload& skimmer = Drop(3, {c.x, 20.0f}, "WaterSkimAngle = 0.5;");
        skimmer.GetAvatar().SetVelocity({6.0f, -2.0f});
        skimmer.OnEnterWater();
        // A skim mirrors the vertical speed, -2 to 2; outside it is left as it was.
        EXPECT_EQ(skimmer.GetAvatar().GetVelocity().y, c.bSkims ? 2.0f : -2.0f) << c.x;
        EXPECT_TRUE(skimmer.IsInPlay()) << "the water does not end it";
        skimmer.End();
    }
    TakeChecks();
}

TEST_F(MonolithPayloadTest, ARestoredListOfHitsThatDoesNotHoldIsRefused)
{
    MonolithPayload& monolith = Drop(5);
    // One touch holds slot 0 with a full countdown and leaves slot 1 free, the two kinds of slot
    // the cases below alter.
    Touch(monolith, Body("Grub"));
    std::vector<uint8_t> block(monolith.GetDataSize());
    ASSERT_EQ(monolith.SaveLiveData(block.data()), 313u);
    const auto HitAt = [](std::vector<uint8_t>& run, uint32_t uSlot) {
        // Slots lie one handle apart in the saved block, while each countdown takes a single byte.
        return run.data() + offsetof(MonolithLive, m_RecentHits) + sizeof(AvatarHandle) * uSlot;
    };
    const auto CountdownAt = [](std::vector<uint8_t>& run, uint32_t uSlot) {
        return run.data() + offsetof(MonolithLive, m_HitCountdowns) + uSlot;
    };
    ASSERT_EQ(*CountdownAt(block, 0), MonolithPayload::kHitFrames);
    // The unaltered block must be accepted first, so that a refusal below can be put down to the
    // altered bytes. Success returns the size read, refusal returns 0.
    EXPECT_EQ(monolith.RestoreLiveData(block.data()), 313u);
    TakeChecks();

    const uint32_t uOwnerKey = 0;
    // A held slot needs 1 to 5 frames left and a free one none. The last case has a valid
    // countdown of 2, so there the handle alone is the reason for refusal.
    const struct
    {
        const char* what;
        uint32_t uSlot;
        uint8_t uCountdown;
        bool bOwnerKey;
    } cases[] = {
        {"a held slot without frames", 0, 0, false},
        {"a held slot with more than five frames", 0, 6, false},
        {"a free slot counting down", 1, 3, false},
        {"an owner's handle", 0, 2, true},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so that it carries one change only.
        std::vector<uint8_t> bad = block;
        *CountdownAt(bad, c.uSlot) = c.uCountdown;
        // Overwrites the four bytes that begin at offset 4 of the handle; the rest of it stays as
        // saved.
        if (c.bOwnerKey) std::memcpy(HitAt(bad, c.uSlot) + 4, &uOwnerKey, sizeof uOwnerKey);
        EXPECT_EQ(monolith.RestoreLiveData(bad.data()), 0u) << c.what;
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_RecentHits: free, or held for 1 to 5 frames"}) << c.what;
    }
    monolith.End();
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
