#pragma once
// A landscape mask: the plan of a random landscape. A few closed outlines (shapes), each of up to
// 16 corner points with their own jitter, that become land ("Fill") or holes ("Hole"), whether
// the picture starts as land (a cavern), and the points where water may be poured.
//
// Masks are configuration trees, "scripts:/scripts/masks/<name>.txt"; the keys marked optional
// below may be left out:
//
//   WideCave
//   {
//       Cavern = 1;  Width = 1536;  Height = 768;        // optional: the picture starts as land;
//                                                        // the coordinate space (defaults shown)
//       Shape
//       {
//           ShapeType = Hole;  IncludeChance = 0.5;      // optional: "H..." is a hole; drawn on
//                                                        // this share of the seeds
//           SplineRandomX = 40;  SplineRandomY = 30;     // outline jitter, at most 100
//           Points { P { CoordX = 100; CoordY = 200; RandX = 20; RandY = 0; SplineOverride = 0; } ... }
//       }                                                // (RandX, RandY and SplineOverride optional)
//       Water { MinWater = 60; MaxWater = 200; Points { W { CoordX = 700; CoordY = 300; } ... } }
//   }
//
// Coordinates grow right and up from the bottom-left corner. Loading clamps the points to
// 2047 x 1023, trims their jitter at the edges and reduces the jitter of points whose jitter
// boxes overlap; Resize scales the mask to a landscape's pixel size.
//
// Every problem is reported (the texts are the game's) and loading goes on: a shape or point
// beyond the limits is skipped, a missing required number stays 0, a missing file leaves an
// empty mask. Missing optional keys are silent.

#include <cstdint>

namespace QelScript {
class Datum;
}

class RandomLandscapeMask
{
public:
    static constexpr uint32_t kMaxShapes = 8;
    static constexpr uint32_t kMaxShapePoints = 16;
    static constexpr uint32_t kMaxWaterPoints = 16;
    // The largest point of the unscaled coordinate space; and of the outline jitter.
    static constexpr uint32_t kMaxCoordX = 2047;
    static constexpr uint32_t kMaxCoordY = 1023;
    static constexpr uint32_t kMaxSplineRandom = 100;
    // A point's jitter reduced below this is dropped.
    static constexpr uint32_t kMinReducedRandom = 25;

    enum eShapeType : uint32_t
    {
        kShapeType_Fill,
        kShapeType_Hole,
    };

    struct Point
    {
        uint32_t CoordX;
        uint32_t CoordY;
        uint32_t RandX;
        uint32_t RandY;
        uint32_t SplineOverride;
    };

    struct Shape
    {
        uint32_t SplineRandomX;
        uint32_t SplineRandomY;
        uint32_t m_uNumPoints;
        uint32_t Type;
        float IncludeChance;
        Point Points[kMaxShapePoints];
    };

    struct WaterPoint
    {
        int32_t CoordX;
        int32_t CoordY;
    };

    struct WaterData
    {
        bool m_bHasWater;
        float MinWater;
        float MaxWater;
        uint32_t m_uNumPoints;
        WaterPoint Points[kMaxWaterPoints];
    };


    // "scripts:/scripts/masks/<name>.txt"; a missing file is reported and leaves the mask empty.
    void Load(const char* pszName);
    // The same from the file's one entry (a null tree leaves the mask empty).
    void Read(const QelScript::Datum* pMaskRoot);
    // Scales the points (and their jitter, not the outline jitter) to a new coordinate space.
    void Resize(uint32_t uWidth, uint32_t uHeight);
    // Everything 0 except the shapes' include chances.
    void Clear();

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    bool IsCavern() const { return m_bCavern; }
    uint32_t GetNumShapes() const { return m_uNumShapes; }
    // The readers report a bad index and answer zeros.
    uint32_t GetNumPoints(uint32_t uShapeIndex) const;
    void GetShapeRandomness(uint32_t uShapeIndex, uint32_t& x, uint32_t& y) const;
    void GetSplineOverride(uint32_t uShapeIndex, uint32_t uPointIndex, uint32_t& value) const;
    void GetPoint(uint32_t uShapeIndex, uint32_t uPointIndex, uint32_t& x, uint32_t& y, uint32_t& rx, uint32_t& ry) const;
    void GetIncludeChance(uint32_t uShapeIndex, float& chance) const;
    uint32_t GetShapeType(uint32_t uShapeIndex) const;

    bool HasWater() const { return m_WaterData.m_bHasWater; }
    float GetMinWater() const { return m_WaterData.MinWater; }
    float GetMaxWater() const { return m_WaterData.MaxWater; }
    uint32_t GetNumWaterPoints() const { return m_WaterData.m_uNumPoints; }
    void GetWaterPoint(uint32_t uPointIndex, int32_t& x, int32_t& y) const;

private:
    void ReadShape(const QelScript::Datum* pShapeRoot, Shape& shape);
    void ReadWater(const QelScript::Datum* pWaterRoot);
    bool IsShapeIndexValid(uint32_t uShapeIndex) const;
    bool IsPointIndexValid(uint32_t uShapeIndex, uint32_t uPointIndex) const;
    // Clamps the points to the coordinate limits and trims jitter that would leave them.
    static void ClampPoints(Shape& shape);
    // Reduces the jitter of each pair of points whose boxes overlap until they do not, or until
    // neither has jitter left.
    static void ReduceOverlappingRandomness(Shape& shape);

    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    bool m_bCavern = false;
    uint32_t m_uNumShapes = 0;
    Shape m_Shapes[kMaxShapes] = {};
    WaterData m_WaterData = {};
};
