#pragma once
// The meteor shower: one press of "Fire" (or "AltFire" while chained) starts it. After
// "LaunchDelay" the gadget launches "NumMeteors" meteors (at most 40), one at a time at random
// intervals, from 240 units above the landscape's top, spread over its width: the first ones
// ("NumMeteors" - "NumRandomMeteors") by thirds of the landscape with angles in sub-ranges of a
// slice's range, the rest at random x with "InitialAngle"; each flies towards the middle. At the
// same time up to 20 fake meteors (meshes with trails, no physics) fly on arcs from a ring around
// the landscape into the water in front of or behind it, and a rumble plays. The shower ends once
// every meteor is launched and every fake meteor has fallen; the gadget is then ready again after
// "ResetDelay" while uses remain, else it completes and ends the turn.
//
// Every draw comes from the logical stream in a fixed order: each sliced meteor's x and angle,
// each plain meteor's x, the launch order's shuffle (a, then b until it differs from a), each fake
// meteor's end x, the fake order's shuffle; while striking one interval draw per launch and one
// per scanned fake position.
//
// Live state: the 2108-byte run below, then the base block (2321 bytes). The meshes, trails and
// the rumble stay outside. A restored state outside 0..4, counts above 40 and 20, a launched count
// above the meteors, orders that are no permutations, fake states outside 0..2, a camera request
// outside -1..19 or a vector that is no finite number is reported and the gadget returns to its
// reset state with its camera request ended.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

static_assert(sizeof(XVector3f) == 12, "a vector of the run is three floats");

struct RandomStrikeLive
{
    static constexpr uint32_t kMaxMeteors = 40;
    static constexpr uint32_t kMaxFakes = 20;

    int32_t m_State;
    // The next launch, the end of the reset delay, or the completion.
    uint32_t m_Deadline;
    uint32_t m_MeteorCount;
    uint32_t m_Launched;
    PropertyArray<XVector3f, kMaxMeteors> m_Positions;
    PropertyArray<XVector3f, kMaxMeteors> m_Velocities;
    // The n-th launch takes entry m_LaunchOrder[n] of the positions and velocities.
    PropertyArray<int32_t, kMaxMeteors> m_LaunchOrder;
    uint32_t m_FakeCount;
    uint32_t m_NextFakeTime;
    PropertyArray<XVector3f, kMaxFakes> m_FakeStart;
    PropertyArray<XVector3f, kMaxFakes> m_FakeEnd;
    PropertyArray<XVector3f, kMaxFakes> m_FakeCurrent;
    PropertyArray<uint32_t, kMaxFakes> m_FakeStartTime;
    // 0 idle, 1 flying, 2 finished.
    PropertyArray<int32_t, kMaxFakes> m_FakeState;
    // The fake slots, scanned in this order.
    PropertyArray<int32_t, kMaxFakes> m_FakeOrder;
    int32_t m_CamReqId;
};

static_assert(sizeof(RandomStrikeLive) == 2108, "the random strike's run is 2108 bytes");
static_assert(offsetof(RandomStrikeLive, m_Positions) == 16 && offsetof(RandomStrikeLive, m_LaunchOrder) == 976 &&
                  offsetof(RandomStrikeLive, m_FakeCount) == 1136 && offsetof(RandomStrikeLive, m_FakeStart) == 1144 &&
                  offsetof(RandomStrikeLive, m_FakeStartTime) == 1864 && offsetof(RandomStrikeLive, m_FakeOrder) == 2024 &&
                  offsetof(RandomStrikeLive, m_CamReqId) == 2104,
              "the random strike's run keeps its field order");

class RandomStrikeGadget : public QelLiveLevel<BaseGadget, RandomStrikeLive, 2108>
{
    using LiveLevel = QelLiveLevel<BaseGadget, RandomStrikeLive, 2108>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : int32_t
    {
        kStrike_Ready,
        kStrike_Striking,
        kStrike_Cooling,
        kStrike_Finishing,
        kStrike_Done,
        kStrike_Max
    };

