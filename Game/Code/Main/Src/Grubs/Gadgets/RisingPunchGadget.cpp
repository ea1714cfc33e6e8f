/*
 * Launches the holder upward, then runs the climb frame by frame until something ends it.
 * UpdateReady applies the impulse, BeginSwing sets up the holder and the collision body, and
 * UpdateSwing carves, strikes and then writes the saved velocity back. The climb ends through
 * EndSwing on water, hurt or touching, or through StopRise when ProcessHits finds a blocking
 * contact overhead. State that must survive a restore sits in m_live, while the owned collision
 * body and the trail effect handles sit beside it, so OnPostRestore checks the two against each
 * other.
 */
#include "Grubs/Gadgets/RisingPunchGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"
#include "Landscape/BaseLandscape.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(RisingPunchGadget, MeleeGadget, XEntityClass, &CLSID_RisingPunchGadget);

// ---- Life cycle -----------------------------------------------------------------------------------

RisingPunchGadget::~RisingPunchGadget()
{
    RemoveTrails();
    ReleaseBody(m_OwnCollision);
}

void RisingPunchGadget::Start()
{
    LiveLevel::Start();
    // A repeated Start gives back the earlier body before making a new one. m_OwnCollision is the
    // owner, and m_live.m_Collision is the handle the rest of the code works with.
    ReleaseBody(m_OwnCollision);
    MakeSensorBody(m_OwnCollision, 1.0f);
    if (m_OwnCollision.IsValid()) Postmaster::SetupAvatarSensors("<RisingPunchCollisionAvatar>", m_OwnCollision);
    m_live.m_Collision = m_OwnCollision;
    m_live.m_fWaterMargin = 0.0f;
    for (int32_t& nTrail : m_anTrails) nTrail = -1;
    m_live.m_TrailCount = 0;
}

void RisingPunchGadget::OnKill()
{
    RemoveTrails();
    LiveLevel::OnKill();
}

// The registered run holds the collision handle, the trail count and the timer, but not
// m_anTrails, so a restore never brings back old effect handles.
void RisingPunchGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    AddBodyToSimulation(m_OwnCollision);
    RegisterRun(&m_live, sizeof m_live);
}

// An unsound run is replaced before the base class sees it, and Reset follows once the base has
// finished. The collision handle is put back by hand because the fresh run is empty and Reset uses
// that handle.
void RisingPunchGadget::OnPostRestore()
{
    const bool bSound = IsSoundPunchRun();
    if (!bSound) {
        m_live = RisingPunchLive{};
        m_live.m_Collision = m_OwnCollision;
    }
    LiveLevel::OnPostRestore();
    if (!bSound) Reset();
}

// The tests do not stop at the first failure, so one call reports every broken rule. The handle
// must name the gadget's own body, because the rise moves and resizes whatever it names.
bool RisingPunchGadget::IsSoundPunchRun() const
{
    bool bSound = true;
    if (!IsRestoredHandle(m_live.m_Collision) || m_live.m_Collision.GetIdent() != m_OwnCollision.GetIdent() ||
        m_live.m_Collision.GetValidationKey() != 0) {
        QelAssertFailed(__FILE__, __LINE__, "the collision body is the gadget's own body");
        bSound = false;
    }
    // The count indexes m_anTrails in OnGrubHit. A value of 5 is legal and means full; 6 is
    // rejected.
    if (m_live.m_TrailCount > kMaxTrails) {
        QelAssertFailed(__FILE__, __LINE__, "TrailCount <= kMaxTrails");
        bSound = false;
    }
    const bool bFinite = std::isfinite(m_live.m_fCollisionYOffset) && std::isfinite(m_live.m_LastCarve.x) &&
                         std::isfinite(m_live.m_LastCarve.y) && std::isfinite(m_live.m_SavedVelocity.x) &&
                         std::isfinite(m_live.m_SavedVelocity.y) && m_live.m_fWaterMargin == 0.0f;
    if (!bFinite) {
        QelAssertFailed(__FILE__, __LINE__, "the rising punch's numbers are finite");
        bSound = false;
    }
    return bSound;
}

void RisingPunchGadget::Reset()
{
    RemoveTrails();
    if (m_live.m_Collision.IsValid()) m_live.m_Collision.ClearUpdateFlag();
    m_live.m_fWaterMargin = 0.0f;
    LiveLevel::Reset();
}

