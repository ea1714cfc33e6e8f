/*
 * Runs the drill as a small state machine whose whole state lives in m_live, so that a restore can
 * bring it back in the middle of a use. ReleaseControls makes it Ready, a press in UpdateReady
 * starts the drilling, and UpdateDrilling then counts frames and calls Cut until MustStop ends the
 * use. While the drill runs the holder's body carries borrowed settings, so each way out of
 * kDrill_Drilling goes through GiveHolderBack or, for a damaged block, its own return of the cap.
 * The loop sound and the icon are skipped in simulation.
 */
#include "Grubs/Gadgets/DrillGadget.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/SensorBody.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Landscape/BaseLandscape.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(DrillGadget, BaseGadget, XEntityClass, &CLSID_DrillGadget);

namespace {

// The zeroed block is what Start and a failed restore fall back on. It also zeroes the saved cap,
// so a holder who still drills must get its cap back before this is assigned to m_live.
DrillLive ResetDrillLive(const AvatarHandle& drill)
{
    DrillLive live{};
    live.m_Drill = drill;
    live.m_State = DrillGadget::kDrill_Ready;
    return live;
}

void ShowGadgetIcon(bool bOn)
{
    if (g_SimulationMode) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(kHudComponent_GadgetIcon, bOn, false);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

DrillGadget::DrillGadget()
{
    m_live = ResetDrillLive(AvatarHandle());
}

DrillGadget::~DrillGadget()
{
    m_pLoopSound = nullptr;
    SensorBody::Release(m_OwnDrill);
}

void DrillGadget::Start()
{
    LiveLevel::Start();
    m_pLoopSound = BaseSound::Create(kLoopSound);
    // Releasing first keeps a second Start from leaving the earlier body behind. The live block is
    // reset only after Make, because it takes over the new handle.
    SensorBody::Release(m_OwnDrill);
    SensorBody::Make(m_OwnDrill, kSensor, kSensorResponses);
    m_live = ResetDrillLive(m_OwnDrill);
}

void DrillGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

uint32_t DrillGadget::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // The frame length in milliseconds, the same as kFrameSeconds (0.033), by which Shove scales
    // the recoil. Change the two together.
    return 33;
}

void DrillGadget::OnPostRestore()
{
    // Checked before the base's restore, while the pulse count has to wait until after it. A block
    // that fails is replaced by a Ready one, so the Reset at the end no longer sees a drilling
    // state and cannot give the cap back itself.
    bool bSound = IsSoundDrillRun();
    if (!bSound) {
        // A block that says the holder drills gives the holder its cap back first.
        AvatarHandle body = GetHolderAvatar();
        if (m_live.m_State == kDrill_Drilling && QelFinite(m_live.m_fSavedMaxDrag) && body.IsValid())
            body.SetMaxDrag(m_live.m_fSavedMaxDrag);
        m_live = ResetDrillLive(m_OwnDrill);
    }
    LiveLevel::OnPostRestore();
    // The pace is the item's, whose tweaks the base has just found again.
    if (bSound && GetGadgetData() && m_live.m_State == kDrill_Drilling && m_live.m_PulseCounter > Pace()) {
        QelAssertFailed(__FILE__, __LINE__, "the drill's pulse count is within its pace");
        // Must come before the block is reset, since the cap it gives back is read from m_live.
        GiveHolderBack();
        m_live = ResetDrillLive(m_OwnDrill);
        bSound = false;
    }
    if (!bSound) Reset();
}

bool DrillGadget::IsSoundDrillRun() const
{
    bool bSound = true;
    // Notes the failure and carries on, so that one restore reports every broken condition and not
    // just the first.
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    require(m_live.m_State < kDrill_Max, "m_State < kDrill_Max");
    require(m_live.m_bStartSoundPending <= 1, "the drill's start byte is 0 or 1");
    require(m_live.m_Drill.GetIdent() == m_OwnDrill.GetIdent() && m_live.m_Drill.GetValidationKey() == m_OwnDrill.GetValidationKey(),
            "the drill's bit is the gadget's own body");
    if (m_live.m_State == kDrill_Drilling && !IsRestoredDeadline(m_live.m_Deadline, "the drill's deadline is within a day"))
        bSound = false;
    require(QelFinite(m_live.m_vPush[0]) && QelFinite(m_live.m_vPush[1]) && QelFinite(m_live.m_vPush[2]) &&
                QelFinite(m_live.m_fSavedMaxDrag),
            "the drill's push and cap are numbers");
    return bSound;
}

AvatarHandle DrillGadget::GetBitHandle() const
{
    AvatarHandle copy;
    copy.Copy(m_live.m_Drill);
    return copy;
}

// ---- Controls -------------------------------------------------------------------------------------

void DrillGadget::Reset()
{
    // A use cut short while drilling leaves the holder as it found it.
    if (m_live.m_State == kDrill_Drilling) {
        // Only a drilling state has a saved cap worth returning. In Ready m_fSavedMaxDrag is 0,
        // and giving that back would take the holder's cap away.
        GiveHolderBack();
        m_live.m_State = kDrill_Done;
    }
    AvatarHandle body = GetHolderAvatar();
    if (body.IsValid()) body.SetElasticity(HolderStat(kGrubStat_Elasticity));
    // GiveHolderBack has only keyed the loop off, so it may still be sounding here. This cuts it
    // at once.
    if (m_pLoopSound && !IsSimulating() && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_Now);
    LiveLevel::Reset();
}

void DrillGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // The bit gets its size once, on its first use (a later holder of another size keeps it).
    if (SensorBody::Exists(m_live.m_Drill) && m_live.m_Drill.GetRadius() == 0.0f) {
        const uint32_t uStory = SensorBody::MakeStory(GetLive().m_StoryId, kStory);
        float fRange = 0.0f;
        SensorBody::ReadValue(uStory, "Exp-Range", fRange);
        SensorBody::ReleaseStory(uStory);
        // Radius 0 doubles as the mark for "not sized yet". A range that is not a positive number
        // leaves it at 0, so the next use tries again.
        m_live.m_Drill.SetRadius(QelFinite(fRange) && fRange > 0.0f ? fRange : 0.0f);
        XString aspects;
        ReadTweak("StaticAspects", aspects);
        Postmaster::SetupAvatarSensors(aspects.CStr(), m_live.m_Drill);
    }
    float fSin = 0.0f;
    float fCos = 0.0f;
    // Degrees to radians: an angle of 60 gives a push of about (0.5, 0.87, 0), and 90 gives
    // straight up.
    QelSinCos(ReadFloat("BlastAngle") * 3.1415927f / 180.0f, fSin, fCos);
    m_live.m_vPush[0] = fCos;
    m_live.m_vPush[1] = fSin;
    m_live.m_vPush[2] = 0.0f;
    m_live.m_fSavedMaxDrag = 0.0f;
    m_live.m_PulseCounter = 0;
    m_live.m_Deadline = 0;
    m_live.m_State = kDrill_Ready;
    m_live.m_bStartSoundPending = 0;
}

