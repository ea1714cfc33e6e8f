/*
 * Runs contact handlers on hand-built penetration records and compares three things: the result,
 * the changed record and the interactions left behind. A handler is stored as a closure, the
 * manager is updated, and a pair of overlapping balls makes the step call the closure from inside.
 * Afterwards the interactions are popped off the two bodies and the bots' avatars and turned into
 * a short text such as "A8 S0". Response tables, overlap lists, sensor masks, the simulation mode
 * and the network flag are shared by the whole program, so they are put back between cases or at
 * the end.
 */
#include "PhysicsStepSupport.h"

#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Physics/SoundInteractionBot.h"
#include "Grubs/Game/GravestoneSensor.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace PhysicsTest;
using namespace SensorTest;

namespace {

// A bot made through its class record, as the match makes it, and started.
template <class Bot>
QelPtr<Bot> MakeContactTestBot()
{
    // The class record answers a plain interface pointer. The casts are unchecked and hold only
    // because the record belongs to Bot; pObject keeps the object alive until pBot refers to it.
    QelPtr<IXUnknown> pObject = Bot::c_class.CreateInstance();
    QelPtr<Bot> pBot = static_cast<Bot*>(static_cast<IXSerializable*>(pObject.operator->()));
    pBot->Start();
    return pBot;
}

// What runs inside the next step, once.
std::function<void()> g_ContactTestInsideStep;

bool ContactTestStepHandler(Penetration&)
{
    // The closure is taken out before it is called, so a second meeting of the balls in the same
    // update finds nothing to run. The balls may also meet in updates for which no closure was
    // set.
    if (g_ContactTestInsideStep) std::exchange(g_ContactTestInsideStep, nullptr)();
    return false;
}

// A spare sensor id that the tests give the payload sensors' mask.
constexpr uint32_t kContactTestPayloadSensor = 49;

}  // namespace

// Hand-built records between two bodies A and B, handled inside a real step so that interactions
// can be appended, and read off A, B and the two bots afterwards.
class ContactHandlersTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        // Comes first, since the bodies below live in the manager that the base starts.
        PhysicsStepTest::SetUp();
        // Two balls whose intersection opens the step's window for the test's code.
        trigger = MakeMover(kAS_Circle, {20.0f, 60.0f}, 1.0f);
        target = MakeMover(kAS_Circle, {21.0f, 60.0f}, 1.0f);
        for (AvatarHandle* h : {&trigger, &target}) h->SetCollideBits(0);
        trigger.SetSensor(g_uBallSensor);
        // After SetSensor, because a new sensor empties the masks. The bit is the one for the
        // response that the target gives to this sensor on the next line; without the match the
        // handler would not be called.
        trigger.SetIntersectBits(AvatarBody::ResponseBit(kTestBall_Swallow));
        Body(target.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;
        Postmaster::SetTokenHandler(g_uBallSensor, Token("TestSwallow"), &ContactTestStepHandler);

        a = MakeBody(kAS_Box, {60.0f, 60.0f}, 1.0f);
        b = MakeBody(kAS_Box, {70.0f, 60.0f}, 1.0f);
        soundBot = MakeContactTestBot<SoundInteractionBot>();
        gadgetBot = MakeContactTestBot<GadgetInteractionBot>();
        barrelBot = MakeContactTestBot<BarrelDestructionBot>();
        // Plain copies that own nothing. They turn invalid when a bot's avatar goes, which lets
        // Recorded skip it.
        sound.Copy(soundBot->GetAvatar());
        barrels.Copy(barrelBot->GetAvatar());
        mailbox.Copy(gadgetBot->GetMailbox());
        a.SetFriction(0.5f);
        b.SetFriction(0.5f);

        // Read before it is replaced, so that TearDown can put the sensor's former mask back.
        uSavedPayloadMask = Postmaster_GetSensorMaskId(kContactTestPayloadSensor);
        Postmaster::SetSensorMaskId(kContactTestPayloadSensor, GetSensorMaskId<PayloadSensorMask>());
        a.SetSensor(kContactTestPayloadSensor);
    }

    void TearDown() override
    {
        // Neither the entries nor the overlap lists belong to the manager, so they are cleared by
        // ident while the handles still name their slots.
        for (const AvatarHandle* h : {&a, &b}) {
            CollisionResponseTables::ResetEntries(h->GetIdent());
            GrubOverlapExplorer::Reset(*h);
        }
        Postmaster::SetSensorMaskId(kContactTestPayloadSensor, uSavedPayloadMask);
        g_SimulationMode = 0;
        g_ContactTestInsideStep = nullptr;
        // The bots go before the base is taken down, because a handle released without a manager
        // forgets its avatar without destroying it.
        soundBot = nullptr;
        gadgetBot = nullptr;
        barrelBot = nullptr;
        PhysicsStepTest::TearDown();
    }

