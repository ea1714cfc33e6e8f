/*
 * These tests drive GrubOverlapExplorer, which keeps a list of overlapped creatures per avatar
 * slot, through the physics query and through direct calls. The fixture binds the explorer to the
 * probe explorer's sensor id, builds box bodies that answer that sensor, and rebuilds the spans
 * before it queries. The handler then fills the querying body's list, which the tests read with
 * IsOverlapping and HasOverlaps. Lists and sensor bindings are reached through static calls and
 * outlive a test, so what a test fills or rebinds has to be put back.
 */
#include "PhysicsStepSupport.h"

#include "Grubs/Physics/GrubOverlapExplorer.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace PhysicsTest;
using namespace SensorTest;

// The explorer takes over the tests' probe explorer for the test and gives it back afterwards.
class GrubOverlapExplorerTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        PhysicsStepTest::SetUp();
        GrubOverlapExplorer::Setup(g_uProbeExplorer);
    }

    void TearDown() override
    {
        // The lists are emptied by slot number, since a test may have released its handles by now.
        // The base class goes last because the steps before it still work on the sensor tables.
        for (uint16_t uIdent : touched) GrubOverlapExplorer::Reset(AvatarHandle(uIdent, 0));
        Postmaster::AddToken(g_uProbeExplorer, Token("Grub"), -1);
        Postmaster::AddToken(g_uProbeExplorer, Token("ActiveGrub"), -1);
        DefineProbeExplorer(g_uProbeExplorer);
        PhysicsStepTest::TearDown();
    }

    // A creature-sized box that answers the explorer with the given response.
    AvatarHandle& MakeCreature(XVector2f pos, XVector2f half, int32_t nResponse = kGOEM_Grub)
    {
        AvatarHandle& h = handles.emplace_back(MakeBody(kAS_Box, pos, 1.0f));
        h.SetHalfSize(half.x, half.y);
        // The response is stored under the probe explorer's id, so it is the code by which the
        // explorer's query finds this body and its handler.
        Body(h.GetIdent()).m_Responses[g_uProbeExplorer] = nResponse;
        touched.push_back(h.GetIdent());
        return h;
    }

    bool Query(const AvatarHandle& subject)
    {
        // Bodies were placed since the last rebuild, so the spans must be renewed before the query
        // can find them where they stand.
        man->RebuildOverlapSpans();
        return man->QueryExplorer(subject.GetIdent(), GrubOverlapExplorer::GetSensorID(),
                                  AvatarBody::ResponseBit(kGOEM_Grub) | AvatarBody::ResponseBit(kGOEM_ActiveGrub));
    }

    // A deque keeps references to its elements valid when it grows at the end. MakeCreature
    // returns such a reference, and a test holds the first creature while it makes the second.
    std::deque<AvatarHandle> handles;
    // Slots whose lists the test may have filled.
    std::vector<uint16_t> touched;
};

TEST_F(GrubOverlapExplorerTest, SetupBindsTheCreatureTokensToItsHandler)
{
    const uint32_t id = GrubOverlapExplorer::GetSensorID();
    EXPECT_EQ(id, g_uProbeExplorer);
    EXPECT_EQ(Postmaster_GetSensorMaskId(id), Gui::Hash::Of("GrubOverlapExplorerMask"));
    EXPECT_EQ(Postmaster::GetTokenCode(id, Token("Grub")), kGOEM_Grub);
    EXPECT_EQ(Postmaster::GetTokenCode(id, Token("ActiveGrub")), kGOEM_ActiveGrub);
    EXPECT_EQ(Postmaster::GetHandler(id, kGOEM_Grub), &GrubOverlapExplorer::OnContact);
    EXPECT_EQ(Postmaster::GetHandler(id, kGOEM_ActiveGrub), &GrubOverlapExplorer::OnContact);

    // Both ids raise one assertion, but the second is still taken over, so the order of the cases
    // decides the id found after the loop.
    struct Case
    {
        uint32_t id;
        const char* report;
    } cases[] = {
        {50, "uSensorID < kPMSensorsMax"},
        {g_uBallSensor, "g_uSensorTypes[uID] == kSensorType_Explorer"},
    };
    for (const Case& c : cases) {
        QelAssertCapture capture;
        GrubOverlapExplorer::Setup(c.id);
        EXPECT_EQ(capture.Count(), 1u) << c.report;
        EXPECT_TRUE(capture.Saw(c.report)) << c.report;
    }
    EXPECT_EQ(GrubOverlapExplorer::GetSensorID(), g_uBallSensor) << "an id below 50 is kept";
    // TearDown restores the probe explorer alone, so the ball sensor's definition and its two
    // tokens are put right here.
    DefineBallSensor(g_uBallSensor);
    Postmaster::AddToken(g_uBallSensor, Token("Grub"), -1);
    Postmaster::AddToken(g_uBallSensor, Token("ActiveGrub"), -1);
    GrubOverlapExplorer::Setup(g_uProbeExplorer);
}

