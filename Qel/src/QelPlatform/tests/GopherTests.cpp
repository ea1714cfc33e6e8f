/*
 * Follows requests from the moment the matron sends them until they are answered, expire or are
 * refused. Send creates a page and hands it to the matron, which returns a gopher carrying a
 * number; Answer posts a page with that number back to the game side, where it waits for the next
 * Update. Results, deadlines and the matron's gopher count are therefore checked only after an
 * Update. The last tests send through the public Matron, DataPage and Gopher handles instead.
 */
#include "MatronTestSupport.h"

#include "QelPlatform/Gopher.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Matron.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::PlatformFiles;
using PlatformTest::RecordingTarget;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

// The matron runs with the recording target, which keeps the requests: the test answers them.
class GopherTest : public ::testing::Test
{
protected:
    // The order is fixed: the files are served before the matron starts, two updates bring up the
    // switch, and the target configuration is loaded before "Recording" is selected from it. A
    // failed ASSERT here makes GoogleTest skip the test body, though TearDown still runs.
    void SetUp() override
    {
        m_Files.Serve(m_FilesText);
        m_Matron = MatronImpl::Create();
        m_Matron->SetFileName(PlatformTest::kAppletConfigName);
        m_Matron->Start();
        m_Matron->Update();
        m_Matron->Update();
        ASSERT_TRUE(m_Matron->GetSwitch());
        m_Matron->ConfigureTarget(PlatformTest::kTargetConfigName);
        ASSERT_TRUE(m_Matron->GetSwitch()->SelectTarget("Recording", m_Matron->GetConfig()));
    }

    void TearDown() override
    {
        m_Matron->Kill();
        // Kill doesn't finish the matron at once; it needs further updates to reach its finished
        // state, and the fixture's members must outlive that.
        EXPECT_TRUE(PlatformTest::UpdateUntil(*m_Matron, [&] { return m_Matron->TestState(MethodImpl::kState_Finished); }));
    }

    Handle<GopherImpl> Send(const char* pszKind)
    {
        Handle<DataPageImpl> page = m_Matron->CreatePage(pszKind);
        return m_Matron->Gopher(page);
    }

    // Only queues the answer. Several calls can be made in a row, and one Update then handles them
    // in the order posted.
    void Answer(uint32_t uGophid, QelResult Result, uint32_t uPages)
    {
        Handle<DataPageImpl> answer = m_Matron->CreatePage("GopherAnswer");
        answer->Set("Gophid", uGophid);
        answer->Set("Result", Result);
        PageVector pages;
        for (uint32_t i = 0; i < uPages; ++i) pages.PushBack(m_Matron->CreatePage("Probe"));
        Docket::Write(answer, "Answer", pages);
        m_Matron->GetSwitch()->PostToGame(answer);
    }

    // Set up before SetUp runs, so a derived fixture can edit the text before it is served.
    // Members are destroyed in reverse order: m_Matron goes first, while the target row, files and
    // pools it ran with still exist.
    PlatformFiles m_FilesText;
    const PlatformTest::DatumPools m_Pools;
    PlatformTest::PlatformFileScope m_Files;
    const PlatformTest::RecordingTargetRow m_Row;
    Handle<MatronImpl> m_Matron;
};

TEST_F(GopherTest, AnAnswerCompletesItsGopherByNumber)
{
    const Handle<GopherImpl> first = Send("Probe");
    const Handle<GopherImpl> second = Send("Probe");
    EXPECT_EQ(second->GetGophid(), first->GetGophid() + 1);
    EXPECT_EQ(m_Matron->GetGopherCount(), 2u);
    // Delivery happens on a worker, so the test has to wait for it instead of checking straight
    // away.
    EXPECT_TRUE(PlatformTest::WaitUntil([] { return RecordingTarget::Last()->GetDeliveries().size() == 2; }))
        << "each request went to the worker";

    // Answered in reverse order, with different results and page counts, so matching by order of
    // sending would fail.
    Answer(second->GetGophid(), kResult_Success, 0);
    Answer(first->GetGophid(), kResult_Failure, 2);
    Answer(first->GetGophid(), kResult_Success, 0);  // a second answer finds nobody
    Answer(first->GetGophid() + 100, kResult_Success, 0);
    // Covers the Update that handles all four answers: the repeated one and the one with an unused
    // number are dropped without a report.
    const QelAssertCapture capture;
    m_Matron->Update();
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(second->GetResult(), kResult_Success);
    EXPECT_EQ(second->GetAnswerCount(), 0u);
    EXPECT_EQ(first->GetResult(), kResult_Failure);
    // A failure result doesn't discard the pages that came with it.
    EXPECT_EQ(first->GetAnswerCount(), 2u);
    EXPECT_EQ(first->GetDeadline(), kNever);
    EXPECT_EQ(m_Matron->GetGopherCount(), 0u);
}

