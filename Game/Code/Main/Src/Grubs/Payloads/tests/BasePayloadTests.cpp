// The base payload: launch from a record and its tuning, refusals, flight under gravity and wind,
// time-out, contacts, water, detonation and its replay record, the end of play, watching, and its saved run.

#include "PayloadTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Interest.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

namespace PayloadTest {
namespace {

// A quarter turn. A payload launched with facing 1 is expected to stand at a yaw of minus this
// value.
constexpr float kHalfPi = 1.5707964f;

// Holds what a launched payload keeps pointing at for the length of a test: its tuning tree and,
// where a test asks for them, the turn's stats and a theme with a barrier. Every member starts
// empty, so a test that needs no water or wind runs without a turn.
class BasePayloadTest : public PayloadTestBase
{
protected:
    // Undoes UseBarrier before the base fixture takes its world down. The groups pointer doubles
    // as the mark that UseBarrier ran: without it m_pSavedLand is still null, and writing that
    // back would wipe the global land. The theme state is reset after the land is put back, so
    // nothing looked up for the "Shore" theme carries over into the next test.
    void TearDown() override
    {
        turn = nullptr;
        if (groups) {
            g_LandData = m_pSavedLand;
            ThemeMan::ResetState();
        }
        groups = nullptr;
        PayloadTestBase::TearDown();
    }

    // The current theme has the barrier; the turn's water stands at y = 12.
    void UseBarrier(const std::string& barrier)
    {
        // The script is built in memory with one group, "Shore", whose theme carries the barrier
        // asked for. The land then names that theme by the hash of the same word, so the two
        // spellings must stay alike or the theme will not be found.
        groups = new ResourceGroupMan();
        std::string text = "Groups { Shore { Type = Theme; Theme { BarrierType = " + barrier + "; } } }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt"), S_OK);
        m_land.m_ThemeHash = QelScript::HashName("Shore");
        // The old pointer has to be saved before the fixture's own land replaces it, since
        // TearDown writes it back. Resetting the theme state afterwards makes the next question
        // about the theme start from the new land.
        m_pSavedLand = g_LandData;
        g_LandData = &m_land;
        ThemeMan::ResetState();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(12.0f);
    }

    // A launched payload of the tuning, on the second "Payload" child when asked.
    ProbePayload& Launched(const std::string& tuning, PayloadParams* pRecord = nullptr)
    {
        // The tree goes into the fixture's member so that it outlives this call while the payload
        // still refers to it. The record is a copy, and its m_Array is overwritten with the new
        // tree, which is why callers may build theirs with Record(nullptr) and set only the fields
        // they care about. A refused launch is reported here, but the payload is returned all the
        // same.
        ProbePayload& payload = Make();
        m_pTree = Tree(tuning);
        PayloadParams record = pRecord ? *pRecord : Record(m_pTree);
        record.m_Array = m_pTree;
        EXPECT_TRUE(payload.Launch(record));
        return payload;
    }

    // Looks the body up in the physics manager by the payload's ident, to read fields that the
    // handle does not offer. It needs a payload that still has its body: after End the ident is
    // kPAI_Invalid, so tests that look at the body afterwards note the ident first.
    const PhysicsAvatar& AvatarOf(const BasePayload& payload) { return *man->GetAvatar(payload.GetAvatar().GetIdent()); }

    // The tree of the latest Launched call. The next call replaces it, and the fixture then no
    // longer holds the earlier one.
    QelPtr<Datum> m_pTree;
    QelPtr<BaseTurnStats> turn;
    QelPtr<ResourceGroupMan> groups;
    // The land that g_LandData points to between UseBarrier and TearDown. Being a member, it lives
    // as long as the global refers to it.
    PreviewLandData m_land;
    LandData* m_pSavedLand = nullptr;
};

