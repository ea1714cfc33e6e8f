// The AI's vicinity explorer on payloads and objects: a magnet counts only while powered and by
// its mode, a crate only when the team whose turn it is may take it, the other kinds by their
// bit, and a body of another kind behind a magnet or crate token is reported.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Each test puts a body or payload under a token, feeds a hand-made contact with the probe to the
// explorer's handler and reads back the gathered bits. That result lives outside the fixture and
// grows from find to find, so it is reset around each test and before each find.
class AIVicinityPayloadTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        UseRules("Rule { When = \"Payload ElectromagnetRound\"; InitialHealth = 40; TurnLifeSpan = 2; }\n");
        LoadShape("Crate", PhysicsTest::BoxImage(16, 2.0f, 2.0f));
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        round = new BaseRoundStats();
        // The fixture takes back one kind of its own; the magnet's class is this test's.
        Qelmo::Get()->RegisterClass(&ElectromagnetPayload::c_class);
        UseKind(CrateHealth::c_class);
        StartManager();
        m_pMagnetTree = KindTree("kPayload_Electromagnet",
                                 "MaxRange = 100; MinAttractRange = 5; ForceAtMaxRange = 0.01; MaxForce = 2; "
                                 "Tolerance = 4; AttractEffect = \"\"; RepelEffect = \"\"; SparkEffect = \"\"; "
                                 "PreEmptSpeech = \"\"; RedMagnetRedValue = 1; RedMagnetGreenValue = 0; "
                                 "RedMagnetBlueValue = 0; BlueMagnetRedValue = 0; BlueMagnetGreenValue = 0; "
                                 "BlueMagnetBlueValue = 1;");
        m_pCrateTree = KindTree("kPayload_HealthCrate",
                                "CollisionShape = SpanArray; CollisionDesc = Crate; PreTeleportDelay = 0; "
                                "PostTeleportDelay = 0;");
        // The probe's radius of 18 reaches neither the crates at (20, 30) nor the magnets at (60,
        // 9). That does not matter, because FindBits builds the contact itself instead of waiting
        // for a physics step to detect one.
        probe = MakeBody(kAS_Circle, {0.0f, 0.0f}, 18.0f);
        probe.SetSensor(g_uAIVicinityExplorer);
        ResetAIVicinityFind();
        // Drops whatever was reported during the setup, so that the lists the tests compare hold
        // only reports of their own.
        TakeChecks();
    }
    void TearDown() override
    {
        // The fixture's own handles go first, while the base fixture's physics and manager are
        // still there.
        probe.Release();
        ResetAIVicinityFind();
        turn = nullptr;
        round = nullptr;
        m_pMagnetTree = nullptr;
        m_pCrateTree = nullptr;
        PayloadManTest::TearDown();
        // Unregistered only after the base teardown, because the tests leave their magnets in play
        // and the class should outlast them.
        Qelmo::Get()->UnregisterClass(&ElectromagnetPayload::c_class);
    }

    // The bits one find of the body with the token adds to an empty result.
    uint32_t FindBits(const AvatarHandle& body, const char* pszToken)
    {
        // Finds are added to the earlier ones, so without this a row would also show the bits of
        // the rows before it.
        ResetAIVicinityFind();
        // SetResponse needs a handle that is not const. The copy stands for the same body, so the
        // response set through it is the one the contact with body's ident meets.
        AvatarHandle target = body;
        target.SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get(pszToken)));
        Penetration record;
        // The probe is the subject and the found body the other side, the order in which the
        // handler is given its contact.
        MakePenetration(*man, probe.GetIdent(), {1.0f, 0.0f}, record, {0.0f, 0.0f}, body.GetIdent());
        EXPECT_FALSE(OnAIVicinityFind(record)) << "the contact goes on";
        return GetAIVicinityResult().uFlags;
    }

    // Creates a magnet in the given mode, then forces its strength by saving its live data,
    // overwriting that one field and restoring the block, so no turns have to be played to run it
    // down.
    ElectromagnetPayload& Magnet(bool bAttract, float fStrength)
    {
        PayloadParams record = Record(m_pMagnetTree, {60.0f, 9.0f});
        record.m_bAttract = bAttract ? 1 : 0;
        auto* pMagnet = static_cast<ElectromagnetPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pMagnet, nullptr);
        // The strength as the magnet's run holds it (1 while powered, 0 once its turns are over).
        std::vector<uint8_t> block(pMagnet->GetDataSize());
        pMagnet->SaveLiveData(block.data());
        // Only the strength's bytes change; the rest of the block goes back as it was saved. The
        // copy by offset avoids treating the byte buffer as a live structure.
        std::memcpy(block.data() + offsetof(ElectromagnetPayloadLive, m_Strength), &fStrength, sizeof fStrength);
        EXPECT_EQ(pMagnet->RestoreLiveData(block.data()), block.size());
        return *pMagnet;
    }

    // A crate reserved for the given team, or free for -1. Team 0 counts as a reservation too,
    // since the test is for 0 or more. It is built from the health crate's tree whatever token is
    // tried on it later.
    CratePayload& Crate(int32_t nReservedFor)
    {
        PayloadParams record = Record(m_pCrateTree, {20.0f, 30.0f});
        record.m_bDroppedByPlane = 1;
        record.m_bTeamSpecific = nReservedFor >= 0 ? 1 : 0;
        record.m_OwnerTeam = nReservedFor;
        auto* pCrate = static_cast<CratePayload*>(manager->CreatePayload(record));
        EXPECT_NE(pCrate, nullptr);
        return *pCrate;
    }

    AvatarHandle probe;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;

