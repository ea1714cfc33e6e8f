/*
 * Drives a destructible physics object through its whole life. Spawn binds it to an avatar built
 * from a named template and resets its state in m_live; LogicalUpdate then takes it through
 * position checks, forces and attachments, damage, and contacts. Explode ends that cycle: it lets
 * out the contents if no health is left, then destroys the avatar, so code that needs the avatar
 * or its template checks for them first. Start makes the mesh, particles and spin sound, and Spawn
 * can run without them. Splashes, released water, tallies and poison puffs are held back while
 * IsSimulating is true.
 */
#include "Grubs/Physics/PhysicsObject.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Landscape/BaseLandscape.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/WaterMath.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Physics/WorldEnvironment.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/FlameMan.h"
#include "Grubs/World/SceneryMan.h"
#include "Grubs/Sound/SoundMan.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "app/IXResourceManagers.h"
#include "app/TaskManager.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

GRUBS_IMPLEMENT_TASK_CLASS(PhysicsObject, PhysicalEntity, XEntityClass, &CLSID_PhysicsObject);

namespace {

// The step in UpdateEnvironment's force formula. It matches the 33 that LogicalUpdate returns, so
// the two have to change together.
constexpr float kStep = 0.033f;
// UpdateSpinSound compares this with the absolute spin, so turning either way counts.
constexpr float kCogTurnLimit = 0.01f;
// A fire-filled object spreads its flames over this arc around straight up.
constexpr float kFireArcDegrees = 120.0f;
constexpr const char* kCogTurnSound = "Fracas/Contraptions/CogTurn";
// A contact at least this hard with the world raises dust.
constexpr float kDustyContact = 0.3f;

// The logical generator's next number in [0, 1); 0 without a task manager.
float LogicalRandom()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

// Reads a numeric option. On failure it returns fDefault itself, not fValue, so whatever the
// failed call may have written is ignored.
float GameOption(const char* pszKey, float fDefault)
{
    float fValue = fDefault;
    if (XFAILED(GameOptions::GetFloat(pszKey, fValue))) return fDefault;
    return fValue;
}

}  // namespace

bool PhysicsObject::HasGraphicalResource(const char* pszName)
{
    if (!Qelmo::Exists()) return false;
    const QelPtr<IXUnknown> pManager = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    IXGraphicalResourceManager* pGrm = nullptr;
    if (!pManager || XFAILED(pManager->QueryInterface(IID_IXGraphicalResourceManager, reinterpret_cast<void**>(&pGrm))))
        return false;
    // Attach takes over the reference that QueryInterface handed out, so the manager is released
    // on every return below without a call of its own.
    QelPtr<IXGraphicalResourceManager> pHeld;
    pHeld.Attach(pGrm);
    return pGrm->GetDescriptor(pszName) != nullptr;
}

QelPtr<BaseMesh> PhysicsObject::MakeSuspendedMesh()
{
    return MakeRootChild<BaseMesh>(CLSID_BaseMesh, true);
}

namespace {

// uCount is the length of both ppszNames and pfValues; an event without parameters passes 0 and
// two nulls. Without a sound manager the call does nothing.
void PlayOneShot(const char* pszEvent, const XVector2f& at, uint32_t uCount, const char* const* ppszNames,
                 const float* pfValues)
{
    if (SoundMan* pSounds = SoundMan::GetInstance())
        pSounds->PlaySound(pszEvent, {at.x, at.y, 0.0f}, uCount, ppszNames, pfValues);
}

// Damage and health sums from restored runs may be anything: they saturate.
int32_t SaturatedSum(int64_t a, int64_t b)
{
    // Two 32-bit values cannot overflow in 64 bits, so the clamp sees the true sum: 2147483647 + 1
    // stays at 2147483647 instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// c and s are the cosine and sine of the angle. With c = 0 and s = 1, (1, 0) becomes (0, 1).
// Passing -s turns the other way, which is how the attach methods go from world to object axes.
XVector2f Rotate(float c, float s, float x, float y)
{
    return {x * c - y * s, x * s + y * c};
}

}  // namespace

// The -1 and kInvalidWaterHandle values mark "none" and must be in place before the first update,
// which tests for them before touching an activity, drain or emitter.
PhysicsObject::PhysicsObject()
{
    m_live.m_ActivityId = -1;
    m_live.m_ActivityEnabled = 1;
    m_live.m_WaterDrainId = kInvalidWaterHandle;
    m_live.m_WaterEmitterId = kInvalidWaterHandle;
    m_live.m_Visible = 1;
    m_live.m_MeshNameId = -1;
}

PhysicsObject::~PhysicsObject()
{
    if (m_pSpinSound) m_pSpinSound->Destroy();
}

// The guards allow for a second run: the particles are made once, and the former sound is
// destroyed before a new one replaces it.
void PhysicsObject::Start()
{
    LiveLevel::Start();
    m_fZOffset = GameOption("PhysicsObjectsZOffset", 0.0f);
    m_pMesh = MakeSuspendedMesh();
    if (!m_pParticles) m_pParticles = MakeRootChild<TransientParticleEffect>(CLSID_TransientParticleEffect, true);
    if (m_pSpinSound) m_pSpinSound->Destroy();
    m_pSpinSound = BaseSound::Create("");
}

void PhysicsObject::DescribeAsSource(StoryHelper& context)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords("Source PhysicsObject");
}

void PhysicsObject::DescribeAsTarget(StoryHelper& context)
{
    if (StoryArchive* pArchive = context.GetArchive()) pArchive->AddWords("Target PhysicsObject");
}