TEST_F(BasePayloadTest, ALaunchMakesTheBodyOfItsTuning)
{
    // The compiled case takes its outline from this descriptor, which is looked up by name further
    // down, so it is loaded before the first launch.
    LoadShape("Pebble", PhysicsTest::DiscImage(16, 6.0f));
    const struct
    {
        const char* shape;
        int32_t kind;
        bool shapeInertia;
    } cases[] = {{"Circle", kAS_Circle, true}, {"Box", kAS_Box, false}, {"SpanArray", kAS_Compiled, true}};
    for (const auto& c : cases) {
        ProbePayload& payload = Make();
        const QelPtr<Datum> pTree = Tree(std::string("CollisionShape = ") + c.shape + ";");
        PayloadParams record = Record(pTree, {16.0f, 20.0f}, {30.0f, 60.0f});
        record.m_Facing = 1;
        record.m_Health = 25;
        ASSERT_TRUE(payload.Launch(record)) << c.shape;

        const AvatarHandle& avatar = payload.GetAvatar();
        const PhysicsAvatar& body = AvatarOf(payload);
        EXPECT_TRUE(avatar.IsOwner() && avatar.GetEntity() == &payload) << c.shape;
        EXPECT_EQ(body.GetShapeKind(), c.kind) << c.shape;
        EXPECT_EQ(payload.HasFlag2(BasePayload::kFlag2_ShapeInertia), c.shapeInertia) << c.shape;
        // The body shows the same choice as the payload's flag: a box, which does not take its
        // inertia from its shape, has -1 in m_fWorkI, while the circle and the compiled shape hold
        // some other value.
        EXPECT_EQ(body.m_fWorkI == -1.0f, !c.shapeInertia) << c.shape;
        EXPECT_EQ(body.m_vPos.x, 16.0f);
        EXPECT_EQ(body.m_vPos.y, 20.0f);
        // The record gives speed per second and the body keeps it per step, so 30 across arrives
        // as 30 * kStep. Leaving out the factor on either side would make launches far too fast or
        // too slow.
        EXPECT_FLOAT_EQ(body.m_vVel.x, 30.0f * kStep);
        EXPECT_FLOAT_EQ(body.m_vVel.y, 60.0f * kStep);
        EXPECT_EQ(avatar.GetMass(), 2.0f);
        EXPECT_EQ(avatar.GetElasticity(), 0.25f);
        EXPECT_EQ(avatar.GetDrag(), 0.875f);
        EXPECT_EQ(avatar.GetFriction(), 0.5f);
        EXPECT_EQ(avatar.GetSpin(), 0.5f);
        EXPECT_EQ(avatar.GetWaterSpeed(), 1.0f);
        EXPECT_EQ(avatar.GetWaterDrag(), 2.0f);
        EXPECT_EQ(avatar.GetDisplacement(), 3.0f);
        EXPECT_EQ(avatar.GetWaterFriction(), 4.0f);
        EXPECT_EQ(avatar.GetMaxDrag(), 5.0f);
        EXPECT_EQ(avatar.GetSensor(), g_uPayloadSensor);
        // Just the low nine bits of the mask are compared, so bits above them may differ without
        // failing the test.
        EXPECT_EQ(avatar.GetCollideMask() & 0x1FFu, 0x1FFu);
        EXPECT_TRUE(avatar.HasFlag(kAF_Update) && avatar.HasFlag(kAF_Active));
        if (c.kind == kAS_Box) {
            EXPECT_EQ(avatar.GetHalfSize().x, 1.0f);
            EXPECT_EQ(avatar.GetHalfSize().y, 2.0f);
        } else if (c.kind == kAS_Circle) {
            EXPECT_EQ(avatar.GetRadius(), 1.0f);
        } else {
            EXPECT_EQ(avatar.GetDescriptorIndex(), man->FindDescriptor("Pebble"));
        }

        EXPECT_TRUE(payload.IsInPlay() && !payload.IsDisabled());
        EXPECT_EQ(payload.GetFacing(), 1);
        EXPECT_EQ(payload.GetHealth(), 25);
        EXPECT_EQ(payload.GetRotation().y, -kHalfPi);
        EXPECT_STREQ(payload.GetLabel().CStr(), "kPayload_Bazooka");
        // Without a time-out in force the deadline is the kNoDeadline marker rather than a time,
        // and a watcher id of 0 stands for no watcher, as this record named none.
        EXPECT_EQ(payload.GetLive().m_Deadline, BasePayload::kNoDeadline);
        EXPECT_EQ(payload.GetLive().m_WatcherId, 0u);
        EXPECT_EQ(payload.GetLive().m_MagnetFactor, 0.5f);
        EXPECT_EQ(payload.GetLive().m_BounceAttenuation, 0.75f);
        EXPECT_TRUE(Archive().IsStored(payload.GetStoryId()));
        EXPECT_EQ(Archive().GetBase(payload.GetStoryId()), m_uBaseStory);
        // The size of one saved run in bytes. The save and restore tests below expect the same
        // number back from SaveLiveData and RestoreLiveData, so a field added to the live data
        // changes all of them.
        EXPECT_EQ(payload.GetDataSize(), 157u);
    }
    // TakeChecks hands over the texts of the checks that failed since it was last called and
    // empties the list. An empty result therefore means that the three launches tripped none.
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(BasePayloadTest, ASimulatedLaunchStaysDisabledAndSaysSo)
{
    // The mode flag and the physics manager's own switch are set as a pair. A payload launched
    // like this counts as in play and as disabled at the same time, so IsInPlay alone does not
    // tell a simulated payload from a real one.
    g_SimulationMode = 1;
    man->SetSimulationRunning(true);
    ProbePayload& payload = Launched("");
    EXPECT_STREQ(payload.GetLabel().CStr(), "kPayload_Bazooka (simulated)");
    EXPECT_TRUE(payload.IsInPlay() && payload.IsDisabled());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

// What is launched keeps the world busy until it ends, so the turn's end waits for it (a bomb
// drop ends its turn as it lets its bombs go): at the tuning's interest, else the record's
// default; nothing for a record of no interest or in the AI's simulation.
TEST_F(BasePayloadTest, ALaunchedPayloadKeepsTheWorldBusyUntilItEnds)
{
    // This manager belongs to the test alone, and each payload is ended before the next row
    // starts, so IsBusy speaks for one payload at a time.
    ActivityMan activities;
    activities.Start();
    const struct
    {
        const char* what;
        const char* tuning;
        uint8_t bInteresting;
        uint32_t uDefault;  // the record's default interest; ~0: Init's
        bool bSimulated;
        bool bBusy;
    } cases[] = {
        {"the record's default", "", 1, ~0u, false, true},
        {"of no interest", "", 0, ~0u, false, false},
        {"no default and no tuning", "", 1, 0, false, false},
        {"the tuning's interest", "Interest = \"Payload\";", 1, 0, false, true},
        {"in the simulation", "", 1, ~0u, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_SimulationMode = c.bSimulated ? 1 : 0;
        man->SetSimulationRunning(c.bSimulated);
        ProbePayload& payload = Make();
        m_pTree = Tree(c.tuning);
        PayloadParams record = Record(m_pTree);
        record.m_bInteresting = c.bInteresting;
        // The ~0 marker leaves the record's own default in place. A 0 really is written, which is
        // how two rows take the default away: with no tuning the world then stays idle, while the
        // tuning's "Payload" interest keeps it busy even so.
        if (c.uDefault != ~0u) record.m_DefaultInterest = c.uDefault;
        ASSERT_TRUE(payload.Launch(record));
        EXPECT_EQ(activities.IsBusy(), c.bBusy);
        // The id is -1 while the payload has no activity running. It must agree with IsBusy in
        // each row, which ties the busy world to this payload.
        EXPECT_EQ(payload.GetLive().m_ActivityId != -1, c.bBusy);
        payload.End();
        EXPECT_FALSE(activities.IsBusy()) << "the end lets it go";
    }
    // Both switches are globals of the run and the last row leaves them on, so they are put back
    // before the test ends.
    g_SimulationMode = 0;
    man->SetSimulationRunning(false);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(BasePayloadTest, ALaunchThatCannotHoldChangesNothing)
{
    const QelPtr<Datum> pTree = Tree("");
    const QelPtr<Datum> pOddShape = Tree("CollisionShape = Hexagon;");
    // Each row spoils one thing in an otherwise good record and names the text of the check that
    // must catch it. The odd tree is handed in as an argument because a lambda that captures
    // anything cannot become a plain function pointer.
    const struct
    {
        const char* check;
        void (*spoil)(PayloadParams&, const Datum*);
    } cases[] = {
        {"pDrop->m_StoryID != ~0u", [](PayloadParams& r, const Datum*) { r.m_StoryID = ~0u; }},
        {"pDrop->m_Array != 0", [](PayloadParams& r, const Datum*) { r.m_Array = nullptr; }},
        {"m_Entry != 0", [](PayloadParams& r, const Datum*) { r.m_PayloadIndex = 2; }},
        {"false && \"Incorrect Shape Selected!\"", [](PayloadParams& r, const Datum* pOdd) { r.m_Array = pOdd; }},
    };
    ProbeWatcher watcher;
    PayloadWatcherCache::Register(&watcher);
    for (const auto& c : cases) {
        ProbePayload& payload = Make();
        // Set before the launch, so that if the watcher were called it could log whether its
        // payload was in play.
        watcher.pWatched = &payload;
        PayloadParams record = Record(pTree);
        record.m_pWatcher = &watcher;
        c.spoil(record, pOddShape);
        // Counted just before the attempt. A refused launch must give back whatever it took on the
        // way, so afterwards there is no extra story, no body ident and nothing in play.
        const uint32_t uStories = Archive().GetStoryCount();
        EXPECT_FALSE(payload.Launch(record)) << c.check;
        EXPECT_EQ(TakeChecks(), std::vector<std::string>{c.check});
        EXPECT_FALSE(payload.IsInPlay());
        EXPECT_EQ(payload.GetAvatar().GetIdent(), kPAI_Invalid) << c.check;
        EXPECT_EQ(Archive().GetStoryCount(), uStories) << c.check;
    }
    // A watcher stood in each of the four records, and an empty log shows that a refused launch is
    // not announced.
    EXPECT_TRUE(CallLog().empty());

    // A second launch of a payload in play: one body, one launch heard.
    ProbePayload& payload = Make();
    watcher.pWatched = &payload;
    PayloadParams record = Record(pTree);
    record.m_pWatcher = &watcher;
    ASSERT_TRUE(payload.Launch(record));
    const uint16_t uIdent = payload.GetAvatar().GetIdent();
    // The record is still good, so it is the payload's state that refuses it. The ident must
    // survive: a launch that made its body before checking would replace the one in use and leave
    // the first without an owner.
    EXPECT_FALSE(payload.Launch(record));
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"!IsInPlay()"});
    EXPECT_EQ(payload.GetAvatar().GetIdent(), uIdent);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"launch " + std::to_string(payload.GetHandle()) + " in play"});
}

