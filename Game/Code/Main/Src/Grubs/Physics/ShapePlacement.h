#pragma once
// A compiled shape laid on the landscape's pixels, as the pair tests, the penetration hooks and
// the landscape queries read it. The spans are those of the avatar's current angle (they do not
// follow the angle a sweep interpolates); the centre pixel and the normal rule use the cosine
// and sine of its predicted angle. Line L of the shape lies on pixel column L + centre column -
// N/2, and a span value k (a row of the shape's image) on pixel row centre row + N/2 - k, so the
// image's rows run upwards in the world.
//
// Pixel positions are 64-bit: a body far outside the landscape (or one with a non-finite
// position, whose pixel is INT32_MIN) gives columns that no landscape has, never an overflow.

#include "Grubs/Physics/AvatarDescriptor.h"

#include "XMath/XVector2.h"

#include <cstdint>

class BaseLandscape;
struct PhysicsAvatar;

// Pixel rows first to last, both included.
struct PixelRows
{
    int64_t nFirst;
    int64_t nLast;
};

// Two row ranges overlap only when each one's first row is below the other's last row: ranges
// that share a single row do not.
inline bool PixelRowsOverlap(const PixelRows& a, const PixelRows& b)
{
    return a.nFirst < b.nLast && b.nFirst < a.nLast;
}

// What the normal rule needs of a placed shape; the hooks keep it from their test.
struct ShapePose
{
    const AvatarDescriptor* pDescriptor = nullptr;
    int64_t nCentreColumn = 0;
    int64_t nCentreRow = 0;
    // The current angle.
    float fAngle = 0.0f;
    // Cosine and sine of the predicted angle.
    XVector2f vRot = {1.0f, 0.0f};

    // The shape's outward normal direction (radians, world axes) at a pixel, from its normal
    // map: (value - 1) degrees plus the current angle inside the map, the current angle outside.
    float GetNormalAngle(float fColumn, float fRow) const;
};

class ShapePlacement
{
public:
    // The shape of the descriptor, at a world position (the predicted one in pair tests).
    ShapePlacement(const BaseLandscape& landscape, const PhysicsAvatar& avatar, const AvatarDescriptor& descriptor,
                   const XVector2f& vPosition);

    const ShapePose& GetPose() const { return m_Pose; }
    bool HasSpans() const { return m_Rotation.pRows != nullptr; }
    // The columns of the shape's first and last lines with spans (meaningful with spans only).
    int64_t GetFirstColumn() const { return m_Rotation.nFirstLine + m_nLineToColumn; }
    int64_t GetLastColumn() const { return m_Rotation.nLastLine + m_nLineToColumn; }
    // The spans on a pixel column as pixel rows, in the shape's own order (its lowest span first);
    // answers how many (0 to 3).
    uint32_t GetSpans(int64_t nColumn, PixelRows (&spans)[3]) const;

private:
    ShapePose m_Pose;
    AvatarDescriptor::Rotation m_Rotation;
    int64_t m_nLineToColumn = 0;
    int64_t m_nSpanToRow = 0;
};
