/*
 * Decides shots at once by casting a segment from the muzzle, and keeps marks on the creatures
 * that stand in the line of fire. A shot goes through FindHit, which turns the aim by a random
 * offset and casts, and its result is meant for ResolveShot, which makes the explosion or the
 * splash. UpdateSelected examines one creature per interval through the same CastShot. Marks,
 * sounds and particle effects are left out while the AI simulates, but the random draw and the
 * explosion are not.
 */
#include "Grubs/Gadgets/DirectFireGadget.h"

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/WorldEnvironment.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "app/TaskManager.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(DirectFireGadget, AngledGadget, XEntityClass, &CLSID_DirectFireGadget);

namespace {

// The speed a shot's splash sounds with.
constexpr float kShotImpactSpeed = 10.0f;

// The holder's body carries the skip mark while a shot is cast, so a muzzle inside its own box
// meets something else; the mark goes on every way out.
class DirectFireSkipScope
{
public:
    DirectFireSkipScope(PhysicsMan& physics, const AvatarHandle& holder) : m_physics(physics), m_uSlot(holder.GetIdent())
    {
        const PhysicsAvatar* pAvatar = holder.IsValid() ? physics.GetAvatar(m_uSlot) : nullptr;
        // A body already skipped by someone else is not claimed, so the destructor leaves that
        // outer mark in place.
        m_bMarked = pAvatar && !pAvatar->IsSkipped();
        if (m_bMarked) physics.SkipAvatar(m_uSlot);
    }
    ~DirectFireSkipScope()
    {
        if (m_bMarked) m_physics.UnskipAvatar(m_uSlot);
    }
    // A copy would lift the mark twice, the first time possibly before the cast is over.
    DirectFireSkipScope(const DirectFireSkipScope&) = delete;
    DirectFireSkipScope& operator=(const DirectFireSkipScope&) = delete;

private:
    PhysicsMan& m_physics;
    uint16_t m_uSlot;
    bool m_bMarked = false;
};

XVector2f DirectFireUnit(const XVector2f& v)
{
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero vector stays zero instead of dividing by zero; its dot product with any aim is then
    // 0, which falls outside the cone.
    return fLength > 0.0f ? XVector2f{v.x / fLength, v.y / fLength} : XVector2f{0.0f, 0.0f};
}

float DirectFireDot(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

void DirectFireGadget::Start()
{
    LiveLevel::Start();
    m_nFireEffect = -1;
    m_live.m_NextTargetingTime = 0;
    m_live.m_TargetingIndex = 0;
}

void DirectFireGadget::Reset()
{
    // A use cut short leaves no muzzle effect on its holder.
    StopFireEffect();
    LiveLevel::Reset();
    m_live.m_NextTargetingTime = 0;
    m_live.m_TargetingIndex = 0;
    ClearTargetMarks();
}

void DirectFireGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    // The aim angle input is switched on after the base has set up its own controls.
    SetInputNodeActive(kNode_AimAngle, true);
    m_live.m_NextTargetingTime = 0;
    m_live.m_TargetingIndex = 0;
    ClearTargetMarks();
}

void DirectFireGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void DirectFireGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const int32_t nCount = pGrubs ? static_cast<int32_t>(pGrubs->GetNumGrubs()) : 0;
    const int32_t nIndex = m_live.m_TargetingIndex;
    bool bSound = IsRestoredDeadline(m_live.m_NextTargetingTime, "NextTargetingTime within a day");
    // Index 0 is accepted even with no creatures, because it is the reset value. With 4 creatures,
    // 0..3 pass and 4 or -1 is reported.
    if (nIndex != 0 && (nIndex < 0 || nIndex >= nCount)) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_Ld.m_NumGrubs");
        bSound = false;
    }
    if (bSound) return;
    // Reset clears only the clock and the index, so the whole run is replaced first to clear the
    // reserved words too.
    m_live = DirectFireLive{};
    Reset();
}

// ---- Targeting marks ------------------------------------------------------------------------------