public:
    // The cases of the table below reach the fixture through a reference.

    // A record from A to B as the step would hand it over: elasticities 0.5, inverse masses and
    // inertias 0.5, the bodies' current frictions, a contact pass.
    Penetration MakeRecord(XVector2f normal, float speed, int32_t mode = PhysicsMan::kStepMode_LowerLevel)
    {
        Penetration record;
        // The contact point lies midway between the bodies at x = 60 and x = 70. The fields set
        // below replace what this call derived from the bodies, so that cases start from round
        // numbers.
        MakePenetration(*man, a.GetIdent(), normal, record, {65.0f, 60.0f}, b.GetIdent());
        record.m_fNormalSpeed = speed;
        for (int i = 0; i < 2; ++i) {
            record.m_fElasticity[i] = 0.5f;
            record.m_fInverseMass[i] = 0.5f;
            record.m_fInverseInertia[i] = 0.5f;
            // Equal to the friction given to both bodies in SetUp. The obstacle handler raises a
            // walker's friction only while the two agree, which the case with a changed friction
            // shows.
            record.m_fFriction[i] = 0.5f;
        }
        // Tells a handler whether the step is predicting or in its contact pass; some answer
        // differently, as the first two walking cases show.
        record.m_nStepMode = mode;
        return record;
    }

    // Runs the handler on the record inside a step; answers its result.
    bool Handle(PenetrationHandlerFn handler, Penetration& record)
    {
        bool bResult = false;
        // Without this flag, a step that never reached the closure would look like a handler that
        // answered false.
        bool bRan = false;
        g_ContactTestInsideStep = [&] {
            bResult = handler(record);
            bRan = true;
        };
        // The closure refers to locals of this call, so it has to run before the update returns.
        man->Update();
        EXPECT_TRUE(bRan);
        return bResult;
    }

    // The interactions of the step, in the order A, B, sound bot, mailbox, barrel bot: "A8 S0".
    std::string Recorded()
    {
        std::string text;
        const std::pair<char, const AvatarHandle*> owners[] = {{'A', &a}, {'B', &b}, {'S', &sound}, {'M', &mailbox},
                                                                {'D', &barrels}};
        for (const auto& [name, h] : owners) {
            // A bot may be missing or have lost its avatar; its slot must not be read then.
            if (!h->IsValid()) continue;
            // Popping empties the list, so a second call answers only what was recorded since the
            // first.
            while (Interaction* p = man->PopInteraction(Avatar(h->GetIdent()))) {
                if (!text.empty()) text += ' ';
                text += name + std::to_string(p->m_nValue);
                // Added and never cleared here; a caller that compares this list clears it between
                // contacts.
                firsts.push_back(p->m_First.GetIdent());
            }
        }
        return text;
    }

    // These answer references into the static tables, so a case writes straight to the entry that
    // the handler will read.
    GrubCollisionResponse& GrubA() { return CollisionResponseTables::Grub(a.GetIdent()); }
    GrubCollisionResponse& GrubB() { return CollisionResponseTables::Grub(b.GetIdent()); }
    PayloadCollisionResponse& PayloadA() { return CollisionResponseTables::Payload(a.GetIdent()); }
    // The payload handler learns what A has hit from B's response to A's sensor, so the kind of
    // target is set on B.
    void TargetIs(PayloadSensorMask eResponse) { Body(b.GetIdent()).m_Responses[kContactTestPayloadSensor] = eResponse; }

    AvatarHandle trigger;
    AvatarHandle target;
    AvatarHandle a;
    AvatarHandle b;
    QelPtr<SoundInteractionBot> soundBot;
    QelPtr<GadgetInteractionBot> gadgetBot;
    QelPtr<BarrelDestructionBot> barrelBot;
    // Copies of the bots' avatars.
    AvatarHandle sound;
    AvatarHandle mailbox;
    AvatarHandle barrels;
    uint32_t uSavedPayloadMask = 0;
    // The first avatar of each interaction Recorded read.
    std::vector<uint16_t> firsts;
};