private:
    QelPtr<Datum> m_pMagnetTree;
    QelPtr<Datum> m_pCrateTree;
};

TEST_F(AIVicinityPayloadTest, AMagnetCountsWhilePoweredByItsMode)
{
    // The two modes have separate bits, and the comparison is exact: an attracting magnet must
    // give kVicinity_MagnetMode alone, a repelling one kVicinity_Magnet alone. At strength 0
    // neither mode gives a bit.
    const struct
    {
        bool bAttract;
        float fStrength;
        uint32_t uBits;
    } cases[] = {
        {true, 1.0f, kVicinity_MagnetMode},
        {false, 1.0f, kVicinity_Magnet},
        {true, 0.0f, 0},
        {false, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bAttract << " " << c.fStrength);
        EXPECT_EQ(FindBits(Magnet(c.bAttract, c.fStrength).GetAvatar(), "Magnet"), c.uBits);
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(AIVicinityPayloadTest, ACrateCountsOnlyWhenTheTeamWhoseTurnItIsMayTakeIt)
{
    // The bit follows the token, not the crate's real kind. A crate reserved for team 2 gives its
    // bit in team 2's turn and nothing in team 1's, while a free one (-1) counts in either turn
    // tried.
    const struct
    {
        int32_t nReservedFor;
        uint32_t uTurnTeam;
        const char* pszToken;
        uint32_t uBits;
    } cases[] = {
        {-1, 0, "HealthCrate", kVicinity_HealthCrate},
        {-1, 1, "WeaponCrate", kVicinity_WeaponCrate},
        {2, 2, "UtilityCrate", kVicinity_UtilityCrate},
        {2, 1, "UtilityCrate", 0},
        {2, 2, "CoinCrate", kVicinity_CoinCrate},
        {3, 2, "CoinCrate", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszToken << " for " << c.nReservedFor << " in team " << c.uTurnTeam << "'s turn");
        // Set before the find, because the handler judges the reservation against the team current
        // at that moment.
        turn->SetCurrentTeam(c.uTurnTeam);
        EXPECT_EQ(FindBits(Crate(c.nReservedFor).GetAvatar(), c.pszToken), c.uBits);
    }
    // A crate passed over for its reservation is an ordinary outcome and must leave no report.
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(AIVicinityPayloadTest, TheOtherKindsCountByTheirBitAndAWrongBodyIsReported)
{
    // One plain circle, not made by the payload manager, serves all the rows. Most tokens give
    // their bit without asking what the body is; the magnet and crate tokens need the real payload
    // behind it, so here they add nothing and report.
    AvatarHandle body = MakeBody(kAS_Circle, {30.0f, 0.0f}, 2.0f);
    const struct
    {
        const char* pszToken;
        uint32_t uBits;
        const char* pszReport;
    } cases[] = {
        {"Dynamite", kVicinity_Dynamite, nullptr},
        {"Girder", kVicinity_Girder, nullptr},
        {"GrubCharm", kVicinity_GrubCharm, nullptr},
        {"Mine", kVicinity_Mine, nullptr},
        {"SentryGun", kVicinity_SentryGun, nullptr},
        {"Barrel", kVicinity_Barrel, nullptr},
        {"Object", kVicinity_Object, nullptr},
        {"Flame", kVicinity_Flame, nullptr},
        {"Gravestone", kVicinity_Gravestone, nullptr},
        {"Magnet", 0, "pMagnet!=0 && \"failed to cast magnet, index2 is returning the wrong mask?\""},
        {"HealthCrate", 0, "pCrate"},
        {"Landscape", 0, nullptr},  // a token the explorer does not bind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszToken);
        EXPECT_EQ(FindBits(body, c.pszToken), c.uBits);
        // Taken in every row, so that the magnet row's report cannot turn up in the crate row
        // after it. A null pszReport expects an empty list.
        EXPECT_EQ(TakeChecks(), c.pszReport ? std::vector<std::string>{c.pszReport} : std::vector<std::string>{});
    }
    body.Release();
}

}  // namespace
}  // namespace PayloadTest
