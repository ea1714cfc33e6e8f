#pragma once
// A beam that a creature places with the girder gadget: taken free from the girder pool, shown
// while the player moves and turns it, placeable only where it is dry, unblocked and (when the
// round restricts girders) within reach of the placing creature, then fixed in the world as a
// solid physics object. A placed girder that bursts goes back to the pool.
//
// The order of use: BeginPlacement, then each frame SetPlacementAngle and IsValidPlacement, and
// at the end FinishPlacement (only when valid) or CancelPlacement. Misuse of the order is
// reported and the operation goes on.
//
// A scientist places a golden girder ("Girder2"), any other creature a plain one ("Girder"). A
// golden girder carries five sparkles ("GoldenGirderFX", effects manager handles outside the run)
// on its locators "locator1" .. "locator5"; each goes when the water rises over it. A girder that
// bursts plays "GirderExplosionFX".
//
// Live state: origin, radius and the flags word (16 bytes), then the physics object's (169 in
// all). A restored flags word keeps only its five bits.

#include "Grubs/Physics/PhysicsObject.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstdint>

inline constexpr GUID CLSID_Girder = QelMakeGuid("{AD827ED9-D56A-45EE-9CFB-16868B582B49}");

struct GirderLive
{
    float m_Origin[2];  // the placing creature's position
    float m_Radius;     // the reach from the origin
    uint32_t m_Flags;   // eGirderFlag bits
};

static_assert(sizeof(GirderLive) == 16, "a girder's run is 16 bytes");

class Girder : public QelLiveLevel<PhysicsObject, GirderLive, 16>
{
    using LiveLevel = QelLiveLevel<PhysicsObject, GirderLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eGirderFlag : uint32_t
    {
        kIsBeingPlaced = 1u << 0,
        kIsInValidPlace = 1u << 1,
        kIsPlaced = 1u << 2,
        kIsFree = 1u << 3,
        kIsGolden = 1u << 4,
        kAllFlags = 0x1Fu,
    };

    // The explorer's categories that block a placement.
    static constexpr uint32_t kBlockingMask = 0x4bbff;
    static constexpr uint32_t kSparkles = 5;

    // The physics object's start; free, nowhere, suspended.
    void Start() override;
    // While placing: whether the place is valid, and its look for the placing player.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Back to the pool.
    void Explode() override;
    // Nothing while being placed.
    void OnImpact() override;

    void BeginPlacement(const XVector2f& position, const XVector2f& origin, float fRadius);
    // The girder shows at minus the angle.
    void SetPlacementAngle(float fAngle);
    bool IsValidPlacement() const;
    void FinishPlacement();
    void CancelPlacement();

    uint32_t GetFlags() const { return m_live.m_Flags; }
    // The sparkle's effects manager handle; -1 for none.
    int32_t GetSparkle(uint32_t n) const { return n < kSparkles ? m_Sparkles[n] : -1; }
    // Free in the pool and suspended.
    bool IsFree() const { return (m_live.m_Flags & kIsFree) != 0 && IsDisabled(); }

private:
    bool HasFlag(uint32_t uFlag) const { return (m_live.m_Flags & uFlag) != 0; }
    void SetFlag(uint32_t uFlag, bool bOn) { m_live.m_Flags = bOn ? (m_live.m_Flags | uFlag) : (m_live.m_Flags & ~uFlag); }
    // Dry, within reach when the round restricts girders, and touching nothing that blocks.
    bool EvaluatePlace();
    void CreateSparkles();
    // The sparkles whose locator the water has risen over go.
    void DrownSparkles();
    void DestroySparkles();

    int32_t m_Sparkles[kSparkles] = {-1, -1, -1, -1, -1};
};
