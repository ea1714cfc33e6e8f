#include "Grubs/Payloads/TimeBombPayload.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(TimeBombPayload, ProjectilePayload, XEntityClass, &CLSID_TimeBombPayload);

namespace {

constexpr uint8_t kUnmapped = 0xFF;

struct FuseChannelTable
{
    bool bBuilt = false;
    uint8_t auInput[InputSystem::g_ChannelLimit] = {};
};

FuseChannelTable& FuseChannels()
{
    static FuseChannelTable s_table;
    return s_table;
}

// "Fire" is input 0; a channel the registry does not know is reported and stays unmapped.
void BuildFuseChannels(FuseChannelTable& table)
{
    std::fill(std::begin(table.auInput), std::end(table.auInput), kUnmapped);
    const uint32_t Channel = InputSystem::FindChannel("Fire");
    if (Channel < InputSystem::g_ChannelLimit) {
        table.auInput[Channel] = 0;
    } else {
        QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
    }
    table.bBuilt = true;
}

// Node ids of all timed payloads, pre-incremented: the first is 1.
int32_t g_NextNodeId = 0;

// Launch time + fuse, saturated below the no-fuse value; a sum that does not lie after the
// launch time is reported with the caller's condition.
uint32_t DetonationTime(uint32_t uLaunchTime, int32_t nFuse, const char* pszCondition)
{
    const uint64_t uSum = uint64_t{uLaunchTime} + static_cast<uint32_t>(nFuse);
    if (uSum > TimeBombPayload::kLatestTimer || static_cast<uint32_t>(uSum) <= uLaunchTime)
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
    return static_cast<uint32_t>(std::min<uint64_t>(uSum, TimeBombPayload::kLatestTimer));
}

}  // namespace

TimeBombPayload::~TimeBombPayload()
{
    // A payload that goes while linked must not leave the linker its address.
    if (m_bInputRegistered) {
        Linker::UnlinkByName(kInputName, LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_live.m_NodeId));
        Linker::Unregister(kInputName, static_cast<uint32_t>(m_live.m_NodeId));
    }
}

void TimeBombPayload::Start()
{
    LiveLevel::Start();
    m_live.m_Timer = kNoFuse;
    m_live.m_FireReleased = 0;
    m_live.m_ManualDetonation = 0;
    if (m_bInputRegistered) Linker::Unregister(kInputName, static_cast<uint32_t>(m_live.m_NodeId));
    m_live.m_NodeId = ++g_NextNodeId;
    Linker::Register(kInputName, static_cast<uint32_t>(m_live.m_NodeId), &InputHandler, reinterpret_cast<uintptr_t>(this));
    m_bInputRegistered = true;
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
    m_live.m_Timer = record.m_Fuse == -1
                         ? kNoFuse
                         : DetonationTime(record.m_LaunchTime, record.m_Fuse, "m_Ld.m_Timer.Get() > pDrop->m_Time");
    Linker::Link(kInputName, LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_live.m_NodeId));
    return true;
}

void TimeBombPayload::SetFuse(int32_t nFuse, const PayloadParams& record)
{
    m_live.m_Timer = DetonationTime(record.m_LaunchTime, nFuse, "m_Ld.m_Timer.Get() >= FuseDelay");
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t TimeBombPayload::GetCountdown(uint32_t uGameClock) const
{
    const int32_t nSeconds = static_cast<int32_t>(m_live.m_Timer - uGameClock) / 1000 + 1;
    return static_cast<uint32_t>(nSeconds) > 99 ? 99 : static_cast<uint32_t>(nSeconds);
}

uint32_t TimeBombPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    if (!IsInPlay()) return 33;
    bool bShow = false;
    ReadTuning("DisplayTimeBombCountdown", bShow);
    if (bShow && IsSeen()) {
        if (HudMan* pHud = HudMan::GetInstance())
            pHud->ShowEquipNumbers(static_cast<int32_t>(GetCountdown(uGameClock)), GetAvatarPosition(), {0.0f, 10.0f});
    }
    if (uGameClock >= m_live.m_Timer || m_live.m_ManualDetonation) {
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
    if ((s & 0x05) == 0) m_live.m_FireReleased = 1;
    if (m_live.m_FireReleased && (s & 0xA0) != 0) m_live.m_ManualDetonation = 1;
}

bool TimeBombPayload::InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    TimeBombPayload* pPayload = pItem ? reinterpret_cast<TimeBombPayload*>(pItem->GetHandlerData()) : nullptr;
    if (!pPayload || !pEvent) return false;
    if (pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
        pPayload->ApplyInput(pInput->GetKind(), pInput->GetChannel(), pInput->GetValue());
    } else {
        pPayload->ApplyInput(pEvent->GetKind(), -1, 0.0f);
    }
    // The event goes on to the nodes behind.
    return false;
}

void TimeBombPayload::ApplyInput(int32_t nKind, int32_t nChannel, float fValue)
{
    FuseChannelTable& table = FuseChannels();
    if (!table.bBuilt) BuildFuseChannels(table);
    if (nKind < 12 || nKind > 17) {
        m_live.m_FireInput.Apply(nKind, 0, 0.0f);
        return;
    }
    // Channels outside the table and values that are not numbers come from nowhere we listen to.
    if (nChannel < 0 || nChannel >= static_cast<int32_t>(InputSystem::g_ChannelLimit) || !QelFinite(fValue)) return;
    const uint8_t uInput = table.auInput[nChannel];
    if (uInput != kUnmapped) m_live.m_FireInput.Apply(nKind, uInput, fValue);
}

void TimeBombPayload::ResetNodeIds()
{
    g_NextNodeId = 0;
}

void TimeBombPayload::ForgetInputChannels()
{
    FuseChannels().bBuilt = false;
}

// ---- End and speech -------------------------------------------------------------------------------

void TimeBombPayload::End()
{
    m_live.m_FireReleased = 0;
    m_live.m_ManualDetonation = 0;
    m_live.m_Timer = kNoFuse;
    // The detach event resets the fire input before the link goes.
    Linker::Unlink(LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_live.m_NodeId), Linker::HashName(kInputName));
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
    const int32_t nSeconds = static_cast<int32_t>(m_live.m_Timer - GameClock() + 200) / 1000;
    char scene[32];
    QelSnprintf(scene, sizeof scene, "TimedPayload%d", nSeconds);
    pDirector->PlayScene(scene, Trackable::GetHandle());
}
