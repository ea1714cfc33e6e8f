// The gadget-driven equipment tests over the shot search's world with the game's own gadgets: the
// shotgun and the uzi fired, the bat, the prod and the rising punch swung, each by the computer's
// input device pressing Fire, the air strikes driven to their targets by its TargetSelect, and
// what they hit scored; a gadget that does not answer is given up within its bound.

#include "Grubs/AI/benchmarks/AIShotWorld.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/BaseballBatGadget.h"
#include "Grubs/Gadgets/BombDropGadget.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/MagnetTossGadget.h"
#include "Grubs/Gadgets/NullGadget.h"
#include "Grubs/Gadgets/ProdGadget.h"
#include "Grubs/Gadgets/RisingPunchGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Payloads/NapalmStrikePayload.h"
#include "Grubs/Payloads/StrikePayloads.h"
#include "Grubs/Payloads/WaterPayloads.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/InputTarget.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using AIShotBench::AIShotWorld;

// What the game's input routing does for the computer's creature's Fire and TargetSelect: a
// change of Fire reaches the held gadget as a press or a release, the latches of the one before
// gone; a change of TargetSelect reaches the target helper.
class HeldGadgetRoute final : public InputTarget
{
public:
    void SetValue(uint32_t uChannel, float fValue) override
    {
        GadgetMan* pGadgets = GadgetMan::GetInstance();
        if (!pGadgets) return;
        if (uChannel == InputSystem::FindChannel("TargetSelect")) {
            TargetHelper* pTarget = pGadgets->GetTargetHelper();
            if (!pTarget || fValue == m_fLastSelect) return;
            m_fLastSelect = fValue;
            pTarget->HandleInput(fValue != 0.0f ? kPress : kRelease, static_cast<int32_t>(uChannel), fValue);
            return;
        }
        BaseGadget* pGadget = pGadgets->GetCurrentGadget();
        if (!pGadget || uChannel != InputSystem::FindChannel("Fire")) return;
        if (fValue == m_fLast) return;
        m_fLast = fValue;
        pGadget->HandleInput(kStrip, 0, 0.0f);
        pGadget->HandleInput(fValue != 0.0f ? kPress : kRelease, static_cast<int32_t>(uChannel), fValue);
    }

private:
    static constexpr int32_t kStrip = -1;
    static constexpr int32_t kPress = 15;
    static constexpr int32_t kRelease = 14;
    float m_fLast = 0.0f;
    float m_fLastSelect = 0.0f;
};

// The shooter (creature 0, the computer's) at x 40 and its teammate at 10; the enemies at 140
// (in the shotgun's reach) and 600 (beyond it). The world's gadget manager has the five weapons'
// gadgets and the strikes' (with the target helper), the computer's pools the strikes' payloads.
class AIGadgetDriveTest : public ::testing::Test
{
protected:
    struct SpecScope
    {
        SpecScope() { MatchSpec::Swap(*pOutside); }
        ~SpecScope() { MatchSpec::Swap(*pOutside); }
        std::unique_ptr<MatchSpecImage> pOutside = std::make_unique<MatchSpecImage>();
    };

    static inline QelClass* const kGadgetClasses[] = {
        &AimAngleHelper::c_class,   &TargetHelper::c_class,      &NullGadget::c_class,        &ShotgunGadget::c_class,
        &AutomaticFireGadget::c_class, &BaseballBatGadget::c_class, &ProdGadget::c_class,      &RisingPunchGadget::c_class,
        &BombDropGadget::c_class,   &AirStrikePayload::c_class,  &NapalmStrikePayload::c_class, &WaterStrikePayload::c_class,
        &MagnetTossGadget::c_class};

