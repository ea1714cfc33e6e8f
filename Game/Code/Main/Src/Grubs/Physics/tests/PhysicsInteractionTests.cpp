/*
 * Checks how interactions are stored, merged, limited and read back by running real physics steps.
 * A test sets a script, and man->Update() reaches it through the sensor handler. The script then
 * calls Append while the step still accepts interactions, and the test pops the results
 * afterwards. Script and partner list are globals because the handler is registered as a plain
 * function, so the fixture resets them around each test.
 */
#include "PhysicsStepSupport.h"

#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

using namespace PhysicsTest;
using namespace SensorTest;

namespace {

// What the handler of the interaction tests does with each record it is offered in the step.
std::function<void(Penetration&)> g_InteractionScript;

// The script runs for the first record of each partner in a step (a pair may give several).
std::vector<uint16_t> g_ScriptedPartners;

// The partner is noted before the script runs, and the list is emptied only by SetUp and TearDown.
// A second step in the same test would therefore not run the script again for a partner already
// met.
bool ScriptedInteractionHandler(Penetration& record)
{
    const uint16_t uPartner = record.m_Partner.GetIdent();
    for (uint16_t u : g_ScriptedPartners)
        if (u == uPartner) return false;
    g_ScriptedPartners.push_back(uPartner);
    if (g_InteractionScript) g_InteractionScript(record);
    return false;
}

// A merge answer of 2 leaves the found record of the pair alone and lets the append go on to a new
// one, so a single pair can fill the whole store.
int32_t LookFurther(const Penetration&, const Interaction&)
{
    return 2;
}

}  // namespace

// A senses B and C through the ball sensor's "TestSwallow" code; the handler appends.
class PhysicsInteractionTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        PhysicsStepTest::SetUp();
        Postmaster::SetTokenHandler(g_uBallSensor, Token("TestSwallow"), &ScriptedInteractionHandler);
        // b lies 1.0 from a and c about 1.12 (the root of 1 + 0.25), near enough for a to sense
        // both in one step.
        a = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f);
        b = MakeMover(kAS_Circle, {41.0f, 60.0f}, 1.0f);
        c = MakeMover(kAS_Circle, {39.0f, 60.5f}, 1.0f);
        for (AvatarHandle* h : {&a, &b, &c}) h->SetCollideBits(0);
        a.SetSensor(g_uBallSensor);
        a.SetIntersectBits(AvatarBody::ResponseBit(kTestBall_Swallow));
        Body(b.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;
        Body(c.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;
        g_ScriptedPartners.clear();
    }

    void TearDown() override
    {
        // Scripts capture locals of the test body by reference, and those are gone by now, so the
        // script must not be callable any more.
        g_InteractionScript = nullptr;
        g_ScriptedPartners.clear();
        PhysicsStepTest::TearDown();
    }

    // The record is taken by value: a script can append the same contact at several speeds without
    // changing the one the step handed it.
    Interaction* Append(Penetration record, float fSpeed, InteractionMergeFn merge, int32_t nValue)
    {
        record.m_fNormalSpeed = fSpeed;
        return man->AppendInteraction(a.GetIdent(), record, merge, nValue);
    }

    // Reading uses up a's chain, so a second call finds nothing. Each interaction is copied out
    // before the next pop.
    std::vector<Interaction> PopAll()
    {
        std::vector<Interaction> popped;
        while (Interaction* p = man->PopInteraction(Avatar(a.GetIdent()))) popped.push_back(*p);
        return popped;
    }

    AvatarHandle a;
    AvatarHandle b;
    AvatarHandle c;
};

