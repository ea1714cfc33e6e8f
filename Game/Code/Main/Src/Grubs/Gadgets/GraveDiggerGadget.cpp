/*
 * Runs the dig of a melee swing: a strike that touches a gravestone sends out a probe, and the
 * probe decides whether the holder's team gets an item directly or a crate drops nearby.
 * BeginSwing sets up the effect, timer and probe, then UpdateSwing takes one phase per call:
 * waiting, found, probing, done. Both rewards draw from a weighted table that is shared by the
 * gadgets and rebuilt when the round changes. The probe and effect handles belong to the gadget
 * itself; the live run holds copies, which are written again after a reset or a restore.
 */
#include "Grubs/Gadgets/GraveDiggerGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudRandComment.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(GraveDiggerGadget, MeleeGadget, XEntityClass, &CLSID_GraveDiggerGadget);

namespace {

constexpr float kProbeMass = 2.0f;
// The probe's sensor answers 1 for the turn's creature, which it never counts as a touch.
constexpr int32_t kProbeIgnored = 1;
// A first team that starts with this many of an item has it without limit.
constexpr uint8_t kUnlimitedAmmo = 255;

// Each enabled item owns a slice of the range from 0 to total, and its cumulative value is the
// upper end of that slice. Disabled items keep 0 and are skipped by the draw.
struct DigTable
{
    bool enabled[kEquip_Max] = {};
    float cumulative[kEquip_Max] = {};
    float total = 0.0f;
    bool built = false;
    // The round the table was built for: another round's allowances and land do not hold.
    int32_t round = -1;
};

DigTable& Table()
{
    static DigTable s_table;
    return s_table;
}

// A weight of 0 keeps an item out of the table. The listed items all weigh 1, so those left
// enabled share the draw equally.
float DigWeight(uint32_t uEquip)
{
    switch (uEquip) {
    case kEquip_PodBomb:
    case kEquip_BellCharge:
    case kEquip_Albatross:
    case kEquip_Armageddon:
    case kEquip_ChargingBison:
    case kEquip_Monolith:
    case kEquip_Wanderer:
    case kEquip_Marshy:
    case kEquip_ControlledStrike: return 1.0f;
    default: return 0.0f;
    }
}

// A failed lookup is reported and then counts as permission, so an item is left out of a cavern's
// table only on a definite no.
bool MayHoldInCave(uint32_t uEquip)
{
    bool bCanHold = true;
    const HRESULT Result = EquipData::CanHoldInCave(static_cast<int32_t>(uEquip), bCanHold);
    if (XFAILED(Result)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    return XFAILED(Result) || bCanHold;
}

// The reference stays good across the rebuild because BuildDigTable fills the same static table in
// place.
const DigTable& CurrentTable()
{
    const DigTable& table = Table();
    if (!table.built || table.round != MatchSpec::GetCurrentRoundIndex()) GraveDiggerGadget::BuildDigTable();
    return table;
}

Grub* CurrentGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    return pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
}

// Left squared to spare the root; callers must compare it with squared distances.
float SquaredDistance(const XVector2f& a, const XVector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// ---- The table ------------------------------------------------------------------------------------

void GraveDiggerGadget::BuildDigTable()
{
    DigTable& table = Table();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const uint32_t uRound = static_cast<uint32_t>(nRound);
    const bool bCavern = g_LandData && g_LandData->IsCavern();
    // The table is refilled in place, so the total has to start from 0 again or the slices would
    // begin above the last build's sum.
    table.total = 0.0f;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        const float fWeight = DigWeight(e);
        bool bEnabled = fWeight != 0.0f;
        if (bEnabled && bCavern && !MayHoldInCave(e)) bEnabled = false;
        // Only the first team's allowance, index 0, is looked at; an item it has without limit is
        // dropped for every team.
        if (bEnabled && MatchSpec::GetEquipAmmo(uRound, 0, e) == kUnlimitedAmmo) bEnabled = false;
        if (bEnabled && MatchSpec::GetEquipFlagA(uRound, e) == 0) bEnabled = false;
        table.enabled[e] = bEnabled;
        table.cumulative[e] = 0.0f;
        if (bEnabled) {
            table.total += fWeight;
            // Taken after the weight is added, so it is the slice's upper end. With three enabled
            // items of weight 1 the values are 1, 2 and 3, and the total is 3.
            table.cumulative[e] = table.total;
        }
    }
    table.built = true;
    table.round = nRound;
}

bool GraveDiggerGadget::IsDigEnabled(int32_t nEquip)
{
    // The range test comes first, so an index outside the table answers false without reading the
    // array or causing a build.
    return nEquip >= 0 && nEquip < static_cast<int32_t>(kEquip_Max) && CurrentTable().enabled[nEquip];
}

// Scales one logical random number to the total and takes the first enabled item whose slice ends
// above it. With ends 1, 2, 3 and a draw of 0.5, x is 1.5 and the second item is chosen.
int32_t GraveDiggerGadget::ChooseEquipment()
{
    const DigTable& table = CurrentTable();
    TaskManager* pTasks = TaskManager::GetInstance();
    const float x = (pTasks ? pTasks->LogicalRandomFloat() : 0.0f) * table.total;
    int32_t nLast = kEquip_Nothing;
    for (uint32_t e = 0; e < kEquip_Max; ++e) {
        if (!table.enabled[e]) continue;
        nLast = static_cast<int32_t>(e);
        if (table.cumulative[e] > x) return nLast;
    }
    // Reached when x is not below the total, which gives the last enabled item, or when nothing is
    // enabled, which gives the fallback.
    return nLast == kEquip_Nothing ? kFallbackEquip : nLast;
}

// ---- Life cycle -----------------------------------------------------------------------------------

GraveDiggerGadget::~GraveDiggerGadget()
{
    m_pResultSound = nullptr;
    // The gadget's own handle is released, not the copy in the live run, which may have come from
    // a restored block.
    ReleaseBody(m_OwnProbe);
}

// Clearing the run would also lose the handles, so they are copied back from the gadget's own
// members straight after.
void GraveDiggerGadget::ResetDiggerRun()
{
    m_live = GraveDiggerLive{};
    m_live.m_Probe.Copy(m_OwnProbe);
    m_live.m_DigEffect = m_nDigEffect;
}

void GraveDiggerGadget::Start()
{
    LiveLevel::Start();
    ResetDiggerRun();
    AvatarHandle& sensor = SensorBody();
    if (sensor.IsValid()) {
        sensor.SetSensorByName("GraveDiggerSensor");
        // With the mask cleared and one intersect bit set, the sensor is tuned to gravestones. The
        // bit's position is the same response number that Strike compares against.
        sensor.ClearMaskBits(~0u);
        sensor.SetIntersectBits(1u << kGraveDigger_Gravestone);
    }
    // A new gadget starts a round: the table is built for it.
    BuildDigTable();
    // A repeated start destroys the earlier sound before making a new one. One object serves both
    // results, as PlayResultSound sets the id before playing.
    if (m_pResultSound) m_pResultSound->Destroy();
    m_pResultSound = BaseSound::Create("");
}

void GraveDiggerGadget::OnKill()
{
    if (m_pResultSound) {
        m_pResultSound->Stop(BaseSound::kStop_Now);
        m_pResultSound->Destroy();
    }
    m_pResultSound = nullptr;
    LiveLevel::OnKill();
}

void GraveDiggerGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

// Tests every rule even after one fails, so each broken rule is reported, and changes nothing
// itself.
bool GraveDiggerGadget::IsSoundDiggerRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const GraveDiggerLive& ld = m_live;
    require(ld.m_Phase == kPhase_Wait || ld.m_Phase == kPhase_Found || ld.m_Phase == kPhase_Probe || ld.m_Phase == kPhase_Done,
            "!\"Unknown GraveDigger Phase!\"");
    // An invalid handle is accepted because the probe is not made until the first swing, so a run
    // saved before then has none.
    require(ld.m_Probe.GetIdent() == kPAI_Invalid || ld.m_Probe.GetIdent() == m_OwnProbe.GetIdent(),
            "the probe is the gadget's own body");
    require(ld.m_bFound <= 1, "m_Ld.m_bFound is 0 or 1");
    // A number that is not finite would spread through MoveProbe into the body's position, and
    // comparisons with it would fail.
    require(QelFinite(ld.m_fProbeSpeed) && QelFinite(ld.m_StartPoint.x) && QelFinite(ld.m_StartPoint.y) &&
                QelFinite(ld.m_fProbeAngle),
            "the grave digger's probe numbers are finite");
    return bSound;
}

