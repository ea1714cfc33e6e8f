#pragma once
// The narrow phase: one test per pair of shape kinds, chosen from a fixed 6 x 6 table by the
// subject's and the partner's kind, and swept over the step by PhysicsMan::SweepPair. A test
// reads the manager's current pair (PairTestState.h) and answers true on contact; it writes its
// penetration records itself (and leaves the empty hook), or leaves pixel samples and a hook that
// turns them into records after the sweep (PenetrationHooks.h). Records name the subject first
// and their normals point from the subject towards the partner.
//
// A test's first shape is the subject unless the table's swap flag is set, in which case it is
// the partner. Segment tests store the hit fraction (0 at the segment's start, 1 at its end) in
// the pair state.
//
// Compiled shapes are placed as ShapePlacement.h says; a compiled avatar whose descriptor is
// missing collides as a shape without spans. Box tests other than circle/box take boxes as
// unrotated and report one that could rotate.

#include "Grubs/Physics/CollisionCheck.h"
#include "Grubs/Physics/PairTestState.h"
#include "Grubs/Physics/PhysicsAvatar.h"

#include <algorithm>
#include <cstdint>

class PhysicsMan;
struct LandscapeSpanRecord;

struct PairTestEntry
{
    PairTestFn pTest;
    // The test's first shape is the partner.
    bool bSwap;
};

// Shape kinds 0 (none) to 5 (landscape); kind 0, segment/segment and landscape/landscape have no
// test and are never tested.
using PairTestTable = PairTestEntry[6][6];

// The table, fixed at compile time.
const PairTestTable& InitPairTestTable();

// The table's test for the pair's shapes as loaded (subject first), its swap flag recorded; null
// for a pair without one. Inline: the step's sweep picks it for every check of the plain selector.
PairTestFn PickPairTest(PairTestState& pair);

class ShapeShifter
{
public:
    // Loads both shapes of the current pair (subject first), records and answers the swap flag
    // and hands out the table's test for their kinds (null for a pair without one).
    static bool SelectPairTest(PhysicsMan& man, PairTestFn& test);
};

// What the sweep steps by: half the radius of circles and compiled shapes, the smaller half
// extent of boxes, 1000 for the rest. Two choices, not a switch: the sweep asks it of both shapes
// of every tested check, and the switch's chain of jumps cost more than the compares.
inline float GetInnerSize(int32_t eKind, float fRadius, const XVector2f& vHalfSize)
{
    const float fOther = eKind == kAS_Box ? std::min(vHalfSize.x, vHalfSize.y) : 1000.0f;
    return eKind == kAS_Circle || eKind == kAS_Compiled ? fRadius * 0.5f : fOther;
}
inline float GetInnerSize(const PairShape& shape)
{
    return GetInnerSize(shape.eKind, shape.fRadius, shape.vHalfSize);
}

// A sweep covers the pair's relative motion over the step (lengths squared) in one step when it
// is below 0.98 of the square of the smaller inner size (far more than the rounding of the
// square, the root and the quotient: the quotient is then under 1).
inline bool IsOneStepSweep(float fInnerSize, float fLengthSquared)
{
    return fInnerSize > 0.00001f && fLengthSquared < 0.98f * (fInnerSize * fInnerSize);
}

// Whether a motion of this squared length is longer than one world unit, as its root (QelSqrt)
// would tell: 1 + 2^-23 is the last square whose root rounds to 1, and the rounded root never
// falls as the square rises (not a number is no longer than anything).
inline bool IsLongerThanOneUnit(float fLengthSquared)
{
    return fLengthSquared > 0x1.000002p0f;
}

// Circles of these radii at their predicted positions do not overlap.
inline bool AreCirclesApartWhereHeaded(const PhysicsAvatar& a, float fRadiusA, const PhysicsAvatar& b, float fRadiusB)
{
    const float R = fRadiusA + fRadiusB;
    const float px = b.m_vNewPos.x - a.m_vNewPos.x;
    const float py = b.m_vNewPos.y - a.m_vNewPos.y;
    return !(px * px + py * py < R * R);
}
// A circle of radius r and a box of half sizes hx, hy at their predicted poses do not overlap.
bool IsCircleApartFromBoxWhereHeaded(const PhysicsAvatar& circle, float r, const PhysicsAvatar& box, float hx, float hy);