// The game's step leaves its interactions for the bots, which read them after the computer
// player has thought: the simulated steps in between leave them as they were.
TEST_F(PhysicsInteractionTest, TheInteractionsOfTheGamesStepOutliveASimulationForTheBotsThatReadThemLater)
{
    // The value carries the partner's ident, which tells later whose interaction survived.
    g_InteractionScript = [&](Penetration& record) { Append(record, 2.0f, &ReplaceInteraction, record.m_Partner.GetIdent()); };
    man->Update();
    ASSERT_EQ(man->GetInteractionCount(), 2u);
    // Without a script the handler appends nothing, so whatever is counted after the simulation
    // came from the game's step.
    g_InteractionScript = nullptr;

    man->BeginSimulation();
    man->AddToSimulation(a);
    for (int step = 0; step < 3; ++step) man->SimulateStep();
    man->EndSimulation();

    EXPECT_EQ(man->GetInteractionCount(), 2u);
    std::vector<int32_t> values;
    for (const Interaction& i : PopAll()) values.push_back(i.m_nValue);
    // The order in which a meets its partners is not assumed. The expected list does need b, made
    // first, to have the lower ident.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{b.GetIdent(), c.GetIdent()}));
}

TEST_F(PhysicsInteractionTest, OnePerPairMergedAsAskedAndReadInOrderOfFirstSight)
{
    std::vector<uint16_t> seen;
    g_InteractionScript = [&](Penetration& record) {
        const uint16_t partner = record.m_Partner.GetIdent();
        seen.push_back(partner);
        if (partner == b.GetIdent()) {
            Interaction* pFirst = Append(record, 1.0f, &ReplaceInteraction, 1);
            EXPECT_EQ(Append(record, 3.0f, &ReplaceInteraction, 2), pFirst) << "overwritten in place";
            EXPECT_EQ(Append(record, 5.0f, &KeepStrongerInteraction, 3), pFirst) << "stronger";
            EXPECT_EQ(Append(record, 4.0f, &KeepStrongerInteraction, 4), nullptr) << "weaker";
            EXPECT_EQ(Append(record, 5.0f, &KeepStrongerInteraction, 9), nullptr) << "a tie keeps the first";
        } else {
            Append(record, 2.0f, &ReplaceInteraction, 7);
        }
    };
    man->Update();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(man->GetInteractionCount(), 2u);
    // Five appends for b and one for c: each partner's first makes a record (2 appended), and b's
    // other four find the pair again. Of those, speeds 3 and 5 overwrite, while 4 and the second 5
    // leave the record as it is.
    EXPECT_EQ(man->GetInteractionStat(PhysicsMan::kIS_Appended), 2);
    EXPECT_EQ(man->GetInteractionStat(PhysicsMan::kIS_Kept), 2);
    EXPECT_EQ(man->GetInteractionStat(PhysicsMan::kIS_Overwritten), 2);
    EXPECT_EQ(man->GetInteractionStat(PhysicsMan::kIS_SamePair), 4);

    const std::vector<Interaction> popped = PopAll();
    ASSERT_EQ(popped.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Interaction& it = popped[i];
        EXPECT_EQ(it.m_Second.GetIdent(), seen[i]);
        EXPECT_EQ(it.m_First.GetIdent(), a.GetIdent());
        EXPECT_EQ(it.m_First.GetValidationKey(), man->GetKey(a.GetIdent()));
        // The partner fills the upper 16 bits and a the lower: partner 5 with a = 3 would give 5 *
        // 65536 + 3 = 327683.
        EXPECT_EQ(it.m_uPairKey, static_cast<uint32_t>(seen[i]) << 16 | a.GetIdent());
        EXPECT_EQ(it.m_nValue, seen[i] == b.GetIdent() ? 3 : 7);
        EXPECT_EQ(it.m_fSpeed, seen[i] == b.GetIdent() ? 5.0f : 2.0f);
    }
    EXPECT_EQ(Avatar(a.GetIdent()).m_nInteractionHead, -1);

    // Outside a step an append is reported.
    QelAssertCapture capture;
    Penetration record;
    man->AppendInteraction(a.GetIdent(), record, &ReplaceInteraction, 0);
    EXPECT_TRUE(capture.Saw("c_pTheInstance->m_bCanAppendInteractions"));
}

TEST_F(PhysicsInteractionTest, APartnerDestroyedAfterTheStepIsSkipped)
{
    g_InteractionScript = [&](Penetration& record) { Append(record, 1.0f, &ReplaceInteraction, record.m_Partner.GetIdent()); };
    man->Update();
    ASSERT_EQ(man->GetInteractionCount(), 2u);
    // Both interactions are already stored here, so the pops must pass over c's and still reach
    // b's, whichever came first.
    c.Release();
    const std::vector<Interaction> popped = PopAll();
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0].m_Second.GetIdent(), b.GetIdent());
}

