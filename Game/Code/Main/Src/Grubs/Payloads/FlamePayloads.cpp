/*
 * Implements an orb that flies level and ends at its first relevant contact, and a flame that
 * keeps burning what it touches until its hits run out. Both affect a body the same way: they open
 * a parent story in the archive, add numbers to a new one, close it, hand it to the physics
 * manager for that body and release it. Launch fills the live run, and the contact handlers act on
 * it. The flame also asks, at launch and on each update, whether the turn's creature is under
 * water.
 */
#include "Grubs/Payloads/FlamePayloads.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(FlameOrbPayload, TimeBombPayload, XEntityClass, &CLSID_FlameOrbPayload);
GRUBS_IMPLEMENT_TASK_CLASS(FlameThrowerPayload, ProjectilePayload, XEntityClass, &CLSID_FlameThrowerPayload);

namespace {

constexpr const char* kSteamEffect = "SteamFX";
// Speeds this small count as standing still.
constexpr float kStillSpeed = 0.00001f;
// The steam at the nozzle shows this far along the aim.
constexpr float kNozzleReach = 3.0f;

uint32_t FlameCountDown(uint32_t uTimer)
{
    // Stops at zero, since an unsigned subtraction would wrap to a huge wait. A cooldown of 200 is
    // spent after 7 updates (2 is left after 6), one of 1000 after 31.
    return uTimer > 33 ? uTimer - 33 : 0;
}

}  // namespace

// ---- The flame orb --------------------------------------------------------------------------------

void FlameOrbPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    // The run is registered as one address range, so a new member joins it without a change here,
    // but the size assertion in the header must follow.
    Property::Register(uHead, uHead + sizeof m_live);
}

float FlameOrbPayload::Direction() const
{
    if (m_live.m_Facing == 0) return -1.0f;
    return m_live.m_Facing == 1 ? 1.0f : 0.0f;
}

bool FlameOrbPayload::Launch(const PayloadParams& record)
{
    if (!LiveLevel::Launch(record)) return false;
    // Stored before the velocity is set below, because Direction reads it from the live run.
    m_live.m_Facing = record.m_Facing;
    if (IsSeen() && GetMesh()) GetMesh()->SetScale(m_live.m_Facing == 1 ? -1.0f : 1.0f, 1.0f, 1.0f);
    float fPower = 0.0f;
    ReadTuning("ShotPower", fPower);
    // Facing 0 with a ShotPower of 300 gives a velocity of (-9.9, 0).
    GetAvatar().SetVelocity({Direction() * fPower * 0.033f, 0.0f});
    XString anim;
    ReadTuning("PayloadAnim", anim);
    if (!anim.IsEmpty()) PlayMeshAnim(anim.CStr(), true);
    UpdateTrailEffect();
    return true;
}

// Shows the effect and nothing more: the base's version is not called and the orb is not ended
// here. OnInteraction calls End itself.
void FlameOrbPayload::Detonate()
{
    XString effect;
    ReadTuning("DispersalEffect", effect);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (!IsSeen() || !pEffects || effect.IsEmpty()) return;
    const XVector2f vAt = GetAvatarPosition();
    pEffects->PlayEffect(effect.CStr(), {vAt.x, vAt.y, 0.0f});
}

void FlameOrbPayload::PlayBlastAt(const XVector2f& vPoint) const
{
    XString effect;
    ReadTuning("BlastEffect", effect);
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects && !effect.IsEmpty()) pEffects->PlayEffect(effect.CStr(), {vPoint.x, vPoint.y, 0.0f});
}

void FlameOrbPayload::OnInteraction(const Interaction& interaction)
{
    const int32_t nResponse = ResponseOf(interaction.m_Second);
    // Any other response leaves the orb flying, with no story made and no effect shown.
    if (nResponse != kPSM_Landscape && nResponse != kPSM_Grub && nResponse != kPSM_Obstacle) return;
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    // This story hangs under the launch story and is the parent of the one Shove builds, so it is
    // held until the contact is over and released at the end. Without an archive it stays kNone,
    // and Shove then does nothing while the blast and the end still follow.
    const uint32_t uOrbStory = pArchive ? pArchive->EnterAddLeave(GetStoryId(), "Payload FlameOrbRound") : StoryArchive::kNone;
    if (nResponse == kPSM_Landscape) {
        Detonate();
    } else {
        // A creature is shoved from the distance between the centres, an obstacle from none.
        const XVector2f a = GetAvatarPosition();
        const XVector2f b = interaction.m_Second.GetPosition();
        // An orb at (0, 0) and a creature at (3, 4) give a range of 5, which Shove writes as both
        // the shock and the push range.
        const float fRange = nResponse == kPSM_Grub ? std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) : 0.0f;
        Shove(interaction.m_Second, uOrbStory, fRange);
    }
    PlayBlastAt(interaction.m_vPoint);
    End();
    if (pArchive && uOrbStory != StoryArchive::kNone) pArchive->Release(uOrbStory);
}

