// The camera manager: requests, arbitration, the messages to the view side, saved state and the
// script hooks.

#include "CameraTestSupport.h"

#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"

#include <algorithm>
#include <optional>
#include <cstring>

namespace CameraTest {
namespace {

using Strings = std::vector<std::string>;

class CameraManTest : public CameraManFixture
{
protected:
    // The last arbitration results the view side was handed; the log is taken.
    std::string LastResults()
    {
        std::string last;
        for (const std::string& entry : view->Take(true))
            if (entry.rfind("Results", 0) == 0) last = entry;
        return last;
    }
};

TEST_F(CameraManTest, TheLargestValueWinsTiesGoToTheLowestIdAndLosersWait)
{
    const int32_t nClose = man->RequestZoom(kRequestTypeZoom_Close);
    const int32_t nFar = man->RequestZoom(kRequestTypeZoom_Far);
    const int32_t nTargetA = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nTargetB = man->RequestCamera(kRequestTypeCamera_Target);
    EXPECT_EQ((std::vector<int32_t>{nClose, nFar, nTargetA, nTargetB}), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(State(nFar), kRequestState_New);

    Step(33);
    EXPECT_EQ(State(nFar), kRequestState_InProgress);
    EXPECT_EQ(State(nClose), kRequestState_Waiting);
    EXPECT_EQ(State(nTargetA), kRequestState_InProgress);
    EXPECT_EQ(State(nTargetB), kRequestState_Waiting);
    EXPECT_EQ(LastResults(), "Results z2 c0 s0");

    // The winner ends; the waiting request wins at the next step. A larger camera value wins.
    man->EndRequest(nFar);
    const int32_t nIntro = man->RequestCamera(kRequestTypeCamera_IntroStatic);
    EXPECT_EQ(nIntro, nFar) << "the lowest free slot";
    Step(66);
    EXPECT_EQ(State(nClose), kRequestState_InProgress);
    EXPECT_EQ(State(nIntro), kRequestState_InProgress);
    EXPECT_EQ(State(nTargetA), kRequestState_Waiting);
    EXPECT_EQ(man->GetZoomWinner(), nClose);
    EXPECT_EQ(man->GetCameraWinner(), nIntro);
    EXPECT_EQ(LastResults(), "Results z0 c2 s0");

    for (int32_t nId : {nClose, nIntro, nTargetA, nTargetB}) man->EndRequest(nId);
    Step(99);
    EXPECT_EQ(LastResults(), "Results z3 c3 s0") << "3: no winner";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(CameraManTest, ShakesOfOneStepReachTheViewSideOnceAsTheirSum)
{
    const int32_t nFirst = man->RequestShake(1.5f);
    const int32_t nSecond = man->RequestShake(2.0f);
    Step(33);
    Strings results;
    for (const std::string& entry : view->Take(true))
        if (entry.rfind("Results", 0) == 0) results.push_back(entry);
    EXPECT_EQ(results, Strings{"Results z3 c3 s3.5"});
    Step(66);
    EXPECT_EQ(view->Take(true), Strings{"Results z3 c3 s0"}) << "a shake counts once";
    EXPECT_EQ(State(nFirst), kRequestState_InProgress) << "the slot stays taken until it is ended";
    EXPECT_TRUE(man->IsRequestInProgress(nSecond));
    man->EndRequest(nFirst);
    man->EndRequest(nSecond);
    EXPECT_FALSE(man->GetRequest(nFirst).IsActive());
}

TEST_F(CameraManTest, ARequestNothingFinishesIsFinishedSixSecondsAfterItWasFirstAsked)
{
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Mid);
    Step(1000);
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
    EXPECT_EQ(man->GetRequest(nZoom).m_uTimeOut, 0xFFFFFFFFu);
}

// Ids come from callers that keep them: a full table answers -1, and -1, an id beyond the table
// or a freed id is reported and changes nothing.
TEST_F(CameraManTest, BadIdsAreReportedAndChangeNothing)
{
    for (uint32_t i = 0; i < kMaxRequests; ++i) man->RequestShake(1.0f);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(man->RequestZoom(kRequestTypeZoom_Far), kInvalidCameraRequestId);
    EXPECT_TRUE(asserts.Saw("i < kMaxRequests"));
    man->EndRequest(5);
    man->GraphicalUpdate(0);
    view->log.clear();

    uint8_t before[337];
    man->SaveLiveData(before);
    struct Case
    {
        int32_t id;
        const char* text;
    } const cases[] = {{-1, "m_Ld.m_Request[uReqId].IsActive()"},
                       {20, "m_Ld.m_Request[uReqId].IsActive()"},
                       {5, "m_Ld.m_Request[uReqId].IsActive()"}};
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
    man->AdjustZoom(0, 1.0f);
    EXPECT_TRUE(asserts.Saw("m_Ld.m_Request[uReqId].GetType() == kRequestType_Zoom"));

    uint8_t after[337];
    man->SaveLiveData(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    man->GraphicalUpdate(0);
    EXPECT_TRUE(view->log.empty()) << "nothing was queued";
}

TEST_F(CameraManTest, LookAtRequestsAreQueuedOnlyForTheCameraWinner)
{
    // No winner yet: an id of -1 (the winner's "none") queues nothing.
    man->RequestLookAtPosition(kInvalidCameraRequestId, {1, 2}, 0.5f);
    const int32_t nTarget = man->RequestCamera(kRequestTypeCamera_Target);
    const int32_t nOther = man->RequestCamera(kRequestTypeCamera_Target);
    man->RequestLookAtPosition(nTarget, {1, 2}, 0.5f);
    EXPECT_EQ(man->GetQueuedMessageCount(), 2u) << "the two requests only";
    Step(33);
    view->Take();

    man->RequestLookAtPosition(nOther, {9, 9}, 1.0f);
    man->RequestFramePosition(nOther, {9, 9}, {1, 2, 3});
    man->RequestLookAtPosition(nTarget, {1, 2}, 0.5f);
    man->RequestLookAtPositionWithOffset(nTarget, {3, 4}, {5, 6}, -2, 1.0f);
    man->RequestLookAtPositions(nTarget, {1, 2}, {7, 8}, 2.0f);
    man->RequestFramePosition(nTarget, {1, 2}, {0.25f, 0.5f, 0.75f});
    man->RequestSnapTo(nTarget, {10, 20, 300}, {0, -5});
    man->GraphicalUpdate(66);
    EXPECT_EQ(view->Take(), (Strings{"LookAt v0 n1 (1,2) (0,0) off(0,0) p3 t0.5", "LookAt v0 n1 (3,4) (0,0) off(5,6) p0 t1",
                                      "LookAt v0 n2 (1,2) (7,8) off(0,0) p3 t2", "Frame v0 (1,2) 0.25,0.5,0.75",
                                      "SnapTo v0 10,20,300 off(0,-5)"}));
}

TEST_F(CameraManTest, MessagesReachTheViewSideInOrderAndMapToItsIds)
{
    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Mid);
    const int32_t nShake = man->RequestShake(0.5f);
    man->OnEnterHotSeat();
    man->AdjustZoom(nZoom, -25.0f);
    man->EndRequest(nShake);
    const int32_t nCamera = man->RequestCamera(kRequestTypeCamera_Intro);
    man->OnLeaveHotSeat();
    EXPECT_EQ(nCamera, nShake);
    EXPECT_TRUE(view->log.empty()) << "nothing reaches the view side before the graphical pass";

    EXPECT_EQ(man->GraphicalUpdate(0), 0u);
    EXPECT_EQ(view->Take(), (Strings{"Zoom 1 -> v0", "Shake 0.5 -> v1", "EnterHotSeat", "Adjust v0 -25", "End v1",
                                     "Camera 1 -> v2", "LeaveHotSeat"}));
    EXPECT_EQ(man->GetViewId(nZoom), 0);
    EXPECT_EQ(man->GetViewId(nCamera), 2);
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u);

    man->StopTracking();
    man->SetSceneCamera(nullptr);
    EXPECT_EQ(view->Take(), (Strings{"StopTracking", "SceneCamera"}));
}

TEST_F(CameraManTest, StateIsTheTableAndFourIdsAndARestoreMirrorsItAgain)
{
    EXPECT_EQ(man->GetDataSize(), 337u);
    man->RequestZoom(kRequestTypeZoom_Far);
    man->RequestShake(2.5f);
    man->RequestCamera(kRequestTypeCamera_Target);
    Step(33);
    taskMan->SetTime(100);
    man->IsRequestFinished(0);
    uint8_t saved[337];
    EXPECT_EQ(man->SaveLiveData(saved), 337u);
    CameraManLive run;
    std::memcpy(&run, saved, sizeof run);
    EXPECT_EQ(run.m_ZoomWinner, 0);
    EXPECT_EQ(run.m_CameraWinner, 2);
    EXPECT_EQ(run.m_Request[0].m_uTimeOut, 6100u);
    EXPECT_EQ(run.m_Request[3].m_eType, kRequestType_None);

    man->EndRequest(0);
    man->RequestZoom(kRequestTypeZoom_Close);
    man->RequestZoom(kRequestTypeZoom_Mid);
    Step(66);
    view->Take();
    EXPECT_EQ(man->RestoreLiveData(saved), 337u);
    man->OnPostRestore();
    uint8_t again[337];
    man->SaveLiveData(again);
    EXPECT_EQ(std::memcmp(saved, again, sizeof saved), 0);
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u);
    EXPECT_EQ(view->Take(), (Strings{"DropAll", "Zoom 2 -> v5", "Shake 2.5 -> v6", "Camera 0 -> v7"}));
    EXPECT_EQ(man->GetViewId(1), 6);
    EXPECT_EQ(man->GetViewId(3), kInvalidCameraRequestId);
}

// A run from a replay or a peer is refused whole unless the manager could have made it.
TEST_F(CameraManTest, AHostileRunIsRefusedWhole)
{
    man->RequestZoom(kRequestTypeZoom_Mid);
    uint8_t good[337];
    man->SaveLiveData(good);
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

    static bool IsFireBlocked() { return UserMan::IsChannelBlocked(InputSystem::FindChannel("Fire")); }

    GrubsTest::LocalUsers users;
    std::optional<GrubsTest::HudScope> hud;

    // The lock hook as a script calls it; answers "request_finished".
    bool Lock(bool bLock)
    {
        QelScript::Stack stack;
        stack.Push(QelScript::Value::FromBool(bLock));
        stack.Push(QelScript::Value());
        stack.BeginCall(2);
        bool bResult = false;
        if (CameraMan::ScriptLockCameraHookThunk(stack) == S_OK) stack.At(1).GetBool(bResult);
        stack.EndCall();
        return bResult;
    }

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

TEST_F(CameraHookTest, LockingTakesTheTargetCameraSwitchesTheBarsAndBlocksInputOnceItIsInProgress)
{
    EXPECT_FALSE(Lock(true)) << "the request is new: not yet in progress";
    const int32_t nLock = man->GetScriptCameraRequest();
    ASSERT_NE(nLock, kInvalidCameraRequestId);
    EXPECT_EQ(man->GetRequest(nLock).m_uValue, uint32_t{kRequestTypeCamera_Target});
    EXPECT_TRUE(hud.value()->IsComponentEnabled(kHudComponent_EfmvBars));

    Step(33);
    GrubsTest::CallLog().clear();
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
    man->GraphicalUpdate(66);
    const Strings sent = view->Take();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "LookAt v0 n1 (100,50) (0,0) off(0,0) p3 t1.5"), 2);

