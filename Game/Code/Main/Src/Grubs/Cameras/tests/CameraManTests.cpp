// The camera manager: requests, arbitration, the messages to the view side (read in its mirrored
// table and its cameras), saved state and the script hooks.

#include "CameraTestSupport.h"

#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <functional>

namespace CameraTest {
namespace {

using Strings = std::vector<std::string>;

// Adds a compact reading of the view side's table, so that one comparison covers the type, value
// and order of the mirrored requests.
class CameraManTest : public CameraManFixture
{
protected:
    // The view side's mirrored records, "<type>:<value>" for each active one, in record order.
    Strings MirroredTable() const
    {
        // The index is a view-side id, not the manager's request id, so the strings follow the
        // records as the view side filled them. Values print as plain unsigned numbers, so a shake
        // shows the bits of its float.
        Strings table;
        for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
            const ViewRequest request = view->GetViewRequest(i);
            if (request.IsActive()) table.push_back(std::to_string(request.m_eType) + ":" + std::to_string(request.m_uValue));
        }
        return table;
    }
};

// Zoom and camera requests are arbitrated apart, so one of each can be in progress at the same
// time. An id is the slot in the request table, taken from the lowest free one, which is why four
// requests in a row answer 0 to 3.
TEST_F(CameraManTest, TheLargestValueWinsTiesGoToTheLowestIdAndLosersWait)
{
    const int32_t nClose = man->RequestZoom(kRequestTypeZoom_Close);
    const int32_t nFar = man->RequestZoom(kRequestTypeZoom_Far);
    const int32_t nTargetA = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nTargetB = man->RequestCamera(kRequestTypeCamera_Target);
    EXPECT_EQ((std::vector<int32_t>{nClose, nFar, nTargetA, nTargetB}), (std::vector<int32_t>{0, 1, 2, 3}));
    // Asking decides nothing: a request stays new until a logical step arbitrates.
    EXPECT_EQ(State(nFar), kRequestState_New);

    Step(33);
    EXPECT_EQ(State(nFar), kRequestState_InProgress);
    EXPECT_EQ(State(nClose), kRequestState_Waiting);
    EXPECT_EQ(State(nTargetA), kRequestState_InProgress);
    EXPECT_EQ(State(nTargetB), kRequestState_Waiting);
    EXPECT_EQ(view->GetZoomResult(), kRequestTypeZoom_Far);
    EXPECT_EQ(view->GetCameraResult(), kRequestTypeCamera_Target);

    // The winner ends; the waiting request wins at the next step. A larger camera value wins.
    man->EndRequest(nFar);
    // EndRequest frees slot 1 at once, without waiting for a step or for the view side to hear of
    // it, so the intro request gets id 1 straight away. Code that keeps an ended id would now be
    // talking about somebody else's request.
    const int32_t nIntro = man->RequestCamera(kRequestTypeCamera_IntroStatic);
    EXPECT_EQ(nIntro, nFar) << "the lowest free slot";
    Step(66);
    EXPECT_EQ(State(nClose), kRequestState_InProgress);
    EXPECT_EQ(State(nIntro), kRequestState_InProgress);
    EXPECT_EQ(State(nTargetA), kRequestState_Waiting);
    EXPECT_EQ(man->GetZoomWinner(), nClose);
    EXPECT_EQ(man->GetCameraWinner(), nIntro);
    EXPECT_EQ(view->GetZoomResult(), kRequestTypeZoom_Close);
    EXPECT_EQ(view->GetCameraResult(), kRequestTypeCamera_IntroStatic);

    // With no request left of either kind, both results must fall back to "none" and not keep the
    // last winner's value.
    for (int32_t nId : {nClose, nIntro, nTargetA, nTargetB}) man->EndRequest(nId);
    Step(99);
    EXPECT_EQ(view->GetZoomResult(), kNoRequestResult);
    EXPECT_EQ(view->GetCameraResult(), kNoRequestResult);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The sum reaches the view side in the logical step (the graphical pass then plays the shake).
TEST_F(CameraManTest, ShakesOfOneStepReachTheViewSideOnceAsTheirSum)
{
    // Unlike Step, this leaves out both graphical passes, so the sum can be read before the view
    // side plays it.
    const auto arbitrate = [this](uint32_t uNow) {
        taskMan->SetTime(uNow);
        man->LogicalUpdate(uNow);
    };
    // 1.5 + 2.0 = 3.5 and 0.25 are exact in binary floating point, so the sums can be compared
    // with plain equality.
    const int32_t nFirst = man->RequestShake(1.5f);
    const int32_t nSecond = man->RequestShake(2.0f);
    arbitrate(33);
    EXPECT_EQ(view->GetShakeAmount(), 3.5f);
    EXPECT_TRUE(view->IsNewShakePending());
    view->GraphicalUpdate(33);
    const int32_t nThird = man->RequestShake(0.25f);
    arbitrate(66);
    EXPECT_EQ(view->GetShakeAmount(), 0.25f) << "the earlier shakes count once";
    EXPECT_EQ(State(nFirst), kRequestState_InProgress) << "the slot stays taken until it is ended";
    EXPECT_TRUE(man->IsRequestInProgress(nSecond));
    for (int32_t nId : {nFirst, nSecond, nThird}) man->EndRequest(nId);
    EXPECT_FALSE(man->GetRequest(nFirst).IsActive());
}

// The clock starts with the first IsRequestFinished call, not with the request. Asked first at
// 2000, the request gets the time-out 2000 + 6000 = 8000, although it has been winning since the
// step at 1000. The limit itself still counts as running: 8000 is not past it, 8033 is.
TEST_F(CameraManTest, ARequestNothingFinishesIsFinishedSixSecondsAfterItWasFirstAsked)
{
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Mid);
    Step(1000);
    // Moves the game time without a step, so the question below is asked at 2000 while the last
    // arbitration was at 1000.
    taskMan->SetTime(2000);
    EXPECT_FALSE(man->IsRequestFinished(nZoom));
    EXPECT_EQ(man->GetRequest(nZoom).m_uTimeOut, 8000u);
    Step(8000);
    EXPECT_FALSE(man->IsRequestFinished(nZoom)) << "not past the time-out yet";
    EXPECT_EQ(man->GetZoomWinner(), nZoom);
    Step(8033);
    EXPECT_TRUE(man->IsRequestFinished(nZoom));
    EXPECT_FALSE(man->IsRequestInProgress(nZoom));
    EXPECT_EQ(man->GetZoomWinner(), kInvalidCameraRequestId) << "a finished request wins nothing";
    // The used-up limit of 8000 is gone; the field now holds the largest unsigned value, which no
    // game time can pass.
    EXPECT_EQ(man->GetRequest(nZoom).m_uTimeOut, 0xFFFFFFFFu);
}

// Ids come from callers that keep them: a full table answers -1, and -1, an id beyond the table
// or a freed id is reported and changes nothing.
TEST_F(CameraManTest, BadIdsAreReportedAndChangeNothing)
{
    // Fills every slot. The count of reports stays at zero, so taking the last free slot is still
    // a normal request; only the next one fails.
    for (uint32_t i = 0; i < kMaxRequests; ++i) man->RequestShake(1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(man->RequestZoom(kRequestTypeZoom_Far), kInvalidCameraRequestId);
    EXPECT_TRUE(asserts.Saw("i < kMaxRequests"));
    // Frees one slot inside the table, giving an id that is in range but inactive. The graphical
    // pass then empties the queue, so that any message counted at the end can only come from the
    // bad calls.
    man->EndRequest(5);
    man->GraphicalUpdate(0);
    const Strings mirrored = MirroredTable();
    EXPECT_EQ(mirrored.size(), kMaxRequests - 1);

    uint8_t before[337];
    man->SaveLiveData(before);
    struct Case
    {
        int32_t id;
        const char* text;
    } const cases[] = {{-1, "m_Ld.m_Request[uReqId].IsActive()"},
                       {20, "m_Ld.m_Request[uReqId].IsActive()"},
                       {5, "m_Ld.m_Request[uReqId].IsActive()"}};
    // Four calls are made with each id and each one reports once, hence four entries. Such an id
    // is "not in progress" and "finished" at the same time, so a caller that polls until its
    // request is finished does not wait forever.
    for (const Case& c : cases) {
        asserts.Clear();
        man->EndRequest(c.id);
        man->AdjustZoom(c.id, 1.0f);
        EXPECT_FALSE(man->IsRequestInProgress(c.id));
        EXPECT_TRUE(man->IsRequestFinished(c.id)) << "nothing to wait for";
        EXPECT_EQ(asserts.Entries().size(), 4u) << c.id;
        EXPECT_TRUE(asserts.Saw(c.text)) << c.id;
        EXPECT_TRUE(asserts.Saw("IsActive()")) << c.id;
    }
    asserts.Clear();
    // Request 0 is active but is a shake, so it passes the first check and is stopped by the
    // second: only a zoom request can be adjusted.
    man->AdjustZoom(0, 1.0f);
    EXPECT_TRUE(asserts.Saw("m_Ld.m_Request[uReqId].GetType() == kRequestType_Zoom"));

    uint8_t after[337];
    man->SaveLiveData(after);
    // Comparing the whole saved block covers every slot, winner and script id at once, instead of
    // only the fields a test might think of.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u) << "nothing was queued";
    EXPECT_EQ(MirroredTable(), mirrored);
}

// The winner's look-at, frame and snap-to messages steer the target camera with their values.
TEST_F(CameraManTest, LookAtRequestsAreQueuedOnlyForTheCameraWinnerAndSteerTheTargetCamera)
{
    // No winner yet: an id of -1 (the winner's "none") queues nothing.
    man->RequestLookAtPosition(kInvalidCameraRequestId, {1, 2}, 0.5f);
    const int32_t nTarget = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nOther = man->RequestCamera(kRequestTypeCamera_Target);
    // The target request has not won anything until a step runs, so even its own look-at is
    // dropped here and not held back for later. A caller has to wait until its camera request is
    // in progress.
    man->RequestLookAtPosition(nTarget, {1, 2}, 0.5f);
    EXPECT_EQ(man->GetQueuedMessageCount(), 2u) << "the two requests only";
    // Arbitrates, with the tie going to the lower id, and delivers the two requests, after which
    // the view side has a target camera to steer.
    Step(33);
    TargetCam* pTarget = view->GetTargetCam();
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(Mirror(nTarget).m_eState, kRequestState_InProgress);

    man->RequestLookAtPosition(nOther, {9, 9}, 1.0f);
    man->RequestFramePosition(nOther, {9, 9}, {1, 2, 3});
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u) << "the waiting request steers nothing";

    // The cases run in order on the same camera and each sends exactly one message, so each check
    // reads the values its own message has just set.
    struct Case
    {
        const char* what;
        std::function<void()> send;
        std::function<void()> check;
    } const cases[] = {
        {"one point with an offset, a negative parameter as no easing",
         [&] { man->RequestLookAtPositionWithOffset(nTarget, {300, 200}, {5, 6}, -2, 1.0f); },
         [&] {
             // The offset moves only the look-at: 300 + 5 = 305 and 200 + 6 = 206, while the
             // camera's position stays over the point at 300. The time is given in seconds and
             // kept in milliseconds, so 1.0 becomes a move of 1000.
             EXPECT_EQ(pTarget->GetDesiredPosition().x, 300.0f);
             EXPECT_EQ(pTarget->GetDesiredLookAt().x, 305.0f);
             EXPECT_EQ(pTarget->GetDesiredLookAt().y, 206.0f);
             EXPECT_EQ(pTarget->GetEaseMode(), kEase_None);
             EXPECT_EQ(pTarget->GetMoveEnd() - pTarget->GetMoveStart(), 1000u);
         }},
        {"two points: the look-at stays on the first",
         [&] { man->RequestLookAtPositions(nTarget, {400, 200}, {440, 220}, 2.0f); },
         [&] {
             // The position goes to the middle of the two points, (400 + 440) / 2 = 420.
             EXPECT_EQ(pTarget->GetDesiredPosition().x, 420.0f);
             EXPECT_EQ(pTarget->GetDesiredLookAt().x, 400.0f);
             EXPECT_EQ(pTarget->GetEaseMode(), 3) << "the default parameter";
         }},
        {"a kept point", [&] { man->RequestFramePosition(nTarget, {1, 2}, {0.25f, 0.5f, 0.75f}); },
         [&] { EXPECT_EQ(pTarget->GetKeptPoint().y, 2.0f); }},
        {"a snap", [&] { man->RequestSnapTo(nTarget, {10, 20, 300}, {0, -5}); },
         [&] {
             // A snap gives the position with its depth and an offset for the look-at: 20 - 5 =
             // 15. It takes effect at once, with no move left running.
             EXPECT_EQ(pTarget->GetPosition().z, 300.0f);
             EXPECT_EQ(pTarget->GetLookAt().y, 15.0f);
             EXPECT_FALSE(pTarget->IsMoving());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        // A count of one also shows that the pass of the case before emptied the queue.
        EXPECT_EQ(man->GetQueuedMessageCount(), 1u);
        man->GraphicalUpdate(66);
        c.check();
    }
}

// The manager's table changes at once while the view side hears of it later, through the queue, so
// the two can number the same request differently. Order matters: zoom takes view record 0, the
// shake record 1, the shake's end frees 1, and the intro request takes it. Delivered before that
// end, the intro would land in record 2.
TEST_F(CameraManTest, MessagesReachTheViewSideInOrderAndMapToItsIds)
{
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Mid);
    const int32_t nShake = man->RequestShake(0.5f);
    man->OnEnterHotSeat();
    man->EndRequest(nShake);
    const int32_t nCamera = man->RequestCamera(kRequestTypeCamera_Intro);
    man->OnLeaveHotSeat();
    EXPECT_EQ(nCamera, nShake);
    EXPECT_TRUE(MirroredTable().empty()) << "nothing reaches the view side before the graphical pass";
    // Neither entering nor leaving the hot seat shows yet, since both wait in the same queue as
    // the requests.
    EXPECT_EQ(view->GetHotSeatFlags(), uint32_t{kHotSeat_TeamZoomNext});

    EXPECT_EQ(man->GraphicalUpdate(0), 0u);
    // The shake was mirrored and freed before the intro request took the view side's free record.
    EXPECT_EQ(man->GetViewId(nZoom), 0);
    EXPECT_EQ(man->GetViewId(nCamera), 1);
    EXPECT_EQ(MirroredTable(), (Strings{"0:1", "1:1"}));
    EXPECT_EQ(view->GetHotSeatFlags(), uint32_t{kHotSeat_Entered | kHotSeat_Left | kHotSeat_TeamZoomNow});
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u);

    TrackingCamera* pTracking = view->GetTrackingCamera();
    pTracking->StartTracking();
    // StopTracking and SetSceneCamera act on the view side directly: both results are visible with
    // no graphical pass in between.
    man->StopTracking();
    EXPECT_FALSE(pTracking->TestFlag(kTrackingFlag_Enabled));
    man->SetSceneCamera(nullptr);
    EXPECT_EQ(view->GetSceneCamera(), nullptr);
}

TEST_F(CameraManTest, StateIsTheTableAndFourIdsAndARestoreMirrorsItAgain)
{
    // The block is the 336 bytes of CameraManLive, which are 20 requests of 16 bytes and four ids
    // of 4 bytes, followed by one byte for the disabled flag.
    EXPECT_EQ(man->GetDataSize(), 337u);
    man->RequestZoom(kRequestTypeZoom_Far);
    man->RequestShake(2.5f);
    man->RequestCamera(kRequestTypeCamera_Target);
    Step(33);
    taskMan->SetTime(100);
    // Asked only to start the time-out, 100 + 6000 = 6100, so that the saved block holds a running
    // one.
    man->IsRequestFinished(0);
    uint8_t saved[337];
    EXPECT_EQ(man->SaveLiveData(saved), 337u);
    CameraManLive run;
    std::memcpy(&run, saved, sizeof run);
    EXPECT_EQ(run.m_ZoomWinner, 0);
    EXPECT_EQ(run.m_CameraWinner, 2);
    EXPECT_EQ(run.m_Request[0].m_uTimeOut, 6100u);
    EXPECT_EQ(run.m_Request[3].m_eType, kRequestType_None);

    // Makes the live state differ from the saved one in both tables: Close takes the freed slot 0
    // and Mid the new slot 3, which gives four active requests.
    man->EndRequest(0);
    man->RequestZoom(kRequestTypeZoom_Close);
    man->RequestZoom(kRequestTypeZoom_Mid);
    Step(66);
    EXPECT_EQ(MirroredTable().size(), 4u);
    EXPECT_EQ(man->RestoreLiveData(saved), 337u);
    // The restore brings back the manager's table; this call brings the view side in line with it,
    // without leaving messages in the queue.
    man->OnPostRestore();
    uint8_t again[337];
    man->SaveLiveData(again);
    EXPECT_EQ(std::memcmp(saved, again, sizeof saved), 0);
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u);
    // A shake keeps its float amount in the unsigned value field, so the expected text goes
    // through the same conversion.
    const std::string shake = std::to_string(CameraRequest::FromFloat(2.5f));
    EXPECT_EQ(MirroredTable(), (Strings{"0:2", "2:" + shake, "1:0"})) << "mirrored again, the later requests gone";
    EXPECT_EQ(man->GetViewId(1), 1);
    EXPECT_EQ(man->GetViewId(3), kInvalidCameraRequestId);
}