void GraveDiggerGadget::OnPostRestore()
{
    // Checked before the copies below overwrite the restored handles, or a foreign probe would go
    // unnoticed.
    const bool bSound = IsSoundDiggerRun();
    if (!bSound) ResetDiggerRun();
    // The copies say what the gadget owns, whatever the block held.
    m_live.m_Probe.Copy(m_OwnProbe);
    m_live.m_DigEffect = m_nDigEffect;
    LiveLevel::OnPostRestore();
    // The full reset waits until the base has restored its own part; the run was already put in
    // order above, so the base does not see the bad values.
    if (!bSound) Reset();
}

void GraveDiggerGadget::Reset()
{
    m_live.m_bFound = 0;
    m_live.m_Phase = kPhase_Wait;
    ReleaseEffect(m_nDigEffect);
    m_live.m_DigEffect = m_nDigEffect;
    // The probe is kept for later swings and only taken out of the physics update.
    if (m_OwnProbe.IsValid()) m_OwnProbe.ClearUpdateFlag();
    LiveLevel::Reset();
}

// A dig is not meant to produce a hit story, so a call is reported and the caller gets the none
// value.
void GraveDiggerGadget::MakeHitStory(uint32_t& uStory)
{
    QelAssertFailed(__FILE__, __LINE__, "!\"GraveDiggerGadget doesn't want to modify the story\"");
    uStory = StoryArchive::kNone;
}