void FlameOrbPayload::Shove(const AvatarHandle& body, uint32_t uOrbStory, float fRange) const
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pArchive || !pPhysics || uOrbStory == StoryArchive::kNone) return;
    // Enter opens the parent, the numbers go into the open story, and Leave closes it and returns
    // its id. When Enter fails nothing is open, so there is no Leave to match it.
    if (pArchive->Enter(uOrbStory) == StoryArchive::kNone) return;
    pArchive->AddNumber("Shock-Range", fRange);
    pArchive->AddNumber("Push-Range", fRange);
    pArchive->AddNumber("Push-Delta-x", Direction());
    pArchive->AddNumber("Push-Delta-y", 0.0f);
    const uint32_t uStory = pArchive->Leave();
    if (uStory == StoryArchive::kNone) return;
    // The query needs the story alive, so the release comes after it.
    pPhysics->QueryEntityStory(uStory, body.GetIdent());
    pArchive->Release(uStory);
}

// ---- The flame thrower ----------------------------------------------------------------------------

void FlameThrowerPayload::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

bool FlameThrowerPayload::IsTurnCreatureUnderWater()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // With either manager absent there is no creature, and the answer is false: the flame then
    // flies as usual.
    const Grub* pGrub = pGrubs && pTurn ? pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub()) : nullptr;
    return pGrub && pGrub->IsBelowAvatarMark();
}

void FlameThrowerPayload::PlaySteam(const XVector2f& vAt) const
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSeen() && pEffects) pEffects->PlayEffect(kSteamEffect, {vAt.x, vAt.y, 0.0f});
}

bool FlameThrowerPayload::Launch(const PayloadParams& record)
{
    if (IsTurnCreatureUnderWater()) {
        // The projectile's launch is not reached on this path, so the run is cleared here. Its
        // zero hits also keep SpawnFire from making a fire.
        m_live = FlameThrowerLive{};
        if (!IsSeen()) return false;
        // The steam shows at the nozzle: the creature's launch point for its gadget and aim.
        const GrubMan* pGrubs = GrubMan::GetInstance();
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const Grub* pGrub = pGrubs && pTurn ? pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub()) : nullptr;
        const GadgetMan* pGadgets = GadgetMan::GetInstance();
        const GrubStats* pStats = GrubStats::GetInstance();
        if (!pGrub) return false;
        // These zeros stand if the aim can't be looked up, and the steam then shows at the
        // creature's own position.
        XVector2f vOffset = {0.0f, 0.0f};
        XVector2f vDirection = {0.0f, 0.0f};
        if (pGadgets && pStats) {
            const char* pszAnim = nullptr;
            float fAim = 0.0f;
            pGadgets->GetAimPose(pszAnim, fAim);
            pStats->GetLaunchOffset(pGrub->GetGrubIndex(), static_cast<uint32_t>(kEquip_FlameThrower),
                                    static_cast<uint32_t>(pGrub->GetFacing()), fAim, vOffset, &vDirection);
        }
        const XVector2f vAt = pGrub->GetAvatar().GetPosition();
        // A creature at (10, 20) with offset (1, 2) and direction (1, 0) puffs at (14, 22).
        PlaySteam({vAt.x + vOffset.x + kNozzleReach * vDirection.x, vAt.y + vOffset.y + kNozzleReach * vDirection.y});
        return false;
    }
    if (!LiveLevel::Launch(record)) return false;
    m_live.m_HitsLeft = 0;
    GameOptions::GetInt32("FlameInitialEnergy", m_live.m_HitsLeft);
    // Both start at zero, so the first contact may burn and push at once.
    m_live.m_PushCooldown = 0;
    m_live.m_DamageCooldown = 0;
    UpdateTrailEffect();
    return true;
}

uint32_t FlameThrowerPayload::Update(uint32_t uGameClock)
{
    // Leaving before the base's update also freezes both cooldowns for as long as the creature
    // stays under.
    if (IsTurnCreatureUnderWater()) return 33;
    LiveLevel::Update(uGameClock);
    // The base's update may have ended the flame, in which case its cooldowns and steam no longer
    // matter.
    if (!IsInPlay()) return 33;
    m_live.m_PushCooldown = FlameCountDown(m_live.m_PushCooldown);
    m_live.m_DamageCooldown = FlameCountDown(m_live.m_DamageCooldown);
    // A flame that has gone under water is steam.
    if (GetAvatar().HasFlag(kAF_Submerged)) {
        PlaySteam(GetAvatarPosition());
        End();
    }
    return 33;
}

