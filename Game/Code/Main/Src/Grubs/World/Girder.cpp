/*
 * Takes one pooled girder from free, through placement, to a fixed body and back. BeginPlacement
 * spawns the body, LogicalUpdate tests its place again on each update and stores the verdict in
 * the flags word, and IsValidPlacement and FinishPlacement read that stored verdict.
 * CancelPlacement and Explode both drop the sparkles and mark the girder free. The flags word
 * steers all of this; the sparkle handles are kept beside it and are not part of the restored
 * state.
 */
#include "Grubs/World/Girder.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(Girder, PhysicsObject, XEntityClass, &CLSID_Girder);

void Girder::Start()
{
    PhysicsObject::Start();
    m_live = GirderLive{};
    m_live.m_Flags = kIsFree;
    for (int32_t& nSparkle : m_Sparkles) nSparkle = -1;
    Disable();
}

uint32_t Girder::RestoreLiveData(const uint8_t* pIn)
{
    const uint32_t uRead = LiveLevel::RestoreLiveData(pIn);
    // Unknown bits are dropped here, so the flag tests never meet any outside the five.
    m_live.m_Flags &= kAllFlags;
    return uRead;
}

void Girder::BeginPlacement(const XVector2f& position, const XVector2f& origin, float fRadius)
{
    if (HasFlag(kIsBeingPlaced)) QelAssertFailed(__FILE__, __LINE__, "!\"Girder is already being placed\"");
    // The verdict of an earlier placement must not count; the place is invalid until LogicalUpdate
    // has tested it.
    SetFlag(kIsInValidPlace, false);
    SetFlag(kIsBeingPlaced, true);
    m_live.m_Origin[0] = origin.x;
    m_live.m_Origin[1] = origin.y;
    m_live.m_Radius = fRadius;

    bool bGolden = false;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (GrubStats* pStats = GrubStats::GetInstance(); pStats && pTurn) {
        // The class text as the round stored it (32 bytes, not always ended).
        const GrubClassRecord& record = pStats->GetClassRecord(static_cast<int32_t>(pTurn->GetCurrentGrub()));
        // The extra zero byte ends the text even when it fills the whole record.
        char szClass[sizeof record.m_Text + 1] = {};
        std::memcpy(szClass, record.m_Text, sizeof record.m_Text);
        bGolden = QelStricmp(szClass, "Scientist") == 0;
    }
    SetFlag(kIsGolden, bGolden);
    Spawn(position.x, position.y, 0.0f, bGolden ? "Girder2" : "Girder", kPOMaterial_Normal, -1.0f, false, true);

    if (GetAvatar().IsValid()) {
        // Keeps the physics from turning the girder, so that its angle comes from
        // SetPlacementAngle.
        GetAvatar().SetWorkInertia(-1.0f);
        Postmaster::SetupAvatarSensors("<PlacementGirder>", GetAvatar());
    }
    Enable();
    // Comes after Spawn, because CreateSparkles gives up without a mesh instance.
    if (bGolden) CreateSparkles();
    SetFlag(kIsFree, false);
}

void Girder::CreateSparkles()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    BaseMesh* pMesh = GetMesh();
    if (!pEffects || !pMesh || !pMesh->GetMeshInstance()) return;
    for (uint32_t n = 0; n < kSparkles; ++n) {
        char szLocator[16];
        // Locators count from one: slot 0 goes to "locator1", slot 4 to "locator5".
        std::snprintf(szLocator, sizeof szLocator, "locator%u", n + 1);
        m_Sparkles[n] = pEffects->CreateParticleEffect("GoldenGirderFX");
        pEffects->AttachEffectToLocator(m_Sparkles[n], pMesh, szLocator);
    }
}

void Girder::DrownSparkles()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    EffectsMan* pEffects = EffectsMan::GetInstance();
    BaseMesh* pMesh = GetMesh();
    if (!pTurn || !pEffects || !pMesh || !(pTurn->GetWaterLevel() > 0.0f)) return;
    for (uint32_t n = 0; n < kSparkles; ++n) {
        if (m_Sparkles[n] == -1) continue;
        char szLocator[16];
        std::snprintf(szLocator, sizeof szLocator, "locator%u", n + 1);
        XMatrix43f locator;
        // The translation's y is the locator's height. With water at 50, a sparkle at 42 goes and
        // one at 50 stays. Each is tested alone, so a tilted girder loses its lower sparkles
        // first; a locator that cannot be found keeps its sparkle.
        if (!pMesh->GetNodeTransform(szLocator, locator) || !(pTurn->GetWaterLevel() > locator.m[3][1])) continue;
        pEffects->DestroyParticleEffect(m_Sparkles[n]);
        // Marks the slot empty, so the next update passes over it.
        m_Sparkles[n] = -1;
    }
}