// ---- The swing ------------------------------------------------------------------------------------

void GraveDiggerGadget::BeginSwing(GadgetUpdateRecord& /*record*/)
{
    // Each swing has an effect of its own; one left from an earlier swing is let go first.
    ReleaseEffect(m_nDigEffect);
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance())
        m_nDigEffect = pEffects->CreateParticleEffect(kDigEffect);
    // An index at or past the pool's size is turned into the no-effect value, which GainWeapon
    // tests before starting the effect.
    if (m_nDigEffect >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) m_nDigEffect = EffectsMan::kNoEffect;
    m_live.m_DigEffect = m_nDigEffect;
    PlayFirstFirePose();
    OnDeployment();
    HoldSensor(true);
    float fAngle = 0.0f;
    ReadTweak("FireAngleMin", fAngle);
    // The tweak is in degrees and MoveProbe needs radians. Each swing starts at the minimum angle
    // again, undoing any turn to the maximum in the last one.
    m_live.m_fProbeAngle = fAngle * kQelDegreesToRadians;
    SetState(kMelee_Swing);
    m_live.m_bFound = 0;
    m_live.m_Phase = kPhase_Wait;
    SetTimer(ReadDelay("LaunchDelay"));
    // The body is made on the first swing and reused. If that fails the swing still goes on, and a
    // later swing tries again.
    if (!m_OwnProbe.IsValid()) MakeProbe();
    m_live.m_Probe.Copy(m_OwnProbe);
    float fOffset = 0.0f;
    ReadTweak("FireOffset", fOffset);
    const XVector2f holder = GetHolderPosition();
    if (m_OwnProbe.IsValid()) {
        m_OwnProbe.SetUpdateFlag();
        // Starts FireOffset ahead of the holder on the side it faces. The position is set
        // directly, so the bounds must be refreshed for overlaps to be found at the new place.
        m_OwnProbe.SetPosition({holder.x + fOffset * FacingSign(), holder.y});
        if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(m_OwnProbe.GetIdent());
        m_OwnProbe.SetVelocity({0.0f, 0.0f});
    }
    // Exactly (0, 0) means that no clear starting point has been found yet; StepProbe relies on
    // this.
    m_live.m_StartPoint = {0.0f, 0.0f};
    float fPower = 0.0f;
    ReadTweak("ShotPower", fPower);
    // The distance covered by one probe step, not a physics velocity: a ShotPower of 100 gives 3.3
    // units per step.
    m_live.m_fProbeSpeed = fPower * 0.033f;
}

