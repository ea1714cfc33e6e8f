/*
 * Runs a tossed charm that senses creatures around it and tells them a story through the story
 * archive and the physics manager. Launch sets the mode and health and makes the trigger body.
 * Update then keeps the trigger on the charm and tells each creature sensed. The mode lives in the
 * live run, and SetLucky keeps effect, loop and tint in step with it, so other code must not write
 * the mode word directly. End gives back the effects and the trigger before the base ends.
 */
#include "Grubs/Payloads/GrubCharmPayload.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(GrubCharmPayload, ProjectilePayload, XEntityClass, &CLSID_GrubCharmPayload);

namespace {

// The collision response flags a charm adds to the payload's, and the one of its launch grace.
constexpr uint32_t kCharmResponseFlags = 0xC0;
constexpr uint32_t kCharmGraceResponseFlag = 0x200;

}  // namespace

GrubCharmPayload::GrubCharmPayload()
{
    // No trigger and no effects yet: IsValid is false for this handle, and -1 stands for no effect
    // wherever the indices are tested.
    m_live.m_Trigger = AvatarHandle(kPAI_Invalid, AvatarHandle::kNoKey);
    m_live.m_ModeEffect = -1;
    m_live.m_SpareEffect = -1;
}

GrubCharmPayload::~GrubCharmPayload()
{
    // Covers a charm that is destroyed without having gone through End.
    m_live.m_Trigger.Release();
}

void GrubCharmPayload::Start()
{
    LiveLevel::Start();
    StartFollowerAndLoop(m_pSpark, m_pLoop);
    m_live.m_ModeEffect = -1;
    m_live.m_SpareEffect = -1;
}

void GrubCharmPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The range runs from the run's first byte to one past its last, 20 bytes in all.
    Property::Register(uHead, uHead + sizeof m_live);
}

