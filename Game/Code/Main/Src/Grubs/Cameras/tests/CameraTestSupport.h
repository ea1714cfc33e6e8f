#pragma once
// The camera tests' doubles and fixture: a view side that records what the camera manager hands
// it (and is made by the view side's class identifier), the camera settings of the shipped
// options' shape, and the statistics that hold the landscape's size and water level. The doubles
// claim none of the later behaviour.

#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/ICameraViewSide.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace CameraTest {

// Logs each call into its own log ("Zoom 2 -> v0", "End v0", "Results z2 c3 s0" ...); view ids
// count up from 0.
class RecordingViewSide : public QelObject<ICameraViewSide, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    RecordingViewSide() { Last() = this; }
    ~RecordingViewSide() override
    {
        if (Last() == this) Last() = nullptr;
    }

    QEL_BEGIN_INTERFACE_MAP(RecordingViewSide)
        QEL_INTERFACE_ENTRY(ICameraViewSide)
    QEL_END_INTERFACE_MAP()

    static RecordingViewSide*& Last()
    {
        static RecordingViewSide* s_pLast = nullptr;
        return s_pLast;
    }

    void StartViewSide(TaskMan* pTaskMan) override { Log(pTaskMan ? "Start in tree" : "Start"); }
    void OnEnterHotSeat() override { Log("EnterHotSeat"); }
    void OnLeaveHotSeat() override { Log("LeaveHotSeat"); }
    int32_t AddCameraRequest(int32_t eKind) override { return Add("Camera " + std::to_string(eKind)); }
    int32_t AddZoomRequest(int32_t eLevel) override { return Add("Zoom " + std::to_string(eLevel)); }
    void AdjustZoom(int32_t nViewId, float fStep) override { Log("Adjust v" + std::to_string(nViewId) + " " + Num(fStep)); }
    void LookAt(int32_t nViewId, uint32_t uPoints, const XVector2f& point1, const XVector2f& point2,
                const XVector2f& offset, int32_t nParam, float fTime) override
    {
        Log("LookAt v" + std::to_string(nViewId) + " n" + std::to_string(uPoints) + " " + Pair(point1) + " " +
            Pair(point2) + " off" + Pair(offset) + " p" + std::to_string(nParam) + " t" + Num(fTime));
    }
    void FramePosition(int32_t nViewId, const XVector2f& point, const XVector3f& params) override
    {
        Log("Frame v" + std::to_string(nViewId) + " " + Pair(point) + " " + Num(params.x) + "," + Num(params.y) + "," +
            Num(params.z));
    }
    int32_t AddShakeRequest(float fAmount) override { return Add("Shake " + Num(fAmount)); }
    void EndViewRequest(int32_t nViewId) override { Log("End v" + std::to_string(nViewId)); }
    void SnapTo(int32_t nViewId, const XVector3f& eye, const XVector2f& offset) override
    {
        Log("SnapTo v" + std::to_string(nViewId) + " " + Num(eye.x) + "," + Num(eye.y) + "," + Num(eye.z) + " off" +
            Pair(offset));
    }
    void SetArbitrationResults(int32_t nZoom, int32_t nCamera, float fShake) override
    {
        Log("Results z" + std::to_string(nZoom) + " c" + std::to_string(nCamera) + " s" + Num(fShake));
    }
    void SetSceneCamera(IXCamera*) override { Log("SceneCamera"); }
    void StopTracking() override { Log("StopTracking"); }
    void DropAllRequests() override { Log("DropAll"); }

    // The log since the last call, without the arbitration results unless asked for.
    std::vector<std::string> Take(bool bWithResults = false)
    {
        std::vector<std::string> taken;
        for (std::string& entry : log)
            if (bWithResults || entry.rfind("Results", 0) != 0) taken.push_back(std::move(entry));
        log.clear();
        return taken;
    }

    static std::string Num(float f)
    {
        char sz[32];
        std::snprintf(sz, sizeof sz, "%g", static_cast<double>(f));
        return sz;
    }

    std::vector<std::string> log;
    int32_t nextViewId = 0;

private:
    static std::string Pair(const XVector2f& v) { return "(" + Num(v.x) + "," + Num(v.y) + ")"; }
    void Log(std::string entry) { log.push_back(std::move(entry)); }
    int32_t Add(const std::string& what)
    {
        const int32_t nViewId = nextViewId++;
        Log(what + " -> v" + std::to_string(nViewId));
        return nViewId;
    }
};

// The round and turn statistics, holding the landscape's size and the water level (0 x 0 and 0
// until installed).
struct CameraWorld
{
    void Install(float fWidth, float fHeight, float fWater)
    {
        round->SetLandscapeSize({fWidth, fHeight});
        turn->SetWaterLevel(fWater);
    }

    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
};

