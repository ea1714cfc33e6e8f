#pragma once
// A free physics body of the world: scenery crates, barrels, rocks and contraptions placed by the
// level or spawned by scripts and gadgets. Its avatar has a compiled shape from a physics
// template; it shows a render mesh, may play a spin sound, releases its contents (fire, water or
// poison) when it is destroyed at health 0, shows its damage, may be pinned in place until a
// blast is strong enough, and carries water emitters and drains that ride with it. It throws off
// its particles when it bursts at health 0 ("DustyLargeFX" too when it holds nothing), and hard
// contacts with the world raise dust ("GrubLandsFX").
//
// Live state: the 112-byte run below, then the physical entity's (153 bytes in all). The mesh,
// the spin sound, the particles and the z offset are rebuilt, not saved.

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/TransientParticleEffect.h"
#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Sound/BaseSound.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class StoryArchive;

inline constexpr GUID CLSID_PhysicsObject = QelMakeGuid("{5FAD6B4B-7AF7-4CB4-A1C1-E7F99F658A08}");

enum eContents : int32_t
{
    kContents_Empty = 0,
    kContents_Fire = 1,
    kContents_Water = 2,
    kContents_Poison = 3,
};

enum ePhysicsObjectMaterial : int32_t
{
    kPOMaterial_Normal = 0,
    kPOMaterial_Wood = 1,
    kPOMaterial_Metal = 2,
    kPOMaterial_Rubber = 3,
};

struct PhysicsObjectLive
{
    float m_SavedMass;
    float m_SavedInertia;
    uint8_t m_Pinned;
    uint8_t m_Pad9[3];
    float m_PushFreeThreshold;  // blast strength that frees a pinned object; below 0 never pinned
    uint32_t m_NextPoisonTime;  // ms
    int32_t m_PoisonSpawnsRemaining;
    int32_t m_Contents;         // an eContents
    int32_t m_ActivityId;       // the falling activity; -1 none
    uint32_t m_ActivityTimer;   // 0 idle, 1 moving, else the time (ms) the activity ends
    int32_t m_LastTurn;
    int32_t m_TurnDamage;
    uint8_t m_InWater;
    uint8_t m_ActivityEnabled;
    uint8_t m_Pad46[2];
    uint32_t m_WaterDrainId;    // kInvalidWaterHandle: none
    uint32_t m_WaterEmitterId;
    float m_DrainOffset[3];     // in the object's frame
    float m_EmitterOffset[3];
    float m_EmitterDirection[3];
    uint8_t m_Invulnerable;
    uint8_t m_Visible;
    uint8_t m_EmitterWasOn;
    uint8_t m_DrainWasOn;
    int32_t m_Material;         // an ePhysicsObjectMaterial
    int32_t m_MeshNameId;       // Dictionary entry of the mesh's resource name; -1
    uint8_t m_SpinSoundOn;
    uint8_t m_CogSound;
    uint8_t m_Pad106[2];
    float m_ZAdjustment;
};

static_assert(sizeof(PhysicsObjectLive) == 112, "a physics object's run is 112 bytes");
static_assert(offsetof(PhysicsObjectLive, m_InWater) == 44 && offsetof(PhysicsObjectLive, m_Invulnerable) == 92 &&
                  offsetof(PhysicsObjectLive, m_SpinSoundOn) == 104,
              "the physics object's run keeps its field order");

class PhysicsObject : public QelLiveLevel<PhysicalEntity, PhysicsObjectLive, 112>
{
    using LiveLevel = QelLiveLevel<PhysicalEntity, PhysicsObjectLive, 112>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Heights outside which an object is destroyed, and above which its fall no longer counts.
    static constexpr float kLowestHeight = -100.0f;
    static constexpr float kHighestHeight = 650.0f;
    static constexpr float kFallEndHeight = 500.0f;
    static constexpr uint32_t kPoisonPuffIntervalMs = 66;
    // World units per second along the puff's direction.
    static constexpr float kPoisonPuffSpeed = 80.0f;
    static constexpr uint32_t kRestEndsActivityMs = 2000;

    PhysicsObject();
    ~PhysicsObject() override;

    // ---- Task object and entity slots.

    // The z offset from the game options; a mesh and a spin sound, made suspended.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;
    // Publishes the linked flag and the material sound of the body for the contact handlers.
    void UpdateCollisionInfo() override { PrepareImpactSound(); }
    // The damaged look follows.
    void SetHealth(int32_t nHealth) override;
    // true: turn damage plus the shock damage; false: the plain damage.
    int32_t GetPendingDamage(bool bShock) const override;
    // Frees a pinned object first when the blast is stronger than its threshold.
    void ApplyBlast(const XVector2f& vImpulse, float fTorque) override;

    // ---- Placement.

    // Takes a compiled avatar of the template (PhysicsMan::LoadDescriptor) at the position, its
    // contents, mesh and health. A threshold of 0 or more with bPinnable cuts the shape from the
    // landscape and, when it cut anything, pins the object. bMayStartDamaged lets the game
    // options' chance start it damaged. Answers false (reported) without a template.
    bool Spawn(float x, float y, float fAngle, const char* pszTemplate, int32_t eMaterial, float fPushFreeThreshold,
               bool bMayStartDamaged, bool bPinnable);