TEST_F(BasePayloadTest, AHardTimeOutEndsTheFirstUpdateAfterItsDeadline)
{
    // The deadline is the launch time plus the time-out, 10000 + 3000 = 13000. An update at
    // exactly 13000 leaves the payload in play, and the one at 13033 ends it. A time-out of 0
    // means none, so even the largest clock value does not end the payload.
    const struct
    {
        const char* tuning;
        uint32_t lastInPlay;
        uint32_t deadline;
    } cases[] = {{"HardTimeOut = 3000;", 13000, 13000}, {"HardTimeOut = 0;", 0xFFFFFFFF, BasePayload::kNoDeadline}};
    for (const auto& c : cases) {
        ProbePayload& payload = Make();
        const QelPtr<Datum> pTree = Tree(std::string(c.tuning) + " GravityFactor = 0;");
        PayloadParams record = Record(pTree);
        record.m_LaunchTime = 10000;
        ASSERT_TRUE(payload.Launch(record));
        EXPECT_EQ(payload.GetLive().m_Deadline, c.deadline) << c.tuning;
        payload.Update(c.lastInPlay);
        EXPECT_TRUE(payload.IsInPlay()) << c.tuning;
        // The row without a deadline stops here. Adding 33 to the largest 32-bit value would wrap
        // round to 32, a time before the launch.
        if (c.lastInPlay == 0xFFFFFFFF) continue;
        payload.Update(c.lastInPlay + 33);
        EXPECT_FALSE(payload.IsInPlay()) << c.tuning;
        EXPECT_EQ(payload.GetLive().m_Deadline, BasePayload::kNoDeadline);
    }
}

TEST_F(BasePayloadTest, PayloadsFallUnderTheRoundsGravityAndComeToRestOnTheLand)
{
    ProbePayload& payload = Launched("AirResistance = 0; Restitution = 0;");
    // Three updates give only two steps' worth of speed, since the impulse of the third has not
    // yet been worked into the body. No air resistance is set, so the two add up exactly.
    for (uint32_t u = 0; u < 3; ++u) Step(payload, 1000 + 33 * u);
    // The impulse of each update moves the body in the next step.
    EXPECT_FLOAT_EQ(AvatarOf(payload).m_vVel.y, 2.0f * (kGravity * kStep * kStep));
    EXPECT_EQ(AvatarOf(payload).m_vVel.x, 0.0f);
    EXPECT_EQ(payload.GetLive().m_Touched, 0);

    // The clock goes on from the first loop in the same 33 ms steps, long enough for the payload
    // to land and lose what is left of its speed; with a restitution of 0 it does not bounce.
    for (uint32_t u = 3; u < 90; ++u) Step(payload, 1000 + 33 * u);
    EXPECT_TRUE(payload.IsInPlay());
    // On the land (its surface near y = 8), not in it.
    EXPECT_NEAR(payload.GetAvatarPosition().y, 8.5f, 0.5f);
    EXPECT_NEAR(AvatarOf(payload).m_vVel.y, 0.0f, 0.01f);
    EXPECT_EQ(payload.GetLive().m_Touched, 1);
    // At rest the stored previous position and the current one agree exactly. That is the same
    // comparison that lets an upright payload begin to settle.
    const XVector2f vPrevious = payload.GetPreviousPosition();
    EXPECT_EQ(vPrevious.y, payload.GetAvatarPosition().y);
}

TEST_F(BasePayloadTest, TheTurnsWindPushesAsTheWindFactorSays)
{
    turn = new BaseTurnStats();
    // The impulse is wind * 150 * factor * mass, scaled by the step twice because the body keeps
    // its speed per step. With a mass of 3 the rows give 225, -900 and 0 times the squared step,
    // so the sign of the wind carries through and a factor of 0 shuts it out.
    const struct
    {
        float wind, factor;
    } cases[] = {{0.5f, 1.0f}, {-1.0f, 2.0f}, {0.5f, 0.0f}};
    for (const auto& c : cases) {
        turn->SetWind(c.wind);
        ProbePayload& payload =
            Launched("GravityFactor = 0; WindFactor = " + std::to_string(c.factor) + "; Mass = 3;");
        // One update and no physics step, so the impulse is still waiting on the body and can be
        // read. Gravity is off, which leaves the wind as its one source here.
        payload.Update(1000);
        const XVector2f vImpulse = payload.GetAvatar().GetImpulse();
        EXPECT_FLOAT_EQ(vImpulse.x, c.wind * 150.0f * c.factor * kStep * kStep * 3.0f) << c.wind << " " << c.factor;
        EXPECT_EQ(vImpulse.y, 0.0f);
    }
}