// Null without an avatar or a descriptor. The result points into the descriptor, so callers look
// it up anew instead of keeping it.
const AvatarTemplate* PhysicsObject::GetTemplate() const
{
    if (!HasAvatar()) return nullptr;
    const AvatarDescriptor* pDescriptor = GetAvatar().GetDescriptor();
    return pDescriptor ? &pDescriptor->GetTemplate() : nullptr;
}

// The result is at least 1, even without a template, which lets UpdateDamageLook and
// EmitPoisonForDamage divide by it.
int32_t PhysicsObject::MaxHealth() const
{
    const AvatarTemplate* pTemplate = GetTemplate();
    // A template without health would divide by it: it counts as 1.
    return (pTemplate && pTemplate->m_nMaxHealth > 0) ? pTemplate->m_nMaxHealth : 1;
}

// ---- Placement -------------------------------------------------------------------------------------

XString PhysicsObject::ChooseMeshName(const char* pszBase, int32_t eMaterial,
                                      const std::function<bool(const char*)>& exists, bool& bInvulnerable)
{
    // Indexed by the material value, so the order has to follow the kPOMaterial constants from
    // Normal to Rubber.
    static const char* const c_suffixes[] = {"", "_Wood", "_Metal", "_Rubber"};
    const char* pszSuffix = "_Wood";
    if (eMaterial >= kPOMaterial_Normal && eMaterial <= kPOMaterial_Rubber) {
        pszSuffix = c_suffixes[eMaterial];
    } else {
        QelAssertFailed(__FILE__, __LINE__, "!\"PhysicsObject::Spawn() - unknown material specified\"");
    }
    // Decided by the material alone, before any lookup, so the answer holds even when no mesh is
    // found.
    bInvulnerable = eMaterial == kPOMaterial_Metal;
    XString name = pszBase;
    name.Append(pszSuffix);
    // The material's own mesh is preferred and the plain one is the fallback: base "Crate" in
    // metal tries "Crate_Metal", then "Crate". An empty result tells Spawn to set no mesh.
    if (exists(name.CStr())) return name;
    if (exists(pszBase)) return XString(pszBase);
    QelAssertFailed(__FILE__, __LINE__, "!\"PhysicsObject::Spawn() - couldn't load mesh - object will be invisible!!!\"");
    return XString();
}

// Returns false before changing anything if the template cannot be found or loaded, so a failed
// call leaves the object as it was. After that point it resets the object completely, which lets
// the same instance be spawned again.
bool PhysicsObject::Spawn(float x, float y, float fAngle, const char* pszTemplate, int32_t eMaterial,
                          float fPushFreeThreshold, bool bMayStartDamaged, bool bPinnable)
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    // A negative index means the descriptor is not loaded yet; only then is loading it tried.
    if (!pMan || !pszTemplate || (pMan->FindDescriptor(pszTemplate) < 0 && !pMan->LoadDescriptor(pszTemplate))) {
        QelAssertFailed(__FILE__, __LINE__, "!\"PhysicsObject::Spawn() - no physics template\"");
        return false;
    }
    AvatarHandle& avatar = GetAvatar();
    if (avatar.IsValid()) avatar.Destroy();
    CreateAvatar(kAS_Compiled);
    avatar.SetDescriptor(pszTemplate);
    SetPosition(x, y);
    avatar.SetAngle(fAngle);

    avatar.SetSensor(g_uPhysicsObjectSensor);
    avatar.ClearMaskBits(0xFFFFFFFFu);
    avatar.SetCollideBits(0x0Fu);
    avatar.SetUpdateFlag();
    avatar.SetImpulse({0.0f, 0.0f});
    avatar.SetFlags(kAF_Active | kAF_Mapped | kAF_LinkEdges);
    avatar.SetRestThreshold(0.003f);
    avatar.SetWaterDrag(3.0f);
    avatar.SetDisplacement(5.0f);

    // GetTemplate goes through the avatar's descriptor, so this lookup has to come after
    // SetDescriptor.
    const AvatarTemplate* pTemplate = GetTemplate();
    const char* pszContents = pTemplate ? pTemplate->m_ContentsType.CStr() : "";
    // Empty is the starting value and stays for a missing template or an unknown contents name.
    // The word "explosive" in a template selects kContents_Fire.
    m_live.m_Contents = kContents_Empty;
    if (QelStricmp(pszContents, "water") == 0) m_live.m_Contents = kContents_Water;
    if (QelStricmp(pszContents, "explosive") == 0) m_live.m_Contents = kContents_Fire;
    if (QelStricmp(pszContents, "poison") == 0) m_live.m_Contents = kContents_Poison;
    // The tags depend on m_Contents, so this has to follow the choice above.
    RegisterSensorTags();

    // Each array has three floats, though only the first two are used when an attachment is
    // placed.
    for (float* pf : {m_live.m_DrainOffset, m_live.m_EmitterOffset, m_live.m_EmitterDirection}) std::fill(pf, pf + 3, 0.0f);
    m_live.m_ZAdjustment = 0.0f;
    m_live.m_WaterDrainId = kInvalidWaterHandle;
    m_live.m_WaterEmitterId = kInvalidWaterHandle;
    m_live.m_ActivityId = -1;
    m_live.m_ActivityTimer = 0;
    m_live.m_PoisonSpawnsRemaining = 0;
    m_live.m_NextPoisonTime = 0;
    m_live.m_InWater = 0;
    m_live.m_ActivityEnabled = 1;
    m_live.m_Invulnerable = 0;
    m_live.m_Visible = 1;
    m_live.m_Pinned = 0;
    m_live.m_Material = eMaterial;
    // Metal is invulnerable with or without a mesh to show it.
    if (eMaterial == kPOMaterial_Metal) m_live.m_Invulnerable = 1;
    SetEntityFlag(true);
    if (m_pMesh) m_pMesh->Enable();

    const XString meshBase = pTemplate ? pTemplate->m_MeshName : XString();
    // A mesh name of "-1" asks for no mesh at all. It skips ChooseMeshName, which would otherwise
    // report a missing mesh.
    if (QelStrcmp(meshBase.CStr(), "-1") != 0) {
        bool bInvulnerable = false;
        const XString meshName = ChooseMeshName(meshBase.CStr(), eMaterial, &HasGraphicalResource, bInvulnerable);
        if (bInvulnerable) m_live.m_Invulnerable = 1;
        if (!meshName.IsEmpty() && m_pMesh) {
            m_pMesh->SetResourceName(meshName.CStr());
            m_pMesh->CreateMeshInstance("");
            m_live.m_MeshNameId = Dictionary::Intern(meshName);
        }
    }
    if (m_pParticles) m_pParticles->Init((XString(pszTemplate) + "_Particle").CStr());

    // The order of the tests matters: the landscape is cut only if the threshold is not negative
    // and the caller allows pinning. Mass and inertia are saved before -1 replaces them, because
    // Unpin has to put them back.
    if (fPushFreeThreshold >= 0.0f && bPinnable && avatar.CutFromLandscape()) {
        m_live.m_Pinned = 1;
        m_live.m_SavedMass = avatar.GetMass();
        m_live.m_SavedInertia = avatar.GetWorkInertia();
        avatar.SetMass(-1.0f);
        avatar.SetWorkInertia(-1.0f);
    }
    m_live.m_PushFreeThreshold = fPushFreeThreshold;

    const int32_t nMaxHealth = MaxHealth();
    if (pTemplate && pTemplate->m_nMaxHealth <= 0)
        QelAssertFailed(__FILE__, __LINE__, "!\"PhysicsObject::Spawn() - MaxHealth must be above 0\"");
    int32_t nHealth = nMaxHealth;
    // The flag is tested first, so an object that may not start damaged draws nothing from the
    // logical sequence. With a chance of 25, draws below 0.25 pass; with the default of 0, none
    // does.
    if (bMayStartDamaged && 100.0f * LogicalRandom() < GameOption("DamagedPObjectChance", 0.0f)) {
        // The share is the health that is left, not the damage, and the draw is clamped into the
        // range rather than scaled to it. With limits 40 and 80, a draw of 0.25 gives 25, raised
        // to 40; a maximum of 150 then starts at 60.
        const float fShare = std::clamp(100.0f * LogicalRandom(), GameOption("DamagePObjectMin", 0.0f),
                                        GameOption("DamagePObjectMax", 100.0f));
        nHealth = WaterMath::TruncSaturated(static_cast<float>(nMaxHealth) * fShare / 100.0f);
    }
    SetHealthCap(nMaxHealth);
    // Comes last because SetHealth also refreshes the damage look, which needs the avatar and the
    // mesh instance made above.
    SetHealth(nHealth);
    return true;
}