// Whether two circles, or a circle and a box, are apart at their predicted poses: the tests of
// such a pair find no contact there and write nothing. False for every other pair of shapes.
// When they are apart, fInnerSize is the smaller of their inner sizes (GetInnerSize's for a
// circle and a box, the subject's first). Inline, as every walk of the step asks it of its
// checks (the kinds asked once, here, for the apart test and the sizes alike): two circles
// (three pairs in five of those asked) need no call.
inline bool AreShapesApartWhereHeaded(const PhysicsAvatar& subject, const PhysicsAvatar& partner, float& fInnerSize)
{
    // As the table's tests take them: the subject first, a circle before a box.
    const int32_t eSubject = subject.GetShapeKind();
    const int32_t ePartner = partner.GetShapeKind();
    // Most pairs asked are of a body and the land.
    if (ePartner > kAS_Box || eSubject > kAS_Box) return false;
    if (eSubject == kAS_Circle && ePartner == kAS_Circle) {
        if (!AreCirclesApartWhereHeaded(subject, subject.m_fRadius, partner, partner.m_fRadius)) return false;
        fInnerSize = std::min(subject.m_fRadius * 0.5f, partner.m_fRadius * 0.5f);
        return true;
    }
    if (eSubject == kAS_Circle && ePartner == kAS_Box) {
        if (!IsCircleApartFromBoxWhereHeaded(subject, subject.m_fRadius, partner, partner.m_vHalfSize.x, partner.m_vHalfSize.y))
            return false;
        fInnerSize = std::min(subject.m_fRadius * 0.5f, std::min(partner.m_vHalfSize.x, partner.m_vHalfSize.y));
        return true;
    }
    if (eSubject == kAS_Box && ePartner == kAS_Circle) {
        if (!IsCircleApartFromBoxWhereHeaded(partner, partner.m_fRadius, subject, subject.m_vHalfSize.x, subject.m_vHalfSize.y))
            return false;
        fInnerSize = std::min(std::min(subject.m_vHalfSize.x, subject.m_vHalfSize.y), partner.m_fRadius * 0.5f);
        return true;
    }
    return false;
}

bool TestCircleCircle(PhysicsMan& man);
bool TestCircleBox(PhysicsMan& man);
bool TestBoxBox(PhysicsMan& man);
bool TestCircleLandscape(PhysicsMan& man);
bool TestBoxLandscape(PhysicsMan& man);
// Whether a circle or an unturned box at its predicted position lies wholly above the land of its
// columns, so that its landscape test would find no contact, write nothing and report nothing
// (false for every other body, and where that is not sure).
bool IsClearOfLandWhereHeaded(PhysicsMan& man, const PhysicsAvatar& body);
bool TestCompiledCircle(PhysicsMan& man);
bool TestCompiledBox(PhysicsMan& man);
bool TestCompiledCompiled(PhysicsMan& man);
bool TestCompiledLandscape(PhysicsMan& man);
bool TestSegmentCircle(PhysicsMan& man);
bool TestSegmentBox(PhysicsMan& man);
bool TestSegmentLandscape(PhysicsMan& man);
bool TestSegmentCompiled(PhysicsMan& man);

// True when every span of the subject's compiled shape, at its predicted position, lies inside
// the landscape's columns and rows.
bool IsShapeInsideLandscape(PhysicsMan& man);

// The solid landscape inside the subject's box or compiled shape at its predicted position, as
// (column, first row, last row) records: the overlaps the box and compiled landscape tests
// sample. At most uCapacity are written; answers how many.
uint32_t CollectLandscapeOverlaps(PhysicsMan& man, LandscapeSpanRecord* pRecords, uint32_t uCapacity);

namespace PairTestsDetail {

inline constexpr PairTestEntry kNoPairTest = {nullptr, false};

// Subject kind by partner kind.
inline constexpr PairTestTable kPairTestTable = {
    {kNoPairTest, kNoPairTest, kNoPairTest, kNoPairTest, kNoPairTest, kNoPairTest},
    {kNoPairTest, {TestCircleCircle, false}, {TestCircleBox, false}, {TestSegmentCircle, true},
     {TestCompiledCircle, true}, {TestCircleLandscape, false}},
    {kNoPairTest, {TestCircleBox, true}, {TestBoxBox, false}, {TestSegmentBox, true}, {TestCompiledBox, true},
     {TestBoxLandscape, false}},
    {kNoPairTest, {TestSegmentCircle, false}, {TestSegmentBox, false}, kNoPairTest, {TestSegmentCompiled, false},
     {TestSegmentLandscape, false}},
    {kNoPairTest, {TestCompiledCircle, false}, {TestCompiledBox, false}, {TestSegmentCompiled, true},
     {TestCompiledCompiled, false}, {TestCompiledLandscape, false}},
    {kNoPairTest, {TestCircleLandscape, true}, {TestBoxLandscape, true}, {TestSegmentLandscape, true},
     {TestCompiledLandscape, true}, kNoPairTest},
};

}  // namespace PairTestsDetail

// PickPairTest for shapes of the kinds the pair memo keeps (PairTestMemo::IsKeptShape: a circle,
// a box, a compiled shape, the land), which the table always has.
inline PairTestFn PickKeptPairTest(PairTestState& pair)
{
    const PairTestEntry& entry = PairTestsDetail::kPairTestTable[pair.m_Shapes[0].eKind][pair.m_Shapes[1].eKind];
    pair.m_bSwap = entry.bSwap;
    return entry.pTest;
}

inline PairTestFn PickPairTest(PairTestState& pair)
{
    const int32_t eSubject = pair.m_Shapes[0].eKind;
    const int32_t ePartner = pair.m_Shapes[1].eKind;
    const bool bKnown = eSubject >= 0 && eSubject <= kAS_Landscape && ePartner >= 0 && ePartner <= kAS_Landscape;
    const PairTestEntry& entry = bKnown ? PairTestsDetail::kPairTestTable[eSubject][ePartner] : PairTestsDetail::kNoPairTest;
    pair.m_bSwap = entry.bSwap;
    return entry.pTest;
}
