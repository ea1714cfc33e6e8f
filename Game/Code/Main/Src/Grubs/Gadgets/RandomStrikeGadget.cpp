/*
 * Runs a meteor shower as a state machine stepped from Update: a press builds the whole shower at
 * once, later updates release it piece by piece, and an end step chooses between a cooldown and
 * completion. Positions, velocities, orders and times live in m_live, so a restored run continues
 * from them, while meshes, trails and the rumble only follow that state. Code that draws random
 * numbers or changes m_live also runs while simulating; meshes, sound, effects and camera requests
 * are skipped there. The order of the draws is part of the behaviour, so moving one changes
 * everything drawn after it.
 */
#include "Grubs/Gadgets/RandomStrikeGadget.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplaySeg.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Landscape/BaseLandscape.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(RandomStrikeGadget, BaseGadget, XEntityClass, &CLSID_RandomStrikeGadget);

namespace {

constexpr float kStrikePi = 3.1415927f;
constexpr float kDegrees = 3.1415927f / 180.0f;
// A second index is looked for this often before the next one is taken (a stream that repeats
// one value must not hold the shower for ever).
constexpr uint32_t kShuffleTries = 64;

// The run before any shower. Fakes start as finished, so nothing counts as pending or flying, and
// both orders start as the identity, which passes the check after a restore.
RandomStrikeLive ResetStrikeLive()
{
    RandomStrikeLive ld{};
    ld.m_State = RandomStrikeGadget::kStrike_Ready;
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxMeteors; ++i) ld.m_LaunchOrder[i] = static_cast<int32_t>(i);
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxFakes; ++i) {
        ld.m_FakeOrder[i] = static_cast<int32_t>(i);
        ld.m_FakeState[i] = RandomStrikeGadget::kFake_Finished;
    }
    // Zero is a valid request id, so the zeroed struct would seem to hold a camera request without
    // this line.
    ld.m_CamReqId = kInvalidCameraRequestId;
    return ld;
}

// Whether the first entries of the order hold each index below the count once.
template <uint32_t N>
bool IsPermutation(const PropertyArray<int32_t, N>& order, uint32_t uCount)
{
    // The caller must make sure uCount is at most N, since both the order and this array are
    // indexed up to it. With a count of 3, the order 0, 2, 2 fails at the second 2; a count of 0
    // passes.
    bool abSeen[N] = {};
    for (uint32_t i = 0; i < uCount; ++i) {
        const int32_t n = order[i];
        // The range tests come first so that abSeen is not indexed with a restored value outside
        // the array.
        if (n < 0 || static_cast<uint32_t>(n) >= uCount || abSeen[n]) return false;
        abSeen[n] = true;
    }
    return true;
}

// Two different indices below the count exchanged, count times; a count below 2 has nothing to
// exchange and draws nothing.
template <uint32_t N, class DrawIndex>
void Shuffle(PropertyArray<int32_t, N>& order, uint32_t uCount, DrawIndex drawBelow)
{
    if (uCount < 2) return;
    for (uint32_t n = 0; n < uCount; ++n) {
        const uint32_t a = drawBelow(uCount);
        uint32_t b = drawBelow(uCount);
        for (uint32_t uTry = 1; b == a && uTry < kShuffleTries; ++uTry) b = drawBelow(uCount);
        // Reached with b equal to a only when every try gave the same index. The neighbour is then
        // taken, wrapping at the end: with a count of 3 and a = 2, b becomes 0.
        if (b == a) b = (a + 1) % uCount;
        const int32_t t = order[a];
        order[a] = order[b];
        order[b] = t;
    }
}

}  // namespace

RandomStrikeGadget::RandomStrikeGadget()
{
    m_live = ResetStrikeLive();
    for (int32_t& nTrail : m_anTrails) nTrail = -1;
}

// ReleaseTrails sets each handle to -1, so running it here after OnKill destroys nothing twice.
RandomStrikeGadget::~RandomStrikeGadget()
{
    m_pRumble = nullptr;
    ReleaseTrails();
    for (QelPtr<BaseMesh>& pMesh : m_apFakeMeshes) pMesh = nullptr;
}