// Two tags are common to all these objects and the contents add at most one more. Empty contents
// add none.
void PhysicsObject::RegisterSensorTags()
{
    XString tags = "<PhysicsObject> <Object>";
    if (m_live.m_Contents == kContents_Fire) tags.Append(" <ExplosivePhysicsObject>");
    if (m_live.m_Contents == kContents_Water) tags.Append(" <WaterPhysicsObject>");
    if (m_live.m_Contents == kContents_Poison) tags.Append(" <PoisonousPhysicsObject>");
    Postmaster::SetupAvatarSensors(tags.CStr(), GetAvatar());
}

// ---- Per frame ----------------------------------------------------------------------------------

uint32_t PhysicsObject::LogicalUpdate(uint32_t uGameClock)
{
    // Turn damage is cleared before the steps below, so that damage handled in this update counts
    // towards the new turn.
    const int32_t nTurn = WorldEnvironment::CurrentTurnNumber();
    if (nTurn != m_live.m_LastTurn) {
        m_live.m_LastTurn = nTurn;
        m_live.m_TurnDamage = 0;
    }
    // IsActive is asked again before each step because OnImpact and UpdateDamage can call Explode,
    // which disables the object and destroys its avatar. The later steps would then work on an
    // object that is gone.
    if (IsActive()) OnImpact();
    if (IsActive()) UpdateEnvironment(uGameClock);
    if (IsActive()) UpdateDamage(uGameClock);
    if (IsActive()) ProcessInteractions();
    return 33;
}

// Runs on every update, not only on a contact: it compares the position with the water level and
// the height limits.
void PhysicsObject::OnImpact()
{
    if (!HasAvatar()) return;
    const AvatarHandle& avatar = GetAvatar();
    const XVector2f position = avatar.GetPosition();
    if (position.y < WorldEnvironment::CurrentWaterLevel()) {
        // m_InWater keeps the splash to the first update below the surface. Rising out of the
        // water does not clear it here, so a bobbing object does not splash again and again.
        if (m_live.m_InWater == 0) {
            const XVector2f v = avatar.GetVelocity();
            static const char* const c_names[] = {"Size", "Velocity"};
            // The second value grows with speed up to a cap: a speed of 5 gives 0.5, and 10 or
            // more gives 1.
            const float values[] = {0.99f, std::min(std::sqrt(v.x * v.x + v.y * v.y) / 10.0f, 1.0f)};
            if (!IsSimulating()) {
                PlayOneShot("Fracas/Water/Splash", position, 2, c_names, values);
                if (BackgroundMan* pBackground = BackgroundMan::GetInstance())
                    pBackground->SpawnSplash(BackgroundMan::kSplash_Large, {position.x, position.y, 0.0f});
            }
            m_live.m_InWater = 1;
        }
        EndFallingActivity();
    }
    if (position.y > kFallEndHeight) EndFallingActivity();
    if (position.y > kHighestHeight || position.y < kLowestHeight) Explode();
}