    void SetUp() override
    {
        peep = GrubsTest::LocalUsers::MakePeep(0, nullptr, 0, 0);
        for (QelClass* pClass : kGadgetClasses) Qelmo::Get()->RegisterClass(pClass);
        shots = std::make_unique<AIShotWorld>(2, 1040);
        ASSERT_TRUE(shots->stories.bCompiled);
        const float afX[] = {40.0f, 10.0f, 140.0f, 600.0f};
        for (uint32_t n = 0; n < 4; ++n) {
            shots->Stand(n, afX[n]);
            shots->GrubAt(n).GetAvatar().SetResponse(g_uAIVicinityExplorer, static_cast<uint32_t>(StaticToken::Get("Grub")));
        }
        shots->world.physics->Update();
        // The shipped launch points of the held gadgets, for creatures of a class they name.
        for (uint32_t t = 0; t < 2; ++t)
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubClass(t, u, "Soldier");
        shots->drive.search->MountDrive("common", SALVO_RUN_DIR "/commondata", nullptr);
        shots->world.stats->Setup();
        // Plenty of each: none is scarce to the shot's score.
        for (const uint32_t uEquip : {kEquip_Shotgun, kEquip_Uzi, kEquip_BaseballBat, kEquip_Prod, kEquip_RisingPunch,
                                      kEquip_NapalmStrike, kEquip_AirStrike, kEquip_WaterStrike, kEquip_Electromagnet})
            shots->world.teams->SetAmmo(0, uEquip, 255);
        // The gadgets' table from channel to input is built anew from this world's channels.
        BaseGadget::ForgetInputChannels();
        gadgets = new GadgetMan();
        gadgets->Start();
        shots->world.taskMan->AddChild(shots->root, gadgets);
        ASSERT_TRUE(Search().FindTargets(shots->GrubAt(0)));
        asserts.Clear();
    }
    void TearDown() override
    {
        if (route) UserMan::RemoveTarget(route, peep);
        route = nullptr;
        gadgets->OnKill();
        gadgets = nullptr;
        BaseGadget::ForgetInputChannels();
        shots.reset();
        for (QelClass* pClass : kGadgetClasses) Qelmo::Get()->UnregisterClass(pClass);
    }

    AIShotMan& Search() { return shots->Shots(); }
    AIGrubMan& Device() { return shots->Processor().GetGrubMan(); }
    AINodeMan& Nodes() { return shots->Processor().GetNodeMan(); }

    // Just clear of the near enemy on its left: farther than half the two creatures' radii, near
    // enough for the node to have it beside it.
    float BesideEnemy()
    {
        const float fRadii = shots->GrubAt(0).GetAvatar().GetRadius() + shots->GrubAt(2).GetAvatar().GetRadius();
        return shots->GrubAt(2).GetAvatar().GetPosition().x - fRadii * 0.5f - 0.3f;
    }

    // The computer's Fire reaches the held gadget from now on.
    void RouteInput()
    {
        route = new HeldGadgetRoute();
        UserMan::AddTarget(route, peep);
    }

    // The damage the candidate's simulation filed for the creature; none when it was not touched.
    float DamageTo(uint32_t uGrub)
    {
        const AISimData& sim = Search().GetSimData();
        for (uint32_t n = 0; n < sim.m_uNumTouched; ++n)
            if (Search().GetTouchedEntity(n) == &shots->GrubAt(uGrub)) return sim.m_afDamage[n];
        return 0.0f;
    }

    std::vector<std::string> Checks() const
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        return conditions;
    }

    // What one candidate of the equipment came to: its target, the damage to it, the test clock
    // when the call returned, the device's actions all released, and the search's answer.
    struct Candidate
    {
        int32_t nTarget = -1;
        uint32_t uDirection = 0;  // a strike's
        float fDamage = 0.0f;
        XVector2f end;
        uint32_t uClock = 0;
        bool bReleased = false;
        bool bDone = false;
    };
    Candidate Try(uint32_t uEquip, bool bBegin)
    {
        Candidate made;
        shots->InThinkStep([&] {
            made.bDone = bBegin ? Search().BeginTest(uEquip, 0) : Search().StartTest(uEquip);
            const ShotRecord& shot = Search().GetCurrentShot();
            made.nTarget = shot.nTargetGrub;
            made.uDirection = shot.uExtraB;
            made.end = shot.vEndPosition;
            made.fDamage = made.nTarget >= 0 ? DamageTo(static_cast<uint32_t>(made.nTarget)) : 0.0f;
            made.uClock = Device().GetTestClock();
            made.bReleased = Device().GetActionValue(kAIAction_Fire) == 0.0f && Device().GetActionValue(kAIAction_TargetSelect) == 0.0f;
            if (!made.bDone) Search().UpdateTest(uEquip);
        });
        return made;
    }

    QelAssertCapture asserts;
    SpecScope spec;
    GrubsTest::LocalUsers users;
    uint32_t peep = kInvalidPeep;
    // Counted: the user manager holds it while it is a target.
    QelPtr<HeldGadgetRoute> route;
    std::unique_ptr<AIShotWorld> shots;
    QelPtr<GadgetMan> gadgets;
};