// ---- Life cycle -----------------------------------------------------------------------------------

void RandomStrikeGadget::Start()
{
    LiveLevel::Start();
    for (QelPtr<BaseMesh>& pMesh : m_apFakeMeshes) {
        // Meshes left from an earlier Start are kept, and only empty slots are filled. A slot may
        // stay null, which is why users of GetFakeMesh test the result.
        if (!pMesh) pMesh = MakeGadgetMesh(*this, kMeteorMesh);
        if (pMesh) pMesh->Disable();
    }
    if (m_pRumble) QelAssertFailed(__FILE__, __LINE__, "m_pRumbleSFX == 0");
    else m_pRumble = BaseSound::Create(kRumbleSound);
    m_live = ResetStrikeLive();
}

void RandomStrikeGadget::OnKill()
{
    if (m_pRumble) m_pRumble->Stop(BaseSound::kStop_Now);
    m_pRumble = nullptr;
    // Stopping has to come before releasing, because ReleaseTrails clears the handles that
    // StopTrails walks through.
    StopTrails();
    ReleaseTrails();
    EndCameraRequest();
    LiveLevel::OnKill();
}

void RandomStrikeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// Checks a restored run in two stages and reports each condition that fails instead of stopping at
// the first. Only m_live is read, and nothing is repaired here; OnPostRestore does that.
bool RandomStrikeGadget::IsSoundRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const RandomStrikeLive& ld = m_live;
    require(ld.m_State >= kStrike_Ready && ld.m_State < kStrike_Max, "Unknown Strike State!");
    require(ld.m_MeteorCount <= RandomStrikeLive::kMaxMeteors && ld.m_Launched <= ld.m_MeteorCount,
            "m_Ld.m_uLaunched <= m_Ld.m_uNumMeteors && m_Ld.m_uNumMeteors <= 40");
    require(ld.m_FakeCount <= RandomStrikeLive::kMaxFakes, "m_Ld.m_uNumFakeMeteors <= 20");
    // The permutation checks index fixed arrays by these counts, so a count above its limit must
    // end the check here.
    if (!bSound) return false;
    require(IsPermutation(ld.m_LaunchOrder, ld.m_MeteorCount), "the launch order is a permutation of the meteors");
    require(IsPermutation(ld.m_FakeOrder, ld.m_FakeCount), "the fake order is a permutation of the fake meteors");
    bool bFinite = true;
    // All 40 entries are tested, not just those below the meteor count, so unused entries must
    // hold finite numbers too; PrepareMeteors zeroes them for that.
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxMeteors; ++i)
        bFinite = bFinite && QelFinite(ld.m_Positions[i]) && QelFinite(ld.m_Velocities[i]);
    bool bFakes = true;
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxFakes; ++i) {
        bFinite = bFinite && QelFinite(ld.m_FakeStart[i]) && QelFinite(ld.m_FakeEnd[i]) && QelFinite(ld.m_FakeCurrent[i]);
        bFakes = bFakes && ld.m_FakeState[i] >= kFake_Idle && ld.m_FakeState[i] <= kFake_Finished;
    }
    require(bFinite, "_finite(m_Ld.m_Vectors)");
    require(bFakes, "m_Ld.m_FakeState[i] <= 2");
    require(ld.m_CamReqId >= kInvalidCameraRequestId && ld.m_CamReqId < static_cast<int32_t>(kMaxRequests),
            "m_Ld.m_tCamReqId < kMaxRequests");
    return bSound;
}

void RandomStrikeGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundRun()) return;
    // The request a bad block names may be another's: only the id is dropped.
    m_live = ResetStrikeLive();
    // The id was cleared with the rest of the run, so Reset has no request to end, but it still
    // hides the meshes and stops the sound and the trails.
    Reset();
}

void RandomStrikeGadget::Reset()
{
    LiveLevel::Reset();
    if (m_pRumble && !IsSimulating()) m_pRumble->Stop(BaseSound::kStop_Fade);
    // A shower cut short leaves no meteor in the sky.
    HideFakeMeteors();
    StopTrails();
    m_live.m_State = kStrike_Ready;
    EndCameraRequest();
}