// A run from a replay or a peer is refused whole unless the manager could have made it.
TEST_F(CameraManTest, AHostileRunIsRefusedWhole)
{
    // Puts an active zoom request in slot 0, so that the cases which spoil that slot's state or
    // value spoil a request in use.
    man->RequestZoom(kRequestTypeZoom_Mid);
    uint8_t good[337];
    man->SaveLiveData(good);
    // Each case breaks one field of an otherwise good block, mostly just past the end of its
    // range. Zoom values run from 0 to 2, so 3 is refused; ids run from -1 for "none" to 19, so -2
    // and 20 are refused.
    struct Case
    {
        const char* what;
        void (*spoil)(CameraManLive&);
    } const cases[] = {
        {"type 4", [](CameraManLive& r) { r.m_Request[3].m_eType = 4; }},
        {"type -1", [](CameraManLive& r) { r.m_Request[3].m_eType = -1; }},
        {"state 4", [](CameraManLive& r) { r.m_Request[0].m_eState = 4; }},
        {"zoom value 3", [](CameraManLive& r) { r.m_Request[0].m_uValue = 3; }},
        {"camera value -1", [](CameraManLive& r) { r.m_Request[1] = CameraRequest::Make(kRequestType_Camera, ~0u); }},
        {"winner 20", [](CameraManLive& r) { r.m_ZoomWinner = 20; }},
        {"script id -2", [](CameraManLive& r) { r.m_ScriptZoomRequest = -2; }},
        {"camera winner 99", [](CameraManLive& r) { r.m_CameraWinner = 99; }},
    };
    for (const Case& c : cases) {
        CameraManLive run;
        std::memcpy(&run, good, sizeof run);
        c.spoil(run);
        uint8_t block[337];
        std::memcpy(block, &run, sizeof run);
        // The disabled flag is set as well, so a restore that took the flag before checking the
        // run would show up in IsDisabled below.
        block[336] = 1;
        asserts.Clear();
        EXPECT_EQ(man->RestoreLiveData(block), 0u) << c.what;
        EXPECT_EQ(asserts.Entries().size(), 1u) << c.what;
        uint8_t now[337];
        man->SaveLiveData(now);
        EXPECT_EQ(std::memcmp(good, now, sizeof now), 0) << c.what;
        EXPECT_FALSE(man->IsDisabled()) << c.what;
    }
    // A shake's amount is any float.
    CameraManLive run;
    std::memcpy(&run, good, sizeof run);
    // As a float these bits are not even a number, yet the block is accepted: a shake's value has
    // no range to check.
    run.m_Request[5] = CameraRequest::Make(kRequestType_Shake, 0xFFFFFFFF);
    uint8_t block[337];
    std::memcpy(block, &run, sizeof run);
    block[336] = 0;
    EXPECT_EQ(man->RestoreLiveData(block), 337u);
}