void DirectFireGadget::UpdateSelected(GadgetUpdateRecord& record)
{
    if (!IsSimulating()) {
        bool bMarks = false;
        ReadTweak("SetGrubTargetedFlags", bMarks);
        const uint32_t uNow = GameClock();
        // The test is strict: with the next time at 1200, a clock of 1200 still waits and 1201
        // goes on. One creature is examined per pass, which spreads the casts over time.
        if (bMarks && uNow > m_live.m_NextTargetingTime) {
            m_live.m_NextTargetingTime = MsAfter(uNow, kTargetingIntervalMs);
            UpdateTargetMarks(record);
        }
    }
    ShowLookOnHolder();
}

void DirectFireGadget::UpdateTargetMarks(const GadgetUpdateRecord& record)
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const uint32_t uCount = pGrubs ? pGrubs->GetNumGrubs() : 0;
    if (uCount == 0) return;
    // The index moves on before the creature is tested, so one that is out of play cannot hold up
    // the turn. With 4 creatures 2 leads to 3 and 3 wraps to 0; an index left too high after the
    // count shrinks also goes to 0.
    const uint32_t uNext = static_cast<uint32_t>(m_live.m_TargetingIndex) + 1;
    const uint32_t uGrub = uNext < uCount ? uNext : 0;
    m_live.m_TargetingIndex = static_cast<int32_t>(uGrub);
    const Grub* pGrub = pGrubs->GetGrubByIndex(uGrub);
    if (!pGrub || !pGrub->IsInPlay() || pGrub->IsDisabled()) return;
    const bool bBusy = record.m_bWalking || record.m_bJumping || record.m_bFalling;
    // A holder who walks, jumps or falls aims at nobody: the mark is cleared and no segment is
    // cast.
    SetTargetMark(uGrub, !bBusy && IsInLineOfFire(record, uGrub));
}

bool DirectFireGadget::IsInLineOfFire(const GadgetUpdateRecord& record, uint32_t uGrub) const
{
    const Grub* pGrub = GrubMan::GetInstance()->GetGrubByIndex(uGrub);
    if (!pGrub || !pGrub->GetAvatar().IsValid()) return false;
    XVector2f vMuzzle;
    XVector2f vAim;
    GetMuzzle(record, vMuzzle, vAim);
    const XVector2f vCentre = pGrub->GetAvatar().GetPosition();
    const XVector2f vToCentre = {vCentre.x - vMuzzle.x, vCentre.y - vMuzzle.y};
    // Squared lengths are compared to spare a root. The cheap range and cone tests come before the
    // cast; a distance of exactly 90 is already out.
    if (DirectFireDot(vToCentre, vToCentre) >= kTargetingRangeSquared) return false;

    const GrubStats* pStats = GrubStats::GetInstance();
    // The stat is used whole as the shift up and down from the centre. Without the stats it is 0
    // and the three points below are one.
    const float fHalfHeight = pStats ? pStats->GetStat(static_cast<int32_t>(uGrub), kGrubStat_CollisionBoxHeight) : 0.0f;
    const XVector2f vAimUnit = DirectFireUnit(vAim);
    // The edge is the cosine of the cone's half angle, about 0.974, so a larger dot product means
    // closer to the aim. A point at 0.98 is inside, one at 0.96 outside.
    const float fEdge = DirectFireDot(DirectFireUnit(RotateAboutZ(vAimUnit, kTargetingCone)), vAimUnit);
    bool bInCone = false;
    // One of the three points within the cone is enough, so a tall creature counts even when the
    // aim passes over its centre.
    for (const float fOffset : {0.0f, fHalfHeight, -fHalfHeight}) {
        const XVector2f vTo = DirectFireUnit({vToCentre.x, vToCentre.y + fOffset});
        bInCone = bInCone || DirectFireDot(vTo, vAimUnit) > fEdge;
    }
    if (!bInCone) return false;
    SegmentHit hit;
    // The segment runs to the creature's centre, not along the aim, and the first body met must be
    // the creature itself; landscape or another creature in between blocks it. The sign is tested
    // first because a miss names no body.
    return CastShot(vMuzzle, vCentre, hit) >= 0.0f && hit.m_Avatar.GetIdent() == pGrub->GetAvatar().GetIdent();
}