// Can be called repeatedly: the id is cleared after the first call, even when there is no camera
// manager, so one request is not ended twice.
void RandomStrikeGadget::EndCameraRequest()
{
    if (m_live.m_CamReqId != kInvalidCameraRequestId) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(m_live.m_CamReqId);
    }
    m_live.m_CamReqId = kInvalidCameraRequestId;
}

BaseMesh* RandomStrikeGadget::GetFakeMesh(uint32_t uSlot) const
{
    return uSlot < RandomStrikeLive::kMaxFakes ? static_cast<BaseMesh*>(m_apFakeMeshes[uSlot]) : nullptr;
}

// ---- Tweaks and draws -----------------------------------------------------------------------------

uint32_t RandomStrikeGadget::ReadCount(const char* pszKey, uint32_t uLimit) const
{
    int32_t n = 0;
    ReadTweak(pszKey, n);
    // Negatives must be caught before the cast, which would turn -1 into a huge count and then
    // into the limit. With a limit of 40, a tweak of 50 gives 40 and -1 gives 0.
    if (n < 0) return 0;
    return static_cast<uint32_t>(n) > uLimit ? uLimit : static_cast<uint32_t>(n);
}

float RandomStrikeGadget::ReadNumber(const char* pszKey) const
{
    float f = 0.0f;
    ReadTweak(pszKey, f);
    return f;
}

// Outside a logical update the stream is left untouched and 0 is returned, so set-up code still
// finishes: Shuffle then leaves its retry loop through the try limit.
float RandomStrikeGadget::Draw()
{
    return IsLogicalGadgetUpdate() ? TaskManager::GetInstance()->LogicalRandomFloat() : 0.0f;
}

uint32_t RandomStrikeGadget::DrawBelow(uint32_t uCount)
{
    return TaskManager::ScaleBelow(Draw(), uCount);
}

// Without a landscape the width is 0, which puts each meteor at x = 0 instead of failing.
float RandomStrikeGadget::LandscapeWidth()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? pLandscape->GetWorldWidth() : 0.0f;
}

float RandomStrikeGadget::LandscapeHeight()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? pLandscape->GetWorldHeight() : 0.0f;
}

// ---- The update -----------------------------------------------------------------------------------

void RandomStrikeGadget::Update(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    const uint32_t uNow = record.m_Time;
    // One handler runs per update, so a state entered here is first handled in the next update. A
    // shower that ends in this update therefore completes in a later one.
    switch (m_live.m_State) {
    case kStrike_Ready: {
        const uint32_t uFire = HasFlag(kFlag_Chained) ? kInput_AltFire : kInput_Fire;
        if (record.m_bTouching && IsDeploymentAvailable(record) && (GetInput().GetState(uFire) & kLatch_Pressed))
            AdvanceState(uNow);
        break;
    }
    case kStrike_Striking:
        UpdateStrike(uNow);
        ClearMovement(record);
        break;
    case kStrike_Cooling:
        if (uNow >= m_live.m_Deadline) AdvanceState(uNow);
        ClearMovement(record);
        break;
    case kStrike_Finishing:
        FinishShower(uNow);
        ClearMovement(record);
        break;
    case kStrike_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Strike State!"); break;
    }
    LiveLevel::Update(record);
}

// The transitions are Ready to Striking, Striking to Cooling or Finishing, Cooling to Ready, and
// Finishing to Done. Done has no way out here; Reset or Start makes the gadget ready again.
void RandomStrikeGadget::AdvanceState(uint32_t uNow)
{
    switch (m_live.m_State) {
    case kStrike_Ready:
        BeginStrike(uNow);
        // A leftover id would be overwritten by the new request and could then no longer be ended,
        // so it is reported and ended first.
        if (m_live.m_CamReqId != kInvalidCameraRequestId) {
            QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamReqId == kInvalidCameraRequestId");
            EndCameraRequest();
        }
        if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance()) m_live.m_CamReqId = pCameras->RequestZoom(2);
        break;
    case kStrike_Striking: EndStrike(uNow); break;
    case kStrike_Cooling:
        // The shower's camera request ends with it: the next shower takes a new one.
        EndCameraRequest();
        m_live.m_State = kStrike_Ready;
        break;
    case kStrike_Finishing: m_live.m_State = kStrike_Done; break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown RandomStrike State!"); break;
    }
}