// Prepares a new use: a zero count allows five more trails, and a zero timer lets the next Update
// outside simulation remove those left from the last use.
void RisingPunchGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_fWaterMargin = 0.0f;
    m_live.m_TrailCount = 0;
    m_live.m_TrailTimer = 0;
    m_live.m_SavedVelocity = {0.0f, 0.0f};
    SetInputNodeActive(kNode_AimAngle, true);
}

void RisingPunchGadget::ResetHelpers()
{
    RemoveTrails();
    LiveLevel::ResetHelpers();
}

AvatarHandle RisingPunchGadget::GetCollisionHandle() const
{
    AvatarHandle copy;
    copy.Copy(m_live.m_Collision);
    return copy;
}

// ---- The update -----------------------------------------------------------------------------------

void RisingPunchGadget::Update(GadgetUpdateRecord& record)
{
    // The test comes before the countdown, so trails whose timer runs out during this call stay
    // until the next one.
    if (!IsSimulating() && m_live.m_TrailTimer == 0) RemoveTrails();
    m_live.m_TrailTimer = CountDown(m_live.m_TrailTimer);
    LiveLevel::Update(record);
}

void RisingPunchGadget::UpdateReady(GadgetUpdateRecord& record)
{
    ShowLookOnHolder();
    if (!HasDeploymentsLeft() || !CanDeployInState(record) || !IsFirePressed()) return;
    NotifyResponded();
    // Advance must come before the launch: BeginSwing zeroes the holder's velocity and would wipe
    // out an impulse added earlier.
    Advance(record);
    const XVector2f impulse = QueryImpulse();
    AvatarHandle body = GetHolderAvatar();
    body.SetVelocity({0.0f, 0.0f});
    body.AddImpulse(impulse);
    record.m_bCollidable = 0;
    // This is the holder's centre without the carving offset. With the holder at height 10 and an
    // offset of 1, the first carving point is at 11, already more than the 0.5 step away, so
    // carving can start at once.
    m_live.m_LastCarve = GetHolderPosition();
}

// The tweak's value goes into a story as a fact and is read back through the rules, which may
// change either component. When no story can be made, the plain (0, ImpulseY) is returned.
XVector2f RisingPunchGadget::QueryImpulse() const
{
    float fImpulseY = 0.0f;
    ReadTweak("ImpulseY", fImpulseY);
    XVector2f impulse = {0.0f, fImpulseY};
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    if (!pArchive || !pReader || pArchive->Enter(GetLive().m_StoryId) == StoryArchive::kNone) return impulse;
    pArchive->AddWords("Payload RisingPunchRound");
    pArchive->AddNumber("Risingpunch-Impulse-x", 0.0f);
    pArchive->AddNumber("Risingpunch-Impulse-y", fImpulseY);
    const uint32_t uStory = pArchive->Leave();
    if (uStory == StoryArchive::kNone) return impulse;
    HRESULT Result = pReader->Query(uStory, "Risingpunch-Impulse-x", impulse.x);
    QELASSERT(XSUCCEEDED(Result));
    // This query names no story and carries on with the one given to the first query, so the two
    // must stay together. The reader is reset before the archive releases that story.
    Result = pReader->Query("Risingpunch-Impulse-y", impulse.y);
    QELASSERT(XSUCCEEDED(Result));
    pReader->Reset();
    pArchive->Release(uStory);
    // A grammar value that is not finite would reach the holder's body.
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y)) impulse = {0.0f, 0.0f};
    return impulse;
}

void RisingPunchGadget::BeginSwing(GadgetUpdateRecord& record)
{
    MeleeGadget::BeginSwing(record);
    float fOffset = 0.0f;
    ReadTweak("CollisionYOffset", fOffset);
    // A value that is not finite would spread into every carving point and make IsSoundPunchRun
    // reject the run after a restore.
    m_live.m_fCollisionYOffset = std::isfinite(fOffset) ? fOffset : 0.0f;
    ClearPermissions(record);
    record.m_bAirControl = 0;
    // Written for the creature, which keeps but does not apply it.
    record.m_bSecondFactor = 1;
    record.m_fSecondFactor = 1.0f;
    AvatarHandle body = GetHolderAvatar();
    body.SetVelocity({0.0f, 0.0f});
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The index is checked against the number of grubs before the lookup, and the lookup itself
    // may still give null.
    if (pGrubs && pTurn && pTurn->GetCurrentGrub() < pGrubs->GetNumGrubs()) {
        if (Grub* pGrub = pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub())) pGrub->ChangeState(kGrubState_Falling);
    }
    if (m_live.m_Collision.IsValid()) {
        float fRadius = 0.0f;
        ReadTweak("CollisionAvatarRadius", fRadius);
        m_live.m_Collision.SetRadius(fRadius);
        m_live.m_Collision.SetPosition(GetHolderPosition());
        m_live.m_Collision.SetUpdateFlag();
    }
    ShowLookOnHolder();
}