void GraveDiggerGadget::MakeProbe()
{
    m_OwnProbe.Create(kAS_Circle, -1);
    if (!m_OwnProbe.IsValid()) {
        QelAssertFailed(__FILE__, __LINE__, "m_uIdent != kPAI_Invalid");
        // Back to an empty handle, so the validity tests in BeginSwing and StepProbe skip the
        // probe and the dig ends without a reward.
        m_OwnProbe = AvatarHandle();
        return;
    }
    m_OwnProbe.SetAngle(0.0f);
    m_OwnProbe.SetMass(kProbeMass);
    m_OwnProbe.SetWorkInertia(-1.0f);
    float fRadius = 0.0f;
    ReadTweak("AvatarRadius", fRadius);
    m_OwnProbe.SetRadius(fRadius);
    m_OwnProbe.SetSensorByName("TeleportGunSensor");
    m_OwnProbe.ClearMaskBits(~0u);
    Postmaster::SetupAvatarSensors("<Trigger>", m_OwnProbe);
    // It only reports what it overlaps.
    m_OwnProbe.SetIntersectBits(0xFFFF);
    // Idle until BeginSwing sets the flag again; EndDig and Reset clear it in the same way.
    m_OwnProbe.ClearUpdateFlag();
    m_OwnProbe.SetFlags(kAF_Active);
    m_OwnProbe.SetPosition(GetHolderPosition());
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(m_OwnProbe.GetIdent());
    m_OwnProbe.SetVelocity({0.0f, 0.0f});
}

// Facing 1 gives +1; any other facing, or no current creature, gives -1.
float GraveDiggerGadget::FacingSign()
{
    const Grub* pGrub = CurrentGrub();
    return pGrub && pGrub->GetFacing() == 1 ? 1.0f : -1.0f;
}

// The found phase uses up one call: if the strike succeeds in call n, call n+1 moves on to probing
// and call n+2 takes the first probe step. The done phase likewise advances on the call after
// EndDig.
void GraveDiggerGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    switch (m_live.m_Phase) {
    case kPhase_Wait:
        if (IsTimerDone()) Strike(record);
        break;
    case kPhase_Found: m_live.m_Phase = kPhase_Probe; break;
    case kPhase_Probe: StepProbe(); break;
    case kPhase_Done: Advance(record); break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown GraveDigger Phase!\""); break;
    }
}

void GraveDiggerGadget::Strike(GadgetUpdateRecord& /*record*/)
{
    Interaction contact;
    // The loop does not stop at the first gravestone, so the contact list is read to its end.
    while (NextContact(SensorBody(), contact)) {
        if (ResponseOf(contact.m_Second) == kGraveDigger_Gravestone) m_live.m_bFound = 1;
    }
    if (m_live.m_bFound) {
        m_live.m_Phase = kPhase_Found;
        PlayResultSound(true);
        return;
    }
    // On a miss the turn clock is set running here. After a find that waits until GainWeapon or
    // DropWeaponCrate hands out the reward.
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    EndDig();
    PlayResultSound(false);
}

void GraveDiggerGadget::PlayResultSound(bool bSuccess)
{
    if (!m_pResultSound) {
        QelAssertFailed(__FILE__, __LINE__, "m_SuccessFailSound != 0");
        return;
    }
    // The id is set in a simulation too; only the playing is skipped.
    m_pResultSound->SetSoundId(bSuccess ? kSuccessSound : kFailSound);
    if (IsSimulating()) return;
    const XVector2f at = GetHolderPosition();
    m_pResultSound->PlayAt({at.x, at.y, 0.0f}, false);
}

// ---- The probe ------------------------------------------------------------------------------------

void GraveDiggerGadget::StepProbe()
{
    if (!m_OwnProbe.IsValid()) {
        EndDig();
        return;
    }
    float fSafe = 0.0f;
    float fSpace = 0.0f;
    ReadTweak("SafeDistFromGrub", fSafe);
    ReadTweak("SpaceReq", fSpace);
    // Both limits are squared to match d. With a safe distance of 30 and a space of 40, A is 900
    // and B is 1600, so a touch counts as a find when the probe is more than 50 from the holder,
    // the root of 2500.
    const float A = fSafe * fSafe;
    const float B = fSpace * fSpace;
    const XVector2f probe = m_OwnProbe.GetPosition();
    const float d = SquaredDistance(GetHolderPosition(), probe);
    if (ProbeTouches()) {
        if (d > A + B) {
            GainWeapon();
            return;
        }
        float fAngle = 0.0f;
        ReadTweak("FireAngleMax", fAngle);
        // A touch too close to the holder turns the probe to the maximum angle, and it carries on
        // from where it is.
        m_live.m_fProbeAngle = fAngle * kQelDegreesToRadians;
    } else if (m_live.m_StartPoint.x == 0.0f && m_live.m_StartPoint.y == 0.0f) {
        // The first untouched position beyond the safe distance becomes the candidate place for a
        // crate.
        if (d > A) m_live.m_StartPoint = probe;
    } else if (SquaredDistance(m_live.m_StartPoint, probe) > B) {
        // The crate goes to the remembered start, not to the probe, which by now is more than
        // SpaceReq away from it.
        DropWeaponCrate(m_live.m_StartPoint);
        return;
    }
    // Moved last, so the contacts read in the next call can belong to the new position.
    MoveProbe();
}