void FlameThrowerPayload::OnInteraction(const Interaction& interaction)
{
    const int32_t nResponse = ResponseOf(interaction.m_Second);
    // Passing through the active creature costs neither a hit nor a cooldown.
    if (nResponse == kPSM_ActiveGrub) return;
    if (nResponse != kPSM_Grub) {
        LiveLevel::OnInteraction(interaction);
        return;
    }
    const bool bBurn = m_live.m_DamageCooldown == 0;
    const bool bPush = m_live.m_PushCooldown == 0;
    // The push wait starts before Burn is tried, so it is spent even on a body that Burn turns
    // down.
    if (bPush) m_live.m_PushCooldown = kPushCooldown;
    // After a burn the push is ready again in 7 updates while the damage still has 769 ms to go. A
    // contact then pushes only, Burn returns false, no hit is spent and the projectile's own
    // contact handling runs.
    if (!Burn(interaction.m_Second, bBurn, bPush)) {
        LiveLevel::OnInteraction(interaction);
        return;
    }
    --m_live.m_HitsLeft;
    m_live.m_DamageCooldown = kDamageCooldown;
    // With one hit left this burn is the last. The test also catches a flame launched with none,
    // whose count has just become -1.
    if (m_live.m_HitsLeft <= 0) End();
}

bool FlameThrowerPayload::Burn(const AvatarHandle& body, bool bBurn, bool bPush)
{
    BaseEntity* pEntity = body.GetEntity();
    // The cast is unchecked, so the class is tested first; a body without an entity, or with one
    // of another kind, takes no burn.
    const PhysicalEntity* pPhysical =
        pEntity && pEntity->GetClass() && pEntity->GetClass()->IsKindOf(&PhysicalEntity::c_class)
            ? static_cast<const PhysicalEntity*>(pEntity)
            : nullptr;
    if (!pPhysical || pPhysical->GetHealth() == 0) return false;
    int32_t nDamage = 0;
    float fPush = 0.0f;
    // A part still on cooldown stays 0 and goes into the story as 0.
    if (bBurn) GameOptions::GetInt32("FlameObjectDamage", nDamage);
    if (bPush) GameOptions::GetFloat("FlameObjectPush", fPush);

    // The push leans the way the flame goes; a flame that barely moves leans the way the body
    // goes, or, the body still too, the way it faces.
    const float fFlameX = GetAvatar().GetVelocity().x;
    const float fBodyX = body.GetVelocity().x;
    const bool bBodyLeft = fBodyX < -kStillSpeed || (std::fabs(fBodyX) <= kStillSpeed && pPhysical->GetFacing() == 1);
    // The flame's own motion wins: at x speed 5 it pushes right whatever the body does. At 0, a
    // body moving at -2 makes it push left.
    const bool bLeft = fFlameX < -kStillSpeed || (std::fabs(fFlameX) <= kStillSpeed && bBodyLeft);
    // (0.34, 0.94) has a length of about 1, so the two deltas give a direction and Push-Force the
    // strength.
    const float fSideways = bLeft ? -kPushSideways : kPushSideways;

    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    // A negative turn story is turned into kNone, not cast to a large id.
    if (pArchive && pPhysics &&
        pArchive->Enter(nTurnStory < 0 ? StoryArchive::kNone : static_cast<uint32_t>(nTurnStory)) != StoryArchive::kNone) {
        pArchive->AddWords("Source Flame");
        pArchive->AddNumber("Damage-Fire", static_cast<float>(nDamage));
        pArchive->AddNumber("Push-Force", fPush);
        pArchive->AddNumber("Push-Delta-x", fSideways);
        pArchive->AddNumber("Push-Delta-y", kPushUpwards);
        const uint32_t uStory = pArchive->Leave();
        if (uStory != StoryArchive::kNone) {
            pPhysics->QueryEntityStory(uStory, body.GetIdent());
            pArchive->Release(uStory);
        }
    }
    // Goes by the damage amount alone, so a FlameObjectDamage of 0 would never use up a hit.
    return nDamage > 0;
}

void FlameThrowerPayload::OnEnterWater()
{
    // Only puffs steam; the base's handling is not called. The flame is taken out of play by
    // Update, once the body carries the submerged flag.
    PlaySteam(GetAvatarPosition());
}

void FlameThrowerPayload::SpawnFire()
{
    if (m_live.m_HitsLeft > 0) SpawnFireWithEnergy(m_live.m_HitsLeft);
}
