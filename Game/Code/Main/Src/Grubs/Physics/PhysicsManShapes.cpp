// The physics manager's narrow phase and compiled shapes: the penetration buffer, segment casts,
// the obstacle map of the water, and the loaded descriptors. The sweep of a pair test is the
// step's per-check work and lives with the step (PhysicsManStep.cpp).

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/Physics/PairTests.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

// Contact records, segment casts and the landscape test all work on the shared m_Pair: a cast or a
// landscape test replaces its subject, so neither can run while another pair's state is still
// needed. A cast tries the segment against one candidate slot after another and keeps the nearest
// hit. Shape descriptors are loaded from script data into a fixed table the manager owns, and
// avatars name them by index. The obstacle map looks them up through that index and writes avatar
// slots into the cells their rotated spans cover.
Penetration* PhysicsMan::AddOtherPenetration(const XVector2f& vPoint, const XVector2f& vNormal)
{
    if (m_nPenetrationCount >= PENETRATIONS_MAX) {
        QelAssertFailed(__FILE__, __LINE__, "m_nPenetrationCount < PENETRATIONS_MAX && \"Imminent memory stomp!\"");
        return nullptr;
    }
    // The pointer handed back aims into the shared buffer: RunCheck sets the count to zero for its
    // next check, and later records then overwrite this one.
    Penetration& record = m_Penetrations[m_nPenetrationCount++];
    record = Penetration();
    MakePenetration(*this, m_Pair.m_uA[0], vNormal, record, vPoint, m_Pair.m_uA[1]);
    return &record;
}

// ---- Segment casts -----------------------------------------------------------------------------

float PhysicsMan::CastSegment(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uSensor, uint32_t uMask, SegmentHit* pHit)
{
    const uint32_t uCandidates = QuerySegmentBox(vFrom, vTo);
    return CastSegmentInBox(vFrom, vTo, c_QueryBuffer, uCandidates, uSensor, uMask, pHit);
}

// Returns the nearest hit as a fraction of the way from vFrom to vTo, or -1 for none. The probe
// avatar stands in as the pair's subject, and the subject and segment are replaced even when there
// are no candidates.
float PhysicsMan::CastSegmentInBox(const XVector2f& vFrom, const XVector2f& vTo, const uint32_t* pCandidates,
                                   uint32_t uCandidates, uint32_t uSensor, uint32_t uMask, SegmentHit* pHit)
{
    m_Pair.m_vSegmentStart = vFrom;
    m_Pair.m_vSegmentEnd = vTo;
    SetSubject(m_ProbeHandle.GetIdent());
    if (uCandidates == 0 || !pCandidates) return -1.0f;

    // Starts beyond the end of the segment (1), so a value still above 1 after the loop means no
    // hit.
    float fBest = 2.0f;
    for (uint32_t i = 0; i < uCandidates; ++i) {
        // The slot is in the low 16 bits of a candidate; the upper bits are dropped before the
        // range test.
        const uint32_t uSlot = pCandidates[i] & 0xFFFF;
        if (uSlot >= AVATARS_MAX) continue;
        if (m_Pd.m_pAvatarArray[uSlot].IsSkipped()) continue;
        // The mask selects by the candidate body's response to this sensor, so a mask of 0 rejects
        // every candidate.
        if ((uMask & AvatarBody::ResponseBit(m_Pd.m_pBodyArray[uSlot].GetResponse(uSensor))) == 0) continue;
        SetPartner(uSlot);
        PairTestFn test = nullptr;
        ShapeShifter::SelectPairTest(*this, test);
        if (!test || !test(*this)) continue;
        const float t = m_Pair.m_fSegmentHit;
        // The strict comparison keeps the earlier candidate when two hits are equally near.
        if (t < fBest) {
            fBest = t;
            if (pHit) pHit->m_Avatar = AvatarHandle(static_cast<uint16_t>(uSlot), m_Pd.m_uValidationKeys[uSlot]);
        }
    }
    if (fBest > 1.0f) return -1.0f;
    // From (0, 0) to (10, 0) with a best fraction of 0.25, the point is (2.5, 0).
    if (pHit) pHit->m_vPoint = {vFrom.x * (1.0f - fBest) + vTo.x * fBest, vFrom.y * (1.0f - fBest) + vTo.y * fBest};
    return fBest;
}