// The permissions are written again on each call. Water and hurt are tested before the carve and
// the blow, so a swing that ends there changes no land and strikes nobody in that frame.
void RisingPunchGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    m_live.m_TrailTimer = CountDown(m_live.m_TrailTimer);
    record.m_bControllable = 0;
    record.m_bCanJump = 0;
    record.m_ValueB = 0;
    record.m_bCanFall = 0;
    record.m_ValueC = 0;
    record.m_bCanDrown = 0;
    record.m_bAirControl = 0;
    record.m_ActivityMode = 1;
    AvatarHandle body = GetHolderAvatar();
    // The holder collides only when not moving up, which lets it pass through land while climbing.
    // RiseStep may still turn this on.
    record.m_bCollidable = body.GetVelocity().y <= 0.0f ? 1 : 0;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const bool bUnderWater = pTurn && pTurn->GetWaterLevel() > body.GetPosition().y;
    if (bUnderWater || IsTurnEndedByHurt()) {
        EndSwing(record);
        return;
    }
    ShowLookOnHolder();
    m_live.m_SavedVelocity = body.GetVelocity();
    RiseStep(record);
    Strike(record);
    // The body keeps the speed it had before the blow, unless StopRise has zeroed the saved copy.
    body.SetVelocity(m_live.m_SavedVelocity);
    // The state is tested again because the blow may already have ended the swing, and a second
    // ending would overwrite the state and timer just set.
    if (record.m_bTouching && GetState() == kMelee_Swing) EndSwing(record);
}

// Carves are spaced by distance, not by frame. After a carve at height 10, a point straight above
// at 10.3 is skipped and one at 10.5 is carved. m_LastCarve moves before the later tests, so a
// carve they cancel still counts for the spacing.
void RisingPunchGadget::RiseStep(GadgetUpdateRecord& record)
{
    const XVector2f holder = GetHolderPosition();
    const XVector2f at = {holder.x, holder.y + m_live.m_fCollisionYOffset};
    const float dx = at.x - m_live.m_LastCarve.x;
    const float dy = at.y - m_live.m_LastCarve.y;
    bool bCarve = std::sqrt(dx * dx + dy * dy) >= kCarveStep;
    if (bCarve) m_live.m_LastCarve = at;
    if (GetHolderAvatar().GetVelocity().y <= kTopSpeed) {
        HoldSensor(false);
        bCarve = false;
    }
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (pLand && pLand->IsOutsideSolid() && pLand->GetPixelsPerUnitY() > 0.0f) {
        // Pixels are turned into world units: a land 1024 pixels high at 16 pixels per unit has
        // its top at 64, and a carving point at 64 or above is cancelled.
        const float fTop = static_cast<float>(pLand->GetHeight()) / pLand->GetPixelsPerUnitY();
        if (!(fTop - m_live.m_fWaterMargin > at.y)) bCarve = false;
    }
    // A simulation pass changes neither the land nor the collidable flag, yet m_LastCarve above
    // still advances.
    if (!IsSimulating()) {
        if (bCarve) {
            if (BaseLandscape* pCarved = BaseLandscape::GetInstance()) pCarved->Gouge(at.x, at.y, CarveRadius());
        } else {
            record.m_bCollidable = 1;
        }
    }
    if (m_live.m_Collision.IsValid()) m_live.m_Collision.SetPosition(holder);
}