// The direct aim along the line to the target, in each quarter (degrees from up; the facing
// gives the side, the sign the quarter).
TEST(AIDirectAimTest, TheAimFollowsTheLineToTheTargetInEachQuarter)
{
    const struct
    {
        XVector2f target;
        float fAim;
    } cases[] = {{{10.0f, 0.0f}, 90.0f},   {{10.0f, 10.0f}, 45.0f},   {{-10.0f, -10.0f}, 135.0f}, {{-10.0f, 10.0f}, -45.0f},
                 {{10.0f, -10.0f}, -135.0f}, {{0.0f, 10.0f}, 0.0f}, {{0.0f, -10.0f}, -180.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.x) + ", " + std::to_string(c.target.y));
        EXPECT_NEAR(AIShotMan::DirectAim({0.0f, 0.0f}, c.target), c.fAim, 0.001f);
    }
}

// The shotgun and the uzi fire along the line from the creature's node at the near enemy: the
// gadget answers Fire at once and finishes after its shot or its burst, and the shotgun's blast
// hurts the enemy and is filed as a good shot. The far enemy stands behind the near one, so the
// line of fire to it stops well short: it is not fired at. Nothing of the drive stays in the
// match.
TEST_F(AIGadgetDriveTest, TheDirectFireWeaponsFireAtEachTargetInLineFromTheNodeAndScoreWhatTheyHit)
{
    RouteInput();
    Nodes().AddSingleNode(40.0f, shots->GrubAt(0).GetAvatar().GetPosition().y);
    const struct
    {
        uint32_t uEquip;
        uint32_t uMaxSteps;
        bool bHurts;
    } cases[] = {{kEquip_Shotgun, 5, true}, {kEquip_Uzi, 60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(c.uEquip)));
        Search().ResetShotTables();
        const int32_t nHeld = gadgets->GetGadgetID();
        const Candidate first = Try(c.uEquip, true);
        EXPECT_FALSE(first.bDone);
        EXPECT_EQ(first.nTarget, 2);
        EXPECT_LE(first.uClock, c.uMaxSteps * AIGrubMan::kStep) << "it answered Fire at once";
        EXPECT_TRUE(first.bReleased);
        if (c.bHurts) {
            EXPECT_GT(first.fDamage, 0.0f) << "the blast where the shot met the enemy";
            ASSERT_EQ(Search().GetNumGoodShots(), 1u);
            EXPECT_EQ(Search().GetGoodShot(0).EquipID, c.uEquip);
            EXPECT_GT(Search().GetGoodShot(0).fTotalScore, AIShotMan::kGoodShotScore);
        }
        EXPECT_TRUE(Try(c.uEquip, false).bDone) << "the enemy behind is out of the line of fire";
        EXPECT_EQ(gadgets->GetGadgetID(), nHeld) << "the creature holds what it held";
        EXPECT_EQ(shots->GrubAt(0).GetEquip(), kEquip_Nothing);
    }
    for (const std::string& check : Checks()) EXPECT_EQ(check, "pBackgroundMan != 0");
}