// ---- Landscape ---------------------------------------------------------------------------------

bool PhysicsMan::IsAvatarInsideLandscape(uint32_t uSlot)
{
    if (!GetAvatar(uSlot)) return false;
    SetSubject(uSlot);
    CachePairShape(0);
    switch (m_Pair.m_Shapes[0].eKind) {
    case kAS_Compiled:
        return IsShapeInsideLandscape(*this);
    case kAS_Circle:
    case kAS_Box:
        QelAssertFailed(__FILE__, __LINE__, "false && \"not implemented yet\"");
        return true;
    default:
        QelAssertFailed(__FILE__, __LINE__, "false && \"unhandled avatar shape\"");
        return false;
    }
}

// Cells no span covers keep what they held, and where shapes overlap the avatar later in the
// update list wins.
void PhysicsMan::RasteriseObstacles(uint16_t* pMap, float fScale, float fOffset)
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    QELASSERT(pMap && pLandscape);
    if (!pMap || !pLandscape) return;
    const float fPixelX = pLandscape->GetUnitsPerPixelX();
    const float fPixelY = pLandscape->GetUnitsPerPixelY();

    const uint32_t uListed = GetUpdateListCount();
    for (uint32_t i = 0; i < uListed; ++i) {
        const uint16_t uSlot = m_uUpdateIdents[i];
        const PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[uSlot];
        if (!(avatar.m_uFlags & kAF_Mapped) || avatar.GetShapeKind() != kAS_Compiled) continue;
        const AvatarDescriptor& descriptor = GetShapeDescriptor(avatar.m_nDescriptor);
        const AvatarDescriptor::Rotation rotation = descriptor.GetRotation(avatar.m_fAngle);
        if (!rotation.pRows) continue;

        // The shape's image corner in landscape pixels, rows counted up from the bottom.
        const XVector2f& vCentre = descriptor.GetCentreOfMass();
        const float c = avatar.m_vRot.x;
        const float s = avatar.m_vRot.y;
        const int64_t nHalf = descriptor.GetSize() / 2;
        // The centre of mass is turned with the avatar before it is taken off. With a size of 64,
        // a pixel x of 500, a centre of (4, 0) and no turn, the left edge is 500 - 32 - 4 = 464;
        // after a quarter turn the 4 moves to the bottom edge instead.
        const int64_t nLeft = static_cast<int64_t>(pLandscape->WorldToPixelX(avatar.m_vNewPos.x)) - nHalf - QelTruncToInt32(c * vCentre.x - s * vCentre.y);
        const int64_t nBottom = static_cast<int64_t>(QelFloorToInt32(avatar.m_vNewPos.y * pLandscape->GetPixelsPerUnitY() + 0.5f)) -
                                nHalf - QelTruncToInt32(s * vCentre.x + c * vCentre.y);

        for (int32_t L = rotation.nFirstLine; L <= rotation.nLastLine; ++L) {
            // Each line of the shape is one landscape column, scaled to a map column; the offset
            // is in world units and shifts columns only.
            const int32_t nColumn = QelTruncToInt32(static_cast<float>(nLeft + L) * fScale * fPixelX + fOffset * fScale);
            if (nColumn < 0 || nColumn >= static_cast<int32_t>(kObstacleMapColumns)) continue;
            const AvatarDescriptor::SpanRow& row = rotation.pRows[L - rotation.nFirstLine];
            for (uint32_t k = 0; k < 3; ++k) {
                if (!row.HasSpan(k)) continue;
                const int32_t nFirst = QelTruncToInt32(static_cast<float>(nBottom + row.m_Spans[k][0]) * fScale * fPixelY);
                const int32_t nLast = QelTruncToInt32(static_cast<float>(nBottom + row.m_Spans[k][1]) * fScale * fPixelY);
                // Spans wholly outside must go before the clamp: one from -5 to -2 would otherwise
                // be clamped to row 0 and mark it.
                if (nLast < 0 || nFirst >= static_cast<int32_t>(kObstacleMapRows)) continue;
                const int32_t nTop = std::clamp(nLast, 0, static_cast<int32_t>(kObstacleMapRows) - 1);
                for (int32_t nRow = std::clamp(nFirst, 0, static_cast<int32_t>(kObstacleMapRows) - 1); nRow <= nTop; ++nRow)
                    pMap[static_cast<uint32_t>(nRow) * kObstacleMapColumns + static_cast<uint32_t>(nColumn)] = uSlot;
            }
        }
    }
}