    enum eFake : int32_t
    {
        kFake_Idle,
        kFake_Flying,
        kFake_Finished,
    };

    static constexpr const char* kMeteorMesh = "3DMeteorWithFlame";
    static constexpr const char* kRumbleSound = "Fracas/Weapons/ArmageddonRumble";
    static constexpr const char* kFakeLayers = "MainBack2:Weapons,ForegroundShadow:Shadow";
    // Meteors start this high above the landscape's top.
    static constexpr float kLaunchHeight = 240.0f;
    // A fake meteor falls into the water without a splash in front of this depth.
    static constexpr float kSplashDepth = 25.0f;
    // Rounds of weaker gravity than this make the sliced meteors faster and steeper.
    static constexpr float kLowGravity = -199.99998f;

    RandomStrikeGadget();
    ~RandomStrikeGadget() override;

    // The base's start, the 20 fake meshes and the rumble; Ready.
    void Start() override;
    // The rumble and the trails go, a held camera request is ended, then the base's.
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // The base's reset, the rumble stopped, the trails and fake meteors hidden, the camera request
    // ended; Ready.
    void Reset() override;
    // The holder's look, the state's handler, then the base tail.
    void Update(GadgetUpdateRecord& record) override;

    // ---- What the shower is made of (public for the tests and the fuzzers).

    // The first shower's set-up at the time: positions, velocities, the launch order, the fake
    // meteors and the trails; Striking.
    void BeginStrike(uint32_t uNow);
    // The velocity of a sliced meteor at the position, in the third and sub-range.
    XVector3f SliceVelocity(const XVector3f& position, uint32_t uThird, uint32_t uSubRange);
    XVector3f PlainVelocity(const XVector3f& position) const;

    int32_t GetState() const { return m_live.m_State; }
    const RandomStrikeLive& GetStrikeLive() const { return m_live; }
    BaseMesh* GetFakeMesh(uint32_t uSlot) const;
    int32_t GetTrail(uint32_t uSlot) const { return uSlot < RandomStrikeLive::kMaxFakes ? m_anTrails[uSlot] : -1; }
    BaseSound* GetRumble() const { return m_pRumble; }

private:
    void AdvanceState(uint32_t uNow);
    void PrepareMeteors();
    void ShuffleOrder(PropertyArray<int32_t, RandomStrikeLive::kMaxMeteors>& order, uint32_t uCount);
    void ShuffleFakeOrder();
    void SetUpFakeMeteors();
    void PlaceFakeMeteor(uint32_t uSlot);
    void StartTrails();
    void UpdateStrike(uint32_t uNow);
    void LaunchMeteor(uint32_t uNow);
    void LaunchFakeMeteors(uint32_t uNow);
    void UpdateFakeMeteor(uint32_t uSlot, uint32_t uNow);
    void EndStrike(uint32_t uNow);
    void FinishShower(uint32_t uNow);
    void HideFakeMeteors();
    void StopTrails();
    void ReleaseTrails();
    void EndCameraRequest();
    bool IsSoundRun() const;
    // A count tweak: negatives count as 0, then held to the limit.
    uint32_t ReadCount(const char* pszKey, uint32_t uLimit) const;
    float ReadNumber(const char* pszKey) const;
    // A draw of the logical stream in [0, 1]; 0 outside a logical update (reported).
    static float Draw();
    static uint32_t DrawBelow(uint32_t uCount);
    static float LandscapeWidth();
    static float LandscapeHeight();

    QelPtr<BaseMesh> m_apFakeMeshes[RandomStrikeLive::kMaxFakes];
    // Effects manager handles of the trails; -1 none.
    int32_t m_anTrails[RandomStrikeLive::kMaxFakes];
    QelPtr<BaseSound> m_pRumble;
};