TEST_F(BasePayloadTest, AnExplodingPayloadGoesOffAtItsFirstContactWithAnythingButPayloads)
{
    const struct
    {
        const char* token;
        bool explodes;
    } cases[] = {{"Landscape", true}, {"Grub", true},       {"Payload", false},      {"Obstacle", true},
                 {"ActiveGrub", true}, {"Barrel", true},    {"CavernBorderL", true}, {"CavernBorderR", true},
                 {"CavernBorderT", true}, {"Nothing", false}};
    for (const auto& c : cases) {
        // The log is shared by the rows, so the detonation of one would otherwise be counted in
        // the next.
        CallLog().clear();
        PayloadParams record = Record(nullptr);
        // With the launch grace off, the outcome of a row depends on the kind of partner alone.
        record.m_bLaunchGrace = 0;
        ProbePayload& payload = Launched("ImpactBehaviour = Explode;", &record);
        const AvatarHandle partner = Partner(c.token, {30.0f, 20.0f});
        payload.OnInteraction(Contact(payload, partner));
        EXPECT_EQ(payload.IsInPlay(), !c.explodes) << c.token;
        // The payload was launched at x = 16 and the partner stands at (30, 20), so this place is
        // neither body's own: the blast belongs where the two met.
        const std::vector<std::string> expected = {"detonate 15.500000 8.250000"};
        EXPECT_EQ(CallLog(), c.explodes ? expected : std::vector<std::string>{}) << c.token;
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(BasePayloadTest, AnExplodingPayloadDroppedOnTheLandGoesOffWhereItMeetsIt)
{
    ProbePayload& payload = Launched("ImpactBehaviour = Explode;");
    // Taken after the launch, so it includes the payload's own story. That is the one missing at
    // the end.
    const uint32_t uStories = Archive().GetStoryCount();
    // The bound of 90 updates keeps the test from hanging if the payload never meets the land.
    for (uint32_t u = 0; u < 90 && payload.IsInPlay(); ++u) Step(payload, 1000 + 33 * u);
    ASSERT_FALSE(payload.IsInPlay());
    ASSERT_EQ(CallLog().size(), 1u);
    float fX = 0.0f, fY = 0.0f;
    ASSERT_EQ(std::sscanf(CallLog()[0].c_str(), "detonate %f %f", &fX, &fY), 2);
    // Nothing pushes the payload sideways, so it comes down where it was dropped. The height gets
    // more room, because the contact lies somewhere between the surface near y = 8 and the
    // payload's centre.
    EXPECT_NEAR(fX, 16.0f, 0.5f);
    EXPECT_NEAR(fY, 8.0f, 1.0f);
    // The payload's own story went with it, the explosion's too.
    EXPECT_EQ(Archive().GetStoryCount(), uStories - 1);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(BasePayloadTest, TheLaunchGraceLetsTheOwnersCreaturesPassForTenUpdates)
{
    // The grace covers a creature that is merely passed through. A true contact sets the payload
    // off even during the grace, and without the grace passing through is enough.
    const struct
    {
        bool grace;
        int32_t value;
        bool explodes;
    } cases[] = {{true, kIV_PassedThrough, false}, {true, kIV_Contact, true}, {false, kIV_PassedThrough, true}};
    for (const auto& c : cases) {
        PayloadParams record = Record(nullptr);
        record.m_bLaunchGrace = c.grace ? 1 : 0;
        ProbePayload& payload = Launched("ImpactBehaviour = Explode;", &record);
        // Any value but 0 would do: the interaction has to bring the count back to 0, which could
        // not be seen if it started there.
        payload.Live().m_GraceCount = 5;
        const AvatarHandle partner = Partner("ActiveGrub", {30.0f, 20.0f});
        payload.OnInteraction(Contact(payload, partner, c.value));
        EXPECT_EQ(payload.IsInPlay(), !c.explodes) << c.grace << " " << c.value;
        if (c.value == kIV_PassedThrough) {
            EXPECT_EQ(payload.GetLive().m_GraceCount, 0u);
        }
    }

    ProbePayload& payload = Launched("ImpactBehaviour = Explode;");
    const AvatarHandle partner = Partner("Grub", {30.0f, 20.0f});
    // The flag is still up before the last of the kGraceUpdates calls and gone after it. The very
    // interaction that was harmless during the grace then sets the payload off.
    for (uint32_t u = 0; u < BasePayload::kGraceUpdates; ++u) {
        EXPECT_TRUE(payload.HasFlag2(BasePayload::kFlag2_LaunchGrace)) << u;
        payload.UpdateGrace();
    }
    EXPECT_FALSE(payload.HasFlag2(BasePayload::kFlag2_LaunchGrace));
    payload.OnInteraction(Contact(payload, partner, kIV_PassedThrough));
    EXPECT_FALSE(payload.IsInPlay());
}

TEST_F(BasePayloadTest, AStickyPayloadClingsUntilABlastFreesIt)
{
    // Whether gravity is dropped depends on the behaviour and on the contact's normal. Plain
    // Sticky loses it for a normal of y = -1 and keeps the tuning's 1.5 for y = 1, while
    // StickyWithGravity keeps it for y = -1 as well. Speed across, elasticity and spin go to 0 in
    // all three rows.
    const struct
    {
        const char* behaviour;
        float normalY;
        float gravityWhileClinging;
    } cases[] = {{"Sticky", -1.0f, 0.0f}, {"Sticky", 1.0f, 1.5f}, {"StickyWithGravity", -1.0f, 1.5f}};
    for (const auto& c : cases) {
        ProbePayload& payload =
            Launched(std::string("BounceBehaviour = ") + c.behaviour + "; GravityFactor = 1.5; Restitution = 0.25;");
        const AvatarHandle partner = Partner("Landscape", {30.0f, 20.0f});
        payload.OnInteraction(Contact(payload, partner, kIV_Contact, {0.0f, c.normalY}));
        const AvatarHandle& avatar = payload.GetAvatar();
        EXPECT_EQ(payload.GetLive().m_GravityFactor, c.gravityWhileClinging) << c.behaviour << " " << c.normalY;
        EXPECT_EQ(avatar.GetVelocity().x, 0.0f);
        EXPECT_EQ(avatar.GetElasticity(), 0.0f);
        EXPECT_EQ(avatar.GetSpin(), 0.0f);

        // A blast must give back the tuning's own values, not defaults: gravity 1.5, elasticity
        // 0.25 and spin 0.5. If one were forgotten, a freed payload would hang in the air or stop
        // bouncing for the rest of its run.
        payload.ApplyBlast({1.0f, 0.0f}, 0.0f);
        EXPECT_EQ(payload.GetLive().m_GravityFactor, 1.5f) << c.behaviour;
        EXPECT_EQ(avatar.GetElasticity(), 0.25f);
        EXPECT_EQ(avatar.GetSpin(), 0.5f);
    }
}

TEST_F(BasePayloadTest, AVerticalPayloadKeepsOnlyItsSpeedUpOrDown)
{
    // The whole speed is turned upright rather than its sideways part being dropped: (3, 4) has
    // length 5 and becomes (0, 5), and (3, -4) becomes (0, -5), the sign following the old y.
    // Landing on the base also halves the spin, from 0.5 to 0.25.
    const struct
    {
        XVector2f velocity;
        int32_t value;
        float speedY, spin;
    } cases[] = {{{3.0f, 4.0f}, kIV_Contact, 5.0f, 0.5f},
                 {{3.0f, -4.0f}, kIV_Contact, -5.0f, 0.5f},
                 {{0.0f, 2.0f}, kIV_LandedOnBase, 2.0f, 0.25f}};
    for (const auto& c : cases) {
        ProbePayload& payload = Launched("BounceBehaviour = Vertical;");
        payload.GetAvatar().SetVelocity(c.velocity);
        const AvatarHandle partner = Partner("Landscape", {30.0f, 20.0f});
        payload.OnInteraction(Contact(payload, partner, c.value));
        EXPECT_EQ(payload.GetAvatar().GetVelocity().x, 0.0f);
        EXPECT_FLOAT_EQ(payload.GetAvatar().GetVelocity().y, c.speedY);
        EXPECT_EQ(payload.GetAvatar().GetSpin(), c.spin);
    }
}

TEST_F(BasePayloadTest, TheCollisionResponseCarriesTheBehaviours)
{
    // The flags are compared whole, so each row also shows that no other bit is set: 0x08 for the
    // launch grace, 0x02 for both sticky kinds and 0x04 for exploding. The exploding payload is
    // also the one with a different impact sound.
    const struct
    {
        const char* tuning;
        bool grace;
        uint32_t flags;
        const char* sound;
    } cases[] = {{"", true, 0x08, "Boing"},
                 {"", false, 0x00, "Boing"},
                 {"BounceBehaviour = Sticky;", false, 0x02, "Boing"},
                 {"BounceBehaviour = StickyWithGravity;", false, 0x02, "Boing"},
                 {"ImpactBehaviour = Explode;", false, 0x04, "Thud"}};
    for (const auto& c : cases) {
        PayloadParams record = Record(nullptr);
        record.m_bLaunchGrace = c.grace ? 1 : 0;
        ProbePayload& payload = Launched(c.tuning, &record);
        // The response sits in a table under the body's ident and is written by this call, so a
        // change to the payload shows there only after the call has run again.
        payload.UpdateCollisionInfo();
        const uint32_t uIdent = payload.GetAvatar().GetIdent();
        const PayloadCollisionResponse& response = CollisionResponseTables::Payload(uIdent);
        EXPECT_EQ(response.m_uFlags, c.flags) << c.tuning;
        EXPECT_EQ(response.m_fMagneticStrength, 0.5f);
        EXPECT_EQ(response.m_fConstant, 666.0f);
        EXPECT_EQ(response.m_fBounceSpeed, 0.75f);
        EXPECT_STREQ(CollisionResponseTables::ImpactSound(uIdent).CStr(), c.sound) << c.tuning;
    }

    // A contact that takes the speed out pre-empts the speech, and the response says so.
    ProbePayload& payload = Launched("");
    const AvatarHandle partner = Partner("Landscape", {30.0f, 20.0f});
    payload.OnInteraction(Contact(payload, partner));
    payload.UpdateCollisionInfo();
    EXPECT_TRUE(payload.HasFlag2(BasePayload::kFlag2_SpeechPreEmpted));
    // Just the one bit is looked at, because this payload was launched with its grace on and may
    // carry that flag too.
    EXPECT_EQ(CollisionResponseTables::Payload(payload.GetAvatar().GetIdent()).m_uFlags & 0x20u, 0x20u);
}

TEST_F(BasePayloadTest, ThePayloadFacesItsFlightAndSettlesUpright)
{
    ProbePayload& facing = Launched("FlightBehaviour = Facing;");
    facing.GetAvatar().SetVelocity({-3.0f, 4.0f});
    facing.UpdateOrientation();
    // The speed across enters by its size, so (-3, 4) gives -atan2(4, 3), about -0.93, and flying
    // left does not turn the payload upside down.
    EXPECT_FLOAT_EQ(facing.GetRotation().z, -static_cast<float>(std::atan2(4.0, 3.0)));

    // A tilt beyond half a turn is first brought back by a full one: 3.5 becomes about -2.78, with
    // no settling in that update. Within the range it moves towards 0: 0.4 loses 0.1, but -0.1
    // loses just 0.05, so a small tilt does not swing past upright.
    const struct
    {
        float z, settled;
    } cases[] = {{3.5f, 3.5f - 2.0f * kQelPi}, {-3.5f, -3.5f + 2.0f * kQelPi}, {0.4f, 0.3f}, {-0.1f, -0.05f}};
    for (const auto& c : cases) {
        ProbePayload& payload = Launched("SettleBehaviour = Upright;");
        payload.GetAvatar().SetVelocity({0.0f, 0.0f});
        // Makes the previous position equal to the current one, which is what counts as lying
        // still. Without it the payload could be taken for moving and would keep its tilt.
        payload.StorePosition();
        payload.SetRotation({0.0f, -kHalfPi, c.z});
        payload.UpdateOrientation();
        EXPECT_FLOAT_EQ(payload.GetRotation().z, c.settled) << c.z;
    }
    // A payload that moves does not settle.
    ProbePayload& moving = Launched("SettleBehaviour = Upright;");
    moving.SetRotation({0.0f, 0.0f, 0.4f});
    // The position is changed and not stored, so it differs from the previous one and the update
    // leaves the rotation alone.
    moving.GetAvatar().SetPosition({20.0f, 20.0f});
    moving.UpdateOrientation();
    EXPECT_EQ(moving.GetRotation().z, 0.4f);
}

TEST_F(BasePayloadTest, WaterIsEnteredOnceAndDeepWaterEndsThePayload)
{
    UseBarrier("Water");
    ProbePayload& payload = Launched("GravityFactor = 0;");
    payload.Update(1000);
    EXPECT_FALSE(payload.IsInWater());
    // Both heights lie below the water at 12 and above the depth at which the payload ends, so the
    // second update finds it already in the water. One line in the log shows that entering is
    // announced once.
    for (const float fY : {11.0f, 10.0f}) {
        payload.GetAvatar().SetPosition({16.0f, fY});
        payload.Update(1000);
    }
    EXPECT_TRUE(payload.IsInWater());
    EXPECT_EQ(CallLog(), std::vector<std::string>{"enter water"});
    // Detonating in water does nothing.
    const uint32_t uStories = Archive().GetStoryCount();
    // The qualified call runs the base class's own Detonate, past the override that writes to the
    // log. Other tests here do the same wherever the real detonation is wanted.
    payload.BasePayload::Detonate();
    EXPECT_EQ(Archive().GetStoryCount(), uStories);
    // Below the level and the depth offset (12 - 4) the payload ends.
    payload.GetAvatar().SetPosition({16.0f, 7.5f});
    payload.Update(1000);
    EXPECT_FALSE(payload.IsInPlay());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(BasePayloadTest, UnderACloudBarrierThePayloadIsNeverInWater)
{
    UseBarrier("Cloud");
    ProbePayload& payload = Launched("GravityFactor = 0; BarrierDepthOffset = -100;");
    // The barrier is crossed at the same level of 12 as water, but with a flag of its own.
    // IsInWater stays false, and the second update below the level does not announce the cloud
    // again.
    for (const float fY : {11.0f, 10.0f}) {
        payload.GetAvatar().SetPosition({16.0f, fY});
        payload.Update(1000);
    }
    EXPECT_FALSE(payload.IsInWater());
    EXPECT_TRUE(payload.HasFlag2(BasePayload::kFlag2_BelowCloud));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"enter cloud"});
    // Coming back above the level clears the flag. Water has no such step in the test above.
    payload.GetAvatar().SetPosition({16.0f, 13.0f});
    payload.Update(1000);
    EXPECT_FALSE(payload.HasFlag2(BasePayload::kFlag2_BelowCloud));
}

TEST_F(BasePayloadTest, APayloadSkimsOnlyInsideTheLandscapeAndAtAShallowAngle)
{
    UseBarrier("Water");
    // The velocity (4, -1) comes in at about 0.24 radians. It skims for a setting of 0.5 but not
    // for 0, which turns skimming off, nor for 5, so a larger setting is not simply a looser one.
    // At x = 0 and x = 64 the payload is not inside the landscape and sinks whatever its angle.
    const struct
    {
        float skimAngle, x;
        bool skims;
    } cases[] = {{0.0f, 16.0f, false}, {0.5f, 0.0f, false}, {0.5f, 64.0f, false}, {0.5f, 16.0f, true}, {5.0f, 16.0f, false}};
    for (const auto& c : cases) {
        ProbePayload& payload =
            Launched("GravityFactor = 0; WaterSkimAngle = " + std::to_string(c.skimAngle) + ";");
        payload.GetAvatar().SetPosition({c.x, 11.0f});
        payload.GetAvatar().SetVelocity({4.0f, -1.0f});
        // Calls the water step alone, so no other part of an update touches the velocity. A skim
        // shows as the downward speed turned round, from -1 to 1.
        payload.UpdateWater();
        EXPECT_EQ(payload.GetAvatar().GetVelocity().y, c.skims ? 1.0f : -1.0f) << c.skimAngle << " " << c.x;
    }
}

TEST_F(BasePayloadTest, DetonatingTellsAStoryAndLetsItGo)
{
    ProbePayload& payload = Launched("");
    const uint32_t uStories = Archive().GetStoryCount();
    payload.BasePayload::Detonate();
    // The story of the blast is both made and let go within the call, so the count comes out
    // unchanged. The base's Detonate does not end the payload either; that is left to the caller.
    EXPECT_EQ(Archive().GetStoryCount(), uStories);
    EXPECT_TRUE(payload.IsInPlay());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});

    ProbePayload& silent = Launched("ExplosionEffect = \"\";");
    silent.BasePayload::Detonate();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"ExplosionEffect != 0 && \"Explosion effect name not initialised.\""});
}

