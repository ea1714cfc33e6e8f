/*
 * Lays a compiled shape on the landscape's pixel grid and answers which pixel rows it covers in a
 * column and which way its surface faces at a pixel. The constructor fixes the centre pixel, the
 * rotation's span table and two offsets, so that GetSpans needs only additions and subtractions.
 * GetNormalAngle goes the other way and turns a pixel back into the shape's own frame.
 */
#include "Grubs/Physics/ShapePlacement.h"

#include "Grubs/Physics/PhysicsAvatar.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/StandardWrappers.h"

float ShapePose::GetNormalAngle(float fColumn, float fRow) const
{
    if (!pDescriptor) return fAngle;
    const float c = vRot.x;
    const float s = vRot.y;
    const float du = fColumn - static_cast<float>(nCentreColumn);
    // Pixel rows grow downwards and the shape's y upwards, hence the reversed difference. With
    // vRot (0, 1), a pixel five rows above the centre has du 0 and dv 5, which gives x 5 and y 0.
    const float dv = static_cast<float>(nCentreRow) - fRow;
    const float x = c * du + s * dv;
    const float y = -s * du + c * dv;
    const int32_t nHalf = pDescriptor->GetSize() / 2;
    const int64_t nCellX = static_cast<int64_t>(nHalf) + QelTruncToInt32(x);
    const int64_t nCellY = static_cast<int64_t>(nHalf) + QelTruncToInt32(y);
    const int32_t N = pDescriptor->GetSize();
    if (nCellX < 0 || nCellY < 0 || nCellX >= N || nCellY >= N) return fAngle;
    // One degree below the stored direction, as the shapes were tuned.
    const int32_t nValue = pDescriptor->GetNormal(static_cast<int32_t>(nCellX), static_cast<int32_t>(nCellY));
    return static_cast<float>(nValue - 1) * 0.017453292f + fAngle;
}

ShapePlacement::ShapePlacement(const BaseLandscape& landscape, const PhysicsAvatar& avatar,
                               const AvatarDescriptor& descriptor, const XVector2f& vPosition)
{
    const XVector2f& vCentre = descriptor.GetCentreOfMass();
    const float c = avatar.m_vRot.x;
    const float s = avatar.m_vRot.y;
    m_Pose.pDescriptor = &descriptor;
    m_Pose.fAngle = avatar.m_fAngle;
    m_Pose.vRot = avatar.m_vRot;
    m_Pose.nCentreColumn = static_cast<int64_t>(landscape.WorldToPixelX(vPosition.x)) - QelTruncToInt32(c * vCentre.x - s * vCentre.y);
    m_Pose.nCentreRow = static_cast<int64_t>(landscape.WorldToPixelY(vPosition.y)) + QelTruncToInt32(s * vCentre.x + c * vCentre.y);
    m_Rotation = descriptor.GetRotation(avatar.m_fAngle);
    const int32_t nHalf = descriptor.GetSize() / 2;
    m_nLineToColumn = m_Pose.nCentreColumn - nHalf;
    m_nSpanToRow = m_Pose.nCentreRow + nHalf;
}

uint32_t ShapePlacement::GetSpans(int64_t nColumn, PixelRows (&spans)[3]) const
{
    if (!HasSpans()) return 0;
    const int64_t nLine = nColumn - m_nLineToColumn;
    if (nLine < m_Rotation.nFirstLine || nLine > m_Rotation.nLastLine) return 0;
    const AvatarDescriptor::SpanRow& row = m_Rotation.pRows[nLine - m_Rotation.nFirstLine];
    uint32_t nCount = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        if (!row.HasSpan(k)) continue;
        // The subtraction reverses the order, so the span's end gives the first row: with
        // m_nSpanToRow 100, a span from 10 to 20 covers rows 80 to 90.
        spans[nCount++] = {m_nSpanToRow - row.m_Spans[k][1], m_nSpanToRow - row.m_Spans[k][0]};
    }
    return nCount;
}
