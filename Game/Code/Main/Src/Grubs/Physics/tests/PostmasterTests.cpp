/*
 * Checks the Postmaster's sensor tables, the responses and handlers that physics bodies draw from
 * them, and the StaticToken table that turns text into table columns. A sensor name's token, read
 * in row 0, gives the sensor's id; that id is the row where a response name's token gives a code,
 * and row and code together select a handler. These tables are static and outlive a test, so the
 * fixture registers the test catalogue again in its SetUp. Reports are observed through
 * QelAssertCapture, and the two tests that fill a table to its limit do so in a child process.
 */
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SensorTestCatalogue.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Physics/PairTests.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace PhysicsTest;
using namespace SensorTest;

namespace {

// Every class-level table of the Postmaster, read through its operations.
struct PostmasterTables
{
    std::vector<int32_t> tokens;
    // Compared by function address, so putting a different handler in a slot shows up as a change.
    std::vector<PenetrationHandlerFn> handlers;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> types;
    std::vector<int32_t> defaults;
    bool operator==(const PostmasterTables&) const = default;
};

// Flattens the tables sensor by sensor into vectors, so that two snapshots taken around some calls
// can be compared with one ==.
PostmasterTables ReadPostmasterTables()
{
    PostmasterTables t;
    // The loops stop at the table limits because GetTokenCode reports an index beyond them, and
    // one caller counts reports while it takes a snapshot.
    for (uint32_t s = 0; s < kPMSensorsMax; ++s) {
        for (uint32_t k = 0; k < kPMTokensMax; ++k) t.tokens.push_back(Postmaster::GetTokenCode(s, k));
        for (int32_t r = 0; r < static_cast<int32_t>(kPMHandlersMax); ++r) t.handlers.push_back(Postmaster::GetHandler(s, r));
        t.masks.push_back(Postmaster_GetSensorMaskId(s));
        t.types.push_back(Postmaster::GetSensorType(s));
        t.defaults.push_back(Postmaster::GetDefaultResponses()[s]);
    }
    return t;
}

// Recomputes the mask id from the type's name, independently of the Postmaster. The multiplication
// comes before the xor and wraps at 32 bits: for a first letter 'N' (78), 5381 * 33 = 177573, and
// xor 78 gives 177643.
uint32_t MaskHashOf(const char* pszName)
{
    uint32_t h = 5381;
    // The cast keeps a character above 127 from being sign-extended, which would flip the upper 24
    // bits of the hash.
    for (const char* p = pszName; *p; ++p) h = (h * 33u) ^ static_cast<uint8_t>(*p);
    return h;
}

}  // namespace

class PostmasterTest : public PhysicsManTest
{
protected:
    void SetUp() override
    {
        Start(64, 32, GroundFrom(20));
        // Comes after Start, so that the tests' sensors follow the null sensor, which has id 1:
        // the ball gets 2 and the probe explorer 3. Tests below use those numbers directly.
        Postmaster::RegisterSensors(postmaster.operator->(), kTestCatalogue);
        // The recording handler's globals outlive a test, so both are reset here; otherwise a
        // later test could see offers left by an earlier one.
        g_Offered.clear();
        g_bConsume = false;
    }
};