TEST_F(BasePayloadTest, ARecordingReplayHearsOfABlastsPlaceAndTravelTimeOnlyWhenTheTuningAsks)
{
    InputSystem::Initialise();
    MatchSpec::SetReplays(true);
    turn = new BaseTurnStats();  // a recording starts at the turn's segment
    turn->SetWaterLevel(-100.0f);
    const QelPtr<TaskMan> tasks = new TaskMan();
    const QelPtr<ReplayMan> replay = new ReplayMan();
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
    const ReplaySeg& seg = *replay->GetWorking();
    // The value recorded is the time of the blast less the launch time: 1600 - 1000 = 600.
    tasks->SetTime(1600);  // the records' launch time is 1000
    const struct
    {
        const char* tuning;
        bool bSimulated;
        uint32_t uEvents;  // in the segment afterwards
    } cases[] = {
        {"TravelTimeReplay = false;", false, 0},
        {"TravelTimeReplay = true;", true, 0},  // the AI's shots are not the match's
        {"TravelTimeReplay = true;", false, 1},
    };
    // The segment collects events across the rows, so the one row that records comes last. Placed
    // earlier, its event would still be counted in the rows that expect none.
    for (const auto& c : cases) {
        ProbePayload& payload = Launched(c.tuning);
        payload.GetAvatar().SetPosition({21.0f, 17.0f});
        // The mode is switched on after the launch and off straight after the blast, so it is the
        // detonation itself that must ask whether this is the AI's simulation.
        g_SimulationMode = c.bSimulated ? 1 : 0;
        payload.BasePayload::Detonate();
        g_SimulationMode = 0;
        EXPECT_EQ(seg.GetEventCount(), c.uEvents) << c.tuning << " " << c.bSimulated;
    }
    ASSERT_EQ(seg.GetEventCount(), 1u);
    const ReplayEvent& event = seg.GetEvent(0);
    EXPECT_EQ(event.m_Kind, uint32_t{ReplaySeg::kType_PayloadTravel});
    EXPECT_EQ(event.m_Value, 600u);
    EXPECT_EQ(event.m_Clock, 1600u);
    EXPECT_EQ(event.GetX(), 21.0f);
    EXPECT_EQ(event.GetY(), 17.0f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
    // The recording is ended before the input system that it was started with is shut down.
    replay->End();
    InputSystem::Shutdown();
}

TEST_F(BasePayloadTest, ABlastWithAFireCountLeavesItsFlamesWithAFifthOfThePayloadsVelocity)
{
    WaterTest::LogicalTasks logical;
    // Registered before the manager is made and unregistered after it is gone, because the
    // manager's flames are objects of this class.
    Qelmo::Get()->RegisterClass(&Flame::c_class);
    QelPtr<FlameMan> flames = new FlameMan();
    flames->Start();
    const struct
    {
        const char* tuning;
        bool simulating;
        uint32_t lit;
    } cases[] = {
        {"FireCount = 2; FireLifeSpan = 3000; FireSpread = 0; FireIsInteresting = true;", false, 2},
        {"FireCount = 2; FireLifeSpan = 3000; FireSpread = 0;", true, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tuning);
        ProbePayload& payload = Launched(c.tuning);
        payload.GetAvatar().SetPosition({21.0f, 30.0f});
        // A fifth of (1, -2) is (0.2, -0.4), which is what the flames are checked against.
        payload.GetAvatar().SetVelocity({1.0f, -2.0f});
        g_SimulationMode = c.simulating ? 1 : 0;
        payload.BasePayload::Detonate();
        g_SimulationMode = 0;
        uint32_t uLit = 0;
        for (uint32_t i = 0; i < FlameMan::kMaxFlames; ++i) {
            Flame& flame = *flames->GetFlame(i);
            if (!flame.IsBurning()) continue;
            ++uLit;
            // Without spread the spawn speed points straight up: across, the flame keeps exactly
            // its share of the payload's velocity.
            EXPECT_EQ(flame.GetFlyingBody().GetVelocity().x, 0.2f);
            // The spawn speed points up and adds to the payload's share, so -0.4 is the least a
            // flame can have, where the sideways speed is exact.
            EXPECT_GE(flame.GetFlyingBody().GetVelocity().y, -0.4f);
            EXPECT_EQ(flame.GetFlyingPosition().x, 21.0f);
            // Put out at once, so that the next row counts its own flames and none of these.
            flame.Extinguish(1);
        }
        EXPECT_EQ(uLit, c.lit);
    }
    TakeChecks();
    flames = nullptr;
    Qelmo::Get()->UnregisterClass(&Flame::c_class);
}

TEST_F(BasePayloadTest, TheExplosionHappensWhereThePayloadIs)
{
    // With a manager present the blast leaves a record. The payload is moved away from its launch
    // place first, so a record made from the launch data would show up as wrong.
    QelPtr<ExplosionMan> explosions = new ExplosionMan();
    ProbePayload& payload = Launched("");
    payload.GetAvatar().SetPosition({21.0f, 30.0f});
    payload.BasePayload::Detonate();
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, 21.0f);
    EXPECT_EQ(explosions->GetRecord(0).m_Y, 30.0f);
    TakeChecks();  // the test grammar has no explosion values
}