// The radius grows with the creature: an addition of 0.5, a scale of 1 and a box width of 2 give
// (0.5 + 1) * 2 = 3. Missing statistics, no holder, or a result that is negative or not finite
// give 0.
float RisingPunchGadget::CarveRadius() const
{
    float fAdditional = 0.0f;
    ReadTweak("AdditionalToScaleForLandGouge", fAdditional);
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    if (!pStats || nGrub < 0) return 0.0f;
    const float fRadius =
        (fAdditional + pStats->GetStat(nGrub, kGrubStat_GrubScale)) * pStats->GetStat(nGrub, kGrubStat_CollisionBoxWidth);
    return std::isfinite(fRadius) && fRadius > 0.0f ? fRadius : 0.0f;
}

// ---- The blows ------------------------------------------------------------------------------------

void RisingPunchGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY)
{
    Interaction contact;
    // The state is read again for each contact because StopRise calls Advance, and contacts left
    // after the swing has ended must not stop the holder twice.
    while (GetState() == kMelee_Swing && NextContact(m_live.m_Collision, contact)) {
        // Only contacts whose normal points up count; sides and floors do not stop the rise.
        if (!(contact.m_vNormal.y > 0.0f)) continue;
        const AvatarHandle& other = contact.m_Second;
        const int32_t nResponse = m_live.m_Collision.ResponseOf(other.GetIdent());
        const XVector2f holder = GetHolderPosition();
        const float fHolderRadius = GetHolderAvatar().GetRadius();
        if (nResponse == kMelee_Landscape) {
            const BaseLandscape* pLand = BaseLandscape::GetInstance();
            // Land that can be destroyed is ignored here, since the rise carves through it.
            if (pLand && pLand->IsPointIndestructible(contact.m_vPoint.x, contact.m_vPoint.y))
                StopRise(record, holder.y - fHolderRadius);
        } else if (nResponse == kMelee_CavernBorderT) {
            // The holder is placed so the two circles just touch: a border at 64 with radius 1 and
            // a holder of radius 0.5 give 64 - 1.5 = 62.5.
            StopRise(record, other.GetPosition().y - (other.GetRadius() + fHolderRadius));
        } else if (nResponse == kMelee_Object) {
            StopRise(record, holder.y - fHolderRadius);
        }
    }
    MeleeGadget::ProcessHits(record, uStory, fPushX, fPushY);
}

void RisingPunchGadget::StopRise(GadgetUpdateRecord& record, float fHolderY)
{
    AvatarHandle body = GetHolderAvatar();
    body.SetVelocity({0.0f, 0.0f});
    // UpdateSwing writes this value back after Strike, so leaving it would restart a rise stopped
    // during the blow.
    m_live.m_SavedVelocity = {0.0f, 0.0f};
    body.SetPosition({body.GetPosition().x, fHolderY});
    record.m_bCanFall = 1;
    Advance(record);
}

void RisingPunchGadget::EndSwing(GadgetUpdateRecord& /*record*/)
{
    if (HasDeploymentsLeft()) {
        SetState(kMelee_Recover);
        SetTimer(ReadDelay("ResetDelay"));
    } else {
        SetState(kMelee_Finish);
        SetTimer(0);
    }
}

void RisingPunchGadget::GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out)
{
    out = {record.m_Facing == 0 ? -0.85f : (record.m_Facing == 1 ? 0.85f : 0.0f), 0.025f};
}

// The explosion plays for every hit outside simulation, while trails stop at five. All trails
// share one timer, started by the first, so a creature struck later does not extend it.
void RisingPunchGadget::OnGrubHit(float x, float y, AvatarHandle grub)
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSimulating() || !pEffects) return;
    pEffects->PlayEffect(kExplosionEffect, {x, y, 0.0f});
    if (m_live.m_TrailCount >= kMaxTrails) return;
    const int32_t nHandle = pEffects->CreateParticleEffect(kTrailEffect);
    if (nHandle >= 0 && nHandle < static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) {
        pEffects->StartEffect(nHandle);
        pEffects->AttachEffect(nHandle, grub, false);
    }
    m_anTrails[m_live.m_TrailCount++] = nHandle;
    float fDuration = 0.0f;
    ReadTweak("EnemyFireTrailDuration", fDuration);
    if (m_live.m_TrailTimer == 0) m_live.m_TrailTimer = MsFromTweak(fDuration);
}

// Simulation passes leave the effects alone, which means a caller cannot count on the slots being
// empty afterwards.
void RisingPunchGadget::RemoveTrails()
{
    if (IsSimulating()) return;
    for (int32_t& nTrail : m_anTrails) ReleaseEffect(nTrail);
}