// ---- Script hooks ---------------------------------------------------------------------------------

class CameraHookTest : public CameraManFixture
{
protected:
    // The failures and the call log are read through free functions, not from the fixture, so
    // entries of an earlier test would still be there. The HUD is made here, not as a plain
    // member, so that it comes after the base fixture and the pool reference and can be dropped
    // before them.
    void SetUp() override
    {
        CameraManFixture::SetUp();
        QelScript::Datum::AddPoolRef();
        hud.emplace();
        QelScript::ClearFailures();
        GrubsTest::CallLog().clear();
    }
    void TearDown() override
    {
        hud.reset();
        QelScript::ClearFailures();
        QelScript::Datum::ReleasePoolRef();
        CameraManFixture::TearDown();
    }

    // The one channel sampled to tell whether game input is blocked.
    static bool IsFireBlocked() { return UserMan::IsChannelBlocked(InputSystem::FindChannel("Fire")); }

    GrubsTest::LocalUsers users;
    std::optional<GrubsTest::HudScope> hud;

    // The lock hook as a script calls it; answers "request_finished".
    bool Lock(bool bLock)
    {
        // The first value is the argument and the second an empty one for the hook to fill, which
        // must be read before the call ends. A failed call also answers false, so a test that
        // needs to tell the two apart looks at the recorded failures.
        QelScript::Stack stack;
        stack.Push(QelScript::Value::FromBool(bLock));
        stack.Push(QelScript::Value());
        stack.BeginCall(2);
        bool bResult = false;
        if (CameraMan::ScriptLockCameraHookThunk(stack) == S_OK) stack.At(1).GetBool(bResult);
        stack.EndCall();
        return bResult;
    }