namespace {

// One contact: the tables and the record prepared, the handler, and what it must do.
struct ContactCase
{
    const char* name;
    PenetrationHandlerFn handler;
    XVector2f normal;
    float speed;
    int32_t mode;
    // Runs after the record is made and so can change the tables, the mode or the record; null
    // leaves them as the loop set them.
    std::function<void(ContactHandlersTest&, Penetration&)> prepare;
    bool result;
    // Compared whole: an empty text means that none of the five owners got an interaction.
    const char* recorded;
    // Looks at the record after the handler; null when the result and the interactions say enough.
    std::function<void(const Penetration&)> check;
};

constexpr int32_t kContactTestPredict = PhysicsMan::kStepMode_Predict;
constexpr int32_t kContactTestPass = PhysicsMan::kStepMode_LowerLevel;

void ExpectContactNormal(const Penetration& r, float x, float y)
{
    EXPECT_EQ(r.m_vNormal.x, x);
    EXPECT_EQ(r.m_vNormal.y, y);
}

// Index 0 is A, the subject, and index 1 is B, the partner.
void ExpectContactElasticities(const Penetration& r, float fA, float fB)
{
    EXPECT_EQ(r.m_fElasticity[0], fA);
    EXPECT_EQ(r.m_fElasticity[1], fB);
}

}  // namespace