// ---- The shower's set-up --------------------------------------------------------------------------

void RandomStrikeGadget::PrepareMeteors()
{
    m_live.m_MeteorCount = ReadCount("NumMeteors", RandomStrikeLive::kMaxMeteors);
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxMeteors; ++i) {
        m_live.m_Positions[i] = {0.0f, 0.0f, 0.0f};
        m_live.m_Velocities[i] = {0.0f, 0.0f, 0.0f};
        m_live.m_LaunchOrder[i] = static_cast<int32_t>(i);
    }
}

void RandomStrikeGadget::BeginStrike(uint32_t uNow)
{
    PrepareMeteors();
    m_live.m_Launched = 0;
    m_live.m_Deadline = MsAfter(uNow, SecondsToMs(ReadNumber("LaunchDelay")));
    // The first fake may start at the same moment as the first real meteor, after the launch
    // delay.
    m_live.m_NextFakeTime = m_live.m_Deadline;

    const uint32_t uCount = m_live.m_MeteorCount;
    // The second count is limited to uCount, so the subtraction cannot wrap below zero. With 12
    // meteors of which 5 are random, 7 are sliced.
    const uint32_t uSliced = uCount - ReadCount("NumRandomMeteors", uCount);
    const float W = LandscapeWidth();
    const float fTop = LandscapeHeight() + kLaunchHeight;
    uint32_t k = 0;
    for (uint32_t i = 0; i < uSliced; ++i) {
        // Sliced meteors go round the thirds. For a width of 3000, the second one has t = 1, and a
        // draw of 0.5 puts it at 1000 + 500 = 1500.
        const uint32_t t = i % 3;
        const float x = static_cast<float>(t) * W / 3.0f + Draw() * W / 3.0f;
        m_live.m_Positions[i] = {x, fTop, 0.0f};
        m_live.m_Velocities[i] = SliceVelocity(m_live.m_Positions[i], t, k);
        // The sub-range moves on after a meteor of the left third, so the next two already use the
        // new one. The first seven meteors get sub-ranges 0, 1, 1, 1, 2, 2, 2.
        if (t == 0) k = (k + 1) % 3;
    }
    for (uint32_t i = uSliced; i < uCount; ++i) {
        m_live.m_Positions[i] = {Draw() * W, fTop, 0.0f};
        m_live.m_Velocities[i] = PlainVelocity(m_live.m_Positions[i]);
    }
    // Positions stay in their slots and only the launch sequence is mixed, so the thirds are not
    // struck in a regular left-to-right rhythm.
    Shuffle(m_live.m_LaunchOrder, uCount, &DrawBelow);

    m_live.m_FakeCount = ReadCount("NumFakeMeteors", RandomStrikeLive::kMaxFakes);
    SetUpFakeMeteors();
    StartTrails();

    m_live.m_State = kStrike_Striking;
    if (!m_pRumble) QelAssertFailed(__FILE__, __LINE__, "m_pRumbleSFX != 0");
    else if (!IsSimulating()) m_pRumble->Start(0);
    OnDeployment();
    if (ReplayMan* pReplay = IsSimulating() ? nullptr : ReplayMan::GetInstance())
        pReplay->AddEvent(ReplaySeg::kType_Strike, 0, 0, 0.0f, 0.0f);
}