TEST_F(PhysicsInteractionTest, TheStoreIsLimitedAndHeadsOutsideItEndTheChain)
{
    g_InteractionScript = [&](Penetration& record) {
        if (record.m_Partner.GetIdent() != b.GetIdent()) return;
        // ASSERT_NE leaves only the lambda on failure, so the test body would still carry on after
        // Update.
        for (uint32_t i = 0; i < PhysicsMan::INTERACTIONS_MAX; ++i) ASSERT_NE(Append(record, 1.0f, &LookFurther, 0), nullptr);
        QelAssertCapture capture;
        EXPECT_EQ(Append(record, 1.0f, &LookFurther, 0), nullptr);
        EXPECT_TRUE(capture.Saw("c_pTheInstance->m_nInteractionCount < INTERACTIONS_MAX"));
    };
    man->Update();
    EXPECT_EQ(man->GetInteractionCount(), PhysicsMan::INTERACTIONS_MAX);

    // A head read from a block names an interaction not in use: the chain ends, reported.
    man->RebuildOverlapSpans();
    struct Case
    {
        std::function<bool()> read;
    } cases[] = {
        {[&] { return man->PopInteraction(Avatar(a.GetIdent())) != nullptr; }},
        {[&] {
             Interaction out;
             return a.NextInteraction(out);
         }},
    };
    for (const Case& cs : cases) {
        // Set anew for each case, because the reader before it has reset the head to -1.
        Avatar(a.GetIdent()).m_nInteractionHead = 2500;
        QelAssertCapture capture;
        EXPECT_FALSE(cs.read());
        EXPECT_TRUE(capture.Saw("nIndex >= 0 && nIndex < INTERACTIONS_MAX"));
        EXPECT_EQ(Avatar(a.GetIdent()).m_nInteractionHead, -1);
    }
}

// The AI's filter itself is tried with the game's sensors in the AI's tests; here the physics
// asks it, and the sensor it reads is a free slot of the tests' catalogue.
TEST_F(PhysicsInteractionTest, TheSimulationKeepsOnlyContactsTheAIsFilterKeeps)
{
    // The sensor index is a global that outlives the test, so it is put back right after the step.
    const uint32_t uAISensor = g_uAISensor;
    g_uAISensor = kPMSensorsMax - 1;
    Body(a.GetIdent()).m_Responses[g_uAISensor] = kAI_CrateCollectionBot;
    // Declared outside the script so that the manager, made in the middle of the step, lives until
    // the test body ends.
    std::unique_ptr<AISimulationManager> pSimulation;
    std::vector<bool> appended;
    g_InteractionScript = [&](Penetration& record) {
        if (record.m_Partner.GetIdent() != b.GetIdent()) return;
        man->SetSimulationRunning(true);
        appended.push_back(Append(record, 1.0f, &ReplaceInteraction, 0) != nullptr);
        Avatar(a.GetIdent()).m_uFlags |= kAF_Update_Sim;
        appended.push_back(Append(record, 1.0f, &ReplaceInteraction, 0) != nullptr);
        // The flag alone lets an append through, so it has to be cleared before the filter's own
        // answers can be seen.
        Avatar(a.GetIdent()).m_uFlags &= ~kAF_Update_Sim;
        pSimulation = std::make_unique<AISimulationManager>();
        // Nothing hands the manager to Append: its existence is the only change since the first,
        // refused append.
        appended.push_back(Append(record, 1.0f, &ReplaceInteraction, 0) != nullptr);
        Body(a.GetIdent()).m_Responses[g_uAISensor] = kAI_Payload;
        appended.push_back(Append(record, 1.0f, &ReplaceInteraction, 0) != nullptr);
        man->SetSimulationRunning(false);
    };
    man->Update();
    g_uAISensor = uAISensor;
    EXPECT_EQ(appended, (std::vector<bool>{false, true, true, false}))
        << "no filter without the AI's simulation; the always-append flag; the collection bot kept, a payload dropped";
}