// A direct-fire gadget that never hears Fire (no route from the device to it) is pressed for 201
// steps; then every action is released, that candidate dropped, and the next call goes on with
// the next target.
TEST_F(AIGadgetDriveTest, ADirectFireCandidateWhoseGadgetDoesNotRespondIsDroppedAndTheTestGoesOn)
{
    Nodes().AddSingleNode(40.0f, shots->GrubAt(0).GetAvatar().GetPosition().y);
    ASSERT_EQ(Nodes().AddNode(540.0f, shots->GrubAt(3).GetAvatar().GetPosition().y, 0, kAIMove_WalkRight, 0, 0, 0, 0), 1);
    Search().ResetShotTables();
    const Candidate first = Try(kEquip_Shotgun, true);
    EXPECT_FALSE(first.bDone);
    EXPECT_EQ(first.nTarget, 2);
    EXPECT_EQ(first.uClock, AIShotMan::kGadgetResponseSteps * AIGrubMan::kStep);
    EXPECT_TRUE(first.bReleased);
    EXPECT_EQ(first.fDamage, 0.0f);
    EXPECT_TRUE(Search().HasNoShot()) << "nothing filed";
    // The far enemy, out of the line behind the near one, makes no candidate; the next node
    // (by the far enemy) tries the near one.
    const Candidate second = Try(kEquip_Shotgun, false);
    EXPECT_FALSE(second.bDone);
    EXPECT_EQ(Search().GetCurrentShot().uNode, 1u);
    EXPECT_EQ(second.nTarget, 2);
    EXPECT_EQ(second.uClock, AIShotMan::kGadgetResponseSteps * AIGrubMan::kStep);
}

// The bat, the prod and the rising punch swing from the node beside the enemy, facing it; the
// blow's prediction reaches the enemy, which is followed as it is thrown, and the shot is scored.
// The node facing away strikes nobody.
TEST_F(AIGadgetDriveTest, TheMeleeWeaponsSwingFromTheNodeBesideTheEnemyAndFollowTheBlow)
{
    RouteInput();
    const XVector2f enemy = shots->GrubAt(2).GetAvatar().GetPosition();
    Nodes().AddSingleNode(40.0f, shots->GrubAt(0).GetAvatar().GetPosition().y);
    ASSERT_EQ(Nodes().AddNode(BesideEnemy(), enemy.y, 0, kAIMove_WalkRight, 0, 0, 0, 0), 1);
    ASSERT_NE(Nodes().GetNode(1).uFlags & kVicinity_Grub, 0u);
    ASSERT_EQ(Nodes().GetNode(1).nTouchedGrub, 2);
    // The prod's small blow, close by the shooter's place, scores below nothing: not filed.
    const struct
    {
        uint32_t uEquip;
        bool bFiled;
    } cases[] = {{kEquip_BaseballBat, true}, {kEquip_Prod, false}, {kEquip_RisingPunch, true}};
    for (const auto& c : cases) {
        const uint32_t uEquip = c.uEquip;
        SCOPED_TRACE(EquipTable::GetName(static_cast<int32_t>(uEquip)));
        Search().ResetShotTables();
        const Candidate away = Try(uEquip, true);
        EXPECT_FALSE(away.bDone);
        EXPECT_EQ(away.fDamage, 0.0f) << "facing left, away from it";
        const Candidate facing = Try(uEquip, false);
        EXPECT_FALSE(facing.bDone);
        EXPECT_EQ(facing.nTarget, 2);
        EXPECT_GT(facing.fDamage, 0.0f);
        EXPECT_TRUE(facing.bReleased);
        EXPECT_EQ(Search().GetSimData().m_nBlastedGrub, 2) << "the thrown enemy followed";
        EXPECT_EQ(Search().HasNoShot(), !c.bFiled);
        EXPECT_TRUE(Try(uEquip, false).bDone);
    }
}