// ---- Compiled shapes ---------------------------------------------------------------------------

AvatarDescriptor* PhysicsMan::LoadDescriptor(const char* pszName)
{
    if (!pszName) pszName = "";
    // A resource group of its own wins over the current theme's physics objects.
    const QelScript::Datum* pChild = nullptr;
    uint32_t uGroup = 0;
    if (XSUCCEEDED(ResourceGroupMan::FindEntry(kResourceType_PhysicsObject, QelScript::HashName(pszName), &uGroup)))
        pChild = ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, uGroup);
    if (!pChild) {
        const QelScript::Datum* pObjects = ThemeMan::GetPhysicsObjects();
        pChild = pObjects ? pObjects->FindNext(pszName) : nullptr;
    }
    QELASSERT(pChild != 0);
    return pChild ? AddDescriptor(pChild) : nullptr;
}

AvatarDescriptor* PhysicsMan::AddDescriptor(const QelScript::Datum* pTemplate)
{
    // Takes the lowest free entry without looking for the same name, so loading a name twice fills
    // two entries. The table keeps ownership; callers get a borrowed pointer.
    uint32_t uIndex = 0;
    while (uIndex < DESCRIPTORS_MAX && m_Descriptors[uIndex]) ++uIndex;
    QELASSERT(uIndex != DESCRIPTORS_MAX);
    if (uIndex == DESCRIPTORS_MAX) return nullptr;
    m_Descriptors[uIndex] = std::make_unique<AvatarDescriptor>();
    m_Descriptors[uIndex]->Load(pTemplate);
    return m_Descriptors[uIndex].get();
}

AvatarDescriptor* PhysicsMan::GetDescriptor(int32_t nIndex) const
{
    if (nIndex < 0) return nullptr;
    // Avatars carry the index in the live block; one from elsewhere may name no entry.
    QELASSERT(nIndex < static_cast<int32_t>(DESCRIPTORS_MAX));
    // The range is tested here as well as asserted, so an index of DESCRIPTORS_MAX gives null
    // rather than a read past the table.
    return nIndex < static_cast<int32_t>(DESCRIPTORS_MAX) ? m_Descriptors[nIndex].get() : nullptr;
}

int32_t PhysicsMan::FindDescriptor(const char* pszName) const
{
    if (!pszName) return -1;
    // The search ends at the first empty entry, so it relies on the table being filled from 0
    // without gaps. Of two entries with one name, the lower index is found.
    for (uint32_t i = 0; i < DESCRIPTORS_MAX && m_Descriptors[i]; ++i) {
        if (QelStrcmp(m_Descriptors[i]->GetName().CStr(), pszName) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

const AvatarDescriptor& PhysicsMan::GetShapeDescriptor(int32_t nIndex) const
{
    const AvatarDescriptor* pDescriptor = GetDescriptor(nIndex);
    // A missing descriptor becomes the shared empty one, so callers such as RasteriseObstacles can
    // use the reference without a null test.
    return pDescriptor ? *pDescriptor : AvatarDescriptor::GetEmpty();
}
