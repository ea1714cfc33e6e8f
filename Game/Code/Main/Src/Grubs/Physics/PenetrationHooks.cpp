/*
 * Turns the pixel samples kept in the pair state into penetration records, with one hook per kind
 * of pair. A hook empties the manager's record buffer, picks samples, derives a point and a normal
 * for each and adds them as records. Normals come from the landscape, from a compiled shape's pose
 * or from the side of the box that was met, and the pair state's flags decide which way they
 * point. Without a landscape a hook leaves the buffer empty.
 */
#include "Grubs/Physics/PenetrationHooks.h"

#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PixelPoint.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/XVector3.h"

#include <cmath>

namespace {

XVector2f HookDirection(float fPhi)
{
    // The angle is in radians, with 0 giving (1, 0); the result has unit length up to rounding.
    return {static_cast<float>(std::cos(static_cast<double>(fPhi))), static_cast<float>(std::sin(static_cast<double>(fPhi)))};
}

XVector2f HookNegated(const XVector2f& v)
{
    return {-v.x, -v.y};
}

// The landscape's normal at a point, asked with the moving avatar's velocity; false when the land
// around it cancels out and the landscape has no normal of its own.
bool HookLandscapeNormal(const BaseLandscape& landscape, const PairTestState& pair, const XVector2f& vPoint, XVector2f& vNormal)
{
    XVector3f out;
    // Starts false, so a normal counts as the land's own unless GetNormal sets the flag.
    bool bDegenerate = false;
    const XVector2f& v = pair.m_vCachedPenetration_AvatarVelocity;
    landscape.GetNormal(out, vPoint.x, vPoint.y, v.x, v.y, &bDegenerate);
    vNormal = {out.x, out.y};
    return !bDegenerate;
}

}  // namespace

void HookCircleLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // Emptied before the landscape is looked up, so that the early return cannot leave an earlier
    // test's records in the buffer.
    man.SetPenetrationCount(0);
    if (!pLandscape) return;
    uint32_t indices[3];
    const uint32_t nCount = ChooseHookSamples(pair.m_nSamplesKept, indices);
    for (uint32_t i = 0; i < nCount; ++i) {
        XVector2f vPoint;
        XVector2f vNormal;
        CircleLandscapeRecord(*pLandscape, pair, pair.m_Samples[indices[i]], vPoint, vNormal);
        man.AddPenetration(vPoint, vNormal);
    }
    --pair.m_nPendingHookCount;
}

XVector2f AskBoxLandscapeNormal(LandscapeScanMemo& scans, uint64_t uRevision, const BaseLandscape& landscape, const PairTestState& pair,
                                uint32_t uWhich, const PenetrationSample& sample, const XVector2f& vPoint)
{
    // A resting box meets the same pixels round after round and step after step: the slot keeps
    // the normals the land alone gave it.
    XVector2f vNormal;
    if (HookLandscapeNormal(landscape, pair, vPoint, vNormal)) {
        // Kept under the land's revision together with the box's slot and the sample. The box is
        // the test's first shape, so it sits at index 1 when the swap flag is set and at index 0
        // otherwise.
        scans.KeepNormal(uRevision, pair.m_uA[pair.m_bSwap ? 1 : 0], uWhich, sample, vNormal);
        return vNormal;
    }
    // Where the land gives no normal of its own, the direction runs from the contact point to the
    // box's current centre: a box at (10, 20) touching at (10, 17) gives (0, 3), normalized to (0,
    // 1). It depends on where the box is and not on the land alone, so it is not kept in the memo.
    const PhysicsAvatar& box = *pair.m_pA[pair.m_bSwap ? 1 : 0];
    vNormal = {box.m_vPos.x - vPoint.x, box.m_vPos.y - vPoint.y};
    // A point exactly at the centre has no direction, and a zero vector cannot be normalized.
    if (vNormal.x * vNormal.x + vNormal.y * vNormal.y > 0.0f) {
        vNormal.Normalize();
    } else {
        QelAssertFailed(__FILE__, __LINE__, "vCollisionNormal.MagnitudeSquared() > 0.0f");
    }
    return vNormal;
}

void HookBoxLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    man.SetPenetrationCount(0);
    if (!pLandscape) return;
    LandscapeScanMemo& scans = man.GetLandscapeScans();
    const uint64_t uRevision = pLandscape->GetSpanArray().GetRevision();
    const uint32_t n = pair.m_nSamplesKept;
    const uint32_t nCount = HookRecordCount(n, 2);
    for (uint32_t i = 0; i < nCount; ++i) {
        XVector2f vPoint;
        XVector2f vNormal;
        BoxLandscapeRecord(scans, uRevision, *pLandscape, pair, i, pair.m_Samples[HookSampleIndex(n, i)], vPoint, vNormal);
        man.AddPenetration(vPoint, vNormal);
    }
    --pair.m_nPendingHookCount;
}