// Makes exactly one draw, right after the caller's draw for x. The angle is measured from the
// vertical, since its sine goes to x and its cosine to y.
XVector3f RandomStrikeGadget::SliceVelocity(const XVector3f& position, uint32_t uThird, uint32_t uSubRange)
{
    float fSpeed = ReadNumber("InitialSpeed");
    const bool bOuter = uThird != 1;
    const float fMin = ReadNumber(bOuter ? "MinAngleOuterSlice" : "MinAngleInnerSlice");
    const float fMax = ReadNumber(bOuter ? "MaxAngleOuterSlice" : "MaxAngleInnerSlice");
    const float w = (fMax - fMin) / 3.0f;
    // With a range of 10 to 40 degrees each sub-range is 10 wide; sub-range 1 and a draw of 0.5
    // give 10 + 10 + 5 = 25 degrees.
    float fAngle = fMin + static_cast<float>(uSubRange) * w + Draw() * w;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds()) {
        // Gravity is negative here, so a greater value is a weaker pull: -100 passes and -300 does
        // not. A 25 degree angle then becomes 12.5, and the speed grows by half.
        if (MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound)) > kLowGravity) {
            fSpeed *= 1.5f;
            fAngle *= 0.5f;
        }
    } else {
        QelAssertFailed(__FILE__, __LINE__, "Index < m_Count");
    }
    float s = 0.0f;
    float c = 0.0f;
    QelSinCos(fAngle * kDegrees, s, c);
    XVector3f v{s * fSpeed, c * fSpeed, 0.0f};
    // Start points right of the middle get the mirrored x velocity; a point exactly at the middle
    // keeps its sign.
    if (LandscapeWidth() / 2.0f < position.x) v.x = -v.x;
    return v;
}

XVector3f RandomStrikeGadget::PlainVelocity(const XVector3f& position) const
{
    const float fSpeed = ReadNumber("InitialSpeed");
    float s = 0.0f;
    float c = 0.0f;
    QelSinCos(ReadNumber("InitialAngle") * kDegrees, s, c);
    XVector3f v{s * fSpeed, c * fSpeed, 0.0f};
    if (LandscapeWidth() / 2.0f < position.x) v.x = -v.x;
    return v;
}

void RandomStrikeGadget::SetUpFakeMeteors()
{
    // Placement draws one number per fake, and all of these come before the shuffle. This also
    // happens while simulating, when no mesh is touched, so the stream advances equally.
    for (uint32_t i = 0; i < m_live.m_FakeCount; ++i) {
        PlaceFakeMeteor(i);
        m_live.m_FakeOrder[i] = static_cast<int32_t>(i);
        BaseMesh* pMesh = IsSimulating() ? nullptr : GetFakeMesh(i);
        if (!pMesh) continue;
        if (!pMesh->GetMeshInstance()) pMesh->CreateMeshInstance(kFakeLayers);
        pMesh->SetRotation(0.0f, 0.0f, 0.0f);
    }
    Shuffle(m_live.m_FakeOrder, m_live.m_FakeCount, &DrawBelow);
}

// Needs m_FakeCount to be set already, as it spaces the ring. With 4 fakes, slot 1 gets a quarter
// turn and starts at the middle x, at the full front radius in z.
void RandomStrikeGadget::PlaceFakeMeteor(uint32_t uSlot)
{
    const float W = LandscapeWidth();
    const float a = static_cast<float>(uSlot) / static_cast<float>(m_live.m_FakeCount) * 6.2831855f;
    float s = 0.0f;
    float c = 0.0f;
    QelSinCos(a, s, c);
    const XVector3f start{W / 2.0f + c * ReadNumber("FakeMeteorRadiusX"), LandscapeHeight() + kLaunchHeight,
                          s * ReadNumber("FakeMeteorRadiusZ")};
    // A start at exactly z = 0, such as slot 0, counts as behind. Front fakes end at different
    // depths, 5 units apart per slot number: slot 3 ends 15 beyond the tweak.
    const float fEndZ = start.z > 0.0f ? ReadNumber("FakeMeteorFinalFront_ZPosition") + 5.0f * static_cast<float>(uSlot)
                                       : ReadNumber("FakeMeteorFinalBehind_ZPosition");
    const XVector3f end{Draw() * W, 0.0f, fEndZ};
    m_live.m_FakeStart[uSlot] = start;
    m_live.m_FakeEnd[uSlot] = end;
    m_live.m_FakeCurrent[uSlot] = start;
    m_live.m_FakeState[uSlot] = kFake_Idle;
    if (BaseMesh* pMesh = IsSimulating() ? nullptr : GetFakeMesh(uSlot)) {
        pMesh->SetPosition(start.x, start.y, start.z);
        pMesh->UpdateMeshPosition();
        pMesh->SetVisible(false);
        pMesh->Disable();
    }
}