    // Pushes the arguments in the order the hook reads them: x, y, zoom and the time in seconds.
    HRESULT SetTarget(float x, float y, uint32_t uZoom, float fTime)
    {
        QelScript::Stack stack;
        stack.Push(QelScript::Value::FromFloat(x));
        stack.Push(QelScript::Value::FromFloat(y));
        stack.Push(QelScript::Value::FromUint(uZoom));
        stack.Push(QelScript::Value::FromFloat(fTime));
        stack.BeginCall(4);
        const HRESULT hr = CameraMan::ScriptSetCameraTargetHookThunk(stack);
        stack.EndCall();
        return hr;
    }

    static std::vector<std::string> Failures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        return texts;
    }
};

// A script calls the lock hook repeatedly until it answers true. The first call makes the request
// and shows the bars; input is blocked by the call that finds the request in progress.
TEST_F(CameraHookTest, LockingTakesTheTargetCameraSwitchesTheBarsAndBlocksInputOnceItIsInProgress)
{
    EXPECT_FALSE(Lock(true)) << "the request is new: not yet in progress";
    const int32_t nLock = man->GetScriptCameraRequest();
    ASSERT_NE(nLock, kInvalidCameraRequestId);
    EXPECT_EQ(man->GetRequest(nLock).m_uValue, uint32_t{kRequestTypeCamera_Target});
    EXPECT_TRUE(hud.value()->IsComponentEnabled(kHudComponent_EfmvBars));

    Step(33);
    GrubsTest::CallLog().clear();
    // Asking again must neither make a second request nor switch the bars again, which the emptied
    // call log shows.
    EXPECT_TRUE(Lock(true));
    EXPECT_EQ(man->GetScriptCameraRequest(), nLock) << "held once";
    EXPECT_TRUE(GrubsTest::CallLog().empty());
    EXPECT_TRUE(IsFireBlocked());

    // Zoom 5 asks for the farthest level; the look-at reaches the winning target camera.
    GrubsTest::CallLog().clear();
    EXPECT_EQ(SetTarget(100, 50, 5, 1.5f), S_OK);
    const int32_t nZoom = man->GetScriptZoomRequest();
    EXPECT_EQ(man->GetRequest(nZoom).GetZoomValue(), kRequestTypeZoom_Far);
    EXPECT_EQ(SetTarget(100, 50, 1, 1.5f), S_OK);
    EXPECT_EQ(man->GetScriptZoomRequest(), nZoom) << "the old zoom ended, its slot taken again";
    EXPECT_EQ(man->GetRequest(nZoom).GetZoomValue(), kRequestTypeZoom_Mid);
    // The first call queues a zoom request and a look-at; the second queues the end of the old
    // zoom, a new zoom request and a look-at: 2 + 3 = 5.
    EXPECT_EQ(man->GetQueuedMessageCount(), 5u) << "two look-ats beside the zoom requests";
    man->GraphicalUpdate(66);
    EXPECT_EQ(view->GetTargetCam()->GetDesiredLookAt().x, 100.0f);
    EXPECT_EQ(view->GetTargetCam()->GetMoveEnd() - view->GetTargetCam()->GetMoveStart(), 1500u);

    // Unlocking answers true at once, without a step. It ends the zoom request along with the
    // camera request, so nothing the script asked for stays in the table.
    EXPECT_TRUE(Lock(false));
    EXPECT_FALSE(hud.value()->IsComponentEnabled(kHudComponent_EfmvBars));
    EXPECT_FALSE(IsFireBlocked());
    EXPECT_EQ(man->GetScriptCameraRequest(), kInvalidCameraRequestId);
    EXPECT_EQ(man->GetScriptZoomRequest(), kInvalidCameraRequestId);
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) EXPECT_FALSE(man->GetRequest(i).IsActive());
    EXPECT_EQ(TakeLog(), "");
}