// Zoom distances 150, 300, 600; per level the landscape offsets Width 10 20 40, Top 100 200 400,
// Bottom 5 10 20, LookAtDist 50 100 200, LookAtWidth 30 60 120, LookAtTop 1 2 4, LookAtBottom
// -7 -14 -28, LookAtWaterOffsetMult 1 1 1; DefaultCam's blend speeds 0.25 and 0.5 and look delays
// 300 (Close) and 600 (Mid, Far); optical zoom increment 0.1 up to 3.
inline void WriteCameraOptions()
{
    GameOptions::Create();
    const char* const levels[3] = {"Close", "Mid", "Far"};
    const float distances[3] = {150, 300, 600};
    const char* const keys[8] = {"Width",     "Top",       "Bottom",       "LookAtDist",
                                 "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};
    const float base[8] = {10, 100, 5, 50, 30, 1, -7, 1};
    for (int level = 0; level < 3; ++level) {
        const std::string prefix = std::string("Camera.") + levels[level] + ".";
        GameOptions::SetFloat((prefix + "Distance").c_str(), distances[level]);
        for (int key = 0; key < 8; ++key) {
            const float scale = key == 7 ? 1.0f : static_cast<float>(1 << level);
            GameOptions::SetFloat((prefix + "LandscapeOffsets." + keys[key]).c_str(), base[key] * scale);
        }
        GameOptions::SetInt((prefix + "DefaultCam.LookDelay").c_str(), level == 0 ? 300 : 600);
    }
    GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 0.25f);
    GameOptions::SetFloat("Camera.DefaultCam.LookAtBlendSpeed", 0.5f);
    GameOptions::SetFloat("Camera.UserInputOpticalZoomInc", 0.1f);
    GameOptions::SetFloat("Camera.UserInputOpticalZoomMax", 3.0f);
}

inline XMemoryStream*& CameraLogCapture()
{
    static XMemoryStream* s_pCapture = nullptr;
    return s_pCapture;
}

inline const QelLoggingHooks kCameraLogHooks = {
    [] { return S_OK; }, [] { return S_OK; },
    [](bool, XLogOutput, const char*) -> IXSequentialStream* { return nullptr; }, [](IXSequentialStream*) {},
    [](XLogOutput output) -> IXSequentialStream* { return output == kLogOutput_Information ? CameraLogCapture() : nullptr; },
};

// A fresh task manager and hook table, the object manager with the recording view side's class,
// the camera options, the game log captured, report capture and the round and turn statistics;
// all put back afterwards.
class CameraFixture : public GrubsTest::TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        qelmo = Qelmo::Get();
        qelmo->RegisterClass(&RecordingViewSide::c_class);
        WriteCameraOptions();
        log = XMemoryStream::Create();
        CameraLogCapture() = log;
        m_pOldLogHooks = QelSetLoggingHooks(&kCameraLogHooks);
        g_SimulationMode = 0;
        // Without a match specification the statistics report its missing round as they are made.
        world.round = new BaseRoundStats();
        world.turn = new BaseTurnStats();
        asserts.Clear();
    }
    void TearDown() override
    {
        world = CameraWorld();
        for (const auto& [id, pObject] : m_provided) qelmo->RevokeInstance(id, pObject);
        m_provided.clear();
        QelSetLoggingHooks(m_pOldLogHooks);
        CameraLogCapture() = nullptr;
        log = nullptr;
        GameOptions::Release();
        qelmo->UnregisterClass(&RecordingViewSide::c_class);
        QelClassManager::UnregisterClass(&RecordingViewSide::c_class);
        g_SimulationMode = 0;
        TaskTreeTest::TearDown();
    }

    // Files the object under the identifier until the test ends.
    template <class T>
    T* Provide(const GUID& id, T* pObject)
    {
        qelmo->RegisterInstance(id, pObject);
        m_provided.emplace_back(id, pObject);
        return pObject;
    }

    // The game log written since the last call.
    std::string TakeLog()
    {
        uint32_t uEnd = 0;
        log->Seek(0, kSeekCurrent, &uEnd);
        XStreamMapping mapping{};
        log->GetMapping(&mapping);
        std::string text(reinterpret_cast<const char*>(mapping.pData), uEnd);
        log->Seek(0, kSeekSet, nullptr);
        return text;
    }

    QelPtr<IQelmo> qelmo;
    QelPtr<XMemoryStream> log;
    QelAssertCapture asserts;
    CameraWorld world;

private:
    std::vector<std::pair<GUID, QelPtr<IXUnknown>>> m_provided;
    const QelLoggingHooks* m_pOldLogHooks = nullptr;
};

// A camera manager made through its class record and started, with the view side it made.
class CameraManFixture : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        man = MakeCameraMan();
        view = RecordingViewSide::Last();
        ASSERT_NE(view, nullptr);
        man->Start();
        view->log.clear();
    }
    void TearDown() override
    {
        man = nullptr;
        CameraFixture::TearDown();
    }

    static QelPtr<CameraMan> MakeCameraMan()
    {
        QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
        return static_cast<CameraMan*>(static_cast<IXSerializable*>(pObject.operator->()));
    }

    // One logical step at the game time, then the graphical pass.
    void Step(uint32_t uNow)
    {
        taskMan->SetTime(uNow);
        man->LogicalUpdate(uNow);
        man->GraphicalUpdate(uNow);
    }

    int32_t State(int32_t nReqId) const { return man->GetRequest(nReqId).m_eState; }

    QelPtr<CameraMan> man;
    RecordingViewSide* view = nullptr;
};

}  // namespace CameraTest
