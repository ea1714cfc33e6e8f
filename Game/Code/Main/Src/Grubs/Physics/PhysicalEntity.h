#pragma once
// The entity that owns a physics body: the base of creatures, payloads, crates, barrels, flames,
// triggers, physics objects, anchors and the interaction bots. It holds its avatar through an
// owner's handle, keeps health with two accumulators of pending damage (shock and plain), answers
// the explosion stories of the physics (PhysicsMan::ExplosionPush) and the position queries of
// cameras, the HUD and scripts.
//
// While it lives it holds an entry of the physics manager's entity storage, whose index its
// avatar carries, so that a body leads back to its entity. The destructor clears the entry; a new
// entity takes the lowest cleared one, and living entities keep their indices.
//
// Live state: the 40-byte run below, then the task object's flag (41 bytes). The avatar is kept
// as its slot handle, whose key lives in the physics block, so it stays right across a restore.

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class StoryReader;

inline constexpr GUID CLSID_PhysicalEntity = QelMakeGuid("{9785C5E4-145B-4B57-A49F-BEE95E509ED8}");

struct PhysicalEntityLive
{
    AvatarHandle m_Avatar;
    int32_t m_nHealth = 0;
    // -1: no cap.
    int32_t m_nHealthCap = -1;
    int32_t m_nShockDamage = 0;
    int32_t m_nPlainDamage = 0;
    int32_t m_nMark = -1;
    // 0 left, 1 right, 2 none.
    int32_t m_eFacing = 2;
    uint8_t m_uEntityFlags = 0;
    uint8_t m_uPad[7] = {};
};

static_assert(sizeof(PhysicalEntityLive) == 40, "the physical entity's run is 40 bytes");
static_assert(offsetof(PhysicalEntityLive, m_Avatar) == 0 && offsetof(PhysicalEntityLive, m_nHealth) == 8 &&
                  offsetof(PhysicalEntityLive, m_nHealthCap) == 12 && offsetof(PhysicalEntityLive, m_nShockDamage) == 16 &&
                  offsetof(PhysicalEntityLive, m_nPlainDamage) == 20 && offsetof(PhysicalEntityLive, m_nMark) == 24 &&
                  offsetof(PhysicalEntityLive, m_eFacing) == 28 && offsetof(PhysicalEntityLive, m_uEntityFlags) == 32,
              "the physical entity's run keeps its field order");

class PhysicalEntity : public QelLiveLevel<BaseEntity, PhysicalEntityLive, 40>
{
    using LiveLevel = QelLiveLevel<BaseEntity, PhysicalEntityLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The push a story's deltas give: an impulse of 0.165 times the deltas.
    static constexpr float kPushImpulseScale = 0.165f;

    // Takes an entry of the physics manager's entity storage (the lowest cleared one); with all
    // 550 in use it is reported and the entity stays unregistered (index -1).
    PhysicalEntity();
    // Destroys an owned avatar and clears the storage entry, while the manager exists.
    ~PhysicalEntity() override;

    PhysicalEntity(const PhysicalEntity&) = delete;
    PhysicalEntity& operator=(const PhysicalEntity&) = delete;

    // ---- Task object.

    // The 40-byte run.
    void RegisterLiveData() override;

    // ---- Stories (PhysicsMan::QueryEntityStory).

    // What the story under evaluation would do: shock damage (capped by "Shock-Limit" against the
    // shock accumulator) and the push (cancelled above "Push-Limit"). Reads only; the evaluation
    // stays the caller's.
    void OnStoryShock(StoryHelper& context, StoryPrediction& record) override;
    // Describes itself as the target into a new story on the given one and applies it.
    void OnStory(uint32_t uStoryId) override;
    // Applies a story's values: damage into the accumulators, the push and spin, the health buff.
    bool ApplyStory(uint32_t uStoryId) override;

    // ---- Trackable: "Pos3" and "GrP3" (the three-vector position), "Pos2" (the two-vector).

    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // ---- Body and state.

    // An avatar of the shape owned by this entity and carrying its storage index.
    void CreateAvatar(int32_t eShape);
    const AvatarHandle& GetAvatar() const { return m_live.m_Avatar; }
    AvatarHandle& GetAvatar() { return m_live.m_Avatar; }
    int32_t GetEntityIndex() const { return m_nEntityIndex; }

    // (x, y, 0) of the avatar's position.
    virtual void GetPosition(XVector3f& out) const;
    // Both positions of the avatar, its bounds entered again.
    virtual void SetPosition(float x, float y);
    virtual void SetHealth(int32_t nHealth) { m_live.m_nHealth = nHealth; }
    int32_t GetHealth() const { return m_live.m_nHealth; }
    void SetHealthCap(int32_t nCap) { m_live.m_nHealthCap = nCap; }
    int32_t GetHealthCap() const { return m_live.m_nHealthCap; }
    virtual const XString& GetLabel() const { return m_Label; }
    void SetLabel(const char* pszLabel) { m_Label = pszLabel; }
    virtual int32_t GetFacing() const { return m_live.m_eFacing; }
    void SetFacing(int32_t eFacing) { m_live.m_eFacing = eFacing; }
    int32_t GetMark() const { return m_live.m_nMark; }
    // Bit 0 of the entity flags.
    virtual void SetEntityFlag(bool bOn);
    uint8_t GetEntityFlags() const { return m_live.m_uEntityFlags; }

    // ---- Pending damage: gathered in two accumulators until the owner applies it.

    virtual void SetPendingDamage(int32_t nAmount, bool bShock);
    virtual int32_t GetPendingDamage(bool bShock) const;
    virtual void AddPendingDamage(int32_t nAmount, bool bShock);
    int32_t GetTotalPendingDamage() const { return m_live.m_nShockDamage + m_live.m_nPlainDamage; }
    void ClearPendingDamage();
    // Health less both accumulators (0 when they exceed it), capped; the accumulators emptied.
    virtual void ApplyPendingDamage();

    // The impulse on the avatar, and the spin of |impulse| x torque.
    virtual void ApplyBlast(const XVector2f& vImpulse, float fTorque);

    // A grammar value as a whole amount: truncated towards zero, held to the int range, NaN as 0.
    static int32_t ToWholeAmount(float fValue);
    static int32_t AddSaturated(int32_t a, int32_t b);

protected:
    // The avatar is there to be read: its handle is valid and a manager exists.
    bool HasAvatar() const;
    // A kind's change to a story's push before "Push-Limit" is applied; none in the base.
    virtual void AdjustStoryPush(StoryReader& /*reader*/, XVector2f& /*vPush*/) {}

private:
    XString m_Label;
    // This process's storage entry; -1 when unregistered.
    int32_t m_nEntityIndex = -1;
};
