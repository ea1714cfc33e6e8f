#pragma once
// How game code holds a physics body: the slot index of an avatar and a validation key. Exactly
// one handle, the owner's (key 0), may destroy the avatar; any number of copies carry the key the
// slot had when they were taken, and stop being valid when the avatar is destroyed, even after
// the slot has been reused, because destruction raises the slot's key.
//
// A handle is 8 plain bytes (u16 ident, an explicit zero u16, u32 key) and may sit in other
// classes' live blocks. It does not release its avatar by itself: holders call Release in their
// destructors.
//
// Operations that need the slot report a handle without one ("m_uIdent != kPAI_Invalid"), an
// ident beyond the pool ("m_uIdent < AVATARS_MAX", one read from a foreign block) and a missing
// manager, then do nothing (getters answer zero). A stale copy still reaches its slot: callers
// that care ask IsValid first.

#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"

#include "XMath/XVector2.h"

#include <cstdint>

class AvatarDescriptor;
class BaseEntity;
class StoryHelper;
struct AvatarSnapshot;
struct Interaction;
struct PhysicsLink;

class AvatarHandle
{
public:
    static constexpr uint32_t kNoKey = 0xFFFFFFFF;

    AvatarHandle() = default;
    // A handle of a slot with a key (0 makes it the owner's).
    AvatarHandle(uint16_t uIdent, uint32_t uValidationKey) : m_uIdent(uIdent), m_uValidationKey(uValidationKey) {}

    uint16_t GetIdent() const { return m_uIdent; }
    uint32_t GetValidationKey() const { return m_uValidationKey; }
    bool IsOwner() const { return m_uIdent != kPAI_Invalid && m_uValidationKey == 0; }

    // ---- Life of the avatar.

    // Creates an avatar and makes this its owner, set up as an immovable, non-rotating body at
    // the origin (drag 1, gravity factor 1, wind factor 0). With the pool full the handle stays
    // invalid and nothing is set up.
    void Create(int32_t eShape, int32_t nEntity);
    // Destroys the avatar (whatever the key) and forgets it.
    void Destroy();
    // Destroys the avatar when this is the owner's handle; forgets it in every case.
    void Release();
    // A non-owning copy: the source's key, or the slot's current key when the source is the owner.
    void Copy(const AvatarHandle& source);
    bool IsValid() const;
    // Forgets the avatar without destroying it; the owner must not ("Call Destroy()").
    void Invalidate();
    // Gives up ownership: the handle becomes a copy with the slot's current key.
    void Disown();

    // The owning entity, null for none.
    BaseEntity* GetEntity() const;

    // ---- Shape, place and flags.

    void SetPosition(const XVector2f& vPos);
    void SetHalfSize(float fHalfX, float fHalfY);
    void SetRadius(float fRadius);
    // Sets or clears kAF_Update; either way the gathered impulse and the interaction chain are
    // cleared.
    void SetUpdateFlag();
    void ClearUpdateFlag();
    // kAF_Update becomes exactly what uValue holds (0 or kAF_Update).
    void SetUpdate(uint32_t uValue);
    void SetFlags(uint32_t uBits);
    void ClearActive();
    bool HasFlag(uint32_t uBits) const;
    bool IsUpdated() const;
    bool HasLinks() const;

    // ---- Sensor, masks and responses.

    // The sensor, with both masks cleared.
    void SetSensor(uint32_t uSensor);
    // The sensor registered under the name, both masks cleared, kAF_SensorSet.
    void SetSensorByName(const char* pszName);
    // The bit of the code the sensor gives the name: into the collide mask (out of the intersect
    // mask), into the intersect mask (out of the collide mask), or out of both.
    void CollideResponse(const char* pszName);
    void IntersectResponse(const char* pszName);
    void IgnoreResponse(const char* pszName);
    // This avatar's response to a sensor: the code that sensor gives the token.
    void SetResponse(uint32_t uSensor, uint32_t uToken);
    // Every response back to the Postmaster's defaults.
    void ResetResponses();
    uint32_t GetSensor() const;
    // Bits into one mask, out of the other; or out of both.
    void SetCollideBits(uint32_t uBits);
    void SetIntersectBits(uint32_t uBits);
    void ClearMaskBits(uint32_t uBits);
    uint32_t GetCollideMask() const;
    uint32_t GetIntersectMask() const;
    // This avatar's response to a sensor.
    int32_t GetResponse(uint32_t uSensor) const;
    // The other avatar's response to this avatar's sensor; 0 for kPAI_Invalid.
    int32_t ResponseOf(uint16_t uOther) const;
    // That response AND this avatar's collide mask.
    uint32_t MaskedResponse(uint16_t uOther) const;
    // What the other avatar is to this avatar's sensor, as a value of the sensor's mask type: a
    // mask type other than the sensor's is reported; 0 for kPAI_Invalid.
    template <typename T>
    T GetSensorResponse(uint16_t uOther, T& out) const
    {
        out = static_cast<T>(SensorResponseOf(GetSensorMaskId<T>(), uOther));
        return out;
    }

    // ---- Mass properties and geometry.

    void ComputeWorkInertia();
    void DistanceTo(const XVector2f& vPoint, XVector2f* pResult) const;
    void VelocityAt(const XVector2f& vPoint, XVector2f* pResult) const;

    // ---- Compiled shape.