// Only creates and attaches the effects; LaunchFakeMeteors starts each one with its fake. Handles
// from an earlier shower are reused, so repeated showers do not create more effects.
void RandomStrikeGadget::StartTrails()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    XString effect;
    ReadTweak("TrailEffect", effect);
    if (!pEffects || effect.IsEmpty()) return;
    XString locator;
    ReadTweak("TrailLocator", locator);
    if (locator.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "No locator for fake armageddon meteors!");
    for (uint32_t i = 0; i < m_live.m_FakeCount; ++i) {
        if (m_anTrails[i] < 0) m_anTrails[i] = pEffects->CreateParticleEffect(effect.CStr());
        if (m_anTrails[i] < 0) continue;
        if (!locator.IsEmpty() && GetFakeMesh(i)) {
            pEffects->AttachEffectToLocator(m_anTrails[i], GetFakeMesh(i), locator.CStr());
            pEffects->SetEffectOrientation(m_anTrails[i], {0.0f, 1.5707964f, 0.0f});
        }
    }
}

// ---- The shower -----------------------------------------------------------------------------------

void RandomStrikeGadget::UpdateStrike(uint32_t uNow)
{
    // The deadline holds back the end as well as the launches: after the last meteor one more
    // interval must pass. Idle fakes count as pending too, so the shower waits until each has
    // flown and fallen.
    if (uNow >= m_live.m_Deadline) {
        bool bPending = false;
        for (uint32_t j = 0; j < m_live.m_FakeCount; ++j)
            bPending = bPending || m_live.m_FakeState[m_live.m_FakeOrder[j]] != kFake_Finished;
        if (m_live.m_Launched < m_live.m_MeteorCount) {
            LaunchMeteor(uNow);
        } else if (!bPending) {
            AdvanceState(uNow);
            // EndStrike has already set the next state and its times. Going on would let the fake
            // scan below draw again and overwrite m_NextFakeTime.
            return;
        }
    }
    if (uNow >= m_live.m_NextFakeTime && m_live.m_FakeCount != 0) LaunchFakeMeteors(uNow);
    for (uint32_t j = 0; j < m_live.m_FakeCount; ++j) {
        const int32_t s = m_live.m_FakeOrder[j];
        if (m_live.m_FakeState[s] == kFake_Flying) UpdateFakeMeteor(static_cast<uint32_t>(s), uNow);
    }
}

// The caller must have checked that a meteor is left, because m_Launched indexes the order
// directly.
void RandomStrikeGadget::LaunchMeteor(uint32_t uNow)
{
    const int32_t n = m_live.m_LaunchOrder[m_live.m_Launched];
    const FuseTimeHelper* pFuse = GetFuseTimeHelper();
    const UISettings* pSettings = UISettings::GetInstance();
    PayloadParams params;
    InitGadgetLaunch(*this, params);
    params.m_LaunchTime = uNow;
    params.m_Facing = pSettings ? static_cast<int32_t>(pSettings->GetStrikeValue()) : 2;
    const XVector3f& at = m_live.m_Positions[n];
    const XVector3f& v = m_live.m_Velocities[n];
    params.m_Position = {at.x, at.y};
    params.m_PositionZ = at.z;
    params.m_Velocity = {v.x, v.y};
    params.m_VelocityZ = v.z;
    params.m_Orientation[0] = 0.0f;
    params.m_Orientation[1] = 1.5707964f;
    params.m_Orientation[2] = 0.0f;
    params.m_Seed = DrawLaunchSeed();
    params.m_Fuse = pFuse ? static_cast<int32_t>(pFuse->GetFuseTime()) : -1;
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
    // Counted even when no payload manager exists, so the shower still reaches its end.
    ++m_live.m_Launched;
    const float fMin = ReadNumber("MinDelay");
    const float fMax = ReadNumber("MaxDelay");
    // The interval runs from the current time, not from the old deadline, so a late update
    // launches one meteor and does not catch up. With delays of 0.5 and 1.5 seconds, a draw of
    // 0.25 gives 750 ms.
    m_live.m_Deadline = MsAfter(uNow, SecondsToMs(fMin + Draw() * (fMax - fMin)));
}