TEST_F(BasePayloadTest, TheEndTellsTheWatcherFirstAndPutsEverythingAway)
{
    ProbeWatcher watcher;
    const uint32_t uWatcher = PayloadWatcherCache::Register(&watcher);
    ProbePayload& payload = Make();
    watcher.pWatched = &payload;
    const QelPtr<Datum> pTree = Tree("");
    PayloadParams record = Record(pTree);
    record.m_pWatcher = &watcher;
    ASSERT_TRUE(payload.Launch(record));
    EXPECT_EQ(payload.GetLive().m_WatcherId, uWatcher);
    // Handle, ident and story count are noted now because the end changes all three.
    const uint32_t uHandle = payload.GetHandle();
    const uint16_t uIdent = payload.GetAvatar().GetIdent();
    const uint32_t uStories = Archive().GetStoryCount();

    payload.End();
    // Both lines say "in play": the watcher is told of the end while the payload still counts as
    // being in play, so it can still ask it questions. Clearing the state first would take that
    // away.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"launch " + std::to_string(uHandle) + " in play",
                                                   "end " + std::to_string(uHandle) + " in play"}));
    EXPECT_FALSE(payload.IsInPlay());
    EXPECT_TRUE(payload.IsDisabled());
    EXPECT_EQ(payload.GetStoryId(), StoryArchive::kNone);
    EXPECT_EQ(Archive().GetStoryCount(), uStories - 1);
    EXPECT_EQ(payload.GetLive().m_ActivityId, -1);
    // The handle moves on by 0x10000 and keeps its low sixteen bits, so one noted during the old
    // run no longer equals that of the payload's next run.
    EXPECT_EQ(payload.GetHandle(), uHandle + 0x10000u);
    EXPECT_FALSE(man->GetAvatar(uIdent)->IsInUse());
    EXPECT_EQ(payload.GetAvatar().GetIdent(), kPAI_Invalid);

    // In the AI's simulation the handle stays, and a body it keeps survives.
    g_SimulationMode = 1;
    man->SetSimulationRunning(true);
    // The flag kAF_AutoSim decides whether the body outlives a simulated payload. It is set after
    // the launch, since the launch makes the body.
    for (const bool bKept : {true, false}) {
        ProbePayload& simulated = Launched("");
        if (bKept) simulated.GetAvatar().SetFlags(kAF_AutoSim);
        const uint32_t uSimHandle = simulated.GetHandle();
        const uint16_t uSimIdent = simulated.GetAvatar().GetIdent();
        simulated.End();
        EXPECT_EQ(simulated.GetHandle(), uSimHandle);
        EXPECT_EQ(man->GetAvatar(uSimIdent)->IsInUse(), bKept);
    }
}