// A melee gadget that does not respond (nothing routes Fire to it) within 201 steps, or that
// responds but does not finish within 2001 (a bat with a second blow left waits for another
// press), ends the tests of its equipment with every action released.
TEST_F(AIGadgetDriveTest, AMeleeGadgetThatDoesNotRespondOrFinishEndsItsEquipment)
{
    const XVector2f enemy = shots->GrubAt(2).GetAvatar().GetPosition();
    ASSERT_EQ(Nodes().AddNode(BesideEnemy(), enemy.y, 0, kAIMove_WalkRight, 0, 0, 0, 0), 0);
    ASSERT_EQ(Nodes().GetNode(0).nTouchedGrub, 2);
    const struct
    {
        const char* what;
        bool bRouted;
        const char* pszLimit;
        uint32_t uSteps;
    } cases[] = {{"no response", false, "1", AIShotMan::kGadgetResponseSteps},
                 {"no finish", true, "2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bRouted) RouteInput();
        // The loaded item's tweak, read when the creature equips it.
        const QelPtr<const QelScript::Datum> pBat = EquipData::Get(kEquip_BaseballBat);
        auto* pLimit = const_cast<QelScript::Datum*>(pBat->GetChild("Gadget")->GetChild("DeploymentLimit"));
        ASSERT_NE(pLimit, nullptr);
        pLimit->SetValue(c.pszLimit);
        Search().ResetShotTables();
        // The first call faces left, away from the enemy; the second faces it.
        const Candidate made = Try(kEquip_BaseballBat, true);
        EXPECT_TRUE(made.bDone);
        EXPECT_TRUE(made.bReleased);
        if (c.uSteps != 0) {
            EXPECT_EQ(made.uClock, c.uSteps * AIGrubMan::kStep);
        } else {
            EXPECT_GT(made.uClock, AIShotMan::kGadgetFinishSteps * AIGrubMan::kStep);
            EXPECT_LT(made.uClock, (AIShotMan::kGadgetFinishSteps + AIShotMan::kGadgetResponseSteps) * AIGrubMan::kStep);
        }
        EXPECT_TRUE(Search().HasNoShot());
    }
}

// Each strike comes down on each enemy from either side, on the ground under it: the gadget is
// driven there, its load flies until none of it is left, and the candidate ends by the target;
// the napalm's fire and the air strike's bombs hurt it and are filed. The water strike tries only
// the targets marked as worth drowning.
TEST_F(AIGadgetDriveTest, EachStrikeComesDownOnEachTargetFromBothSides)
{
    RouteInput();
    Nodes().AddSingleNode(40.0f, shots->GrubAt(0).GetAvatar().GetPosition().y);
    using Tried = std::vector<std::pair<int32_t, uint32_t>>;
    const Tried both = {{2, 0}, {2, 1}, {3, 0}, {3, 1}};
    const struct
    {
        uint32_t uEquip;
        int32_t nMarked;  // the only target marked; -1 none
        Tried tried;
        bool bHurts;
    } cases[] = {{kEquip_NapalmStrike, -1, both, true},
                 {kEquip_AirStrike, -1, both, true},
                 {kEquip_WaterStrike, -1, {}, false},
                 {kEquip_WaterStrike, 1, {{3, 0}, {3, 1}}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EquipTable::GetName(static_cast<int32_t>(c.uEquip))) + " marked " + std::to_string(c.nMarked));
        Search().ResetShotTables();
        if (c.nMarked >= 0) Search().MarkTarget(static_cast<uint32_t>(c.nMarked));
        Tried tried;
        for (bool bBegin = true; tried.size() <= both.size(); bBegin = false) {
            const Candidate made = Try(c.uEquip, bBegin);
            if (made.bDone) break;
            tried.emplace_back(made.nTarget, made.uDirection);
            const XVector2f target = shots->GrubAt(static_cast<uint32_t>(made.nTarget)).GetAvatar().GetPosition();
            EXPECT_LT(std::fabs(made.end.x - target.x), 60.0f) << "it ends at " << made.end.x << " " << made.end.y;
            EXPECT_EQ(made.fDamage > 0.0f, c.bHurts);
            EXPECT_TRUE(made.bReleased);
        }
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(Search().HasNoShot(), !c.bHurts);
    }
    for (const std::string& check : Checks()) EXPECT_EQ(check, "pBackgroundMan != 0");
}