uint32_t GrubCharmPayload::RestoreLiveData(const uint8_t* pIn)
{
    // The bytes are checked in a local copy, so a refused run leaves m_live as it was. A null
    // pointer skips the checks and goes straight to the base. A mode word other than 0 or 1 is
    // refused too.
    if (pIn) {
        GrubCharmPayloadLive run;
        std::memcpy(&run, pIn, sizeof run);
        if (!IsOwnedHandleRun(run.m_Trigger) || !IsFieldEffectHandle(run.m_ModeEffect) || !IsFieldEffectHandle(run.m_SpareEffect) ||
            run.m_Lucky > 1) {
            QelAssertFailed(__FILE__, __LINE__, "(m_TriggerAvatar owned) && (effect handles < MAX_EFFECTS)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void GrubCharmPayload::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The restore check judged the handle by its bytes alone; whether it names a body of this
    // charm can be asked once the restore is done.
    ForgetForeignBody(m_live.m_Trigger, "m_TriggerAvatar is this charm's");
}

// ---- Launch ---------------------------------------------------------------------------------------

bool GrubCharmPayload::Launch(const PayloadParams& record)
{
    // Set before the base launch, so that a mesh name asked for during it already follows this
    // record.
    m_bLaunchedLucky = record.m_bLucky != 0;
    if (!LiveLevel::Launch(record)) return false;
    PrepareLaunchedBody(m_pSpark);
    // The launch decides the mode whatever the last flight left.
    m_live.m_Lucky = record.m_bLucky ? 0 : 1;
    // The line above stored the opposite mode because SetLucky returns at once when nothing
    // changes. For a lucky record the word is 0, SetLucky(true) sees a difference, writes 1 and
    // starts the effect. Without that, a charm whose last flight ended lucky would launch again
    // without effect, loop or tint.
    SetLucky(record.m_bLucky != 0);
    ReadLaunchStory(record);
    float fRange = 0.0f;
    ReadTuning("MaxRange", fRange);
    CreateTrigger(fRange);
    ClearInterest();
    return true;
}

void GrubCharmPayload::ReadLaunchStory(const PayloadParams& record)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    // A story entered just for this lookup; it is released at the end, or each launch would leave
    // one in the archive.
    const uint32_t uStory = pArchive ? pArchive->EnterAddLeave(record.m_StoryID, "Payload", "GrubCharmRound") : StoryArchive::kNone;
    float fHealth = 0.0f;
    if (!(pReader && uStory != StoryArchive::kNone && pReader->Lookup(uStory, "InitialHealth", fHealth)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    // Without a reader or a story the amount is still 0, and the charm starts with health and cap
    // both at 0.
    const int32_t nHealth = ToWholeAmount(fHealth);
    SetHealth(nHealth);
    SetHealthCap(nHealth);
    if (pArchive && uStory != StoryArchive::kNone) pArchive->Release(uStory);
}

void GrubCharmPayload::CreateTrigger(float fRadius)
{
    AvatarHandle& trigger = m_live.m_Trigger;
    // A radius that is NaN, infinite or negative becomes 0, so the physics never gets such a
    // value.
    CreateSensingBody(trigger, "GrubCharmSensor", QelFinite(fRadius) && fRadius > 0.0f ? fRadius : 0.0f);
    if (!trigger.IsValid()) return;
    trigger.SetIntersectBits(1u << kGrubCharm_Grub);
    // The charm senses from its launch on; it has no arming delay.
    trigger.SetUpdateFlag();
}

void GrubCharmPayload::SetLucky(bool bLucky)
{
    if ((m_live.m_Lucky != 0) == bLucky) return;
    m_live.m_Lucky = bLucky ? 1 : 0;
    // While the AI simulates, the mode word alone changes, which is enough for the weight
    // TellCreature works out.
    if (!IsSeen()) return;
    // The old effect goes before its index is overwritten; afterwards nothing here could name it.
    DestroyEffect(m_live.m_ModeEffect);
    XString effect;
    ReadTuning(bLucky ? "RepelEffect" : "AttractEffect", effect);
    const XVector2f vAt = GetAvatarPosition();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (pEffects && !effect.IsEmpty()) {
        m_live.m_ModeEffect = pEffects->CreateParticleEffect(effect.CStr());
        // Any negative result is stored as -1, the one value tested for below.
        if (m_live.m_ModeEffect < 0) m_live.m_ModeEffect = -1;
        if (m_live.m_ModeEffect != -1 && GetAvatar().IsValid()) {
            pEffects->StartEffectAt(m_live.m_ModeEffect, vAt.x, vAt.y);
            pEffects->AttachEffect(m_live.m_ModeEffect, GetAvatar(), false);
        }
    }
    // An unlucky charm shows as an attracting magnet.
    PlayModeLoop(m_pLoop, !bLucky, vAt);
    SetModeTint(!bLucky);
}

XString GrubCharmPayload::GetMeshName() const
{
    // Follows the launch record and not the live mode, so a "Lightning" flip in flight leaves the
    // mesh name alone.
    XString name;
    ReadTuning(m_bLaunchedLucky ? "PayloadMeshLucky" : "PayloadMeshUnlucky", name);
    return name;
}

// ---- Update ---------------------------------------------------------------------------------------

uint32_t GrubCharmPayload::Update(uint32_t uGameClock)
{
    LiveLevel::Update(uGameClock);
    // The base update may have ended the charm, and the steps below need it in play.
    if (!IsInPlay()) return 33;
    const XVector2f vAt = GetAvatarPosition();
    // The trigger is a separate body and does not move with the charm by itself; it is brought
    // along before its contacts are read.
    if (m_live.m_Trigger.IsValid()) m_live.m_Trigger.SetPosition(vAt);
    if (IsSeen() && m_pSpark) m_pSpark->SetPosition(vAt.x, vAt.y, 0.0f);
    // Each creature the trigger touched is told the charm's story.
    ForEachSensed(m_live.m_Trigger, kGrubCharm_Grub, [this](const AvatarHandle& other) { TellCreature(other); });
    // Damage gathered by the stories is dropped: the charm loses health only through a buff.
    ClearPendingDamage();
    ApplyPendingDamage();
    if (IsSeen()) KeepInterestWhileMoving();
    return 33;
}

void GrubCharmPayload::TellCreature(const AvatarHandle& other)
{
    float fWeight = 0.0f;
    ReadTuning("GrubHealth", fWeight);
    // A "GrubHealth" of 10 is told as 10 by an unlucky charm and as -10 by a lucky one.
    if (IsLucky()) fWeight = -fWeight;
    const float fTime = static_cast<float>(GameClock());
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pArchive || !pPhysics) return;
    // On the turn's story: the creature whose turn it is is the charm's source.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    // The turn's story serves as the base only while the archive still stores it; with no turn or
    // a negative id the story is entered on kNone.
    const uint32_t uBase = nTurnStory >= 0 && pArchive->IsStored(static_cast<uint32_t>(nTurnStory)) ? static_cast<uint32_t>(nTurnStory)
                                                                                                     : StoryArchive::kNone;
    const uint32_t uStory = pArchive->Enter(uBase);
    if (uStory != StoryArchive::kNone) {
        pArchive->AddWords("Charm");
        pArchive->AddNumber("CharmWeight", fWeight, "CharmTime", fTime);
        // The story is closed before the physics is asked to apply it, and released after that.
        pArchive->Leave();
        pPhysics->QueryEntityStory(uStory, other.GetIdent());
        // Each told story goes once it has been applied: none is left behind per creature.
        pArchive->Release(uStory);
    }
}

// ---- Contacts, stories and the end ----------------------------------------------------------------

void GrubCharmPayload::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    // The response table is indexed by the body's ident, so there must be a body.
    if (!GetAvatar().IsValid()) return;
    uint32_t& uFlags = CollisionResponseTables::Payload(GetAvatar().GetIdent()).m_uFlags;
    // Added to what the base has just set, hence the base call first and the |=.
    uFlags |= kCharmResponseFlags;
    if (HasFlag2(kFlag2_LaunchGrace)) uFlags |= kCharmGraceResponseFlag;
}

bool GrubCharmPayload::ApplyStory(uint32_t uStoryId)
{
    // Each "Lightning" story flips the mode, so two of them bring it back to where it was.
    if (HasLightning(uStoryId)) SetLucky(!IsLucky());
    return LiveLevel::ApplyStory(uStoryId);
}

void GrubCharmPayload::End()
{
    // SetLucky creates no effect and starts no loop while the AI simulates, so there is nothing to
    // stop then.
    if (IsSeen()) {
        DestroyEffect(m_live.m_ModeEffect);
        DestroyEffect(m_live.m_SpareEffect);
        ClearInterest();
        if (m_pLoop) m_pLoop->Stop(BaseSound::kStop_Now);
    }
    m_live.m_SpareEffect = -1;
    m_live.m_Trigger.Release();
    LiveLevel::End();
}