TEST_F(ContactHandlersTest, HandlersChangeConsumeAndRecordAsTheirRulesSay)
{
    using T = ContactHandlersTest;
    // The 0.7 is the smallest slope cosine on which the creature has grip. The two ones say that
    // no gadget watches its contacts; with a zero there, a contact can go to the mailbox instead.
    const auto walking = [](T& t, Penetration&) { t.GrubA() = {0, kGCK_Walking, 0.0f, 0.7f, 0, 1, 1, 0}; };
    // Up is negative y, so the normal (0, -1) is level ground under A. Neighbouring rows often
    // differ in one input, to pin down what decides. For the bouncing payload, a speed of 2
    // against a bounce speed of 4 scales the elasticity 0.5 to 0.25, while a speed of 8 leaves it
    // at 0.5.
    const ContactCase cases[] = {
        {"report and consume", &ReportAndConsume, {0, -1}, 1.0f, kContactTestPass, nullptr, true, "A0", nullptr},
        {"report and resolve", &ReportAndResolve, {0, -1}, 1.0f, kContactTestPass, nullptr, false, "A0", nullptr},

        // Creatures against obstacles.
        {"walking, predicted: consumed", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPredict, walking, true, "", nullptr},
        {"walking, contact pass", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPass, walking, false, "A8 S0",
         [](const Penetration& r) {
             ExpectContactElasticities(r, 0.0f, 0.0f);
             // On level ground the slope cosine is 1, above 0.7, so the friction 0.5 becomes 20.
             // With the normal (-0.8, -0.6) the cosine is 0.6 and the friction stays as it was.
             EXPECT_EQ(r.m_fFriction[0], 20.0f);
         }},
        {"walking, quiet: no sound", &GrubObstacleHandler, {0, -1}, 0.3f, kContactTestPass, walking, false, "A8", nullptr},
        {"walking, changed friction", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPass,
         [&](T& t, Penetration& r) {
             walking(t, r);
             // Now differs from the body's own 0.5, so the handler takes it as already decided and
             // leaves it.
             r.m_fFriction[0] = 0.25f;
         },
         false, "A8 S0", [](const Penetration& r) { EXPECT_EQ(r.m_fFriction[0], 0.25f); }},
        {"walking, too steep for grip", &GrubObstacleHandler, {-0.8f, -0.6f}, 1.0f, kContactTestPass, walking, false, "A8 S0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fFriction[0], 0.5f); }},
        {"standing still", &GrubObstacleHandler, {0, -1}, 0.00001f, kContactTestPredict, walking, false, "",
         [](const Penetration& r) {
             // At a speed this close to zero the handler does nothing: the contact is not consumed
             // although it is predicted, and the elasticities stay.
             ExpectContactElasticities(r, 0.5f, 0.5f);
             EXPECT_EQ(r.m_fFriction[0], 0.5f);
         }},
        {"simulated prediction", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPredict,
         [&](T& t, Penetration& r) {
             walking(t, r);
             // The same predicted contact is consumed outside simulation. In simulation it is
             // handled like one of the contact pass and is recorded.
             g_SimulationMode = 1;
         },
         false, "A8 S0", [](const Penetration& r) { ExpectContactElasticities(r, 0.0f, 0.0f); }},
        {"jumping into a wall", &GrubObstacleHandler, {1, 0}, 1.0f, kContactTestPredict,
         [](T& t, Penetration&) { t.GrubA().m_uContactKind = kGCK_Jumping; }, false, "A8 S0",
         [](const Penetration& r) { ExpectContactElasticities(r, 0.5f, 0.5f); }},
        {"blasted onto the ground", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.GrubA().m_uContactKind = kGCK_Blasted; }, false, "A8 S0",
         [](const Penetration& r) {
             // A blasted creature slides: both frictions go to zero, so that neither side can
             // brake it.
             EXPECT_EQ(r.m_fFriction[0], 0.0f);
             EXPECT_EQ(r.m_fFriction[1], 0.0f);
         }},
        {"ignoring surfaces", &GrubObstacleHandler, {0, -1}, 1.0f, kContactTestPredict,
         [](T& t, Penetration&) { t.GrubA() = {kGCR_IgnoresSurface, kGCK_Walking, 0.0f, 0.0f, 0, 1, 1, 0}; }, false, "A8 S0",
         [](const Penetration& r) {
             // The kind is still walking, but the flag wins: the predicted contact is not
             // consumed, and bounce and friction stay.
             ExpectContactElasticities(r, 0.5f, 0.5f);
             EXPECT_EQ(r.m_fFriction[0], 0.5f);
         }},
        {"barrel", &GrubBarrelHandler, {0, -1}, 1.0f, kContactTestPass, walking, false, "A8 S0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[1], 0.0f); }},
        {"border left", &GrubBorderLeftHandler, {0.6f, -0.8f}, 1.0f, kContactTestPass, nullptr, false, "A0",
         [](const Penetration& r) { ExpectContactNormal(r, -1.0f, 0.0f); }},
        {"border right", &GrubBorderRightHandler, {0.6f, -0.8f}, 1.0f, kContactTestPass, nullptr, false, "A0",
         [](const Penetration& r) { ExpectContactNormal(r, 1.0f, 0.0f); }},

        // Creatures against creatures.
        {"creature on a creature", &GrubGrubHandler, {0, -0.8f}, 1.0f, kContactTestPass, nullptr, false, "A0 B0",
         [](const Penetration& r) { ExpectContactElasticities(r, 0.0f, 0.0f); }},
        {"creature beside a creature", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, false, "A0 B0",
         [](const Penetration& r) { ExpectContactElasticities(r, 0.5f, 0.5f); }},
        {"creatures parting", &GrubGrubHandler, {1, 0}, 0.0f, kContactTestPass, nullptr, false, "", nullptr},
        {"sliding into a knockable one", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             t.GrubA().m_uContactKind = kGCK_SlidingFast;
             // Knocking takes two things, a fast slider on one side and the knockable flag on the
             // other. The knocked one is then treated as very light, its inverse mass going from
             // 0.5 to 100, and it alone gets the interaction.
             t.GrubB() = {kGCR_Knockable, kGCK_Standing, 0.0f, 0.0f, 0, 1, 1, 0};
         },
         false, "B2", [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[1], 100.0f); }},
        {"knocked by a sliding one", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             // The roles turned round: now A is knocked, so the change is at index 0 and the
             // interaction lands on A.
             t.GrubA() = {kGCR_Knockable, kGCK_Walking, 0.0f, 0.0f, 0, 1, 1, 0};
             t.GrubB().m_uContactKind = kGCK_SlidingFast;
         },
         false, "A2", [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[0], 100.0f); }},
        {"sliding into a blasted one", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             t.GrubA().m_uContactKind = kGCK_SlidingFast;
             // Being blasted outweighs being knockable: B gets no interaction, and the slider gets
             // a different value.
             t.GrubB() = {kGCR_Knockable, kGCK_Blasted, 0.0f, 0.0f, 0, 1, 1, 0};
         },
         false, "A4", nullptr},
        {"standing under a jumping one", &GrubGrubHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             // An inverse mass of 0.035 is a mass of about 28.6 instead of 2, so the one
             // underneath hardly yields.
             t.GrubA().m_uContactKind = kGCK_Standing;
             t.GrubB().m_uContactKind = kGCK_Jumping;
         },
         false, "A0 B0", [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[0], 0.035f); }},
        {"jumping beside a standing one", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             t.GrubA().m_uContactKind = kGCK_Jumping;
             // Side by side, the standing creature gets the inverse mass 0 and cannot be pushed at
             // all.
             t.GrubB().m_uContactKind = kGCK_Standing;
         },
         false, "A0 B0", [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[1], 0.0f); }},
        {"held gadget watches A", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.GrubA().m_bGrubContactsUnwatched = 0; }, false, "M0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[1], 0.0f); }},
        {"held gadget watches B", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.GrubB().m_bGrubContactsUnwatched = 0; }, false, "M0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[0], 0.0f); }},
        {"overlapping creatures pass through", &GrubGrubHandler, {0, -0.8f}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             // Both are needed, the flag on B and A's entry in B's overlap list. The contact is
             // then consumed but still recorded on both; the next row leaves the flag out and the
             // contact is resolved.
             t.GrubB().m_uFlags = kGCR_UsesOverlapList;
             GrubOverlapExplorer::AddOverlap(t.b.GetIdent(), t.a.GetIdent());
         },
         true, "A0 B0", nullptr},
        {"overlap list not used", &GrubGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { GrubOverlapExplorer::AddOverlap(t.b.GetIdent(), t.a.GetIdent()); }, false, "A0 B0", nullptr},
        {"touching a passive creature", &GrubTouchGrubHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, false, "", nullptr},
        {"touching the active creature", &GrubTouchGrubHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.GrubB().m_bActive = 1; }, true, "A0", nullptr},
        {"touching an object", &GrubTouchObjectHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, true, "A0", nullptr},

        // Payloads.
        {"payload, slow bounce", &PayloadHandler, {0, -1}, 2.0f, kContactTestPass,
         [](T& t, Penetration&) { t.PayloadA().m_fBounceSpeed = 4.0f; }, false, "A0 S0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fElasticity[0], 0.25f); }},
        {"payload, fast bounce", &PayloadHandler, {0, -1}, 8.0f, kContactTestPass,
         [](T& t, Penetration&) { t.PayloadA().m_fBounceSpeed = 4.0f; }, false, "A0 S0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fElasticity[0], 0.5f); }},
        {"payload that never bounces", &PayloadHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.PayloadA().m_uFlags = kPCR_NeverBounces; }, false, "A0 S0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fElasticity[0], 0.0f); }},
        {"payload in simulation: no sound", &PayloadHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T&, Penetration&) { g_SimulationMode = 1; }, false, "A0", nullptr},
        {"payload passing through creatures", &PayloadHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             t.PayloadA().m_uFlags = kPCR_PassesGrubs;
             // The flag counts together with the kind of target. The contact is consumed, so the
             // payload flies on, and it is recorded with a value of its own.
             t.TargetIs(kPSM_Grub);
         },
         true, "A256", nullptr},
        {"payload passing the active creature", &PayloadHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) {
             t.PayloadA().m_uFlags = kPCR_PassesActiveGrub;
             // The active creature has its own flag and its own response, apart from those of the
             // row before.
             t.TargetIs(kPSM_ActiveGrub);
         },
         true, "A256", nullptr},
        {"payload landing on its base", &PayloadHandler, {0.1f, -0.99f}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) { t.PayloadA().m_uFlags = kPCR_ReportsBaseLanding; }, false, "A16", nullptr},
        {"payload landing on its side", &PayloadHandler, {0.6f, -0.8f}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) { t.PayloadA().m_uFlags = kPCR_ReportsBaseLanding; }, false, "A0", nullptr},
        {"payload against the left border", &PayloadHandler, {0, -1}, 0.0f, kContactTestPass,
         [](T& t, Penetration&) { t.TargetIs(kPSM_CavernBorderL); }, false, "A0",
         [](const Penetration& r) { ExpectContactNormal(r, -1.0f, 0.0f); }},
        {"payload against the right border", &PayloadHandler, {0, -1}, 0.0f, kContactTestPass,
         [](T& t, Penetration&) { t.TargetIs(kPSM_CavernBorderR); }, false, "A0",
         [](const Penetration& r) { ExpectContactNormal(r, 1.0f, 0.0f); }},
        {"payload against the top border", &PayloadHandler, {0.6f, 0.8f}, 0.0f, kContactTestPass,
         [](T& t, Penetration&) { t.TargetIs(kPSM_CavernBorderT); }, false, "A0",
         [](const Penetration& r) { ExpectContactNormal(r, 0.6f, 0.8f); }},
        {"payload pushing a creature", &PayloadHandler, {1, 0}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) {
             t.PayloadA().m_uFlags = kPCR_NoGrubSpin;
             t.TargetIs(kPSM_Grub);
         },
         false, "A0",
         [](const Penetration& r) {
             // The creature counts as a mass of about 33 instead of 2, so a payload cannot shove
             // it far.
             EXPECT_EQ(r.m_fInverseMass[1], 0.03f);
             // With an inverse inertia of 0 the contact cannot turn the payload.
             EXPECT_EQ(r.m_fInverseInertia[0], 0.0f);
         }},
        {"creature standing on a payload", &PayloadHandler, {0, 1}, 0.2f, kContactTestPredict,
         [](T& t, Penetration&) {
             t.PayloadA().m_uFlags = kPCR_Standable;
             t.TargetIs(kPSM_Grub);
             // The normal (0, 1) is A's view; for the creature it is (0, -1), level ground, which
             // passes its 0.7. The predicted contact is consumed, as it is for a creature walking
             // on an obstacle.
             t.GrubB() = {0, kGCK_Walking, 0.0f, 0.7f, 0, 1, 1, 0};
         },
         true, "A0", nullptr},
        {"active creature walking into a payload", &PayloadHandler, {1, 0}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) {
             t.TargetIs(kPSM_ActiveGrub);
             // The walker gets the same value 8 as on an obstacle, and the contact loses its
             // bounce on both sides.
             t.GrubB().m_uContactKind = kGCK_Walking;
         },
         false, "A0 B8", [](const Penetration& r) { ExpectContactElasticities(r, 0.0f, 0.0f); }},
        {"active creature jumping into a watched payload", &PayloadHandler, {1, 0}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) {
             t.TargetIs(kPSM_ActiveGrub);
             // The zero near the end marks payload contacts as watched, so the creature's record
             // goes to the mailbox.
             t.GrubB() = {0, kGCK_Jumping, 0.0f, 0.0f, 1, 1, 0, 0};
         },
         false, "A0 M0",
         [](const Penetration& r) {
             // The payload now counts as a mass of 20 instead of 2 and does not spin.
             EXPECT_EQ(r.m_fInverseMass[0], 0.05f);
             EXPECT_EQ(r.m_fInverseInertia[0], 0.0f);
         }},
        {"impact payload hitting the active creature", &PayloadHandler, {1, 0}, 0.2f, kContactTestPass,
         [](T& t, Penetration&) {
             t.PayloadA().m_uFlags = kPCR_Impact;
             t.TargetIs(kPSM_ActiveGrub);
         },
         false, "A0", [](const Penetration& r) { ExpectContactElasticities(r, 0.5f, 0.5f); }},
        {"bunker buster", &BunkerBusterHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, true, "A0", nullptr},
        {"bunker buster, parting", &BunkerBusterHandler, {0, -1}, 0.0f, kContactTestPass, nullptr, false, "", nullptr},
        {"magnet, magnetic payload", &MagnetHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { CollisionResponseTables::Payload(t.b.GetIdent()).m_fMagneticStrength = 2.0f; }, true, "A0",
         nullptr},
        {"magnet, other payload", &MagnetHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, true, "", nullptr},
        {"kamikaze in simulation", &KamikazeHandler, {1, 0}, 1.0f, kContactTestPass, [](T&, Penetration&) { g_SimulationMode = 1; }, true,
         "A0 S0", nullptr},

        // Physics objects, ropes, flames and tools.
        {"physics object", &PhysicsObjectHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, false, "A0 S0", nullptr},
        {"physics object in simulation", &PhysicsObjectHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T&, Penetration&) { g_SimulationMode = 1; }, false, "A0", nullptr},
        {"physics object, parting", &PhysicsObjectHandler, {0, -1}, -1.0f, kContactTestPass, nullptr, false, "", nullptr},
        {"loose rope segment", &RopeSegmentHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, true, "A0", nullptr},
        {"attached rope segment", &RopeSegmentHandler, {0, -1}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { CollisionResponseTables::Rope(t.a.GetIdent()) = kRope_Attached; }, false, "A0",
         [](const Penetration& r) {
             // To an attached rope the other body is immovable in both senses, so the segment is
             // what gives way. A loose segment consumes the contact instead.
             EXPECT_EQ(r.m_fInverseMass[1], 0.0f);
             EXPECT_EQ(r.m_fInverseInertia[1], 0.0f);
         }},
        {"creature on the rope", &RopeGrubHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, false, "M0",
         [](const Penetration& r) { EXPECT_EQ(r.m_fInverseMass[1], 0.0f); }},
        {"flame on an obstacle", &FlameObstacleHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, false, "A0",
         [](const Penetration& r) { ExpectContactElasticities(r, 0.0f, 0.0f); }},
        {"flame under a target", &FlameTargetHandler, {0, 1}, 1.0f, kContactTestPass, nullptr, true, "A0", nullptr},
        {"flame on a target", &FlameTargetHandler, {0, -1}, 1.0f, kContactTestPass, nullptr, false, "A0", nullptr},
        {"telekinesis, linked object", &TelekinesisObjectHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { CollisionResponseTables::Linked(t.b.GetIdent()) = 1; }, false, "A1", nullptr},
        {"teleporting a linked body", &TeleportableHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { CollisionResponseTables::Linked(t.b.GetIdent()) = 1; }, false, "", nullptr},
        {"teleporting a loose body", &TeleportableHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, false, "A0", nullptr},
        {"sentry gun, moving creature", &SentryGunTargetHandler, {1, 0}, 1.0f, kContactTestPass,
         [](T& t, Penetration&) { t.GrubB().m_uFlags = kGCR_Moving; }, true, "A0", nullptr},
        {"sentry gun, still creature", &SentryGunTargetHandler, {1, 0}, 1.0f, kContactTestPass, nullptr, true, "", nullptr},
    };

    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries and overlap lists written for the previous case would otherwise decide this one.
        for (const AvatarHandle* h : {&a, &b}) {
            CollisionResponseTables::ResetEntries(h->GetIdent());
            GrubOverlapExplorer::Reset(*h);
        }
        // A neutral target for the payload rows that do not choose one.
        Body(b.GetIdent()).m_Responses[kContactTestPayloadSensor] = kPSM_Landscape;
        g_SimulationMode = 0;

        // Made before prepare runs, since some cases change the record itself.
        Penetration record = MakeRecord(c.normal, c.speed, c.mode);
        if (c.prepare) c.prepare(*this, record);
        QelAssertCapture capture;
        EXPECT_EQ(Handle(c.handler, record), c.result);
        // Read after Handle, because the interactions arise during the update. This also empties
        // the lists for the next case.
        EXPECT_EQ(Recorded(), c.recorded);
        // A handler may turn the record round to record B's view; the step goes on with it, so it
        // has to come back with A first.
        EXPECT_EQ(record.m_Subject.GetIdent(), a.GetIdent()) << "swapped back";
        if (c.check) c.check(record);
        EXPECT_EQ(capture.Count(), 0u);
    }
}