// Starts at most one fake, the first idle one in the shuffled order, and sets the time of the next
// scan.
void RandomStrikeGadget::LaunchFakeMeteors(uint32_t uNow)
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    for (uint32_t j = 0; j < m_live.m_FakeCount; ++j) {
        const int32_t s = m_live.m_FakeOrder[j];
        const bool bStarts = m_live.m_FakeState[s] == kFake_Idle;
        if (bStarts) {
            m_live.m_FakeState[s] = kFake_Flying;
            m_live.m_FakeStartTime[s] = uNow;
            if (BaseMesh* pMesh = IsSimulating() ? nullptr : GetFakeMesh(static_cast<uint32_t>(s))) {
                pMesh->SetVisible(true);
                pMesh->Enable();
            }
            if (pEffects && m_anTrails[s] >= 0) pEffects->StartEffect(m_anTrails[s]);
        }
        const float fMin = ReadNumber("MinFakeMeteorDelay");
        const float fMax = ReadNumber("MaxFakeMeteorDelay");
        // Drawn for each slot passed, not just for the one that starts, and the last draw wins. If
        // the first slot is flying and the second is idle, two draws are made; once none is idle,
        // each scan draws for every fake.
        m_live.m_NextFakeTime = MsAfter(uNow, SecondsToMs(fMin + (fMax - fMin) * Draw()));
        if (bStarts) break;
    }
}

void RandomStrikeGadget::UpdateFakeMeteor(uint32_t uSlot, uint32_t uNow)
{
    const float fFlight = ReadNumber("FakeMeteorTimeToImpact");
    float t = 1.0f;
    // A flight time that is no positive number ends the arc at once.
    if (fFlight > 0.0f && std::isfinite(fFlight)) t = static_cast<float>(uNow - m_live.m_FakeStartTime[uSlot]) / fFlight;
    const XVector3f& start = m_live.m_FakeStart[uSlot];
    const XVector3f& end = m_live.m_FakeEnd[uSlot];
    // The factor t is not held to 1. From a height of 1000 to 0, t = 1.1 gives -100, and the sine,
    // negative by then, lowers it further, so the fake keeps falling until it meets the water.
    XVector3f p{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z + (end.z - start.z) * t};
    float s = 0.0f;
    float c = 0.0f;
    QelSinCos(t * kStrikePi, s, c);
    p.y += s * ReadNumber("MaxArcHeight");
    if (!QelFinite(p)) p = end;

    BaseMesh* pMesh = IsSimulating() ? nullptr : GetFakeMesh(uSlot);
    // This refers to the stored position of the previous update, so the heading has to be worked
    // out before m_FakeCurrent is overwritten below.
    const XVector3f& last = m_live.m_FakeCurrent[uSlot];
    const float dx = p.x - last.x;
    const float dy = p.y - last.y;
    const float fLength = std::sqrt(dx * dx + dy * dy);
    // In the update that starts a fake it has not moved yet, and the length of 0 would be a
    // division by zero; the rotation is left as it was.
    if (pMesh && fLength != 0.0f) {
        const float nx = dx / fLength;
        // The sideways share of the movement turns the mesh over half a circle: straight down
        // gives 2 pi, fully right 2.5 pi and fully left 1.5 pi.
        pMesh->SetRotation(0.0f, 0.0f, kStrikePi + (kStrikePi / 2.0f + kStrikePi * (0.5f + 0.5f * nx)));
    }
    float fScale = t;
    // Fakes in front shrink as they fall away, from 3.5 at the start through 1.75 halfway to a
    // floor of 0.5, while those behind grow from 0 with t.
    if (p.z > 0.0f) fScale = std::max((1.0f - t) * 3.5f, 0.5f);
    if (pMesh) {
        pMesh->SetScale(fScale, fScale, fScale);
        pMesh->SetPosition(p.x, p.y, p.z);
        pMesh->UpdateMeshPosition();
    }
    m_live.m_FakeCurrent[uSlot] = p;

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float L = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (L >= p.y) {
        // Only the local copy is lifted to the surface, for the splash; the run keeps the position
        // stored above.
        p.y = L;
        if (p.z >= kSplashDepth && !IsSimulating()) {
            if (BackgroundMan* pBackground = BackgroundMan::GetInstance()) pBackground->SpawnSplash(BackgroundMan::kSplash_Large, p);
        }
        // Set while simulating as well, because UpdateStrike waits for this state before it ends
        // the shower.
        m_live.m_FakeState[uSlot] = kFake_Finished;
        if (pMesh) {
            pMesh->SetVisible(false);
            pMesh->Disable();
        }
        if (pEffects && m_anTrails[uSlot] >= 0) pEffects->StopEffect(m_anTrails[uSlot], false);
    }
    if (p.y <= L && pEffects && m_anTrails[uSlot] >= 0) pEffects->MoveEffect(m_anTrails[uSlot], -1000.0f, -1000.0f);
}