void DrillGadget::OnTurnEnding()
{
    if (m_live.m_State == kDrill_Ready) {
        m_live.m_State = kDrill_Done;
    } else if (m_live.m_State == kDrill_Drilling) {
        GiveHolderBack();
        AvatarHandle body = GetHolderAvatar();
        // EndDrilling leaves the bounce to the next Reset, but here it is set back at once.
        if (body.IsValid()) body.SetElasticity(HolderStat(kGrubStat_Elasticity));
        m_live.m_State = kDrill_Done;
    }
}

// ---- The update -----------------------------------------------------------------------------------

void DrillGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    // One handler per update: the press that starts the drill is not seen by MustStop in the same
    // update, where it would count as the press that stops it.
    switch (m_live.m_State) {
    case kDrill_Ready: UpdateReady(record); break;
    case kDrill_Drilling: UpdateDrilling(record); break;
    case kDrill_Done: ClearLookOnHolder(); break;
    default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
}

bool DrillGadget::IsDeployPressed() const
{
    return (GetInput().GetState(DeployInput()) & PropertyInput<3>::kState_Pressed) != 0;
}

void DrillGadget::UpdateReady(GadgetUpdateRecord& record)
{
    const bool bPossible = CanDeployInState(record) && HasDeploymentsLeft();
    if (!HasFlag(kFlag_Chained)) {
        if (!bPossible) return;
        ShowLookOnHolder();
    } else {
        // A chained gadget shows its icon even while deploying is not possible; an unchained one
        // shows its look on the holder only when it is.
        ShowGadgetIcon(true);
        if (!bPossible) return;
    }
    if (!IsDeployPressed()) return;

    m_live.m_State = kDrill_Drilling;
    OnDeployment();
    ShowGadgetIcon(false);
    // The holder's stat stretches the item's time: a multiplier of 1.5 on a tweak of 4 passes 6 to
    // MsFromTweak.
    const float fDuration = HolderStat(kGrubStat_DrillDurationMultiplier) * static_cast<float>(ReadFloat("PneumaticDrillDuration"));
    m_live.m_Deadline = MsAfter(Now(), MsFromTweak(fDuration));
    AvatarHandle body = GetHolderAvatar();
    // Read before the cap is set to 0, or GiveHolderBack would return that 0. A cap that is no
    // finite number is saved as 0, which keeps the block acceptable to IsSoundDrillRun.
    m_live.m_fSavedMaxDrag = body.IsValid() && QelFinite(body.GetMaxDrag()) ? body.GetMaxDrag() : 0.0f;
    if (body.IsValid()) body.SetMaxDrag(0.0f);
    if (SensorBody::Exists(m_live.m_Drill)) {
        m_live.m_Drill.SetPosition(DrillPoint());
        m_live.m_Drill.SetUpdateFlag();
    }
    StartHolderEffects();
    // The loop starts in the next update, from UpdateDrilling. The byte is cleared there even when
    // no sound is played, so a simulated run goes through the same states.
    m_live.m_bStartSoundPending = 1;
}

