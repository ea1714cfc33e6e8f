/*
 * A fuse is kept as an absolute game time in m_Timer, set by Launch or replaced by SetFuse. Update
 * compares it with the clock and runs Detonate, then End, when the time is reached or a manual
 * request is waiting. That request comes from HandleInput, which reads the "Fire" state that
 * ApplyInput fills. The input node is registered in Start, linked by a successful Launch and
 * unlinked in End.
 */
#include "Grubs/Payloads/TimeBombPayload.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(TimeBombPayload, ProjectilePayload, XEntityClass, &CLSID_TimeBombPayload);

namespace {

// "Fire" is input 0.
PayloadInputChannels& FuseChannels()
{
    static PayloadInputChannels s_channels("Fire");
    return s_channels;
}

// Node ids of all timed payloads, pre-incremented: the first is 1.
int32_t g_NextNodeId = 0;

// Launch time + fuse, saturated below the no-fuse value; a sum that does not lie after the
// launch time is reported with the caller's condition.
uint32_t DetonationTime(uint32_t uLaunchTime, int32_t nFuse, const char* pszCondition)
{
    // The sum is made in 64 bits so that an overflow shows. Launch 10000 with fuse 3000 gives
    // 13000; launch 4294967000 with fuse 5000 gives 4294972000, which is reported and cut to
    // 4294967294. A fuse of 0 is reported too, yet returned as the launch time.
    const uint64_t uSum = uint64_t{uLaunchTime} + static_cast<uint32_t>(nFuse);
    if (uSum > TimeBombPayload::kLatestTimer || static_cast<uint32_t>(uSum) <= uLaunchTime)
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return static_cast<uint32_t>(std::min<uint64_t>(uSum, TimeBombPayload::kLatestTimer));
}

}  // namespace

TimeBombPayload::~TimeBombPayload() = default;

void TimeBombPayload::Start()
{
    LiveLevel::Start();
    m_live.m_Timer = kNoFuse;
    m_live.m_FireReleased = 0;
    m_live.m_ManualDetonation = 0;
    m_live.m_NodeId = ++g_NextNodeId;
    // This object's address goes with the handler, so the registration belongs to this instance.
    m_InputNode.Register(m_live.m_NodeId, &PayloadInputNode::Handler<TimeBombPayload>, reinterpret_cast<uintptr_t>(this));
}

void TimeBombPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

// ---- Launch and fuse ------------------------------------------------------------------------------

bool TimeBombPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // A fuse of -1 means none and bypasses the range check.
    m_live.m_Timer = record.m_Fuse == -1
                         ? kNoFuse
                         : DetonationTime(record.m_LaunchTime, record.m_Fuse, "m_Ld.m_Timer.Get() > pDrop->m_Time");
    // Linked after the base has accepted the launch, so a refused one leaves the node out of the
    // input slot.
    m_InputNode.Link();
    return true;
}

// Here -1 is no marker for a missing fuse: it goes through the sum like other values.
void TimeBombPayload::SetFuse(int32_t nFuse, const PayloadParams& record)
{
    m_live.m_Timer = DetonationTime(record.m_LaunchTime, nFuse, "m_Ld.m_Timer.Get() >= FuseDelay");
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t TimeBombPayload::GetCountdown(uint32_t uGameClock) const
{
    // The part second counts as a whole one: 2999 ms left shows 3, and 3000 shows 4. Without a
    // fuse the difference turns negative, for example -5001 at clock 5000, giving -4; read as
    // unsigned that is huge and is capped at 99.
    const int32_t nSeconds = static_cast<int32_t>(m_live.m_Timer - uGameClock) / 1000 + 1;
    return static_cast<uint32_t>(nSeconds) > 99 ? 99 : static_cast<uint32_t>(nSeconds);
}

uint32_t TimeBombPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update may have ended the payload, so the fuse is looked at only afterwards.
    if (!IsInPlay()) return 33;
    bool bShow = false;
    ReadTuning("DisplayTimeBombCountdown", bShow);
    if (bShow && IsSeen()) {
        if (HudMan* pHud = HudMan::GetInstance())
            pHud->ShowEquipNumbers(static_cast<int32_t>(GetCountdown(uGameClock)), GetAvatarPosition(), {0.0f, 10.0f});
    }
    if (uGameClock >= m_live.m_Timer || m_live.m_ManualDetonation) {
        // Cleared before the blast, so code reached from Detonate finds no fuse still running.
        m_live.m_Timer = kNoFuse;
        Detonate();
        End();
    }
    return 33;
}

// ---- Manual detonation ----------------------------------------------------------------------------

void TimeBombPayload::HandleInput(PayloadControlRecord& /*record*/)
{
    if (!IsInPlay()) return;
    bool bManual = false;
    ReadTuning("SoldierManualDetonate", bManual);
    if (!bManual) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // A turn without a creature of the round has no class to ask.
    if (!pTurn || pTurn->GetCurrentGrub() >= GrubStatsLive::kGrubs) return;
    GrubStats* pStats = GrubStats::GetInstance();
    if (!pStats) return;
    const XString className = pStats->GetClassName(static_cast<int32_t>(pTurn->GetCurrentGrub()));
    if (QelStricmp(className.CStr(), "Soldier") != 0) return;
    const uint8_t s = m_live.m_FireInput.GetState(0);
    // The release is latched: a state with neither bit of 0x05 sets it, and it stays set until End
    // or Start. A state with a bit of 0xA0 counts only after that, so a press held since the throw
    // can't set the bomb off. The request itself waits for the next Update.
    if ((s & 0x05) == 0) m_live.m_FireReleased = 1;
    if (m_live.m_FireReleased && (s & 0xA0) != 0) m_live.m_ManualDetonation = 1;
}

void TimeBombPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    FuseChannels().Apply(m_live.m_FireInput, nKind, nChannel, fValue);
}

void TimeBombPayload::ResetNodeIds(int32_t nAfter)
{
    g_NextNodeId = nAfter;
}

void TimeBombPayload::ForgetInputChannels()
{
    PayloadInputChannels::ForgetAll();
}

// ---- End and speech -------------------------------------------------------------------------------

void TimeBombPayload::End()
{
    // Launch doesn't clear these two flags, so without this a reused payload could carry an old
    // press into its next flight.
    m_live.m_FireReleased = 0;
    m_live.m_ManualDetonation = 0;
    m_live.m_Timer = kNoFuse;
    m_InputNode.Unlink();
    LiveLevel::End();
}

void TimeBombPayload::PreEmptSpeech()
{
    LiveLevel::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
    if (!IsSeen() || m_live.m_Timer == kNoFuse) return;
    DirectorService* pDirector = DirectorService::GetInstance();
    if (!pDirector) return;
    // The 200 ms shift moves the rounding point: 2800 ms left gives 3 and "TimedPayload3", 2799
    // gives 2.
    const int32_t nSeconds = static_cast<int32_t>(m_live.m_Timer - GameClock() + 200) / 1000;
    char scene[32];
    QelSnprintf(scene, sizeof scene, "TimedPayload%d", nSeconds);
    pDirector->PlayScene(scene, Trackable::GetHandle());
}