void DirectFireGadget::ClearTargetMarks()
{
    // The marks are the creatures' pose: the AI's simulation leaves them alone.
    const GrubMan* pGrubs = IsSimulating() ? nullptr : GrubMan::GetInstance();
    // A count of 0 while simulating makes the loop do nothing.
    const uint32_t uCount = pGrubs ? pGrubs->GetNumGrubs() : 0;
    for (uint32_t uGrub = 0; uGrub < uCount; ++uGrub) SetTargetMark(uGrub, false);
}

void DirectFireGadget::SetTargetMark(uint32_t uGrub, bool bTargeted)
{
    Grub* pGrub = GrubMan::GetInstance()->GetGrubByIndex(uGrub);
    if (!pGrub) return;
    PeekPokeData data;
    Trackable::WriteBool(data, bTargeted);
    pGrub->Poke(kFourCC_Targ, data, 0);
}

// ---- The shot -------------------------------------------------------------------------------------

void DirectFireGadget::GetMuzzle(const GadgetUpdateRecord& record, XVector2f& vMuzzle, XVector2f& vDirection) const
{
    const GadgetLaunchData launch = GetLaunchData(record);
    const XVector2f holder = GetHolderPosition();
    vMuzzle = {holder.x + launch.m_vOffset.x, holder.y + launch.m_vOffset.y};
    vDirection = launch.m_vDirection;
}

float DirectFireGadget::CastShot(const XVector2f& vFrom, const XVector2f& vTo, SegmentHit& hit) const
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return -1.0f;
    // The scope must be a named local: it lives until the cast in the return has finished, and
    // only then lifts the skip mark.
    const DirectFireSkipScope skip(*pPhysics, GetHolderAvatar());
    // The mask 29 is 1 + 4 + 8 + 16, that is bits 0, 2, 3 and 4, one for each sensor code a shot
    // may meet.
    return pPhysics->CastSegment(vFrom, vTo, g_uTailRaycheckSensor, kShotMask, &hit);
}

bool DirectFireGadget::FindHit(const GadgetUpdateRecord& record, DirectFireHit& out)
{
    out = DirectFireHit{};
    float fSpread = 0.0f;
    ReadTweak("AimAngleRandomVariation", fSpread);
    // The random draw asserts a logical update itself.
    TaskManager* pTasks = TaskManager::GetInstance();
    // The number is drawn before any early return, so a shot takes it whether it hits or not.
    // Without a task manager 0.5 stands in, which gives no offset.
    const float r = pTasks ? pTasks->LogicalRandomFloat() : 0.5f;
    // The offset is in degrees and centred on the aim, so the tweak is the full width: with 4, r =
    // 0 gives -2 and r = 0.75 gives +1.
    const float fOffset = (r - 0.5f) * fSpread;

    XVector2f vStart;
    XVector2f vAim;
    GetMuzzle(record, vStart, vAim);
    float fRange = 0.0f;
    ReadTweak("DirectFireMaxRange", fRange);
    const XVector2f vShot = RotateAboutZ(vAim, DegreesToRadians(fOffset));
    const XVector2f vEnd = {vStart.x + vShot.x * fRange, vStart.y + vShot.y * fRange};

    SegmentHit hit;
    const float t = CastShot(vStart, vEnd, hit);
    // A body met anywhere settles the shot before the water is looked at, so a hit below the water
    // line is still a hit and makes no splash.
    if (t >= 0.0f) {
        // A body at the muzzle itself is no hit.
        if (!(t > 0.0f)) return false;
        out.m_vPosition = hit.m_vPoint;
        out.m_Avatar = hit.m_Avatar;
        return true;
    }
    const float fWater = WorldEnvironment::CurrentWaterLevel();
    // Only the end is compared with the water. The result is still false; m_bWater tells the
    // caller that the position holds a crossing.
    if (vEnd.y < fWater) {
        out.m_vPosition = WaterCrossing(vStart, vEnd, fWater);
        out.m_bWater = true;
    }
    return false;
}