bool GraveDiggerGadget::ProbeTouches()
{
    Interaction contact;
    bool bTouching = false;
    // The whole list is walked (and emptied); the first body that is not the turn's creature counts.
    while (NextContact(m_OwnProbe, contact)) {
        if (!bTouching && m_OwnProbe.ResponseOf(contact.m_Second.GetIdent()) != kProbeIgnored) bTouching = true;
    }
    return bTouching;
}

// Facing mirrors only the horizontal part. At speed 3.3, angle 0 and facing sign -1 the step is
// (-3.3, 0). Velocity is cleared so that this step alone drives the probe.
void GraveDiggerGadget::MoveProbe()
{
    float fSine = 0.0f;
    float fCosine = 0.0f;
    QelSinCos(m_live.m_fProbeAngle, fSine, fCosine);
    const XVector2f step = {m_live.m_fProbeSpeed * fCosine * FacingSign(), m_live.m_fProbeSpeed * fSine};
    const XVector2f at = m_OwnProbe.GetPosition();
    m_OwnProbe.SetPosition({at.x + step.x, at.y + step.y});
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) pPhysics->RefreshAvatarBounds(m_OwnProbe.GetIdent());
    m_OwnProbe.SetVelocity({0.0f, 0.0f});
}

// ---- The gains ------------------------------------------------------------------------------------

void GraveDiggerGadget::GainWeapon()
{
    const int32_t nEquip = ChooseEquipment();
    // A negative team index means there is no team to credit; the item has still been drawn, and
    // the effect and prompt still follow.
    if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && GetLive().m_TeamIndex >= 0)
        pTeams->AddAmmo(GetLive().m_TeamIndex, static_cast<uint32_t>(nEquip), 1);
    const XVector2f holder = GetHolderPosition();
    if (m_nDigEffect != EffectsMan::kNoEffect) {
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->StartEffectAt(m_nDigEffect, holder.x, holder.y);
    }
    QueueDigComment();
    if (HudMan* pHud = FindHud()) {
        char szKey[128];
        std::snprintf(szKey, sizeof szKey, "Gui.WeaponPanel.%s.Prompt", EquipTable::GetName(nEquip));
        const char* pszText = Gui::TextLibImpl::Lookup(szKey);
        // A missing text becomes an empty string, so the HUD is not handed a null pointer.
        pHud->ShowCrateCollect(pszText ? pszText : "", holder, 1);
    }
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    EndDig();
}

void GraveDiggerGadget::DropWeaponCrate(const XVector2f& at)
{
    // Drawn once before the drop is tried, so the fallback below gives the same item without a
    // second draw.
    const int32_t nEquip = ChooseEquipment();
    PayloadMan* pPayloads = PayloadMan::GetInstance();
    if (!pPayloads || !pPayloads->DropCrate(nEquip, at.x, at.y)) {
        // A full or empty crate pool still gives what the dig found.
        QelAssertFailed(__FILE__, __LINE__, "the grave digger's crate could not drop: the item goes to the team");
        if (TeamLogic* pTeams = TeamLogic::GetInstance(); pTeams && GetLive().m_TeamIndex >= 0)
            pTeams->AddAmmo(GetLive().m_TeamIndex, static_cast<uint32_t>(nEquip), 1);
    }
    QueueDigComment();
    if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) pTurn->SetClockRunning(1);
    EndDig();
}

void GraveDiggerGadget::QueueDigComment() const
{
    if (IsSimulating()) return;
    // Drawn after the item, with or without a HUD to show it, so the logical stream never
    // depends on one.
    const XString key = HudRandComment::ChooseKey(kDigComment);
    HudMan* pHud = FindHud();
    if (pHud && !key.IsEmpty()) pHud->QueueCommentary(key.CStr(), true, false);
}

// Every outcome of a dig ends here. It only marks the phase; the next UpdateSwing call does the
// advance.
void GraveDiggerGadget::EndDig()
{
    m_live.m_Phase = kPhase_Done;
    // The probe waits out of the physics step for the next swing.
    if (m_OwnProbe.IsValid()) m_OwnProbe.ClearUpdateFlag();
}