// A strike whose target helper never hears TargetSelect (no route from the device to it) is not
// dropped within 101 steps: the strike's tests end with every action released. A load that never
// lands (bombs let go without speed or weight, never timing out) is flown for 2001 steps; then its candidate is
// dropped, none of it stays in play, and the tests go on.
TEST_F(AIGadgetDriveTest, AStrikeThatIsNotDroppedOrDoesNotLandIsGivenUp)
{
    Nodes().AddSingleNode(40.0f, shots->GrubAt(0).GetAvatar().GetPosition().y);
    const struct
    {
        const char* what;
        bool bRouted;
        bool bDone;
        uint32_t uClock;
    } cases[] = {{"not dropped", false, true, (3 + AIShotMan::kStrikeDropSteps) * AIGrubMan::kStep},
                 {"never lands", true, false, AIShotMan::kGadgetFinishSteps * AIGrubMan::kStep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bRouted) {
            RouteInput();
            // The loaded item's tweaks, read as the bombs drop: they hang where they are let go.
            const QelPtr<const QelScript::Datum> pStrike = EquipData::Get(kEquip_AirStrike);
            for (const auto& [pszPart, pszKey] : {std::pair{"Payload", "HardTimeOut"}, std::pair{"Payload", "GravityFactor"},
                                                  std::pair{"Gadget", "InitialSpeed"}}) {
                auto* pValue = const_cast<QelScript::Datum*>(pStrike->GetChild(pszPart)->GetChild(pszKey));
                ASSERT_NE(pValue, nullptr) << pszPart << " " << pszKey;
                pValue->SetValue("0");
            }
        }
        Search().ResetShotTables();
        const Candidate made = Try(kEquip_AirStrike, true);
        EXPECT_EQ(made.bDone, c.bDone);
        EXPECT_EQ(made.uClock, c.uClock);
        EXPECT_TRUE(made.bReleased);
        EXPECT_TRUE(Search().HasNoShot());
        const AIPayloadMan* pPools = AIPayloadMan::GetInstance();
        ASSERT_NE(pPools, nullptr);
        for (uint32_t n = 0; n < pPools->GetPoolSize(kPayload_AirStrike); ++n)
            EXPECT_FALSE(pPools->GetPoolEntry(kPayload_AirStrike, n)->IsInPlay()) << n;
    }
}

// The magnet's mode in the shot the computer carries out: one press of FuseNext, released an
// update later, switches the held magnet when its mode is not the shot's; a gadget with no mode
// (the shotgun) is left alone.
TEST_F(AIGadgetDriveTest, TheShotSwitchesTheHeldMagnetOverOnlyWhenItsModeIsNotTheShots)
{
    using Codes = std::vector<uint32_t>;
    const Codes kSwitch = {kAICommand_Pad_PressFuseNext, kAICommand_Wait_OneUpdate, kAICommand_Pad_ReleaseFuseNext};
    const struct
    {
        uint32_t uEquip;
        bool bHeldMode;
        uint32_t uShotMode;
        Codes pushed;  // from the top
    } cases[] = {
        {kEquip_Electromagnet, false, 0, {}},
        {kEquip_Electromagnet, false, 1, kSwitch},
        {kEquip_Electromagnet, true, 1, {}},
        {kEquip_Electromagnet, true, 0, kSwitch},
        {kEquip_Shotgun, false, 1, {}},
    };
    AIProcessor& processor = shots->Processor();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uEquip) + " " + std::to_string(c.bHeldMode) + " " + std::to_string(c.uShotMode));
        gadgets->AllowSelect();
        shots->GrubAt(0).SetEquip(static_cast<int32_t>(c.uEquip));
        BaseGadget* pHeld = gadgets->GetCurrentGadget();
        ASSERT_NE(pHeld, nullptr);
        auto* pToss = dynamic_cast<TossGadget*>(pHeld);
        ASSERT_EQ(pToss != nullptr, c.uEquip == kEquip_Electromagnet);
        if (pToss) pToss->SetMode(c.bHeldMode);
        ShotRecord shot;
        shot.EquipID = c.uEquip;
        shot.uExtraB = c.uShotMode;
        Search().SetSelectedShot(&shot);
        processor.GetStack().Clear();
        processor.GetStack().Push(kAICommand_Shot_SetElectromagnetMode);
        processor.RealtimeUpdate();
        Codes pushed;
        for (int32_t n = 0; n < processor.GetStack().GetCount(); ++n) pushed.push_back(processor.GetStack().Peek(-n));
        EXPECT_EQ(pushed, c.pushed);
        Search().SetSelectedShot(nullptr);
    }
    for (const std::string& check : Checks()) ADD_FAILURE() << check;
}

}  // namespace