void PhysicsObject::UpdateEnvironment(uint32_t uNow)
{
    if (!HasAvatar()) return;
    AvatarHandle& avatar = GetAvatar();
    const float fMass = avatar.GetMass();
    const float fStepSq = kStep * kStep;
    // The step is squared, so the impulse is mass times the distance gained in one step. With wind
    // 1, wind factor 1 and mass 10, x gets 150 * 0.001089 * 10, about 1.63. Gravity is scaled by
    // the mass in the same way, so heavy and light objects fall alike.
    avatar.AddImpulse({WorldEnvironment::CurrentTurnWind() * 150.0f * avatar.GetWindFactor() * fStepSq * fMass,
                       WorldEnvironment::CurrentRoundGravity() * avatar.GetGravityFactor() * fStepSq * fMass});

    const XVector2f v = avatar.GetVelocity();
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    // Either sliding or turning counts as movement, but an object with links never counts, however
    // much it swings. Without a physics manager the link test is skipped.
    const bool bMoving = (std::sqrt(v.x * v.x + v.y * v.y) > 0.5f || std::fabs(avatar.GetSpin()) > 0.017453292f) &&
                         (!pMan || pMan->CountLinks(avatar.GetIdent()) == 0);
    // m_ActivityTimer has three meanings: 0 is idle, 1 is moving, and a larger value is the clock
    // time at which the activity ends. An object that comes to rest at 5000 gets 5000 +
    // kRestEndsActivityMs; moving again before then sets it back to 1 and the same activity goes
    // on.
    if (bMoving) {
        ActivityMan* pActivities = ActivityMan::GetInstance();
        if (m_live.m_ActivityId == -1 && m_live.m_ActivityEnabled != 0 && pActivities) {
            m_live.m_ActivityId = pActivities->AddActivity(GetHandle());
            pActivities->SetActivityFlag(m_live.m_ActivityId, 1);
            pActivities->SetActivityType(m_live.m_ActivityId, static_cast<int32_t>(GetInterestTweak("PhysicsObject")));
        }
        m_live.m_ActivityTimer = 1;
    } else if (m_live.m_ActivityTimer == 1) {
        m_live.m_ActivityTimer = uNow + kRestEndsActivityMs;
    } else if (m_live.m_ActivityTimer != 0 && uNow >= m_live.m_ActivityTimer) {
        EndFallingActivity();
    }

    PlaceMesh();

    // The drain is carried along with the object: its stored offset is in the object's own axes
    // and has to be turned by the present rotation before the position is added.
    if (DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance();
        pDrains && m_live.m_WaterDrainId != kInvalidWaterHandle) {
        const XVector2f offset = ToWorld(m_live.m_DrainOffset);
        const XVector2f p = avatar.GetPosition();
        pDrains->SetDrainPosition(m_live.m_WaterDrainId, {p.x + offset.x, p.y + offset.y});
        pDrains->SetDrainAngle(m_live.m_WaterDrainId, avatar.GetAngle());
    }
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
        pEmitters && m_live.m_WaterEmitterId != kInvalidWaterHandle) {
        const XVector2f offset = ToWorld(m_live.m_EmitterOffset);
        const XVector2f p = avatar.GetPosition();
        pEmitters->SetEmitterPosition(m_live.m_WaterEmitterId, {p.x + offset.x, p.y + offset.y});
        // The velocity is turned with the object but not shifted by its position, since it is a
        // direction and not a point.
        pEmitters->SetEmitterVelocity(m_live.m_WaterEmitterId, ToWorld(m_live.m_EmitterDirection));
    }
    UpdateSpinSound();
}

// The rotation holds the cosine in x and the sine in y. Only the first two floats are read, and
// the result is relative to the object, so callers add the position where they need a point.
XVector2f PhysicsObject::ToWorld(const float* pfLocal) const
{
    const XVector2f r = GetAvatar().GetRotation();
    return Rotate(r.x, r.y, pfLocal[0], pfLocal[1]);
}

// The avatar's position is its centre of mass, so that centre and the template's mesh offset, both
// in pixels, are scaled, turned and subtracted. Unturned at (100, 50) with 0.5 units per pixel, a
// centre of (10, 4) and an offset of (2, 0) put the mesh at (94, 48).
void PhysicsObject::PlaceMesh()
{
    const AvatarTemplate* pTemplate = GetTemplate();
    if (!m_pMesh || !pTemplate) return;
    const AvatarHandle& avatar = GetAvatar();
    // Needs no null test: GetTemplate above gives a template only if this same descriptor exists.
    const AvatarDescriptor* pDescriptor = avatar.GetDescriptor();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    const float fPixel = pLandscape ? pLandscape->GetUnitsPerPixelX() : 1.0f;
    const XVector2f r = avatar.GetRotation();
    const XVector2f centre = pDescriptor->GetCentreOfMass();
    const XVector2f c = Rotate(r.x, r.y, centre.x * fPixel, centre.y * fPixel);
    const XVector2f o = Rotate(r.x, r.y, pTemplate->m_vMeshOffset.x * fPixel, pTemplate->m_vMeshOffset.y * fPixel);
    const XVector2f p = avatar.GetPosition();
    m_pMesh->SetPosition(p.x - c.x - o.x, p.y - c.y - o.y, m_fZOffset + m_live.m_ZAdjustment);
    m_pMesh->SetRotation(0.0f, 0.0f, avatar.GetAngle());
    m_pMesh->SetScale(pTemplate->m_vMeshScale.x, pTemplate->m_vMeshScale.y, pTemplate->m_vMeshScale.z);
}