TEST_F(BasePayloadTest, ARestoredRunFindsItsTreeAndWatcherAgain)
{
    ProbeWatcher watchers[3];
    // Ids are given out in order of registration, so the third watcher has 3. Using the last of
    // three shows that the restored payload finds its watcher by id and does not just take the
    // first.
    for (ProbeWatcher& watcher : watchers) PayloadWatcherCache::Register(&watcher);
    ProbePayload& payload = Make();
    watchers[2].pWatched = &payload;
    // The two children differ in mass, so a mass of 3 proves that index 1 picked the second one.
    const QelPtr<Datum> pTree = Tree("Mass = 2;", "Mass = 3;");
    PayloadParams record = Record(pTree);
    record.m_PayloadIndex = 1;
    record.m_pWatcher = &watchers[2];
    ASSERT_TRUE(payload.Launch(record));
    EXPECT_EQ(payload.GetAvatar().GetMass(), 3.0f);
    EXPECT_EQ(payload.GetLive().m_WatcherId, 3u);

    // The body lives in the physics manager's block and the payload's run in its own, so both are
    // saved at the same moment and belong together.
    const std::vector<uint8_t> world = PhysicsTest::SaveBlock(*man);
    std::vector<uint8_t> block(payload.GetDataSize());
    ASSERT_EQ(payload.SaveLiveData(block.data()), 157u);

    // Played on with another tree and no watcher, then put back.
    payload.End();
    const QelPtr<Datum> pOther = Tree("");
    ASSERT_TRUE(payload.Launch(Record(pOther)));
    // The physics world comes back first, along with its post-restore step, so the body that the
    // saved run names exists again when the payload's OnPostRestore looks for it.
    ASSERT_EQ(man->RestoreLiveData(world.data()), world.size());
    man->OnPostRestore();
    ASSERT_EQ(payload.RestoreLiveData(block.data()), 157u);
    payload.OnPostRestore();
    EXPECT_TRUE(payload.IsInPlay());
    // The saved run holds a hash of the tree and not its address. Finding this very tree, with
    // another one launched in between, shows that the lookup really happened. pTree has to stay
    // alive until then.
    EXPECT_EQ(payload.GetGadgetDatum(), pTree.operator->());
    EXPECT_EQ(payload.GetPayloadDatum(), BasePayload::FindPayloadChild(pTree, 1));
    EXPECT_EQ(payload.GetWatcher(), &watchers[2]);
    // Saving once more and comparing byte by byte catches a field that is restored wrongly or
    // changed by OnPostRestore, even one without a check of its own here.
    std::vector<uint8_t> again(payload.GetDataSize());
    payload.SaveLiveData(again.data());
    EXPECT_EQ(again, block);
}

// A payload that left play released its body; restored, it saves the run it was given.
TEST_F(BasePayloadTest, APayloadOutOfPlayRestoresToTheRunItSaved)
{
    ProbePayload& payload = Make();
    const QelPtr<Datum> pTree = Tree("");
    ASSERT_TRUE(payload.Launch(Record(pTree)));
    // Ended before the save, so the block describes a payload without a body, and restoring it
    // must neither ask for one nor alter what is saved next.
    payload.End();
    std::vector<uint8_t> block(payload.GetDataSize());
    payload.SaveLiveData(block.data());
    ASSERT_EQ(payload.RestoreLiveData(block.data()), 157u);
    payload.OnPostRestore();
    std::vector<uint8_t> again(payload.GetDataSize());
    payload.SaveLiveData(again.data());
    EXPECT_EQ(again, block);
}

