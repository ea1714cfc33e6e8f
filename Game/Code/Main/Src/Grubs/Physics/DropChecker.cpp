#include "Grubs/Physics/DropChecker.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

namespace {

constexpr const char* const kDropShapes[] = {"Circle", "Box", "SpanArray"};
constexpr int32_t kDropShapeKinds[] = {kAS_Circle, kAS_Box, kAS_Compiled};

// The payload values the check reads.
struct DropShape
{
    uint32_t uShape = 0;
    float fRadius = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    const char* pszDesc = nullptr;
    bool bPlaceInLandscape = false;
};

bool DropRead(HRESULT Result)
{
    QELASSERT(XSUCCEEDED(Result));
    return XSUCCEEDED(Result);
}

// Every value is read and each failure reported; the shape is usable only when all read.
bool ReadDropShape(int32_t EquipID, DropShape& shape)
{
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(EquipID);
    const QelScript::Datum* pPayload = pTree ? pTree->GetChild("Payload") : nullptr;
    if (!DropRead(pPayload ? S_OK : E_FAIL)) return false;
    bool bRead = DropRead(QelScript::ToIndex("CollisionShape", pPayload, kDropShapes, 3, shape.uShape));
    bRead = DropRead(QelScript::ToNumber("CollisionRadius", pPayload, shape.fRadius)) && bRead;
    bRead = DropRead(QelScript::ToNumber("CollisionWidth", pPayload, shape.fWidth)) && bRead;
    bRead = DropRead(QelScript::ToNumber("CollisionHeight", pPayload, shape.fHeight)) && bRead;
    bRead = DropRead(QelScript::AsText("CollisionDesc", pPayload, shape.pszDesc)) && bRead;
    bRead = DropRead(QelScript::ToBool("CheckForPlacementInLandscape", pPayload, shape.bPlaceInLandscape)) && bRead;
    if (bRead && shape.uShape > 2) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Incorrect Shape Selected!\"");
        return false;
    }
    // Sizes become the body's shape and the search's steps.
    return bRead && QelFinite(shape.fRadius) && QelFinite(shape.fWidth) && QelFinite(shape.fHeight);
}

// The body at a place: both positions, bounds entered again.
void PlaceDropBody(PhysicsMan& man, AvatarHandle& body, const XVector2f& vPlace)
{
    body.SetPosition(vPlace);
    body.SetNewPosition(vPlace);
    man.RefreshAvatarBounds(body.GetIdent());
}

// The record and the body at a place.
void MoveDropPlace(PhysicsMan& man, AvatarHandle& body, PayloadParams& record, const XVector2f& vPlace)
{
    record.m_Position = vPlace;
    PlaceDropBody(man, body, vPlace);
}

// Whether the line between the two points is free of landscape or of what the mask names: a cast
// that hits nothing answers -1, one that starts in the way 0.
bool DropLineBlocked(PhysicsMan& man, const XVector2f& vFrom, const XVector2f& vTo, uint32_t uMask)
{
    SegmentHit hit;
    return man.CastSegment(vFrom, vTo, g_uLocationExplorer, uMask, &hit) > 0.0f;
}

// Candidates sweep outwards above the place (s = 0) and then below it (s = 1): at distance t the
// horizontal offset shrinks as the vertical one grows. Each pass tests the place the last one
// moved to, so the last candidate computed is never tested.
bool SearchFreePlace(PhysicsMan& man, AvatarHandle& body, PayloadParams& record, float fWidth, float fHeight)
{
    const XVector2f vStart = record.m_Position;
    if (!man.QueryExplorer(body.GetIdent(), g_uLocationExplorer, DropChecker::kPlaceMask)) return true;
    XVector2f vGrub = {0.0f, 0.0f};
    const bool bGrub = DropChecker::GetActiveGrubPosition(vGrub);
    for (int32_t s = 0; s < 2; ++s) {
        for (float t = 0.0f; t <= 1.0f; t += DropChecker::kSearchStep) {
            for (float v = static_cast<float>(s) * DropChecker::kSearchStep; v <= t; v += DropChecker::kSearchStep) {
                const XVector2f vPlace = record.m_Position;
                if (!man.QueryExplorerAt(body.GetIdent(), g_uLocationExplorer, DropChecker::kPlaceMask) &&
                    (!bGrub || !DropLineBlocked(man, vPlace, vGrub, DropChecker::kLandscapeMask)))
                    return true;
                const float fRise = 2.0f * v * fHeight;
                MoveDropPlace(man, body, record, {vStart.x + (t - v) * fWidth, s == 0 ? vStart.y + fRise : vStart.y - fRise});
            }
        }
    }
    return false;
}