// m_SpinSoundOn remembers the last state, so the sound starts and stops only when the limit is
// crossed. Without it the sound would be started afresh on each update of a turning object.
void PhysicsObject::UpdateSpinSound()
{
    if (!m_pSpinSound || !HasAvatar()) return;
    if (std::fabs(GetAvatar().GetSpin()) > kCogTurnLimit) {
        if (m_live.m_SpinSoundOn == 0) m_pSpinSound->PlayAtAvatar(GetAvatar());
        m_live.m_SpinSoundOn = 1;
    } else {
        if (m_live.m_SpinSoundOn != 0) m_pSpinSound->Stop(BaseSound::kStop_Fade);
        m_live.m_SpinSoundOn = 0;
    }
}

void PhysicsObject::UpdateDamage(uint32_t uNow)
{
    // Asks the base class directly, because this class's own GetPendingDamage(true) also counts
    // damage already taken this turn.
    const int32_t nPending = SaturatedSum(PhysicalEntity::GetPendingDamage(true), PhysicalEntity::GetPendingDamage(false));
    if (nPending > 0) {
        // This class's version adds the pending shock to the turn's total so far: 20 taken earlier
        // and 15 pending store 35. It must run before the pending damage is applied.
        m_live.m_TurnDamage = GetPendingDamage(true);
        if (m_live.m_Invulnerable != 0) {
            ClearPendingDamage();
            m_live.m_TurnDamage = 0;
        }
    }
    // Read before the damage is applied, because the poison step compares health before and after.
    const int32_t nOldHealth = GetHealth();
    ApplyPendingDamage();
    if (nPending > 0) {
        UpdateDamageLook();
        if (m_live.m_Contents == kContents_Poison) {
            // An invulnerable object loses no health, so the loss it would have had is used
            // instead and it still leaks poison: health 100 with 30 pending counts as a drop to
            // 70.
            const int32_t nNewHealth = m_live.m_Invulnerable != 0 ? SaturatedSum(nOldHealth, -int64_t{nPending}) : GetHealth();
            EmitPoisonForDamage(nOldHealth, nNewHealth, uNow);
        }
    }
    if (m_live.m_PoisonSpawnsRemaining > 0 && uNow > m_live.m_NextPoisonTime) SpawnPoisonPuff(uNow);
    // Tested on every update and not only after new damage, so an object whose health was set to 0
    // directly also explodes here.
    if (GetHealth() == 0) Explode();
}

// Splits the maximum health into equal steps and queues puffs for the steps lost. The first puff
// goes out at once; UpdateDamage sends the rest, spaced by kPoisonPuffIntervalMs.
void PhysicsObject::EmitPoisonForDamage(int32_t nOldHealth, int32_t nNewHealth, uint32_t uNow)
{
    const AvatarTemplate* pTemplate = GetTemplate();
    if (!pTemplate) return;
    // At least 1, since it is a divisor, and capped so that a huge unsigned count does not turn
    // negative in the cast.
    const int32_t nEmissions = std::max<int32_t>(1, static_cast<int32_t>(std::min<uint32_t>(pTemplate->m_uPoisonEmissions, INT32_MAX)));
    // A health below the emission count would make a step of 0.
    const int32_t nStep = std::max(1, MaxHealth() / nEmissions);
    // Counts the step boundaries crossed, not the damage itself, so several small hits release as
    // much as one large one. With a maximum of 100 and 10 emissions a step is 10; falling from 95
    // to 68 crosses 9 - 6 = 3 steps, and at 2 puffs each queues 6.
    const int64_t nSteps = static_cast<int64_t>(nOldHealth / nStep) - static_cast<int64_t>(nNewHealth / nStep);
    const int64_t nPuffs = nSteps * static_cast<int64_t>(pTemplate->m_uPoisonPerEmission);
    m_live.m_PoisonSpawnsRemaining =
        static_cast<int32_t>(std::clamp<int64_t>(m_live.m_PoisonSpawnsRemaining + nPuffs, 0, INT32_MAX));
    if (nPuffs != 0) SpawnPoisonPuff(uNow);
}

// Callers must have at least one puff queued. The count and the timer move on even if nothing is
// launched, so the queue also runs down while simulating or without a datum.
void PhysicsObject::SpawnPoisonPuff(uint32_t uNow)
{
    if (m_live.m_PoisonSpawnsRemaining <= 0) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.PoisonSpawnsRemaining.Get() > 0");
        return;
    }
    // The flag limits this to one report until SetPoisonPuffDatum clears it; otherwise each puff
    // would raise it again.
    if (!s_pPoisonPuffDatum && !s_bReportedNoPuffDatum) {
        // Without the poison cloud's datum nothing can be launched.
        QelAssertFailed(__FILE__, __LINE__, "pDatum");
        s_bReportedNoPuffDatum = true;
    }
    if (s_pPoisonPuffDatum) LaunchPoisonPuff();
    m_live.m_NextPoisonTime = uNow + kPoisonPuffIntervalMs;
    --m_live.m_PoisonSpawnsRemaining;
}

