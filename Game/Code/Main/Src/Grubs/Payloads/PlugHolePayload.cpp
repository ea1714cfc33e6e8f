/*
 * Runs a payload that falls into water and drains it until its droplet count or its health runs
 * out. Launch reads both amounts and starts the flying state; Update moves to draining once the
 * avatar is submerged, then StepDraining collects the last water request and queues the next. A
 * used-up count leads to the full state, which pops on the following update. SetState clears
 * sound, swirl and pending request on every change, so states are changed through it. The state,
 * count and request live in m_live, which is registered for restoring; sound, effect and HUD
 * handles stay outside it.
 */
#include "Grubs/Payloads/PlugHolePayload.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(PlugHolePayload, ProjectilePayload, XEntityClass, &CLSID_PlugHolePayload);

namespace {

constexpr const char* kPlugHolePop = "Fracas/Utilities/PlugHolePop";
// The collision response flags a plug hole adds, and those of its launch grace.
constexpr uint32_t kPlugHoleResponseFlags = 0xC0;
constexpr uint32_t kPlugHoleGraceFlags = 0x200;
// A plug hole placed at rest gets this nudge so that it falls.
constexpr float kPlugHoleRestSpeed = 0.00001f;
constexpr float kPlugHoleNumberHeight = 10.0f;
constexpr uint32_t kPlugHoleNoColour = 0xFFFFFFFF;

}  // namespace

PlugHolePayload::~PlugHolePayload()
{
    // The number belongs to the HUD, so it would stay on screen after the payload is gone.
    RemoveNumber();
}

void PlugHolePayload::Start()
{
    LiveLevel::Start();
    m_live.m_DropletsLeft = 0;
    // The handles become -1 before SetState runs, or its cleanup would act on values from before
    // this start.
    m_live.m_DrainRequest = -1;
    m_nNumberItem = -1;
    // Start can find a sound from an earlier run, which is destroyed before the pointer is
    // replaced.
    if (m_pDrain) m_pDrain->Destroy();
    m_pDrain = BaseSound::Create("Fracas/Utilities/PlugHoleDrain");
    m_nSwirlEffect = -1;
    m_nSparkleEffect = -1;
    SetState(kState_Idle);
}

void PlugHolePayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The whole struct is registered as one byte range, so a field that must survive a restore
    // belongs inside m_live.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t PlugHolePayload::RestoreLiveData(const uint8_t* pIn)
{
    // The bytes are checked before the base class restores anything, so a bad state or request is
    // refused with 0 and changes nothing here. Null skips the check and goes to the base class.
    if (pIn) {
        PlugHolePayloadLive run;
        std::memcpy(&run, pIn, sizeof run);
        // -1 means no request; otherwise the handle must lie from 0 to kMaxRemoveWater - 1.
        const bool bRequest = run.m_DrainRequest >= -1 && run.m_DrainRequest < static_cast<int32_t>(kMaxRemoveWater);
        if (run.m_State < kState_Idle || run.m_State > kState_Full || !bRequest) {
            QelAssertFailed(__FILE__, __LINE__, "(State <= kState_Full) && (RequestHandle < MAX_REMOVE_WATER)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void PlugHolePayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The HUD item is not part of the restored data, so it is dropped; RefreshNumber makes a new
    // one when draining next needs it.
    RemoveNumber();
}

// ---- Launch and states ----------------------------------------------------------------------------

bool PlugHolePayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    AvatarHandle& body = GetAvatar();
    body.SetRestThreshold(0.003f);
    // These sensors serve the launch grace; EndGrace replaces them with the tuned "StaticAspects".
    Postmaster::UpdateAvatarSensors("<EscapingPayload>", body);

    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    const uint32_t uStory =
        pArchive ? pArchive->EnterAddLeave(record.m_StoryID, "Payload", "PlugHoleRound") : StoryArchive::kNone;
    float fHealth = 0.0f, fDroplets = 0.0f;
    // The chain stops at the first failure, and the launch goes on after the report. Both amounts
    // start at 0, so a failed health lookup also leaves the droplets at 0.
    if (!pReader || uStory == StoryArchive::kNone || !pReader->Lookup(uStory, "InitialHealth", fHealth) ||
        !pReader->Lookup(uStory, "MaxDroplets", fDroplets))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    // Only the story derived here is released; the one in the record stays with the caller.
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
    SetHealth(ToWholeAmount(fHealth));
    SetHealthCap(ToWholeAmount(fHealth));
    m_live.m_DropletsLeft = ToWholeAmount(fDroplets);

    const XVector2f v = body.GetVelocity();
    // The constant is only the threshold, compared as squares to save a root. The push given is
    // 0.05 downwards.
    if (v.x * v.x + v.y * v.y < kPlugHoleRestSpeed * kPlugHoleRestSpeed) body.SetVelocity({0.0f, -0.05f});
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) {
        XString swirl;
        ReadTuning("SwirlEffect", swirl);
        // The swirl is only created here; StepDraining starts it when water is first removed.
        if (!swirl.IsEmpty()) m_nSwirlEffect = pEffects->CreateParticleEffect(swirl.CStr());
        const GrubStats* pStats = GrubStats::GetInstance();
        const int32_t nOwner = GetOwnerCreature();
        if (pStats && nOwner >= 0 && QelStricmp(pStats->GetClassName(nOwner).CStr(), "Scientist") == 0) {
            const XVector2f vAt = GetAvatarPosition();
            m_nSparkleEffect = pEffects->CreateParticleEffect("GoldenSparklesFX");
            pEffects->StartEffectAt(m_nSparkleEffect, vAt.x, vAt.y);
            pEffects->AttachEffect(m_nSparkleEffect, body, false);
        }
    }
    SetState(kState_Flying);
    return true;
}

void PlugHolePayload::SetState(int32_t nState)
{
    if (m_pDrain && m_pDrain->IsPlaying()) m_pDrain->Stop(BaseSound::kStop_Now);
    StopSwirl();
    // The number survives only a change into draining.
    if (nState != kState_Draining) RemoveNumber();
    if (m_live.m_DrainRequest != -1) {
        // The pending result is taken and dropped, so a new state never counts water requested by
        // the old one.
        if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) pWater->TakeRemoveResult(m_live.m_DrainRequest);
        m_live.m_DrainRequest = -1;
    }
    m_live.m_State = nState;
}