TEST_F(BasePayloadTest, ARestoredRunThatDoesNotHoldLeavesPlayQuietly)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // Each row overwrites one four-byte field of a good block. A lost tree, an unsound random
    // state, a wind factor that is not a number or a payload id out of range takes the payload out
    // of play; a lost watcher does not, as the payload can run on unwatched. The checks must come
    // in the order listed.
    const struct
    {
        size_t offset;
        uint32_t value;
        std::vector<std::string> checks;
        bool staysInPlay;
    } cases[] = {
        {offsetof(BasePayloadLive, m_GadgetHash), 999, {"Result == H2dMap::kResult_Success", "m_Entry != 0"}, false},
        {offsetof(BasePayloadLive, m_WatcherId), 77, {"Result == H2wMap::kResult_Success"}, true},
        {offsetof(BasePayloadLive, m_Random), 9, {"the payload's random generator is sound"}, false},
        {offsetof(BasePayloadLive, m_WindFactor), std::bit_cast<uint32_t>(fNaN), {"IsUsableTuning(fValue)"}, false},
        {offsetof(BasePayloadLive, m_PayloadID), 44, {"(0 <= PayloadID) && (PayloadID <= kPayload_Max)"}, false},
    };
    ProbeWatcher watcher;
    PayloadWatcherCache::Register(&watcher);
    for (const auto& c : cases) {
        ProbePayload& payload = Make();
        watcher.pWatched = &payload;
        const QelPtr<Datum> pTree = Tree("");
        PayloadParams record = Record(pTree);
        record.m_pWatcher = &watcher;
        ASSERT_TRUE(payload.Launch(record));
        const uint16_t uIdent = payload.GetAvatar().GetIdent();
        std::vector<uint8_t> block(payload.GetDataSize());
        payload.SaveLiveData(block.data());
        // The bytes are copied in as they are, which is why the float row holds its bit pattern as
        // an integer.
        std::memcpy(block.data() + c.offset, &c.value, sizeof c.value);
        // Clears what the launch wrote, so that the log and the checks below speak for the restore
        // alone.
        CallLog().clear();
        TakeChecks();

        payload.RestoreLiveData(block.data());
        payload.OnPostRestore();
        EXPECT_EQ(TakeChecks(), c.checks) << c.offset;
        EXPECT_EQ(payload.IsInPlay(), c.staysInPlay) << c.offset;
        // This is the quiet part: a run dropped on restore neither tells its watcher of an end nor
        // detonates, unlike a normal End.
        EXPECT_TRUE(CallLog().empty()) << c.offset;
        if (c.staysInPlay) {
            EXPECT_EQ(payload.GetWatcher(), nullptr);
            continue;
        }
        EXPECT_TRUE(payload.IsDisabled());
        EXPECT_FALSE(man->GetAvatar(uIdent)->IsInUse()) << c.offset;
        // Even after the row that spoils the random state, a draw must land in the range from 0 up
        // to but not including 1, so the bad state cannot have been kept.
        const float fDraw = payload.RandomFloat();
        EXPECT_TRUE(fDraw >= 0.0f && fDraw < 1.0f);
    }
}

TEST_F(BasePayloadTest, TrackersAskTheRadiusAllianceTypeAndScene)
{
    PayloadParams record = Record(nullptr);
    record.m_OwnerTeam = 2;
    ProbePayload& payload = Launched("", &record);
    // The payload has a handle of its own under the same name, so the call must say that it wants
    // the tracker's.
    const TrackableHandle handle = payload.Trackable::GetHandle();
    PeekPokeData data;
    // Each answer carries its type along with its value. The type is checked before reading, since
    // the reader chosen has to fit it; the owner's team, for one, comes back unsigned although the
    // record's default for it is -1.
    ASSERT_TRUE(Trackable::Peek(handle, MakeFourCC("TRad"), data));
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_Float32);
    EXPECT_EQ(Trackable::ReadFloat32(data), 100.0f);
    ASSERT_TRUE(Trackable::Peek(handle, MakeFourCC("Alli"), data));
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_Uint32);
    EXPECT_EQ(Trackable::ReadUint32(data), 2u);
    ASSERT_TRUE(Trackable::Peek(handle, MakeFourCC("Type"), data));
    EXPECT_EQ(Trackable::ReadUint32(data), 4u);
    ASSERT_TRUE(Trackable::Peek(handle, MakeFourCC("Scen"), data));
    EXPECT_EQ(data.m_eType, PeekPokeData::kt_Int32);
    EXPECT_EQ(Trackable::ReadInt32(data), -1);

    PeekPokeData poke;
    Trackable::WriteInt32(poke, 6);
    // Poking "Scen" writes straight into the live data, the same value that the peek above read as
    // -1.
    ASSERT_TRUE(Trackable::Poke(poke, handle, MakeFourCC("Scen")));
    EXPECT_EQ(payload.GetLive().m_SceneValue, 6);
    // The physical entity still answers its own codes.
    ASSERT_TRUE(Trackable::Peek(handle, MakeFourCC("Pos2"), data));
    EXPECT_EQ(Trackable::ReadVector2(data).x, 16.0f);
}

TEST_F(BasePayloadTest, TheLaunchRecordStartsAtItsDefaults)
{
    PayloadParams record;
    // Three fields are given wrong values first, so that it is Init, and not the record's
    // construction, that must set them right.
    record.m_StoryID = 5;
    record.m_bLucky = 1;
    record.m_KindByte = 3;
    PayloadParams::Init(record);
    EXPECT_EQ(record.m_StoryID, ~0u);
    EXPECT_EQ(record.m_OwnerGrub, -1);
    EXPECT_EQ(record.m_OwnerTeam, -1);
    EXPECT_EQ(record.m_Facing, 2);
    EXPECT_EQ(record.m_Fuse, -1);
    // A sum of 4 over four on-off fields means that each of them starts switched on; the sum of 0
    // below says the opposite for its four.
    EXPECT_EQ(record.m_bLaunchGrace + record.m_bInteresting + record.m_bBecomeFocused + record.m_bAttract, 4);
    EXPECT_EQ(record.m_ContentsName, -1);
    EXPECT_EQ(record.m_bLucky + record.m_KindByte + record.m_bDud + record.m_bDroppedByPlane, 0);
    EXPECT_EQ(record.m_DefaultInterest, kInterestMax) << "no game options: no interest tweak";
}

}  // namespace
}  // namespace PayloadTest