TEST_F(PostmasterTest, RegistrationGivesIdsInTableOrderAndASecondRunChangesNothing)
{
    // Three sensors make a count of 4, because row 0, which maps sensor names to ids, is counted
    // too.
    EXPECT_EQ(postmaster->GetSensorCount(), 4u);
    EXPECT_EQ(Postmaster::GetTokenCode(0, Token("NullSensor")), 1);
    EXPECT_EQ(Postmaster::GetTokenCode(0, Token("TestBallSensor")), 2);
    EXPECT_EQ(Postmaster::GetTokenCode(0, Token("TestProbeExplorer")), 3);
    EXPECT_EQ(g_uBallSensor, 2u);
    EXPECT_EQ(g_uProbeExplorer, 3u);
    // A default of -1 means that a body has given no answer to that sensor; only row 0, which is
    // no sensor, holds 0.
    for (uint32_t s = 1; s < 4; ++s) EXPECT_EQ(Postmaster::GetDefaultResponses()[s], -1) << s;
    EXPECT_EQ(Postmaster::GetDefaultResponses()[0], 0);
    EXPECT_EQ(Postmaster::GetSensorType(2), kSensorType_Contact);
    EXPECT_EQ(Postmaster::GetSensorType(3), kSensorType_Explorer);
    EXPECT_EQ(Postmaster_GetSensorMaskId(2), MaskHashOf("TestBallSensorMask"));
    EXPECT_EQ(GetSensorMaskId<NullSensorMask>(), MaskHashOf("NullSensorMask"));
    EXPECT_EQ(Postmaster::GetTokenCode(2, Token("TestSwallow")), kTestBall_Swallow);
    EXPECT_EQ(Postmaster::GetHandler(2, kTestBall_Swallow), &RecordingHandler);
    // A text that has a token but no code in this sensor's row reads as -1, and so does a name
    // that was never bound.
    EXPECT_EQ(Postmaster::GetTokenCode(2, Token("Nothing")), -1);
    EXPECT_EQ(Postmaster::GetTokenCode(2, Token("TestNeverBound")), -1);

    const PostmasterTables first = ReadPostmasterTables();
    QelAssertCapture capture;
    Postmaster::RegisterSensors(postmaster.operator->(), kTestCatalogue);
    EXPECT_EQ(ReadPostmasterTables(), first);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PostmasterTest, ALaterPostmasterRegistersNothingAndThePhysicsStartRegistersAgain)
{
    // The test is about a Postmaster made after the writing phase has been opened; the very first
    // one would take another path.
    ASSERT_FALSE(StaticToken::IsWriteEmpty());
    man = nullptr;
    // Released on its own line, because a plain assignment would construct the new Postmaster
    // while the old one was still held.
    postmaster = nullptr;
    postmaster = MakePostmaster();
    QelAssertCapture capture;
    postmaster->Start();
    EXPECT_EQ(postmaster->GetSensorCount(), 0u);
    EXPECT_EQ(Postmaster::GetTokenCode(0, Token("NullSensor")), -1) << "the constructor empties the token table";
    EXPECT_EQ(Postmaster::GetHandler(2, kTestBall_Swallow), nullptr);
    EXPECT_EQ(postmaster->UpdateLogical(), 33u);

    // The physics start registers the game's catalogue; the landscape carries the null sensor.
    man = MakePhysicsMan();
    man->Start();
    EXPECT_EQ(Postmaster::GetTokenCode(0, Token("NullSensor")), 1);
    EXPECT_EQ(man->GetLandscapeHandle().GetSensor(), 1u);
    EXPECT_EQ(g_uNullSensor, 1u);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PostmasterTest, OutOfRangeArgumentsAreReportedAndTouchNothing)
{
    // An unknown response name yields code -1, so GetHandler has to turn a negative code into
    // null, just as it does for a row or code past the end.
    EXPECT_EQ(Postmaster::GetHandler(2, -1), nullptr);
    EXPECT_EQ(Postmaster::GetHandler(50, kTestBall_Swallow), nullptr);
    EXPECT_EQ(Postmaster::GetHandler(2, 32), nullptr);

    const PostmasterTables before = ReadPostmasterTables();
    // The first two cases pass a valid sensor and token but no code is bound, so the index is -1.
    // It fails the upper bound only when compared as unsigned, where it becomes 4294967295.
    struct Case
    {
        std::function<void()> call;
        const char* report;
    } cases[] = {
        {[] { Postmaster::SetTokenHandler(2, Token("Nothing"), &RecordingHandler); }, "nIndex < kPMHandlersMax"},
        {[] { Postmaster::SetTokenHandler(2, Token("TestNeverBound"), &RecordingHandler); }, "nIndex < kPMHandlersMax"},
        {[] { Postmaster::SetTokenHandler(50, Token("TestBall"), &RecordingHandler); }, "uSensorID < kPMSensorsMax"},
        {[] { Postmaster::SetTokenHandler(2, 150, &RecordingHandler); }, "uToken < kPMTokensMax"},
        {[] { Postmaster::AddToken(50, 0, 3); }, "uSensorID < kPMSensorsMax"},
        {[] { Postmaster::AddToken(2, 150, 3); }, "uToken < kPMTokensMax"},
        {[] { EXPECT_EQ(Postmaster::GetTokenCode(2, 0xFFFFFFFF), -1); }, "uToken < kPMTokensMax"},
        {[] { EXPECT_EQ(Postmaster::GetTokenCode(77, 0), -1); }, "uSensorID < kPMSensorsMax"},
        {[] { Postmaster::SetSensorMaskId(50, 1); }, "uSensorID < kPMSensorsMax"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the count of one belongs to this call alone: the
        // function must stop at its first failed check.
        QelAssertCapture capture;
        c.call();
        EXPECT_EQ(capture.Count(), 1u) << c.report;
        EXPECT_TRUE(capture.Saw(c.report)) << c.report;
    }
    EXPECT_EQ(ReadPostmasterTables(), before);
}

TEST(PostmasterLimits, RegistrationStopsAtTheLastRowOfTheTables)
{
    // Runs in a child process, since it overfills static tables that the other tests read; the
    // exit code carries the verdict back. Sixty kinds meet 50 rows, and the single report shows
    // that registration stops at the first kind that doesn't fit. Sharing one name doesn't merge
    // them: each kind takes a row.
    EXPECT_EXIT(
        {
            QelPtr<Postmaster> pm = MakePostmaster();
            std::vector<SensorKind> kinds(60, SensorKind{"TestBallSensor", kSensorType_Explorer, nullptr});
            QelAssertCapture capture;
            Postmaster::RegisterSensors(pm.operator->(), {kinds.data(), static_cast<uint32_t>(kinds.size())});
            const bool bOk = capture.Count() == 1 && capture.Saw("m_uSensorCount <= kPMSensorsMax") &&
                             pm->GetSensorCount() == kPMSensorsMax && Postmaster::GetSensorType(49) == kSensorType_Explorer;
            std::exit(bOk ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PostmasterTest, SensorResponsesReadAsTheSensorsMaskType)
{
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 20.0f}, 1.0f);
    AvatarHandle other = MakeBody(kAS_Circle, {22.0f, 20.0f}, 1.0f);
    ball.SetSensor(g_uBallSensor);
    // A response is stored with the body that answers, indexed by the sensor it answers to, so the
    // ball's question is settled in the other body's table.
    Body(other.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;

    QelAssertCapture capture;
    // Starts at a value other than the expected one, so that the check below proves the call wrote
    // it.
    TestBallSensorMask code = kTestBall_Landscape;
    EXPECT_EQ(ball.GetSensorResponse(other.GetIdent(), code), kTestBall_Swallow);
    EXPECT_EQ(code, kTestBall_Swallow);
    // With no partner body the answer is the landscape's code, and this isn't reported.
    EXPECT_EQ(ball.GetSensorResponse(kPAI_Invalid, code), kTestBall_Landscape);
    EXPECT_EQ(capture.Count(), 0u);

    // The variable's type selects the mask id to compare. The ball's sensor is registered under
    // the hash of TestBallSensorMask, so a probe mask is a mismatch.
    TestProbeExplorerMask wrong = kTestProbe_Ball;
    ball.GetSensorResponse(other.GetIdent(), wrong);
    EXPECT_TRUE(capture.Saw("\"Mismatch between Sensor and Expected Return Type\" && GetSensorMaskId<type>() == "
                            "Postmaster_GetSensorMaskId( GetSensor() )"));
}

// The check lister takes the subject's handler, else the partner's with the swap mark; bodies
// that never answered a sensor show -1 and are matched through bit 31.
TEST_F(PostmasterTest, ChecksCarryTheHandlerOfTheSideThatHasOne)
{
    AvatarHandle a = MakeBody(kAS_Circle, {20.0f, 20.0f}, 1.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {22.0f, 20.0f}, 1.0f);
    ASSERT_EQ(Body(a.GetIdent()).m_Responses[g_uBallSensor], -1);

    // Swallow has a handler in the ball's row and Ball has none. Case one finds it through b's
    // answer, with swap 0; case two finds it only through a's answer, with swap 1; case three
    // finds none on either side.
    struct Case
    {
        int32_t bToA;  // b's response to a's sensor
        int32_t aToB;
        bool handler;
        uint32_t swap;
    } cases[] = {
        {kTestBall_Swallow, kTestBall_Ball, true, 0},
        {kTestBall_Ball, kTestBall_Swallow, true, 1},
        {kTestBall_Ball, -1, false, 0},
    };
    for (const Case& c : cases) {
        a.SetSensor(g_uBallSensor);
        b.SetSensor(g_uBallSensor);
        // The subject's mask must contain the bit of the partner's answer, or the pair is not
        // listed and there is no check to look at.
        a.SetCollideBits(AvatarBody::ResponseBit(c.bToA));
        Body(b.GetIdent()).m_Responses[g_uBallSensor] = c.bToA;
        Body(a.GetIdent()).m_Responses[g_uBallSensor] = c.aToB;
        // The checks are built from sensors, masks and responses as they stand at this moment, so
        // the rebuild has to follow the changes above.
        man->RebuildOverlapSpans();
        const CollisionCheck* pCheck = nullptr;
        // The subject's checks form a half-open range, first to end, which may hold other partners
        // too; the pointer stays null if b is not among them.
        for (int32_t i = Avatar(a.GetIdent()).m_nFirstCheck; i < Avatar(a.GetIdent()).m_nEndCheck; ++i)
            if (man->GetCheckPartner(static_cast<uint32_t>(i)) == b.GetIdent()) pCheck = man->GetCheck(static_cast<uint32_t>(i));
        ASSERT_NE(pCheck, nullptr) << c.bToA;
        EXPECT_EQ(pCheck->pHandler != nullptr, c.handler) << c.bToA;
        EXPECT_EQ(pCheck->uSwap, c.swap) << c.bToA;
    }
}

// Only a collision concerns both sides, so only its check compares their handlers: an
// intersection check and an explorer query carry the subject's, whatever the partner's sensor
// would hand the subject.
TEST_F(PostmasterTest, OnlyACollisionCheckHoldsBothSidesToOneHandler)
{
    // Static because a lambda that converts to a plain function pointer can't capture; it is
    // zeroed below for runs that repeat the test in one process.
    static int s_nOtherCalls = 0;
    const PenetrationHandlerFn pOther = [](Penetration&) {
        ++s_nOtherCalls;
        return false;
    };
    s_nOtherCalls = 0;
    Postmaster::SetTokenHandler(g_uBallSensor, Token("TestBall"), pOther);
    AvatarHandle a = MakeBody(kAS_Circle, {20.0f, 12.0f}, 1.0f);
    AvatarHandle b = MakeBody(kAS_Circle, {22.0f, 12.0f}, 1.0f);
    a.SetSensor(g_uBallSensor);
    b.SetSensor(g_uBallSensor);
    Body(b.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;  // a's handler: recording
    Body(a.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Ball;     // b's handler: the other

    struct Case
    {
        bool collide;
        bool reported;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        // The same response bit goes into the collide mask or the intersect mask and the other is
        // cleared, so the kind of check is the only difference between the cases.
        a.SetCollideBits(c.collide ? AvatarBody::ResponseBit(kTestBall_Swallow) : 0);
        a.SetIntersectBits(c.collide ? 0 : AvatarBody::ResponseBit(kTestBall_Swallow));
        QelAssertCapture capture;
        man->RebuildOverlapSpans();
        EXPECT_EQ(capture.Saw("(intptr_t)pFunc1 == 0 || (intptr_t)pFunc2 == 0 || (pFunc1 == pFunc2)"), c.reported)
            << c.collide;
        // Collision checks are indexed from the avatar and intersection checks from the body,
        // though both indices lead into the same GetCheck.
        const int32_t nCheck = c.collide ? Avatar(a.GetIdent()).m_nFirstCheck : Body(a.GetIdent()).m_nFirstIntersect;
        ASSERT_EQ(man->GetCheckPartner(static_cast<uint32_t>(nCheck)), b.GetIdent()) << c.collide;
        EXPECT_EQ(man->GetCheck(static_cast<uint32_t>(nCheck))->pHandler, &RecordingHandler) << c.collide;
    }

    // A place query through an explorer: the body it finds is a ball whose sensor would hand the
    // explorer's body the other handler.
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
    AvatarHandle probe = MakeBody(kAS_Circle, {40.0f, 12.0f}, 1.0f);
    probe.SetMass(1.0f);
    // This answer would select the other handler if the query looked at the partner's side; the
    // zero call count at the end shows that it doesn't.
    Body(probe.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Ball;
    Body(b.GetIdent()).m_Responses[g_uProbeExplorer] = kTestProbe_Ball;
    man->RebuildOverlapSpans();
    // Moved after the rebuild, from x = 40 to 1.5 units from b at x = 22, so the query has to work
    // from the new position and not from where the spans were built.
    probe.SetNewPosition({23.5f, 12.0f});
    QelAssertCapture capture;
    EXPECT_TRUE(man->QueryExplorer(probe.GetIdent(), g_uProbeExplorer, AvatarBody::ResponseBit(kTestProbe_Ball)));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(g_Offered.empty());
    EXPECT_EQ(s_nOtherCalls, 0);
}

// ---- Static tokens -----------------------------------------------------------------------------

TEST(StaticTokenTest, EqualTextsShareATokenAndNewTextsCountOnInOrder)
{
    // Texts new to this run (tests repeat in one process); tokens keep their addresses for good.
    static std::deque<std::string> texts;
    // Gives each repeat its own suffix, because a token made in an earlier repeat still exists and
    // would no longer count as new.
    static int nRun = 0;
    const std::string suffix = std::to_string(nRun++);
    // Kept in a deque, whose elements stay put when it grows at the end, so earlier c_str()
    // pointers remain valid. The twins have equal text at different addresses.
    const char* first = texts.emplace_back("TokenTestTwin" + suffix).c_str();
    const char* second = texts.emplace_back("TokenTestTwin" + suffix).c_str();
    const char* later = texts.emplace_back("TokenTestLater" + suffix).c_str();
    const int32_t nCount = StaticToken::GetCount();

    QelAssertCapture capture;
    const int32_t nTwin = StaticToken::Get(first);
    // Outside the writing phase a new text is reported and made all the same.
    EXPECT_TRUE(capture.Saw("g_WriteState == kSTWS_Writing || (Value[0] == '\\0')"));
    EXPECT_EQ(nTwin, nCount);
    EXPECT_EQ(StaticToken::Get(second), nTwin);
    // The second twin made no token. With a count of 40 at the start, the twins would share 40,
    // this text would get 41 and the count would end at 42.
    EXPECT_EQ(StaticToken::Get(later), nCount + 1);
    EXPECT_EQ(StaticToken::Get(first), nTwin);
    EXPECT_EQ(StaticToken::GetCount(), nCount + 2);
    // Compares pointers, not text: the token keeps the address it was first made from, so that
    // memory must outlive it.
    EXPECT_EQ(StaticToken::GetString(nTwin), first);
    EXPECT_EQ(capture.Count(), 2u) << "one report per new text";

    // The empty text has a token in every state, without a report.
    static const char empty1[] = "";
    static const char empty2[] = "";
    capture.Clear();
    EXPECT_EQ(StaticToken::Get(empty1), StaticToken::Get(empty2));
    EXPECT_EQ(Gui::Hash::Of(empty1), 5381u);
    EXPECT_EQ(capture.Count(), 0u);

    const StaticToken value(first);
    StaticToken copy = value;
    EXPECT_EQ(copy.GetValue(), nTwin);
}

TEST(StaticTokenTest, WritingInTheWrongStateIsReportedAndTheStateSetAnyway)
{
    ASSERT_EQ(StaticToken::GetWriteState(), StaticToken::kSTWS_Closed);
    QelAssertCapture capture;
    // The state is already closed, so this is reported and leaves it closed; BeginWriting then
    // reports too, as it expects the empty state, yet still opens writing.
    StaticToken::EndWriting();
    EXPECT_TRUE(capture.Saw("(g_WriteState == kSTWS_Writing)"));
    StaticToken::BeginWriting();
    EXPECT_TRUE(capture.Saw("(g_WriteState == kSTWS_Empty)"));
    EXPECT_EQ(StaticToken::GetWriteState(), StaticToken::kSTWS_Writing);

    static std::deque<std::string> texts;
    capture.Clear();
    // The number is taken before the element is added: the first run writes TokenTestWritten0, a
    // repeat TokenTestWritten1, so the text is new each time.
    StaticToken::Get(texts.emplace_back("TokenTestWritten" + std::to_string(texts.size())).c_str());
    // Also restores the closed state that other tests here start from.
    StaticToken::EndWriting();
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(StaticToken::GetWriteState(), StaticToken::kSTWS_Closed);
}

TEST(StaticTokenLimits, AFullTableAnswersMinusOneAndThePostmasterRefusesIt)
{
    // Kept in a child process because a full token table would refuse new texts in later tests.
    // The -1 it answers becomes 4294967295 as a column, which AddToken rejects by its range check.
    EXPECT_EXIT(
        {
            // Every new address takes a cache slot, so the cache is full by the time the tokens are.
            static std::vector<std::string> texts;
            texts.reserve(StaticToken::kCacheSize + 2);
            QelAssertCapture capture;
            int32_t nRefused = 0;
            while (texts.size() <= static_cast<size_t>(StaticToken::kCacheSize) && nRefused >= 0) {
                // At most kCacheSize + 1 texts are added here and one more below, which is exactly
                // the reserved capacity, so the vector never moves the strings whose addresses the
                // tokens hold.
                texts.push_back("TokenFill" + std::to_string(texts.size()));
                nRefused = StaticToken::Get(texts.back().c_str());
            }
            const int32_t nCount = StaticToken::GetCount();
            const bool bFilled = nRefused == -1 && capture.Saw("g_Count != kCacheSize") && nCount <= StaticToken::kCacheSize;
            // Known addresses still answer; a further new one is refused again and makes nothing.
            const bool bKnown = StaticToken::Get(texts.front().c_str()) >= 0;
            texts.push_back("TokenOneTooMany");
            const bool bRefused = StaticToken::Get(texts.back().c_str()) == -1 && StaticToken::GetCount() == nCount;
            capture.Clear();
            Postmaster::AddToken(0, static_cast<uint32_t>(nRefused), 1);
            const bool bPostmaster = capture.Saw("uToken < kPMTokensMax");
            std::exit(bFilled && bKnown && bRefused && bPostmaster ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PostmasterTest, HandlesSetTheirSensorMasksAndResponsesByName)
{
    AvatarHandle ball = MakeBody(kAS_Circle, {20.0f, 20.0f}, 1.0f);
    QelAssertCapture capture;
    ball.SetSensorByName("TestBallSensor");
    EXPECT_EQ(ball.GetSensor(), g_uBallSensor);
    EXPECT_TRUE(ball.HasFlag(kAF_SensorSet));

    const uint32_t uSwallow = 1u << kTestBall_Swallow;
    ball.CollideResponse("TestSwallow");
    EXPECT_EQ(ball.GetCollideMask(), uSwallow);
    // Moves the response from one mask to the other: a bit set for intersection leaves the collide
    // mask.
    ball.IntersectResponse("TestSwallow");
    EXPECT_EQ(ball.GetCollideMask(), 0u);
    EXPECT_EQ(ball.GetIntersectMask(), uSwallow);
    ball.CollideResponse("Nothing");
    // Code -1 maps to bit 31, so a mask set for "Nothing" matches the bodies that have given no
    // answer.
    EXPECT_EQ(ball.GetCollideMask(), 0x80000000u);
    ball.IgnoreResponse("TestSwallow");
    EXPECT_EQ(ball.GetIntersectMask(), 0u);

    ball.SetResponse(g_uBallSensor, Token("TestBall"));
    EXPECT_EQ(ball.GetResponse(g_uBallSensor), kTestBall_Ball);
    ball.SetResponse(g_uBallSensor, Token("Nothing"));
    EXPECT_EQ(ball.GetResponse(g_uBallSensor), -1);
    // Set once more so that the reset has something to undo; the default it returns to is also -1.
    ball.SetResponse(g_uBallSensor, Token("TestBall"));
    ball.ResetResponses();
    EXPECT_EQ(ball.GetResponse(g_uBallSensor), -1);
    EXPECT_EQ(capture.Count(), 0u);

    ball.SetSensorByName("TestNeverBound");
    EXPECT_EQ(ball.GetSensor(), g_uBallSensor) << "an unregistered name changes nothing";
    EXPECT_EQ(capture.Count(), 1u);
}