    // The mesh resource name: the base name with the material's suffix when that resource
    // exists, else the base name when it does, else "" (reported: the object is invisible). An
    // unknown material takes "_Wood" (reported). bInvulnerable is set for metal.
    static XString ChooseMeshName(const char* pszBase, int32_t eMaterial, const std::function<bool(const char*)>& exists,
                                  bool& bInvulnerable);

    // ---- Operations of the Part's own table.

    virtual void Explode();
    virtual const char* GetMeshName() const;
    virtual void SetVisible(bool bVisible);
    virtual void ProcessInteractions();
    // A hard contact with the world (an obstacle, the land, another object or an anchor) raises
    // dust at the point.
    virtual void OnInteraction(const Interaction& interaction);
    virtual void OnImpact();
    virtual void UpdateEnvironment(uint32_t uNow);
    virtual void UpdateDamage(uint32_t uNow);
    virtual void UpdateSpinSound();

    void Unpin();
    void PauseWater();
    void ResumeWater();
    void SetSpinSound(const char* pszEvent);
    void AttachWaterEmitter(uint32_t uHandle);
    void AttachWaterDrain(uint32_t uHandle);
    void SetActivityEnabled(bool bEnabled);
    void SetInvulnerable(bool bInvulnerable) { m_live.m_Invulnerable = bInvulnerable ? 1 : 0; }
    void SetZAdjustment(float fZ) { m_live.m_ZAdjustment = fZ; }
    // The mesh's "DamageNum" parameter, held to [0, 1] (a girder shows an invalid place by it).
    void SetDamageDisplay(float fValue);

    // Poison: the puffs that a health drop from old to new owes, queued; the first at once.
    void EmitPoisonForDamage(int32_t nOldHealth, int32_t nNewHealth, uint32_t uNow);
    void SpawnPoisonPuff(uint32_t uNow);
    // The poison cloud payload hands its datum here; without one a puff is reported once and
    // not launched. With it, each puff is that datum's payload launched from the object in a
    // random direction, owned by the turn's creature.
    static void SetPoisonPuffDatum(const QelScript::Datum* pDatum);

    bool IsActive() const { return (GetEntityFlags() & 1u) != 0; }
    bool IsPinned() const { return m_live.m_Pinned != 0; }
    bool IsVisible() const { return m_live.m_Visible != 0; }
    const PhysicsObjectLive& GetObjectLive() const { return m_live; }
    BaseMesh* GetMesh() const { return m_pMesh; }
    // The template of the avatar's shape; null without one.
    const AvatarTemplate* GetTemplate() const;

protected:
    void PrepareImpactSound();
    void UpdateDamageLook();
    void RegisterSensorTags();
    void EndFallingActivity();
    // Render placement of the mesh at the avatar.
    void PlaceMesh();
    // A vector of the object's frame turned into the world by the avatar's angle.
    XVector2f ToWorld(const float* pfLocal) const;
    // A mesh entity, started, under the task tree's root and suspended; null without an object
    // manager that makes one.
    static QelPtr<BaseMesh> MakeSuspendedMesh();
    // An object of the class, started and under the task tree's root, suspended when asked; null
    // when the program has no such class.
    template <class T>
    static QelPtr<T> MakeRootChild(const GUID& clsid, bool bSuspend)
    {
        QelPtr<T> pObject = CreateGameObjectOfKind<T>(clsid);
        if (!pObject) return nullptr;
        pObject->Start();
        TaskMan* pTaskMan = TaskMan::GetInstance();
        if (pTaskMan && pTaskMan->GetRoot()) pTaskMan->AddChild(pTaskMan->GetRoot(), pObject);
        if (bSuspend) pObject->Disable();
        return pObject;
    }
    // Whether the graphical resource manager has the resource; false without one.
    static bool HasGraphicalResource(const char* pszName);

    QelPtr<BaseMesh> m_pMesh;
    QelPtr<BaseSound> m_pSpinSound;
    // The bits an object throws off when it bursts ("<template>_Particle").
    QelPtr<TransientParticleEffect> m_pParticles;
    float m_fZOffset = 0.0f;

private:
    void ReleaseContents();
    // The object's particles at the point, turned with it.
    void ThrowParticles(const XVector2f& at);
    // The fire of an explosive object: an explosion of the turn's story with the object's words.
    void ReleaseFire(const XVector2f& at, const AvatarTemplate& objectTemplate);
    void LaunchPoisonPuff();
    // The turn's story (none between turns) with the object's source words and the given ones,
    // entered and left; the caller releases it.
    uint32_t EnterSourceStory(StoryArchive& archive, const char* pszWords);
    int32_t MaxHealth() const;

    static inline QelPtr<const QelScript::Datum> s_pPoisonPuffDatum;
    static inline bool s_bReportedNoPuffDatum = false;
};