bool DrillGadget::MustStop() const
{
    // The deadline itself is already too late: with a deadline of 5000 the drill still runs at
    // 4999 and stops at 5000.
    if (!(Now() < m_live.m_Deadline) || IsDeployPressed()) return true;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn stats only the time and the input can stop the drill.
    return pTurn && (pTurn->GetWaterLevel() > GetHolderPosition().y || pTurn->GetDamaged(0) != 0);
}

void DrillGadget::UpdateDrilling(GadgetUpdateRecord& record)
{
    if (m_live.m_bStartSoundPending) {
        if (m_pLoopSound && !IsSimulating()) {
            const XVector2f at = m_live.m_Drill.IsValid() ? m_live.m_Drill.GetPosition() : DrillPoint();
            m_pLoopSound->SetAttachTarget(GetLive().m_HolderTracking);
            m_pLoopSound->StartAt(at.x, at.y, 0);
        }
        m_live.m_bStartSoundPending = 0;
    }
    ShowLookOnHolder();
    // Written again on each drilling update, the last one included, because they go into the
    // record passed in for that update.
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = 0;
    record.m_bKnockable = record.m_bTakesFallDamage = record.m_bSurfaceRules = 0;
    record.m_bCanDrown = 1;
    AvatarHandle body = GetHolderAvatar();
    if (body.IsValid()) body.SetElasticity(ReadFloat("ElasticityWhenDrilling"));
    // Tested before the pulse is counted, so the update that ends the drilling makes no cut.
    if (MustStop()) {
        EndDrilling();
        return;
    }
    record.m_ActivityMode = 1;
    ++m_live.m_PulseCounter;
    // A cut comes every Pace() + 1 frames: with a pace of 3 the counts 1, 2 and 3 return here and
    // the fourth frame cuts. The stored count therefore never stays above the pace, which is what
    // OnPostRestore checks.
    if (m_live.m_PulseCounter <= Pace()) return;
    m_live.m_PulseCounter = 0;
    Cut();
}

void DrillGadget::Cut()
{
    // Comes first because it measures from where the bit stands now; the end of this method moves
    // the bit.
    Shove();
    const float fRadius = HolderStat(kGrubStat_GrubScale) * HolderStat(kGrubStat_CollisionBoxWidth) * ReadFloat("PneumaticDrillHoleScale");
    const XVector2f at = DrillPoint();
    // The draw asserts a logical update itself.
    TaskManager* pTasks = TaskManager::GetInstance();
    // Maps the draw to a sideways offset: 0 gives -0.25, 0.5 gives 0 and 1 gives 0.25. Without a
    // task manager the cut is centred. The bit gets the same offset, so it sits in the middle of
    // the new hole.
    const float j = (pTasks ? pTasks->LogicalRandomFloat() : 0.5f) * 0.5f - 0.25f;
    if (BaseLandscape* pLand = BaseLandscape::GetInstance(); pLand && QelFinite(fRadius) && fRadius > 0.0f)
        pLand->Gouge(at.x + j, at.y, fRadius);
    if (m_live.m_Drill.IsValid()) m_live.m_Drill.SetPosition({at.x + j, at.y});
}