void PlugHolePayload::StopSwirl()
{
    if (!m_live.m_SwirlShown) return;
    // Cleared whether or not the payload is seen, so the live data does not depend on what is
    // shown. The effect is stopped but kept, and can start again.
    m_live.m_SwirlShown = 0;
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects && m_nSwirlEffect != -1) {
        pEffects->DetachEffect(m_nSwirlEffect);
        pEffects->StopEffect(m_nSwirlEffect, false);
    }
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t PlugHolePayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // Tested after the base update, which may have ended the payload.
    if (!IsInPlay()) return 33;
    switch (m_live.m_State) {
    case kState_Idle: break;
    case kState_Flying:
        // This only switches the state; StepDraining first runs on the next update.
        if (GetAvatar().HasFlag(kAF_Submerged)) PreEmptSpeech();
        break;
    case kState_Draining: StepDraining(); break;
    case kState_Full:
        RefreshNumber();
        Pop();
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "PlugHole in unknown state!"); break;
    }
    return 33;
}

void PlugHolePayload::StepDraining()
{
    ApplyPendingDamage();
    // Damage is settled first, so a payload at 0 health pops without queueing more water.
    if (GetHealth() == 0) {
        Pop();
        return;
    }
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    const XVector2f vAt = GetAvatarPosition();
    // The request read here was queued by an earlier update, so the first draining step finds none
    // and only queues.
    if (m_live.m_DrainRequest != -1) {
        const int32_t nRemoved = pWater ? pWater->TakeRemoveResult(m_live.m_DrainRequest) : 0;
        m_live.m_DrainRequest = -1;
        if (nRemoved > 0) {
            SetInterest("Payload");
            EffectsMan* pEffects = EffectsMan::GetInstance();
            if (!m_live.m_SwirlShown) {
                m_live.m_SwirlShown = 1;
                if (IsSeen() && pEffects && m_nSwirlEffect != -1) {
                    pEffects->StartEffectAt(m_nSwirlEffect, vAt.x, vAt.y);
                    pEffects->AttachEffect(m_nSwirlEffect, GetAvatar(), false);
                }
            }
            if (IsSeen() && m_pDrain && !m_pDrain->IsPlaying()) m_pDrain->PlayAt({vAt.x, vAt.y, 0.0f}, false);
            // The count falls by one for each update that removed water, however much it was.
            // Starting from 3 it goes to 2, then 1, and the third success makes the payload full.
            if (m_live.m_DropletsLeft <= 1) {
                if (m_pDrain) m_pDrain->Stop(BaseSound::kStop_Now);
                SetState(kState_Full);
            } else {
                --m_live.m_DropletsLeft;
            }
        } else {
            // With nothing removed the count stands still and the payload keeps draining: sound
            // and swirl stop, and they return if a later request finds water.
            ClearInterest();
            if (m_pDrain) m_pDrain->Stop(BaseSound::kStop_Now);
            StopSwirl();
        }
    }
    uint32_t uSpeed = 0;
    float fRadius = 0.0f;
    ReadTuning("DrainSpeed", uSpeed);
    ReadTuning("DrainRadius", fRadius);
    // Without a water manager the request stays -1, and the next step has nothing to collect.
    if (pWater) m_live.m_DrainRequest = pWater->QueueRemoveCircle(fRadius, vAt.x, vAt.y, static_cast<int32_t>(uSpeed));
    RefreshNumber();
}

