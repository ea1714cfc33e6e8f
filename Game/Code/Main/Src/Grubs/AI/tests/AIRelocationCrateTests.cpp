// The relocations' crate destinations: the crates in play that the team may take, weapon crates
// first, then utility, health and coin crates, each destination 10 above its crate.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/CrateKinds.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

class AIRelocationCrateTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        LoadShape("Crate", PhysicsTest::BoxImage(16, 2.0f, 2.0f));
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        round = new BaseRoundStats();
        for (QelClass* pClass : kOtherCrates) Qelmo::Get()->RegisterClass(pClass);
        UseKind(CrateHealth::c_class);
        StartManager();
    }
    void TearDown() override
    {
        turn = nullptr;
        round = nullptr;
        PayloadManTest::TearDown();
        for (QelClass* pClass : kOtherCrates) Qelmo::Get()->UnregisterClass(pClass);
    }

    // A crate of the kind at the place, open to every team (nReservedFor -1) or reserved.
    void Crate(const char* pszKind, float x, int32_t nReservedFor)
    {
        PayloadParams record = Record(KindTree(pszKind, "CollisionShape = SpanArray; CollisionDesc = Crate; "
                                                        "PreTeleportDelay = 0; PostTeleportDelay = 0;"),
                                      {x, 30.0f});
        record.m_bDroppedByPlane = 1;
        record.m_bTeamSpecific = nReservedFor >= 0 ? 1 : 0;
        record.m_OwnerTeam = nReservedFor;
        EXPECT_NE(manager->CreatePayload(record), nullptr) << pszKind;
    }

    // The x of every destination the team is offered, in order.
    static std::vector<float> Destinations(int32_t nTeam)
    {
        std::vector<float> xs;
        XVector2f dest = {0.0f, 0.0f};
        for (uint32_t u = 0; u < 20 && AIShotMan::FindCrateDestination(u, nTeam, dest); ++u) {
            EXPECT_EQ(dest.y, 40.0f) << "10 above the crate";
            xs.push_back(dest.x);
        }
        return xs;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;

private:
    static inline QelClass* const kOtherCrates[] = {&CrateWeapon::c_class, &CrateUtility::c_class, &CrateCoin::c_class};
};

// Made in the opposite order to the one they are offered in; two crates are reserved, one for
// each team.
TEST_F(AIRelocationCrateTest, TheCratesTheTeamMayTakeComeKindByKindWeaponsFirst)
{
    Crate("kPayload_CoinCrate", 100.0f, -1);
    Crate("kPayload_HealthCrate", 80.0f, -1);
    Crate("kPayload_UtilityCrate", 60.0f, 1);
    Crate("kPayload_WeaponCrate", 40.0f, -1);
    Crate("kPayload_WeaponCrate", 50.0f, 0);
    Crate("kPayload_HealthCrate", 70.0f, -1);
    TakeChecks();

    struct Case
    {
        int32_t nTeam;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {0, {40.0f, 50.0f, 80.0f, 70.0f, 100.0f}},
        {1, {40.0f, 60.0f, 80.0f, 70.0f, 100.0f}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTeam);
        EXPECT_EQ(Destinations(c.nTeam), c.xs);
    }
    EXPECT_TRUE(TakeChecks().empty());
}

}  // namespace
}  // namespace PayloadTest