// The querying body's own list receives the creatures it overlaps by more than a quarter of the
// combined extents on both axes; the creatures' lists stay empty.
TEST_F(GrubOverlapExplorerTest, TheQueryingBodyRemembersTheCreaturesItOverlaps)
{
    // Combined half extents: 2 across, 3 up.
    struct Case
    {
        XVector2f offset;
        int32_t response;
        bool recorded;
    } cases[] = {
        {{0.0f, 0.0f}, kGOEM_Grub, true},
        {{1.4f, 2.1f}, kGOEM_ActiveGrub, true},   // 0.3 and 0.3
        {{1.6f, 0.0f}, kGOEM_Grub, false},        // 0.8 x the combined width: 0.2
        {{0.0f, 2.4f}, kGOEM_Grub, false},        // 0.2 up
        {{-1.4f, -2.1f}, kGOEM_Grub, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        AvatarHandle& subject = MakeCreature({40.0f, 60.0f}, {1.0f, 1.5f});
        // Just the subject carries the sensor; the other body only answers it, which is why its
        // own list must stay empty.
        subject.SetSensor(g_uProbeExplorer);
        AvatarHandle& other = MakeCreature({40.0f + c.offset.x, 60.0f + c.offset.y}, {1.0f, 1.5f}, c.response);
        Query(subject);
        EXPECT_EQ(GrubOverlapExplorer::IsOverlapping(subject, other), c.recorded);
        EXPECT_EQ(GrubOverlapExplorer::HasOverlaps(subject), c.recorded);
        EXPECT_FALSE(GrubOverlapExplorer::HasOverlaps(other));
        // The list goes by slot, so it is cleared before the release, or a later body in the same
        // slot could start with old entries.
        GrubOverlapExplorer::Reset(subject);
        EXPECT_FALSE(GrubOverlapExplorer::HasOverlaps(subject));
        subject.Release();
        other.Release();
    }
}

TEST_F(GrubOverlapExplorerTest, AListHoldsSixteenEntriesAndRepeats)
{
    // No bodies are made here: the lists need only slot numbers, and slot 7 is noted by hand for
    // TearDown.
    const AvatarHandle subject(7, 0);
    const AvatarHandle other(9, 0);
    touched.push_back(7);
    // Entries 0 to 14 all hold 3 and entry 15 holds 9, so repeats use up room and 9 is found only
    // if the search reaches the end.
    for (uint32_t i = 0; i < GrubOverlapExplorer::kMaxOverlaps; ++i) GrubOverlapExplorer::AddOverlap(7, i == 15 ? 9 : 3);
    EXPECT_TRUE(GrubOverlapExplorer::IsOverlapping(subject, other)) << "searched to the 16th entry";

    struct Case
    {
        uint32_t subject;
        uint32_t other;
        const char* report;
    } cases[] = {
        {7, 11, "0 && \"Ran out of room to store an overlapping grub.\""},
        {AVATARS_MAX, 3, "Subject < AVATARS_MAX && Other < AVATARS_MAX"},
        {3, AVATARS_MAX, "Subject < AVATARS_MAX && Other < AVATARS_MAX"},
    };
    for (const Case& c : cases) {
        QelAssertCapture capture;
        GrubOverlapExplorer::AddOverlap(c.subject, c.other);
        EXPECT_TRUE(capture.Saw(c.report)) << c.report;
    }
    EXPECT_FALSE(GrubOverlapExplorer::IsOverlapping(subject, AvatarHandle(11, 0))) << "the 17th is lost";
    // Slot 3 was named as the other body fifteen times and as the subject of a refused call, and
    // neither may write to its own list.
    EXPECT_FALSE(GrubOverlapExplorer::HasOverlaps(AvatarHandle(3, 0)));

    QelAssertCapture capture;
    EXPECT_FALSE(GrubOverlapExplorer::HasOverlaps(AvatarHandle()));
    EXPECT_TRUE(capture.Saw("m_uIdent < AVATARS_MAX"));
}
