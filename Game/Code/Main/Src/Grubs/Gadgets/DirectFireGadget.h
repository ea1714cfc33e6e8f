#pragma once
// The angled gadgets whose shots are decided at once along the aim line (the automatic fire
// gadget, the shotgun, the water pistol): the shot test casts a segment from the muzzle to the
// item's "DirectFireMaxRange", and the targeting marks tell creatures in the line of fire so that
// their pose can show it. It is a family base, not a gadget kind.
//
// The shot's segment and the targeting segments meet creatures, objects, the landscape and
// payloads (the tail sensor's codes 0, 2, 3 and 4); the holder's own body carries the physics
// skip mark while they are cast. Each shot draws one number of the logical stream. The muzzle
// and impact effects are the effects manager's.
//
// Live state: the 16-byte run below (two words the family keeps for its kinds, the targeting
// clock and index), then the angled gadget's block (241 bytes).

#include "Grubs/Gadgets/AngledGadget.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstdint>

struct SegmentHit;

struct DirectFireLive
{
    uint32_t m_Reserved[2];
    // Game time (ms) from which the next creature is examined.
    uint32_t m_NextTargetingTime;
    // The creature examined last.
    int32_t m_TargetingIndex;
};

static_assert(sizeof(DirectFireLive) == 16, "the direct-fire run is 16 bytes");

// What a shot met: a body (true from FindHit), or the water line where it crossed it.
struct DirectFireHit
{
    XVector2f m_vPosition = {0.0f, 0.0f};
    AvatarHandle m_Avatar;
    bool m_bWater = false;
};

class DirectFireGadget : public QelLiveLevel<AngledGadget, DirectFireLive, 16>
{
    using LiveLevel = QelLiveLevel<AngledGadget, DirectFireLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The shot's codes of the tail sensor: creatures, objects, the landscape and payloads.
    static constexpr uint32_t kShotMask = 29;
    static constexpr uint32_t kTargetingIntervalMs = 200;
    // A creature further than 90 units from the muzzle is never in the line of fire.
    static constexpr float kTargetingRangeSquared = 8100.0f;
    // The line of fire: 13 degrees either side of the aim.
    static constexpr float kTargetingCone = 0.226893f;

    void Start() override;
    // The angled reset; the targeting clock and index 0 and no creature marked.
    void Reset() override;
    // The angled controls with the aim helper's input; no creature marked.
    void ReleaseControls() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The targeting marks ("SetGrubTargetedFlags"), then the look on the holder.
    void UpdateSelected(GadgetUpdateRecord& record) override;

    // The muzzle effect ends with the reset delay.
    void OnResetDelayOver() override { StopFireEffect(); }

    // ---- Added operations.

    // The muzzle relative to the holder for the record's facing; none here.
    virtual void GetMuzzleOffset(const GadgetUpdateRecord& /*record*/, float& /*x*/, float& /*y*/) const {}
    virtual const char* GetFireEffectName() const { return "UziShellsFireFX"; }
    virtual const char* GetImpactEffectName() const { return "DustySmallFX"; }

    // The muzzle effect on the holder's body, while none runs; not while the AI simulates.
    void StartFireEffect();
    void StopFireEffect();
    // The impact effect at a point; not while the AI simulates.
    void SpawnImpactEffect(float x, float y) const;

    // One shot along the aim, turned by the item's "AimAngleRandomVariation": true with the body
    // hit. Without a hit (or with one at the muzzle itself) it answers false, with the crossing
    // of the water line when the shot ends below it.
    bool FindHit(const GadgetUpdateRecord& record, DirectFireHit& out);
    // One creature examined, the next in turn after the last.
    void UpdateTargetMarks(const GadgetUpdateRecord& record);

    // The muzzle effect's handle of the effects manager; -1 for none (not live state).
    int32_t GetFireEffect() const { return m_nFireEffect; }
    uint32_t GetNextTargetingTime() const { return m_live.m_NextTargetingTime; }
    int32_t GetTargetingIndex() const { return m_live.m_TargetingIndex; }

    // Where a segment from the start to the end crosses the water line: the start itself when it
    // is already below the line or the segment runs level.
    static XVector2f WaterCrossing(const XVector2f& vStart, const XVector2f& vEnd, float fWaterLevel);

protected:
    // The muzzle in the world and the aim direction, as the holder's launch data give them.
    void GetMuzzle(const GadgetUpdateRecord& record, XVector2f& vMuzzle, XVector2f& vDirection) const;
    // The holder's body skipped: the first body the segment meets; -1 without one.
    float CastShot(const XVector2f& vFrom, const XVector2f& vTo, SegmentHit& hit) const;
    // Where the shot ended: a hit explodes with the gadget's story and the words (both of the
    // explosion's flags as given); a shot into the water splashes there with the splash class.
    void ResolveShot(bool bHit, const DirectFireHit& hit, const char* pszWords, bool bExplosionFlags, uint32_t uSplash);

private:
    // Whether the creature stands in the line of fire and the shot would meet it first.
    bool IsInLineOfFire(const GadgetUpdateRecord& record, uint32_t uGrub) const;
    static void ClearTargetMarks();
    static void SetTargetMark(uint32_t uGrub, bool bTargeted);

    int32_t m_nFireEffect = -1;
};