void HookCompiledLandscape(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    man.SetPenetrationCount(0);
    if (!pLandscape) return;
    uint32_t indices[3];
    const uint32_t nCount = ChooseHookSamples(pair.m_nSamplesKept, indices);
    for (uint32_t i = 0; i < nCount; ++i) {
        const PenetrationSample& sample = pair.m_Samples[indices[i]];
        // The middle of the sampled run of rows, converted to float before halving so that half
        // rows survive: rows 10 and 13 give 11.5.
        const float fRow = static_cast<float>(sample.nRow + sample.nSecondRow) * 0.5f;
        const XVector2f vPoint = PhysicsPixelPoint(*pLandscape, static_cast<float>(sample.nColumn), fRow);
        // The landscape always answers a direction: where the land cancels out (a thin ledge,
        // land on every side) it is the way the shape came, reversed, so the shape is held
        // against its motion rather than pushed through.
        XVector2f vNormal;
        // The answer is ignored on purpose, because the direction is used even when the land
        // cancels out.
        HookLandscapeNormal(*pLandscape, pair, vPoint, vNormal);
        // The landscape's normal points out of the land. Unswapped, the shape is the subject and
        // the land the partner, so it is reversed to point into the land; swapped, it already runs
        // from subject to partner.
        if (!pair.m_bSwap) vNormal = HookNegated(vNormal);
        man.AddPenetration(vPoint, vNormal);
    }
    --pair.m_nPendingHookCount;
}

void HookCompiledCompiled(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    man.SetPenetrationCount(0);
    // Neither shape is the land, but the samples are pixel columns and rows, which
    // PhysicsPixelPoint needs the landscape to turn into points.
    if (!pLandscape) return;
    uint32_t indices[3];
    const uint32_t nCount = ChooseHookSamples(pair.m_nSamplesKept, indices);
    for (uint32_t i = 0; i < nCount; ++i) {
        const PenetrationSample& sample = pair.m_Samples[indices[i]];
        const float fColumn = static_cast<float>(sample.nColumn);
        const float fRow = static_cast<float>(sample.nRow);
        const XVector2f vOut = HookDirection(pair.m_ShapePose.GetNormalAngle(fColumn, fRow));
        // The angle gives the reference shape's outward normal, which points at the partner only
        // when that shape is the subject.
        man.AddPenetration(PhysicsPixelPoint(*pLandscape, fColumn, fRow), pair.m_bReferenceIsSubject ? vOut : HookNegated(vOut));
    }
}

void HookCompiledBox(PhysicsMan& man)
{
    PairTestState& pair = man.GetPairState();
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    man.SetPenetrationCount(0);
    if (!pLandscape) return;
    // Every kept sample becomes a record here, with no choice among them.
    for (uint32_t i = 0; i < pair.m_nSamplesKept; ++i) {
        const PenetrationSample& sample = pair.m_Samples[i];
        const float fColumn = static_cast<float>(sample.nColumn);
        const float fRow = static_cast<float>(sample.nRow);
        const bool bEdgeRow = sample.nRow == pair.m_nBoxTopRow || sample.nRow == pair.m_nBoxBottomRow;
        XVector2f vNormal;
        // Normals are first built from the compiled shape towards the box: a hit on the left
        // column gives (1, 0), one on the top row (0, -1). Columns are checked before rows, so
        // corners are caught here, and a box one column wide counts as its left side.
        if (sample.nColumn == pair.m_nBoxLeftColumn || sample.nColumn == pair.m_nBoxRightColumn) {
            // A corner takes the shape's normal; the rest of an edge column the box's side.
            const float fSide = sample.nColumn == pair.m_nBoxLeftColumn ? 1.0f : -1.0f;
            vNormal = bEdgeRow ? HookDirection(pair.m_ShapePose.GetNormalAngle(fColumn, fRow)) : XVector2f{fSide, 0.0f};
        } else {
            vNormal = sample.nRow == pair.m_nBoxTopRow ? XVector2f{0.0f, -1.0f} : XVector2f{0.0f, 1.0f};
        }
        // When swapped, the box is the subject, so the normal is turned to run from the box to the
        // shape.
        man.AddPenetration(PhysicsPixelPoint(*pLandscape, fColumn, fRow), pair.m_bSwap ? HookNegated(vNormal) : vNormal);
    }
    --pair.m_nPendingHookCount;
}