void PhysicsObject::LaunchPoisonPuff()
{
    // The puff's direction is drawn from the logical sequence, which nothing puts back after the
    // AI's trial shots: drawing for one would move the sequence on this machine only.
    if (IsSimulating()) return;
    PayloadMan* pPayloads = PayloadMan::GetInstance();
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pPayloads || !pArchive || !HasAvatar()) return;
    PayloadParams record;
    PayloadParams::Init(record);
    // The turn's creature owns the puff; there is none between turns.
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
        // An index at or above the limit means there is no current creature, or below no current
        // team. The owner then keeps the value that Init gave it.
        if (pTurn->GetCurrentGrub() < GrubTracker::kMaxGrubsPerRound)
            record.m_OwnerGrub = static_cast<int32_t>(pTurn->GetCurrentGrub());
        if (pTurn->GetCurrentTeam() < TeamLogicLive::kTeams) record.m_OwnerTeam = static_cast<int32_t>(pTurn->GetCurrentTeam());
    }
    record.m_Array = s_pPoisonPuffDatum;
    record.m_LaunchTime = GameClock();
    record.m_Position = GetAvatar().GetPosition();
    // x's draw first, then y's.
    const float a = 2.0f * LogicalRandom() - 1.0f;
    const float b = 2.0f * LogicalRandom() - 1.0f;
    // The direction is not normalised, so the speed varies with the draws. Draws of 0.75 and 0.25
    // give (0.5, -0.5), and each velocity component is then half of kPoisonPuffSpeed.
    record.m_Direction = {a, b};
    record.m_Velocity = {kPoisonPuffSpeed * a, kPoisonPuffSpeed * b};
    record.m_StoryID = EnterSourceStory(*pArchive, nullptr);
    pPayloads->CreatePayload(record);
    // Released only after CreatePayload has been given the id, which ends this method's own hold
    // on the story.
    pArchive->Release(record.m_StoryID);
}

// Builds a story beneath the turn's story, or beneath none if the turn has no valid one. Words
// added between Enter and Leave belong to it. The caller has to release the id it gets back.
uint32_t PhysicsObject::EnterSourceStory(StoryArchive& archive, const char* pszWords)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    archive.Enter(nTurnStory < 0 ? StoryArchive::kNone : static_cast<uint32_t>(nTurnStory));
    DescribeAsSource(StoryHelper::GetInstance());
    if (pszWords) archive.AddWords(pszWords);
    return archive.Leave();
}

// Only the pointer is kept, so the datum has to outlive its use here. A new one also allows a
// missing datum to be reported again.
void PhysicsObject::SetPoisonPuffDatum(const QelScript::Datum* pDatum)
{
    s_pPoisonPuffDatum = pDatum;
    s_bReportedNoPuffDatum = false;
}

void PhysicsObject::ProcessInteractions()
{
    if (!HasAvatar()) return;
    Interaction interaction;
    // Takes interactions until none is left. One with an invalid side is dropped, since
    // OnInteraction needs the second avatar's ident.
    while (GetAvatar().NextInteraction(interaction)) {
        if (interaction.m_First.IsValid() && interaction.m_Second.IsValid()) OnInteraction(interaction);
    }
}

void PhysicsObject::OnInteraction(const Interaction& interaction)
{
    // Obstacle is the starting value, so the contact counts as solid unless the lookup writes
    // another response. The range test below relies on the order of the enum from Obstacle to
    // Anchor.
    PhysicsObjectSensorMask eResponse = kPhysicsObject_Obstacle;
    GetAvatar().GetSensorResponse(interaction.m_Second.GetIdent(), eResponse);
    if (eResponse < kPhysicsObject_Obstacle || eResponse > kPhysicsObject_Anchor || interaction.m_fSpeed < kDustyContact)
        return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance())
        pEffects->PlayEffect("GrubLandsFX", {interaction.m_vPoint.x, interaction.m_vPoint.y, 0.0f});
}

// ---- Damage and destruction ---------------------------------------------------------------------

void PhysicsObject::SetHealth(int32_t nHealth)
{
    PhysicalEntity::SetHealth(nHealth);
    UpdateDamageLook();
}

// Shock damage includes what was already taken this turn, so it can be above 0 when nothing new is
// waiting. The other kind is passed through unchanged.
int32_t PhysicsObject::GetPendingDamage(bool bShock) const
{
    return bShock ? SaturatedSum(m_live.m_TurnDamage, PhysicalEntity::GetPendingDamage(true))
                  : PhysicalEntity::GetPendingDamage(false);
}

// The shader value runs from 0 for full health to 1 for none: 30 of 120 gives 0.75. The clamp
// covers health above the maximum or below 0.
void PhysicsObject::UpdateDamageLook()
{
    if (!m_pMesh || !m_pMesh->GetMeshInstance() || !HasAvatar()) return;
    const float fDamage = 1.0f - static_cast<float>(GetHealth()) / static_cast<float>(MaxHealth());
    m_pMesh->SetShaderFloat("DamageNum", std::clamp(fDamage, 0.0f, 1.0f));
}

// A pinned object is freed before the base class handles the blast, so that its real mass is back
// by then. The impulse must be above the threshold: at 5, an impulse of (3, 4) leaves it pinned
// and (6, 8) frees it.
void PhysicsObject::ApplyBlast(const XVector2f& vImpulse, float fTorque)
{
    if (m_live.m_Pinned != 0 && std::sqrt(vImpulse.x * vImpulse.x + vImpulse.y * vImpulse.y) > m_live.m_PushFreeThreshold)
        Unpin();
    PhysicalEntity::ApplyBlast(vImpulse, fTorque);
}