// Setting a target or unlocking without a lock is only logged: the hooks still answer S_OK and
// true, so the script carries on.
TEST_F(CameraHookTest, WarningsWithoutALockAndNoBarsWhileTheAISimulates)
{
    EXPECT_EQ(SetTarget(1, 2, 0, 0), S_OK);
    EXPECT_EQ(TakeLog(), "ScriptSetCameraTarget : +++ WARNING +++\n\tattempt to set camera pos without first "
                         "locking/requesting the target camera\n");
    EXPECT_TRUE(Lock(false));
    EXPECT_EQ(TakeLog(), "ScriptLockCamera : +++ WARNING +++\n\tattempting to withdraw target camera request with an "
                         "invalid request id\n");

    g_SimulationMode = 1;
    const uint32_t uShown = hud.value()->GetEnabledComponents();
    // Input is blocked by hand because the first lock call only makes a new request and does not
    // block yet. Without this, the check after the unlock would pass even if the unlock did
    // nothing.
    UserMan::BlockGameInput();
    Lock(true);
    EXPECT_EQ(hud.value()->GetEnabledComponents(), uShown) << "the bars stay as they are";
    Lock(false);
    EXPECT_FALSE(IsFireBlocked());
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraHookTest, ThunksWithoutAManagerFailAndTheDebugHooksFormatOnlyTheirFirstValue)
{
    QelScript::Stack text;
    text.Push(QelScript::Value::FromText("%s%n %f"));
    text.Push(QelScript::Value::FromFloat(1.5f));
    QelScript::Stack plain;
    plain.Push(QelScript::Value::FromText("camera %f"));
    // Ending a call leaves the pushed values on the stack, so the same two stacks serve again
    // further down.
    auto call = [](QelScript::Stack& stack, uint32_t uCount, HRESULT (*pfnThunk)(QelScript::Stack&)) {
        stack.BeginCall(uCount);
        const HRESULT hr = pfnThunk(stack);
        stack.EndCall();
        return hr;
    };
    EXPECT_EQ(call(text, 2, &CameraMan::ScriptPrintValueHookThunk), S_OK);
    EXPECT_EQ(call(plain, 1, &CameraMan::ScriptPrintTextHookThunk), S_OK);
    // The text comes from a script and is not used as a format string: only the first %f is
    // replaced, and %s, %n or a second %f stay as they are.
    EXPECT_EQ(CameraMan::FormatDebugValue("%s%n %f", 1.5f), "%s%n 1.500000");
    EXPECT_EQ(CameraMan::FormatDebugValue("%f and %f", -2.0f), "-2.000000 and %f");
    EXPECT_EQ(CameraMan::FormatDebugValue("no value", 3.0f), "no value");

    // The hooks are static and look up the manager themselves, so dropping the fixture's reference
    // leaves them without one.
    man = nullptr;
    // The helper hides the result of this call; its failure is seen as the first entry of the list
    // below.
    Lock(true);
    EXPECT_EQ(SetTarget(0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(call(text, 2, &CameraMan::ScriptPrintValueHookThunk), E_FAIL);
    EXPECT_EQ(call(plain, 1, &CameraMan::ScriptPrintTextHookThunk), E_FAIL);
    EXPECT_EQ(Failures(),
              (Strings{"ScriptLockCameraHookThunk : *** FAILURE ***\n...there is no CameraMan instance\n",
                       "ScriptSetCameraTargetHookThunk : *** FAILURE ***\n...there is no CameraMan instance\n",
                       "ScriptPrintValueHookThunk : *** FAILURE ***\n...there is no CameraMan instance\n",
                       "ScriptPrintTextHookThunk : *** FAILURE ***\n...there is no CameraMan instance\n"}));
}

// ---- Headless -------------------------------------------------------------------------------------

// No application, window or view side: a tree running the manager answers every request as
// above, and explosion-style shakes come and go.
TEST_F(CameraFixture, AHeadlessTreeRunsTheManagerWithoutAViewSide)
{
    // Has to come before the manager is made: with the view side's class unknown, the manager
    // starts without one.
    qelmo->UnregisterClass(&BadCameraMan::c_class);
    QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
    QelPtr<CameraMan> man = static_cast<CameraMan*>(static_cast<IXSerializable*>(pObject.operator->()));
    EXPECT_EQ(man->GetViewSide(), nullptr);
    QelPtr<TaskObject> root = new TaskObject();
    taskMan->SetRoot(root);
    man->Start();
    taskMan->AddChild(root, man);

    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Far);
    const int32_t nShake = man->RequestShake(4.0f);
    // Here the task tree drives both passes, instead of the fixture calling the manager directly.
    taskMan->LogicalUpdate(0);
    taskMan->GraphicalUpdate(16);
    EXPECT_TRUE(man->IsRequestInProgress(nZoom));
    EXPECT_TRUE(man->IsRequestInProgress(nShake));
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u) << "dropped by the graphical pass";
    EXPECT_EQ(man->GetViewId(nZoom), kInvalidCameraRequestId);
    man->EndRequest(nShake);
    const int32_t nNext = man->RequestShake(1.0f);
    EXPECT_EQ(nNext, nShake);
    // Runs more passes after the slot has been reused; the count of reports below covers them too.
    for (int i = 0; i < 3; ++i) {
        taskMan->LogicalUpdate(0);
        taskMan->GraphicalUpdate(16);
    }
    man->EndRequest(nNext);
    EXPECT_FALSE(man->IsRequestFinished(nZoom));
    man->EndRequest(nZoom);
    EXPECT_EQ(asserts.Count(), 0u);

    // Saving and restoring through the whole tree must also work when there is no view side to
    // mirror the requests to.
    std::vector<uint8_t> state(taskMan->GetStateSize());
    taskMan->SaveState(state.data());
    EXPECT_TRUE(taskMan->RestoreState(state.data(), static_cast<uint32_t>(state.size())));
    man = nullptr;
    taskMan->ClearRoot();
}

}  // namespace
}  // namespace CameraTest