// The sound bot and the gadget mailbox may not exist, or their avatars may be gone: the records
// for them are skipped and everything else happens as usual.
TEST_F(ContactHandlersTest, RecordsForAMissingBotAreSkipped)
{
    const auto walking = [this] { GrubA() = {0, kGCK_Walking, 0.0f, 0.7f, 0, 1, 1, 0}; };
    struct Case
    {
        const char* name;
        std::function<void()> unplug;
    } cases[] = {
        {"the sound bot's avatar gone, no gadget bot", [this] {
             // The bot itself is still there, so the handler has to notice that its avatar is gone
             // and not just that the bot is missing.
             soundBot->GetAvatar().Release();
             gadgetBot = nullptr;
         }},
        {"no bots", [this] {
             soundBot = nullptr;
             gadgetBot = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case goes on from the first: the gadget bot is already gone, and now the
        // sound bot goes too.
        c.unplug();
        walking();
        Penetration obstacle = MakeRecord({0, -1}, 1.0f);
        EXPECT_FALSE(Handle(&GrubObstacleHandler, obstacle));
        // With both bots this contact gives "A8 S0"; the creature's own part stays.
        EXPECT_EQ(Recorded(), "A8");
        ExpectContactElasticities(obstacle, 0.0f, 0.0f);

        Penetration rope = MakeRecord({0, -1}, 1.0f);
        EXPECT_FALSE(Handle(&RopeGrubHandler, rope));
        EXPECT_EQ(Recorded(), "");
        // The mailbox gets nothing, yet the body is still made immovable: the change to the record
        // does not depend on the bot.
        EXPECT_EQ(rope.m_fInverseMass[1], 0.0f);
    }
}

// A record for B is B's view of the contact: B first, normal turned round.
TEST_F(ContactHandlersTest, RecordsOnTheOtherBodyAreItsOwnView)
{
    GrubA().m_uContactKind = kGCK_SlidingFast;
    GrubB() = {kGCR_Knockable, kGCK_Standing, 0.0f, 0.0f, 0, 1, 1, 0};
    Penetration record = MakeRecord({1, 0}, 1.0f);
    Handle(&GrubGrubHandler, record);
    ASSERT_EQ(Recorded(), "B2");
    EXPECT_EQ(firsts, std::vector<uint16_t>{b.GetIdent()});
    // The record itself is back in A's view, although the interaction was made from the turned
    // one.
    ExpectContactNormal(record, 1.0f, 0.0f);

    // Recorded adds to this list, so the entry of the first contact has to go.
    firsts.clear();
    GrubB().m_bGrubContactsUnwatched = 0;
    // A no longer slides, so the contact is not a knock and the watched flag decides where it
    // goes.
    GrubA().m_uContactKind = kGCK_Walking;
    Handle(&GrubGrubHandler, record);
    ASSERT_EQ(Recorded(), "M0");
    EXPECT_EQ(firsts, std::vector<uint16_t>{b.GetIdent()}) << "the mailbox hears of B's contact";
}

// Several contacts of one pair in a step: a creature's surface contact keeps the fastest, plain
// reports keep the latest.
TEST_F(ContactHandlersTest, ContactsOfOneStepMergeByTheirRules)
{
    GrubA() = {0, kGCK_Walking, 0.0f, 0.7f, 0, 1, 1, 0};
    std::vector<float> surface;
    std::vector<float> report;
    // Put into a single closure because contacts merge within a step; one Handle call per contact
    // would use a step for each.
    g_ContactTestInsideStep = [&] {
        for (float fSpeed : {0.2f, 2.0f, 1.0f}) {
            Penetration record = MakeRecord({0, -1}, fSpeed);
            GrubObstacleHandler(record);
        }
        // A's first interaction, which the three contacts share: of the speeds 0.2, 2 and 1 it
        // keeps 2.
        Interaction* pFirst = man->GetInteraction(Avatar(a.GetIdent()).m_nInteractionHead);
        if (pFirst) surface.push_back(pFirst->m_fSpeed);
        for (float fSpeed : {2.0f, 1.0f}) {
            Penetration record = MakeRecord({0, -1}, fSpeed);
            ReportAndResolve(record);
        }
        // Read through the same pointer: the plain reports wrote into that interaction and left
        // the last speed, 1.
        if (pFirst) report.push_back(pFirst->m_fSpeed);
    };
    man->Update();
    // An empty list would mean that the closure did not run or that nothing was recorded.
    EXPECT_EQ(surface, std::vector<float>{2.0f});
    EXPECT_EQ(report, std::vector<float>{1.0f});
    // Five contacts leave one interaction on A. Its value is 0 and no longer 8, since the later
    // reports replaced it.
    EXPECT_EQ(Recorded(), "A0 S0");
}

// A gravestone's obstacle contacts sound above an intensity of 0.3, outside network games; its
// payload contacts reach both bodies, the other one with a positive adjusted value made 100; what
// destroys it goes to the barrel destruction bot alone.
TEST_F(ContactHandlersTest, GravestoneContactsRecordOnTheStoneTheSoundBotAndTheOtherBody)
{
    const struct
    {
        float intensity;
        bool network;
        const char* recorded;
    } obstacles[] = {
        {0.3f, false, "A0"},
        {0.31f, false, "A0 S0"},
        {0.31f, true, "A0"},
    };
    for (const auto& c : obstacles) {
        // Shared by the whole program, so it is set for each row and cleared after the loop.
        MatchSpec::SetIsNetworkGame(c.network);
        Penetration record = MakeRecord({1, 0}, c.intensity);
        EXPECT_FALSE(Handle(&GravestoneSensor::OnObstacle, record));
        EXPECT_EQ(Recorded(), c.recorded) << c.intensity << (c.network ? " network" : "");
    }
    MatchSpec::SetIsNetworkGame(false);

    // Only a value above zero is raised to 100; a negative one and zero itself stay as they are.
    const struct
    {
        float adjusted;
        float after;
    } payloads[] = {{2.5f, 100.0f}, {-1.0f, -1.0f}, {0.0f, 0.0f}};
    for (const auto& c : payloads) {
        firsts.clear();
        Penetration record = MakeRecord({1, 0}, 1.0f);
        // The adjusted value is the partner's inverse mass, index 1 while A is the subject.
        record.m_fInverseMass[1] = c.adjusted;
        EXPECT_FALSE(Handle(&GravestoneSensor::OnPayload, record));
        EXPECT_EQ(Recorded(), "A0 B0") << c.adjusted;
        EXPECT_EQ(firsts, (std::vector<uint16_t>{a.GetIdent(), b.GetIdent()})) << "B's record is B's view";
        EXPECT_EQ(record.m_fInverseMass[1], c.after) << c.adjusted;
        // A's own inverse mass must be back at index 0, untouched by the change made to B's.
        EXPECT_EQ(record.m_fInverseMass[0], 0.5f) << "swapped back";
        ExpectContactNormal(record, 1.0f, 0.0f);
        EXPECT_EQ(record.m_Subject.GetIdent(), a.GetIdent());
    }

    firsts.clear();
    Penetration destroy = MakeRecord({1, 0}, 1.0f);
    EXPECT_FALSE(Handle(&GravestoneSensor::OnDestroy, destroy));
    // Neither body nor the sound bot hears of it, unlike the contacts above.
    EXPECT_EQ(Recorded(), "D0");
    EXPECT_EQ(firsts, std::vector<uint16_t>{a.GetIdent()}) << "the stone's view";
}
