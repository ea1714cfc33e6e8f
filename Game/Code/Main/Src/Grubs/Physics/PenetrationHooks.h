#pragma once
// The penetration hooks: after a sweep, each turns the pixel samples its pair test kept into a
// few penetration records. Each starts the record buffer afresh; all but HookCompiledCompiled
// lower the pending hook count at the end.
//
// The hooks that take few records use the first, last and middle samples (indices 0, n - 1 and
// n / 2, the first min(n, 3) of them). A compiled shape's normal comes from its normal map
// (ShapePose::GetNormalAngle) as the outward direction (cos phi, sin phi).

#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/PairTestState.h"
#include "Grubs/Physics/PixelPoint.h"

#include "XMath/QelMath.h"

#include <cstdint>

class PhysicsMan;

// The records a hook that takes at most uMost of n kept samples writes, and the sample of its
// kth record: the first, the last and the middle one.
inline uint32_t HookRecordCount(uint32_t n, uint32_t uMost)
{
    return n < uMost ? n : uMost;
}
inline uint32_t HookSampleIndex(uint32_t n, uint32_t k)
{
    return k == 0 ? 0 : (k == 1 ? n - 1 : n / 2);
}

// The first, last and middle of n kept samples, the first min(n, 3) of them.
inline uint32_t ChooseHookSamples(uint32_t n, uint32_t (&indices)[3])
{
    const uint32_t nCount = HookRecordCount(n, 3);
    for (uint32_t i = 0; i < nCount; ++i) indices[i] = HookSampleIndex(n, i);
    return nCount;
}

// The record HookCircleLandscape writes for a kept sample: its world point, and the unit normal
// from the circle's centre towards it (reversed when the circle is the partner). Inline: the
// step's contact response computes the same records without the buffer.
inline void CircleLandscapeRecord(const BaseLandscape& landscape, const PairTestState& pair, const PenetrationSample& sample,
                                  XVector2f& vPoint, XVector2f& vNormal)
{
    vPoint = PhysicsPixelPoint(landscape, static_cast<float>(sample.nColumn), static_cast<float>(sample.nRow));
    const XVector2f& c = pair.m_vCircleCentre;
    const XVector2f d = pair.m_bSwap ? XVector2f{c.x - vPoint.x, c.y - vPoint.y} : XVector2f{vPoint.x - c.x, vPoint.y - c.y};
    const float fLengthSquared = d.x * d.x + d.y * d.y;
    if (fLengthSquared > 0.00001f) {
        // d over its length, as XVector2f::Normalize computes it, from the square already taken.
        const float fScale = 1.0f / QelSqrt(fLengthSquared);
        vNormal = {d.x * fScale, d.y * fScale};
    } else {
        vNormal = {0.0f, -1.0f};
    }
}

// The box's normal at its sample uWhich where the slot keeps none in this epoch: the land's, kept
// where the land alone gives it, else the direction from the box's centre to the point.
XVector2f AskBoxLandscapeNormal(LandscapeScanMemo& scans, uint64_t uRevision, const BaseLandscape& landscape, const PairTestState& pair,
                                uint32_t uWhich, const PenetrationSample& sample, const XVector2f& vPoint);

// The record HookBoxLandscape writes for its sample uWhich (0: the first kept, 1: the last), with
// the step's scans and the pair memo's epoch. Inline, the landscape's answer out of line: the
// owed records of every resting box take it, and most find their normal kept.
inline void BoxLandscapeRecord(LandscapeScanMemo& scans, uint64_t uRevision, const BaseLandscape& landscape, const PairTestState& pair,
                               uint32_t uWhich, const PenetrationSample& sample, XVector2f& vPoint, XVector2f& vNormal)
{
    vPoint = PhysicsPixelPoint(landscape, static_cast<float>(sample.nColumn), static_cast<float>(sample.nRow));
    XVector2f vCollisionNormal;
    if (!scans.RecallNormal(uRevision, pair.m_uA[pair.m_bSwap ? 1 : 0], uWhich, sample, vCollisionNormal))
        vCollisionNormal = AskBoxLandscapeNormal(scans, uRevision, landscape, pair, uWhich, sample, vPoint);
    vNormal = pair.m_bSwap ? vCollisionNormal : XVector2f{-vCollisionNormal.x, -vCollisionNormal.y};
}

// One record per chosen sample at its world point, normal from the circle's centre towards it.
void HookCircleLandscape(PhysicsMan& man);
// The first sample and, with two or more, the last: the landscape's normal there, or the
// direction from the box's centre when the landscape has none.
void HookBoxLandscape(PhysicsMan& man);
// Chosen samples at the middle of their rows: the landscape's normal, or the shape's own where
// the landscape's vanishes.
void HookCompiledLandscape(PhysicsMan& man);
// Chosen samples: the reference shape's normal.
void HookCompiledCompiled(PhysicsMan& man);
// Every kept sample: the box's faces, or the shape's normal at the box's corners.
void HookCompiledBox(PhysicsMan& man);