TEST_F(GopherTest, AnUnansweredGopherExpiresAndLeavesTheListUnlessItIsALongLivedCheck)
{
    const PlatformTest::TestClock clock(5000);
    const Handle<GopherImpl> request = Send("Probe");
    const Handle<GopherImpl> invite = Send("InviteCheck");
    const Handle<GopherImpl> news = Send("NewsDataCheck");
    // The limit itself is still in time: at 5000 + kAnswerMilliseconds the request is pending, and
    // one millisecond later it has expired.
    PlatformTest::TestClock::Set(5000 + GopherImpl::kAnswerMilliseconds);
    m_Matron->Update();
    EXPECT_EQ(request->GetResult(), kResult_Pending);
    PlatformTest::TestClock::Set(5000 + GopherImpl::kAnswerMilliseconds + 1);
    m_Matron->Update();
    EXPECT_EQ(request->GetResult(), kResult_Expired);
    // Three were sent and the expired one has left the list; the two checks stay.
    EXPECT_EQ(m_Matron->GetGopherCount(), 2u);

    const QelAssertCapture capture;
    Answer(request->GetGophid(), kResult_Success, 1);
    m_Matron->Update();
    EXPECT_EQ(capture.Count(), 0u) << "the late answer finds no gopher: dropped";
    EXPECT_EQ(request->GetResult(), kResult_Expired);
    EXPECT_EQ(request->GetAnswerCount(), 0u);

    PlatformTest::TestClock::Advance(10 * GopherImpl::kAnswerMilliseconds);
    m_Matron->Update();
    EXPECT_EQ(invite->GetResult(), kResult_Pending);
    EXPECT_EQ(news->GetResult(), kResult_Pending);
    Answer(invite->GetGophid(), kResult_Success, 0);
    m_Matron->Update();
    EXPECT_EQ(invite->GetResult(), kResult_Success);
    // The answered invite check is removed, which leaves the news check waiting.
    EXPECT_EQ(m_Matron->GetGopherCount(), 1u);
}

// Pending is no valid outcome for an answer. It raises an assertion and changes nothing, so the
// gopher stays listed and a proper answer could still complete it.
TEST_F(GopherTest, AnAnswerStillPendingIsRefusedAndTheGopherWaitsOn)
{
    const Handle<GopherImpl> request = Send("Probe");
    const QelAssertCapture capture;
    Answer(request->GetGophid(), kResult_Pending, 0);
    m_Matron->Update();
    EXPECT_EQ(ReportsOf(capture),
              (Reports{{"(m_Result == kResult_Pending) && (Result != kResult_Pending)", "GopherImpl"}}));
    EXPECT_EQ(request->GetResult(), kResult_Pending);
    EXPECT_EQ(m_Matron->GetGopherCount(), 1u);
}

class GopherRequestTest : public GopherTest
{
protected:
    void SetUp() override
    {
        // A dialog answer whose form lacks the code it must carry.
        std::string& matron = m_FilesText.matron;
        const std::string full = "DialogAck { DialogCode = kClassId_Uint32; Gophid = kClassId_Uint32; ButtonIdent = "
                                 "kClassId_String; GamerCode = kClassId_Uint64; }";
        // The text in full must match the served file exactly; if it isn't found, replace throws
        // std::out_of_range and the test fails at once.
        matron.replace(matron.find(full), full.size(), "DialogAck { Gophid = kClassId_Uint32; }");
        // Comes last because the base SetUp serves the text and starts the matron from it.
        GopherTest::SetUp();
    }
};

TEST_F(GopherRequestTest, ARequestThroughTheMatronChecksADialogAnswersCodeAndSendsIt)
{
    const Matron matron(m_Matron);
    DataPage ack(m_Matron->CreatePage("DialogAck"));
    const QelAssertCapture capture;
    const Gopher gopher = Gopher::Request(matron, ack);
    EXPECT_EQ(ReportsOf(capture), (Reports{{"Res == kResult_Success", "DataPageImpl"}})) << "no \"DialogCode\"";
    // Request empties the caller's handle, so the page can't be used through it afterwards.
    EXPECT_FALSE(ack) << "the caller's page moved on";
    EXPECT_TRUE(gopher.IsBusy()) << "sent all the same";
    EXPECT_EQ(m_Matron->GetGopherCount(), 1u);

    DataPage orphan(m_Matron->CreatePage("Probe"));
    // Without a matron nothing is sent, yet the page is taken from the caller all the same.
    const Gopher none = Gopher::Request(Matron(), orphan);
    EXPECT_FALSE(none);
    EXPECT_FALSE(orphan);
    EXPECT_EQ(none.GetResult(), kResult_Success) << "a null gopher reads as done";
}

}  // namespace