void PlugHolePayload::Pop()
{
    if (IsSeen()) {
        const XVector2f vAt = GetAvatarPosition();
        if (SoundMan* pSound = SoundMan::GetInstance()) pSound->PlaySound(kPlugHolePop, {vAt.x, vAt.y, 0.0f}, 0, nullptr, nullptr);
    }
    // SetState takes back a pending water request, which End does not do, so it must come first.
    SetState(kState_Idle);
    End();
}

void PlugHolePayload::RefreshNumber()
{
    HudMan* pHud = HudMan::GetInstance();
    if (!IsSeen() || !pHud) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_live.m_DropletsLeft);
    const XVector2f vAt = GetAvatarPosition();
    const XVector2f vNumber = {vAt.x, vAt.y + kPlugHoleNumberHeight};
    // The first call creates the item and later calls move and rewrite it. An avatar at height 25
    // has its number at 35.
    if (m_nNumberItem == -1) {
        const int32_t nTeam = GetOwnerTeam();
        // Only teams 0 to 3 have a colour to look up; -1 or 4 gets the fallback.
        const uint32_t uColour = nTeam >= 0 && nTeam < 4 ? MatchSpec::GetTeamColour(static_cast<uint32_t>(nTeam)) : kPlugHoleNoColour;
        m_nNumberItem = pHud->AddWorldText(vNumber, text, uColour);
    } else {
        pHud->UpdateWorldText(m_nNumberItem, text, vNumber);
    }
}

void PlugHolePayload::RemoveNumber()
{
    if (m_nNumberItem == -1) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->RemoveWorldText(m_nNumberItem);
    // Forgotten even when there is no HUD, so the old handle is never used again.
    m_nNumberItem = -1;
}

// ---- Contacts and the end -------------------------------------------------------------------------

void PlugHolePayload::PreEmptSpeech()
{
    LiveLevel::PreEmptSpeech();
    XString speech;
    ReadTuning("PreEmptSpeech", speech);
    ClearInterest();
    ClearDeadline();
    SetState(kState_Draining);
    // Shows the full count at once, before any water has been removed.
    RefreshNumber();
}

void PlugHolePayload::EndGrace()
{
    LiveLevel::EndGrace();
    XString aspects;
    ReadTuning("StaticAspects", aspects);
    if (GetAvatar().IsValid()) Postmaster::UpdateAvatarSensors(aspects.CStr(), GetAvatar());
}

void PlugHolePayload::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    if (!GetAvatar().IsValid()) return;
    // A reference into the table, so the flags are added in place to those the base class left:
    // 0x01 becomes 0xC1, and 0x2C1 during the launch grace.
    uint32_t& uFlags = CollisionResponseTables::Payload(GetAvatar().GetIdent()).m_uFlags;
    uFlags |= kPlugHoleResponseFlags;
    if (HasFlag2(kFlag2_LaunchGrace)) uFlags |= kPlugHoleGraceFlags;
}

void PlugHolePayload::OnTimeOut()
{
    Detonate();
    End();
}

void PlugHolePayload::OnEnterWater()
{
    LiveLevel::OnEnterWater();
    // Entering water by this call ends the payload, unlike the submerged flag, which starts the
    // draining. Idle comes first so that a pending request is taken back.
    SetState(kState_Idle);
    End();
}

void PlugHolePayload::End()
{
    if (m_pDrain && m_pDrain->IsPlaying()) m_pDrain->Stop(BaseSound::kStop_Now);
    if (IsSeen()) {
        // StopSwirl only halts the swirl; here both effects are destroyed for good.
        DestroyEffect(m_nSwirlEffect);
        DestroyEffect(m_nSparkleEffect);
    }
    m_live.m_SwirlShown = 0;
    RemoveNumber();
    // The base class ends last, once the payload's own sound, effects and number are gone.
    LiveLevel::End();
}