void Girder::DestroySparkles()
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    for (int32_t& nSparkle : m_Sparkles) {
        if (pEffects) pEffects->DestroyParticleEffect(nSparkle);
        nSparkle = -1;
    }
}

void Girder::SetPlacementAngle(float fAngle)
{
    if (!HasFlag(kIsBeingPlaced)) QelAssertFailed(__FILE__, __LINE__, "!\"Girder is not currently being placed\"");
    if (GetAvatar().IsValid()) GetAvatar().SetAngle(-fAngle);
}

bool Girder::IsValidPlacement() const
{
    if (!HasFlag(kIsBeingPlaced))
        QelAssertFailed(__FILE__, __LINE__, "!\"Valid placement flag is only relevant when girder is being placed\"");
    // Answers the verdict of the last LogicalUpdate, not a new test: after a move or turn it is
    // out of date until the next update.
    return HasFlag(kIsInValidPlace);
}

bool Girder::EvaluatePlace()
{
    // Needs a valid avatar, which LogicalUpdate checks first. Water and reach are measured at this
    // one point, not over the girder's length.
    const XVector2f at = GetAvatar().GetPosition();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn && pTurn->GetWaterLevel() > at.y) return false;
    if (MatchSpec::GetCurrentRoundAreGirdersRestricted()) {
        const float dx = at.x - m_live.m_Origin[0], dy = at.y - m_live.m_Origin[1];
        // Exactly on the radius still counts as in reach. For radius 100, offset (60, 80) gives
        // 10000 and passes; (61, 80) gives 10121 and fails.
        if (dx * dx + dy * dy > m_live.m_Radius * m_live.m_Radius) return false;
    }
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // Without a physics manager nothing blocks.
    return !(pPhysics && pPhysics->QueryExplorer(GetAvatar().GetIdent(), g_uLocationExplorer, kBlockingMask));
}

uint32_t Girder::LogicalUpdate(uint32_t uGameClock)
{
    PhysicsObject::LogicalUpdate(uGameClock);
    if (HasFlag(kIsBeingPlaced) && GetAvatar().IsValid()) {
        const bool bValid = EvaluatePlace();
        SetFlag(kIsInValidPlace, bValid);
        SetDamageDisplay(bValid ? 0.0f : 1.0f);
    }
    // Sparkles are left alone during placement, even while the girder is held under water.
    if (HasFlag(kIsGolden) && HasFlag(kIsPlaced)) DrownSparkles();
    return 33;
}

void Girder::FinishPlacement()
{
    if (!HasFlag(kIsBeingPlaced)) QelAssertFailed(__FILE__, __LINE__, "!\"Girder is not currently being placed\"");
    if (!HasFlag(kIsInValidPlace)) QelAssertFailed(__FILE__, __LINE__, "!\"Girder is not situated in a valid place\"");
    SetFlag(kIsBeingPlaced, false);
    SetVisible(true);
    if (GetAvatar().IsValid()) {
        // Replaces the placement sensors from BeginPlacement with those of a solid object.
        Postmaster::SetupAvatarSensors("<Girder> <Object>", GetAvatar());
        // Held where it stands: immovable and unable to turn.
        GetAvatar().SetMass(-1.0f);
        GetAvatar().SetWorkInertia(-1.0f);
    }
    SetFlag(kIsPlaced, true);
}

void Girder::CancelPlacement()
{
    if (!HasFlag(kIsBeingPlaced)) QelAssertFailed(__FILE__, __LINE__, "!\"Girder is not currently being placed\"");
    SetFlag(kIsBeingPlaced, false);
    DestroySparkles();
    if (GetAvatar().IsValid()) GetAvatar().Destroy();
    Disable();
    SetVisible(false);
    // IsFree wants this flag and the disabled state together, hence the Disable above. The golden
    // flag may stay, since BeginPlacement sets it anew and the sparkle check also asks for
    // kIsPlaced.
    SetFlag(kIsFree, true);
}

void Girder::Explode()
{
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        // Read before the base class handles the explosion, so the effect plays where the girder
        // stood.
        const XVector2f at = GetAvatar().GetPosition();
        pEffects->PlayEffect("GirderExplosionFX", {at.x, at.y, 0.0f});
    }
    DestroySparkles();
    PhysicsObject::Explode();
    SetFlag(kIsPlaced, false);
    SetFlag(kIsFree, true);
}

void Girder::OnImpact()
{
    if (!HasFlag(kIsBeingPlaced)) PhysicsObject::OnImpact();
}