void DirectFireGadget::ResolveShot(bool bHit, const DirectFireHit& hit, const char* pszWords, bool bExplosionFlags,
                                   uint32_t uSplash)
{
    if (bHit) {
        StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
        ExplosionMan* pExplosions = ExplosionMan::GetInstance();
        // Without the archive or the explosion manager a hit ends here, with neither explosion nor
        // effect.
        if (!pArchive || !pExplosions) return;
        // The words are entered under the gadget's own story, and the id obtained is held until
        // Release below. It has to outlast Explode, which is given it, so every exit added after
        // this line must release it as well.
        const uint32_t uStory = pArchive->EnterAddLeave(GetLive().m_StoryId, pszWords);
        if (uStory == StoryArchive::kNone) return;
        pExplosions->Explode(hit.m_vPosition, uStory, "", bExplosionFlags, bExplosionFlags);
        SpawnImpactEffect(hit.m_vPosition.x, hit.m_vPosition.y);
        pArchive->Release(uStory);
        return;
    }
    // A miss that reached no water leaves no trace, and the splash is only sight and sound, so a
    // simulated shot skips it.
    if (!hit.m_bWater || IsSimulating()) return;
    if (SoundMan* pSounds = SoundMan::GetInstance()) {
        static const char* const c_names[] = {"Size", "Velocity"};
        // The values pair with the names by position. The speed is scaled by 10 and capped at 1,
        // so the present 10 gives exactly 1.
        const float values[] = {0.99f, std::min(kShotImpactSpeed / 10.0f, 1.0f)};
        pSounds->PlaySound("Fracas/Water/Splash", {hit.m_vPosition.x, hit.m_vPosition.y, 0.0f}, 2, c_names, values);
    }
    if (BackgroundMan* pBackground = BackgroundMan::GetInstance())
        pBackground->SpawnSplash(uSplash, {hit.m_vPosition.x, hit.m_vPosition.y, 0.0f});
}

// ---- Effects --------------------------------------------------------------------------------------

void DirectFireGadget::StartFireEffect()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    // An effect already running is kept; starting another would overwrite its handle and leave
    // nothing to stop it by.
    if (!pEffects || m_nFireEffect != -1) return;
    m_nFireEffect = pEffects->CreateParticleEffect(GetFireEffectName());
    // A failed creation leaves the handle at -1, so StopFireEffect finds nothing to do and the
    // next start may try again.
    if (m_nFireEffect == -1) return;
    pEffects->AttachEffect(m_nFireEffect, GetHolderAvatar(), false);
    pEffects->StartEffect(m_nFireEffect);
}

void DirectFireGadget::StopFireEffect()
{
    EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
    // This return leaves the handle as it is, so a simulated reset does not forget an effect that
    // is really running.
    if (!pEffects || m_nFireEffect == -1) return;
    // The cast turns a negative handle into a very large number, so one comparison catches both
    // ends of the range. A bad handle is reported and then dropped, without reaching the effects
    // manager.
    if (static_cast<uint32_t>(m_nFireEffect) >= EffectsMan::kMaxParticleEffects) {
        QelAssertFailed(__FILE__, __LINE__, "(ParticleID<kMaxParticleEffects) && \"Invalid Particle Handle\"");
    } else {
        // The effect is stopped before it is destroyed, while its handle is still valid.
        pEffects->StopEffect(m_nFireEffect, true);
        pEffects->DestroyParticleEffect(m_nFireEffect);
    }
    m_nFireEffect = -1;
}

void DirectFireGadget::SpawnImpactEffect(float x, float y) const
{
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance()) pEffects->PlayEffect(GetImpactEffectName(), {x, y, 0.0f});
}

XVector2f DirectFireGadget::WaterCrossing(const XVector2f& vStart, const XVector2f& vEnd, float fWaterLevel)
{
    const float dy = vEnd.y - vStart.y;
    // A level segment would divide by nearly zero below, and a start under the water has no
    // crossing ahead, so both answer with the start.
    if (std::fabs(dy) < 1e-6f || vStart.y < fWaterLevel) return vStart;
    // The height fraction is carried over to x. From (0, 10) to (20, -10) with the water at 0, dy
    // is -20 and x is 0 + (-10) * 20 / -20 = 10, giving (10, 0).
    return {vStart.x + (fWaterLevel - vStart.y) * (vEnd.x - vStart.x) / dy, fWaterLevel};
}