void RandomStrikeGadget::EndStrike(uint32_t uNow)
{
    // Finishing gets the current time as its deadline, so the next update can complete at once.
    // Cooling keeps the camera request until the reset delay is over.
    if (IsTurnEnding() || GetDeploymentCount() >= GetDeploymentLimit()) {
        m_live.m_Deadline = uNow;
        m_live.m_NextFakeTime = uNow;
        m_live.m_State = kStrike_Finishing;
    } else {
        m_live.m_State = kStrike_Cooling;
        m_live.m_Deadline = MsAfter(uNow, SecondsToMs(ReadNumber("ResetDelay")));
        m_live.m_NextFakeTime = m_live.m_Deadline;
    }
    HideFakeMeteors();
    StopTrails();
    if (!m_pRumble) QelAssertFailed(__FILE__, __LINE__, "m_pRumbleSFX != 0");
    else if (!IsSimulating()) m_pRumble->Stop(BaseSound::kStop_Fade);
}

void RandomStrikeGadget::HideFakeMeteors()
{
    // Walks all 20 slots rather than m_FakeCount, so the result does not depend on the count of
    // the current shower.
    for (uint32_t i = 0; i < RandomStrikeLive::kMaxFakes; ++i) {
        m_live.m_FakeState[i] = kFake_Finished;
        if (BaseMesh* pMesh = IsSimulating() ? nullptr : GetFakeMesh(i)) {
            pMesh->SetVisible(false);
            pMesh->Disable();
        }
    }
}

// The handles stay valid for the next shower; only ReleaseTrails gives them up.
void RandomStrikeGadget::StopTrails()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    if (!pEffects) return;
    for (const int32_t nTrail : m_anTrails)
        if (nTrail >= 0) pEffects->StopEffect(nTrail, true);
}

void RandomStrikeGadget::ReleaseTrails()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    for (int32_t& nTrail : m_anTrails) {
        if (nTrail >= 0 && pEffects) pEffects->DestroyParticleEffect(nTrail);
        nTrail = -1;
    }
}

void RandomStrikeGadget::FinishShower(uint32_t uNow)
{
    if (uNow < m_live.m_Deadline) return;
    // Neither the end of the strike nor the step from Finishing to Done ends the camera request,
    // so it has to happen here.
    EndCameraRequest();
    AdvanceState(uNow);
    Complete();
    if (IsSimulating()) return;
    BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
    // An abort that was already signalled is left in place and not replaced by the normal end.
    // While simulating, the gadget completes without signalling the turn.
    if (pEnder && pEnder->GetSignal() != kSignal_Abort) pEnder->Signal(kSignal_Done);
}