// Steps back along the launch direction while the place is taken (the active creature does not
// count), up to the fallback place; passes repeat while the active creature cannot see the place.
// A pass that finds the place free but the line blocked changes nothing, so the passes are
// bounded too: 10 in all.
void StepBack(PhysicsMan& man, AvatarHandle& body, PayloadParams& record, float fFallbackX, float fFallbackY)
{
    const float fSpeed = std::sqrt(record.m_Velocity.x * record.m_Velocity.x + record.m_Velocity.y * record.m_Velocity.y);
    const XVector2f vDirection =
        fSpeed > 0.0f ? XVector2f{record.m_Velocity.x / fSpeed, record.m_Velocity.y / fSpeed} : XVector2f{0.0f, -1.0f};
    XVector2f vGrub = {0.0f, 0.0f};
    const bool bGrub = DropChecker::GetActiveGrubPosition(vGrub);
    for (int32_t nPass = 0; nPass < DropChecker::kMaxStepBacks; ++nPass) {
        int32_t nSteps = 0;
        while (man.QueryExplorer(body.GetIdent(), g_uLocationExplorer, DropChecker::kPlaceMaskWithoutActiveGrub)) {
            const XVector2f vPlace = body.GetPosition();
            MoveDropPlace(man, body, record,
                          {vPlace.x - DropChecker::kStepBack * vDirection.x, vPlace.y - DropChecker::kStepBack * vDirection.y});
            if (++nSteps > DropChecker::kMaxStepBacks) {
                MoveDropPlace(man, body, record, {fFallbackX, fFallbackY});
                break;
            }
        }
        const bool bBlocked = bGrub && DropLineBlocked(man, vGrub, body.GetPosition(), DropChecker::kPlaceMask);
        if (!bBlocked || nSteps >= DropChecker::kMaxStepBacks) return;
    }
}

}  // namespace

bool DropChecker::GetActiveGrubPosition(XVector2f& out)
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTracker || !pTurn || pTurn->GetCurrentGrub() >= pTracker->GetCount()) return false;
    pTracker->GetGrubPosition(static_cast<int32_t>(pTurn->GetCurrentGrub()), out);
    return true;
}

bool DropChecker::CheckDropPosition(int32_t EquipID, AvatarHandle& avatar, PayloadParams& record, float fFallbackX,
                                    float fFallbackY)
{
    if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return true;
    }
    DropShape shape;
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!ReadDropShape(EquipID, shape) || !pMan) return true;

    avatar.Create(kDropShapeKinds[shape.uShape], -1);
    if (!avatar.IsValid()) return true;
    switch (shape.uShape) {
    case 0:
        avatar.SetRadius(shape.fRadius);
        break;
    case 1:
        avatar.SetHalfSize(shape.fWidth, shape.fHeight);
        break;
    default:
        QELASSERT(XSUCCEEDED(shape.pszDesc && *shape.pszDesc ? S_OK : E_FAIL));
        avatar.SetDescriptor(shape.pszDesc ? shape.pszDesc : "");
        break;
    }
    avatar.SetSensor(g_uPayloadSensor);
    if (AvatarBody* pBody = pMan->GetBody(avatar.GetIdent())) {
        pBody->m_uCollideMask = kBodyCollideMask;
        pBody->m_uIntersectMask = 0;
    }
    avatar.ClearUpdateFlag();
    avatar.SetFlags(kAF_Active);
    PlaceDropBody(*pMan, avatar, record.m_Position);

    bool bSuccess = true;
    const float fWidth = record.m_Facing == 0 ? -shape.fWidth : shape.fWidth;
    if (shape.bPlaceInLandscape) {
        bSuccess = SearchFreePlace(*pMan, avatar, record, fWidth, shape.fHeight);
    } else {
        StepBack(*pMan, avatar, record, fFallbackX, fFallbackY);
    }

    pMan->DestroyAvatar(avatar.GetIdent());
    avatar = AvatarHandle();
    return bSuccess;
}