void PhysicsObject::Unpin()
{
    // The pinned test matters: without it, values saved by an earlier pinning would overwrite the
    // mass of an object that was never pinned in this spawn.
    if (m_live.m_Pinned == 0 || !HasAvatar()) return;
    m_live.m_Pinned = 0;
    GetAvatar().SetMass(m_live.m_SavedMass);
    GetAvatar().SetWorkInertia(m_live.m_SavedInertia);
}

// The order is fixed by the avatar: contents, sound and particles read its position, angle and
// template, and the links are removed by its ident, so it is destroyed only after them.
void PhysicsObject::Explode()
{
    if (m_pMesh) m_pMesh->SetVisible(false);
    if (DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance()) pDrains->DestroyDrain(m_live.m_WaterDrainId);
    if (DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance())
        pEmitters->DestroyEmitter(m_live.m_WaterEmitterId);
    m_live.m_WaterDrainId = kInvalidWaterHandle;
    m_live.m_WaterEmitterId = kInvalidWaterHandle;

    // Contents come out only when the health is gone. An object removed by OnImpact for leaving
    // the height limits with health left disappears without them.
    if (GetHealth() == 0) ReleaseContents();

    if (HasAvatar()) PhysicsMan::GetInstance()->RemoveAvatarLinks(GetAvatar().GetIdent());
    EndFallingActivity();
    SetEntityFlag(false);
    Disable();
    if (GetAvatar().IsValid()) GetAvatar().Destroy();
    // A pooled scenery object frees its slot and the chains hanging on it.
    if (SceneryMan* pScenery = SceneryMan::GetInstance()) pScenery->ReleaseObject(this);
}

void PhysicsObject::ReleaseContents()
{
    const AvatarTemplate* pTemplate = GetTemplate();
    if (!pTemplate || !HasAvatar()) return;
    const XVector2f at = GetAvatar().GetPosition();
    if (!IsSimulating()) {
        if (TallyMan* pTallies = TallyMan::GetInstance())
            pTallies->OnPhysicsObjectEvent(static_cast<uint32_t>(std::clamp<int32_t>(m_live.m_Contents, 0, 3)));
    }
    switch (m_live.m_Contents) {
    case kContents_Fire:
        ReleaseFire(at, *pTemplate);
        break;
    case kContents_Water:
        // The water is queued only outside simulation, so a trial run does not flood the level.
        // The amount is capped so that the cast cannot make it negative.
        if (DynamicWaterMan* pWater = DynamicWaterMan::GetInstance(); pWater && !IsSimulating()) {
            pWater->QueueAddWater(at.x, at.y, static_cast<int32_t>(std::min<uint32_t>(pTemplate->m_uWaterAmount, INT32_MAX)),
                                  pTemplate->m_fWaterSpreadX, pTemplate->m_fWaterSpreadY, 0.0f, 0.0f);
        }
        break;
    case kContents_Poison: {
        // At most 1000 puffs, all sent now, because Explode destroys the avatar next and no later
        // update would send them. They are first added to the queue, as SpawnPoisonPuff demands: 4
        // waiting and 20 on death make 24, of which 20 are sent.
        const uint32_t uPuffs = std::min<uint32_t>(pTemplate->m_uPoisonOnDeath, 1000);
        m_live.m_PoisonSpawnsRemaining =
            static_cast<int32_t>(std::min<int64_t>(int64_t{m_live.m_PoisonSpawnsRemaining} + uPuffs, INT32_MAX));
        for (uint32_t i = 0; i < uPuffs && m_live.m_PoisonSpawnsRemaining > 0; ++i) SpawnPoisonPuff(GameClock());
        break;
    }
    default:
        if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect("DustyLargeFX", {at.x, at.y, 0.0f});
        break;
    }
    ThrowParticles(at);
    if (!pTemplate->m_MaterialSound.IsEmpty() && !IsSimulating()) {
        char szEvent[128];
        // The event name comes from the template's material sound: "Wood" gives "WoodExplode". A
        // name too long for the buffer is cut short but still terminated.
        std::snprintf(szEvent, sizeof szEvent, "%sExplode", pTemplate->m_MaterialSound.CStr());
        PlayOneShot(szEvent, at, 0, nullptr, nullptr);
    }
}

void PhysicsObject::ThrowParticles(const XVector2f& at)
{
    if (!m_pParticles || IsSimulating()) return;
    m_pParticles->SetPosition({at.x, at.y, 0.0f});
    m_pParticles->SetDirection({0.0f, 0.0f, GetAvatar().GetAngle()});
    m_pParticles->Enable();
    // A transient has no update of its own: resumed without playing it would show nothing.
    m_pParticles->Play();
}

// Blast and flames are independent: without a story archive or explosion manager there is no
// blast, but the flames still spawn. The story names the template, so the blast can be told apart
// by its source.
void PhysicsObject::ReleaseFire(const XVector2f& at, const AvatarTemplate& objectTemplate)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    if (pArchive && pExplosions) {
        const XString payload = XString("Payload ") + objectTemplate.m_Name;
        const uint32_t uStory = EnterSourceStory(*pArchive, payload.CStr());
        pExplosions->Explode(at, uStory, "FireExtraLargeFX", true, true);
        pArchive->Release(uStory);
    }
    // The template gives no life for its flames: they burn as long as a barrel's.
    if (FlameMan* pFlames = FlameMan::GetInstance()) {
        pFlames->SpawnFlames({0.0f, 0.0f}, objectTemplate.m_uFireAmount, at, GameOptions::GetLifeFireFromBarrels(),
                             kFireArcDegrees, -1, false);
    }
}