    // Takes the first loaded descriptor of exactly this name (PhysicsMan::LoadDescriptor) with
    // its mass, inertia, friction, elasticity, drag, radius and half size, gravity and wind
    // factors. Without one the descriptor index becomes -1 and nothing else changes.
    void SetDescriptor(const char* pszName);
    // The loaded descriptor, null for none.
    AvatarDescriptor* GetDescriptor() const;

    // ---- Links, with this avatar first (PhysicsMan::AddLink ...).

    PhysicsLink* AddLink(const AvatarHandle& second, float fLength, float fMaxLength, float fCompressStiffness,
                         float fStretchStiffness, bool bRigid, uint32_t eMaterial, const XVector2f& vFirstAnchor,
                         const XVector2f& vSecondAnchor);
    void RemoveLinkTo(const AvatarHandle& other);
    void SetLinkAnchor(const AvatarHandle& other, const XVector2f* pPoint);

    // ---- Queries.

    // PhysicsMan::IsAvatarInsideLandscape for this avatar.
    bool IsInsideLandscape();

    // PhysicsMan::QueryExplorer for this avatar.
    bool QueryExplorer(uint32_t uSensor, uint32_t uMask);
    // The landscape query of this avatar finds land.
    bool TouchesLandscape();
    // Erases the landscape inside this avatar's shape (nothing while the landscape refuses changes);
    // true when there was some.
    bool CutFromLandscape();

    // ---- Stories (PhysicsMan::DescribeAvatar, PhysicsMan::QueryEntityStory).

    // This avatar's words in the current story as party 0 (source) or 1 (target).
    void DescribeIntoStory(StoryHelper& context, uint32_t uParty) const;
    // A story on the base with this avatar as its target, answered by its entity.
    void EvaluateStory(uint32_t uBaseId) const;

    // ---- Interactions and snapshots.

    // Takes the next interaction off the avatar's chain (no validity checks); false at the end.
    // A head outside the interactions in use ends the chain (reported).
    bool NextInteraction(Interaction& out);
    void SaveInteractionHead();
    void RestoreInteractionHead();
    // Fills a snapshot record (the handle, with the slot's current key for the owner's, and a
    // copy of the avatar); answers the record's size.
    uint32_t SaveState(AvatarSnapshot& record) const;
    // A handle that is invalid or not the owner's first takes the record's handle. When the
    // record's handle is valid, the avatar is overwritten with the record's copy (its slot index
    // stays) and its interaction chain is cleared. Answers the record's size.
    uint32_t RestoreState(const AvatarSnapshot& record, bool& bValid);

    // ---- Accessors of the two records.

    XVector2f GetPosition() const;
    XVector2f GetNewPosition() const;
    void SetNewPosition(const XVector2f& vPos);
    XVector2f GetVelocity() const;
    void SetVelocity(const XVector2f& vVel);
    float GetAngle() const;
    // The angle, and the predicted angle with its rotation.
    void SetAngle(float fAngle);
    float GetNewAngle() const;
    void SetNewAngle(float fAngle);
    float GetSpin() const;
    void SetSpin(float fSpin);
    // Cosine and sine of the predicted angle.
    XVector2f GetRotation() const;
    // (-sine, cosine); setting it sets the rotation only, never the angles.
    XVector2f GetUp() const;
    void SetUp(const XVector2f& vUp);
    float GetRadius() const;
    XVector2f GetHalfSize() const;
    float GetElasticity() const;
    void SetElasticity(float fElasticity);
    float GetFriction() const;
    void SetFriction(float fFriction);
    float GetGravityFactor() const;
    void SetGravityFactor(float fFactor);
    float GetWindFactor() const;
    void SetWindFactor(float fFactor);
    int32_t GetDescriptorIndex() const;
    uint32_t GetFlags() const;
    // Mass and inertia are stored in the body and in the avatar's copy.
    float GetMass() const;
    void SetMass(float fMass);
    float GetWorkInertia() const;
    void SetWorkInertia(float fWorkI);
    float GetDrag() const;
    void SetDrag(float fDrag);
    float GetWaterSpeed() const;
    void SetWaterSpeed(float fSpeed);
    float GetWaterDrag() const;
    void SetWaterDrag(float fDrag);
    float GetDisplacement() const;
    void SetDisplacement(float fDisplacement);
    float GetWaterFriction() const;
    void SetWaterFriction(float fFriction);
    float GetMaxDrag() const;
    void SetMaxDrag(float fMaxDrag);
    float GetWaterResult() const;
    XVector2f GetImpulse() const;
    void SetImpulse(const XVector2f& vImpulse);
    void AddImpulse(const XVector2f& vImpulse);
    float GetAngularImpulse() const;
    // Adds to the gathered angular impulse.
    void AddAngularImpulse(float fImpulse);
    float GetRestThreshold() const;
    // Also restarts the count of quiet steps.
    void SetRestThreshold(float fThreshold);

private:
    int32_t SensorResponseOf(uint32_t uMaskId, uint16_t uOther) const;

    // The slot's records, or null (reported) when the handle cannot reach one.
    PhysicsAvatar* Avatar() const;
    AvatarBody* Body() const;

    uint16_t m_uIdent = kPAI_Invalid;
    uint16_t m_uIdentHigh = 0;
    uint32_t m_uValidationKey = kNoKey;
};

static_assert(sizeof(AvatarHandle) == 8, "handles sit in live blocks as 8 plain bytes");

// One avatar as the AI saves and restores it.
struct AvatarSnapshot
{
    AvatarHandle m_Handle;
    PhysicsAvatar m_Avatar;
};