    EXPECT_TRUE(Lock(false));
    EXPECT_FALSE(hud.value()->IsComponentEnabled(kHudComponent_EfmvBars));
    EXPECT_FALSE(IsFireBlocked());
    EXPECT_EQ(man->GetScriptCameraRequest(), kInvalidCameraRequestId);
    EXPECT_EQ(man->GetScriptZoomRequest(), kInvalidCameraRequestId);
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) EXPECT_FALSE(man->GetRequest(i).IsActive());
    EXPECT_EQ(TakeLog(), "");
}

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
    auto call = [](QelScript::Stack& stack, uint32_t uCount, HRESULT (*pfnThunk)(QelScript::Stack&)) {
        stack.BeginCall(uCount);
        const HRESULT hr = pfnThunk(stack);
        stack.EndCall();
        return hr;
    };
    EXPECT_EQ(call(text, 2, &CameraMan::ScriptPrintValueHookThunk), S_OK);
    EXPECT_EQ(call(plain, 1, &CameraMan::ScriptPrintTextHookThunk), S_OK);
    EXPECT_EQ(CameraMan::FormatDebugValue("%s%n %f", 1.5f), "%s%n 1.500000");
    EXPECT_EQ(CameraMan::FormatDebugValue("%f and %f", -2.0f), "-2.000000 and %f");
    EXPECT_EQ(CameraMan::FormatDebugValue("no value", 3.0f), "no value");

    man = nullptr;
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
    qelmo->UnregisterClass(&RecordingViewSide::c_class);
    QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
    QelPtr<CameraMan> man = static_cast<CameraMan*>(static_cast<IXSerializable*>(pObject.operator->()));
    EXPECT_EQ(man->GetViewSide(), nullptr);
    QelPtr<TaskObject> root = new TaskObject();
    taskMan->SetRoot(root);
    man->Start();
    taskMan->AddChild(root, man);

    const int32_t nZoom = man->RequestZoom(kRequestTypeZoom_Far);
    const int32_t nShake = man->RequestShake(4.0f);
    taskMan->LogicalUpdate(0);
    taskMan->GraphicalUpdate(16);
    EXPECT_TRUE(man->IsRequestInProgress(nZoom));
    EXPECT_TRUE(man->IsRequestInProgress(nShake));
    EXPECT_EQ(man->GetQueuedMessageCount(), 0u) << "dropped by the graphical pass";
    EXPECT_EQ(man->GetViewId(nZoom), kInvalidCameraRequestId);
    man->EndRequest(nShake);
    const int32_t nNext = man->RequestShake(1.0f);
    EXPECT_EQ(nNext, nShake);
    for (int i = 0; i < 3; ++i) {
        taskMan->LogicalUpdate(0);
        taskMan->GraphicalUpdate(16);
    }
    man->EndRequest(nNext);
    EXPECT_FALSE(man->IsRequestFinished(nZoom));
    man->EndRequest(nZoom);
    EXPECT_EQ(asserts.Count(), 0u);

    std::vector<uint8_t> state(taskMan->GetStateSize());
    taskMan->SaveState(state.data());
    EXPECT_TRUE(taskMan->RestoreState(state.data(), static_cast<uint32_t>(state.size())));
    man = nullptr;
    taskMan->ClearRoot();
}

}  // namespace
}  // namespace CameraTest