// May be called with no activity running, as several paths do. The id and timer are cleared even
// without a manager, so a stale id is not removed later.
void PhysicsObject::EndFallingActivity()
{
    if (m_live.m_ActivityId != -1) {
        if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityId);
    }
    m_live.m_ActivityId = -1;
    m_live.m_ActivityTimer = 0;
}

// ---- Attachments and looks ----------------------------------------------------------------------

const char* PhysicsObject::GetMeshName() const
{
    return m_pMesh ? m_pMesh->GetResourceName() : "";
}

// m_Visible holds what was last asked for, and an unchanged request does nothing. Explode hides
// the mesh directly without changing it.
void PhysicsObject::SetVisible(bool bVisible)
{
    if ((m_live.m_Visible != 0) == bVisible) return;
    m_live.m_Visible = bVisible ? 1 : 0;
    if (m_pMesh) m_pMesh->SetVisible(bVisible);
}

// Lasts only until UpdateDamageLook next writes the same shader value from the real health.
void PhysicsObject::SetDamageDisplay(float fValue)
{
    if (m_pMesh) m_pMesh->SetShaderFloat("DamageNum", std::clamp(fValue, 0.0f, 1.0f));
}

void PhysicsObject::SetSpinSound(const char* pszEvent)
{
    if (m_pSpinSound) m_pSpinSound->SetSoundId(pszEvent);
    m_live.m_CogSound = QelStrcmp(pszEvent, kCogTurnSound) == 0 ? 1 : 0;
}

// Switching off ends a running activity at once. Switching on starts none by itself; the next
// update that finds the object moving does.
void PhysicsObject::SetActivityEnabled(bool bEnabled)
{
    m_live.m_ActivityEnabled = bEnabled ? 1 : 0;
    if (!bEnabled) EndFallingActivity();
}

// Fills the collision table entries for this avatar's ident, so it needs a live avatar. Without a
// template the sound is overwritten with an empty name, leaving no earlier entry under that ident.
void PhysicsObject::PrepareImpactSound()
{
    if (!HasAvatar()) return;
    const uint16_t uIdent = GetAvatar().GetIdent();
    CollisionResponseTables::Linked(uIdent) = PhysicsMan::GetInstance()->CountLinks(uIdent) > 0 ? 1 : 0;
    const AvatarTemplate* pTemplate = GetTemplate();
    CollisionResponseTables::ImpactSound(uIdent) = pTemplate ? pTemplate->m_MaterialSound : XString();
}

// Ties an emitter to the object by storing its position and velocity in the object's axes, which
// ToWorld later reverses. For an object at (10, 10) turned a quarter (cosine 0, sine 1), an
// emitter at (10, 13) is stored as (3, 0). An unknown handle changes nothing. From here on Explode
// destroys the emitter.
void PhysicsObject::AttachWaterEmitter(uint32_t uHandle)
{
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    XVector2f position{}, velocity{};
    if (!pEmitters || !HasAvatar() || !pEmitters->GetEmitterPosition(uHandle, position)) return;
    pEmitters->GetEmitterVelocity(uHandle, velocity);
    const XVector2f r = GetAvatar().GetRotation();
    const XVector2f p = GetAvatar().GetPosition();
    const XVector2f offset = Rotate(r.x, -r.y, position.x - p.x, position.y - p.y);
    const XVector2f direction = Rotate(r.x, -r.y, velocity.x, velocity.y);
    m_live.m_WaterEmitterId = uHandle;
    m_live.m_EmitterOffset[0] = offset.x;
    m_live.m_EmitterOffset[1] = offset.y;
    m_live.m_EmitterDirection[0] = direction.x;
    m_live.m_EmitterDirection[1] = direction.y;
}

// Works like the emitter, but stores no direction, because UpdateEnvironment gives the drain the
// object's own angle. Explode destroys the drain too.
void PhysicsObject::AttachWaterDrain(uint32_t uHandle)
{
    DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance();
    XVector2f position{};
    if (!pDrains || !HasAvatar() || !pDrains->GetDrainPosition(uHandle, position)) return;
    const XVector2f r = GetAvatar().GetRotation();
    const XVector2f p = GetAvatar().GetPosition();
    const XVector2f offset = Rotate(r.x, -r.y, position.x - p.x, position.y - p.y);
    m_live.m_WaterDrainId = uHandle;
    m_live.m_DrainOffset[0] = offset.x;
    m_live.m_DrainOffset[1] = offset.y;
}

// Notes whether each attachment was running before switching it off. Pauses do not nest: a second
// one before ResumeWater would note both as off, and they would then stay off.
void PhysicsObject::PauseWater()
{
    bool bOn = false;
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    if (pEmitters && pEmitters->IsEmitterEnabled(m_live.m_WaterEmitterId, bOn)) {
        m_live.m_EmitterWasOn = bOn ? 1 : 0;
        pEmitters->SetEmitterEnabled(m_live.m_WaterEmitterId, false);
    }
    DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance();
    if (pDrains && pDrains->IsDrainEnabled(m_live.m_WaterDrainId, bOn)) {
        m_live.m_DrainWasOn = bOn ? 1 : 0;
        pDrains->SetDrainEnabled(m_live.m_WaterDrainId, false);
    }
}

// Switches on only what PauseWater found running, so an emitter or drain that was already off
// stays off.
void PhysicsObject::ResumeWater()
{
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    if (pEmitters && m_live.m_EmitterWasOn != 0) pEmitters->SetEmitterEnabled(m_live.m_WaterEmitterId, true);
    DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance();
    if (pDrains && m_live.m_DrainWasOn != 0) pDrains->SetDrainEnabled(m_live.m_WaterDrainId, true);
}