void DrillGadget::Shove()
{
    // Made for this one pass and released at the end. The loop skips contacts with continue and
    // never returns early, so the release is always reached.
    const uint32_t uStory = SensorBody::MakeStory(GetLive().m_StoryId, kStory);
    QELASSERT(uStory != StoryArchive::kNone && "m_StoryId != ~0u");
    float fRange = 0.0f;
    float fPush = 0.0f;
    SensorBody::ReadValue(uStory, "Exp-Range", fRange);
    SensorBody::ReadValue(uStory, "Exp-Push", fPush);
    if (!QelFinite(fRange)) fRange = 0.0f;
    if (!QelFinite(fPush)) fPush = 0.0f;
    AvatarHandle holder = GetHolderAvatar();
    Interaction contact;
    while (SensorBody::NextContact(m_live.m_Drill, contact)) {
        const AvatarHandle& other = contact.m_Second;
        // A body with another response gets no push and gives the holder no recoil.
        if (m_live.m_Drill.ResponseOf(other.GetIdent()) != kResponse_Shove) continue;
        const XVector2f bit = m_live.m_Drill.GetPosition();
        // Away from the bit: a contact to its right is pushed right.
        const float dx = bit.x - contact.m_vPoint.x;
        // Only the sideways part is mirrored. With a push of (0.5, 0.87), the bit at x 10 and the
        // contact at 9, the body gets (-0.5, 0.87).
        const float fPushX = dx > 0.00001f ? -m_live.m_vPush[0] : m_live.m_vPush[0];
        SensorBody::Shove(uStory, other, fRange, {fPushX, m_live.m_vPush[1]});
        const float rx = bit.x - contact.m_vPoint.x;
        const float ry = bit.y - contact.m_vPoint.y;
        const float fLength = std::sqrt(rx * rx + ry * ry);
        if (fLength > 0.0f && holder.IsValid()) {
            // Dividing by the length makes the direction a unit vector, pointing from the contact
            // to the bit. A push of 10 and a mass of 2 give an impulse of 10 * 1.5 * 2 * 0.033 =
            // 0.99. The mass factor makes light and heavy holders gain the same speed.
            const float fScale = fPush * kRecoilScale * holder.GetMass() * kFrameSeconds / fLength;
            if (QelFinite(fScale)) holder.AddImpulse({rx * fScale, ry * fScale});
        }
    }
    SensorBody::ReleaseStory(uStory);
}

void DrillGadget::EndDrilling()
{
    if (m_live.m_State != kDrill_Drilling) return;
    // Set before Complete, so a Reset reached from there would not take its drilling branch.
    m_live.m_State = kDrill_Done;
    Complete();
    GiveHolderBack();
}

// Needs the cap that UpdateReady saved, so call it only for a drill that has been running. It
// changes neither m_State nor the bounce; those are left to the callers.
void DrillGadget::GiveHolderBack()
{
    if (m_live.m_Drill.IsValid()) m_live.m_Drill.ClearUpdateFlag();
    if (m_pLoopSound && !IsSimulating() && m_pLoopSound->IsPlaying()) m_pLoopSound->Stop(BaseSound::kStop_KeyOff);
    AvatarHandle body = GetHolderAvatar();
    if (body.IsValid()) body.SetMaxDrag(m_live.m_fSavedMaxDrag);
}

// ---- Services -------------------------------------------------------------------------------------

XVector2f DrillGadget::DrillPoint() const
{
    const XVector2f at = GetHolderPosition();
    const float fDepth = HolderStat(kGrubStat_CollisionBoxHeight) * HolderStat(kGrubStat_GrubScale);
    // Up is positive y: a holder at y 20 with a box height of 1.5 and a scale of 1 drills at 18.5.
    // A depth that is no number counts as 0.
    return {at.x, at.y - (QelFinite(fDepth) ? fDepth : 0.0f)};
}

uint32_t DrillGadget::Now()
{
    return GameClock();
}

uint32_t DrillGadget::Pace() const
{
    int32_t nSpeed = 0;
    ReadTweak("PneumaticDrillSpeed", nSpeed);
    return static_cast<uint32_t>(nSpeed);
}

float DrillGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    // Most stats are used as factors, so 1 stands in when there are no stats or no holder. A value
    // that is no number becomes 0, which makes Cut leave the land alone.
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 1.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}

float DrillGadget::ReadFloat(const char* pszKey) const
{
    // A tweak that is no number counts as 0: the holder's body must never see one.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    if (QelFinite(fValue)) return fValue;
    if (!m_bReportedBadTweak) {
        m_bReportedBadTweak = true;
        QelAssertFailed(__FILE__, __LINE__, "the drill's tweaks are numbers");
    }
    return 0.0f;
}
