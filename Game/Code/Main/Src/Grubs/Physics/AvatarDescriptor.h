#pragma once
// A compiled collision shape: what the shape compiler makes of an artist's square 32-bit image
// (alpha marks the solid pixels), stored as a ".pob" file and loaded at run time with the physics
// template that names it. It holds a normal map, the solid spans of each of 360 one-degree
// rotations, the mass properties and a coarse distance grid, so the collision code never rotates
// or resamples an image.
//
// Descriptors hold pointers and live only in the physics manager's 30 entries; an avatar keeps
// the entry's index. They are not live state.
//
// The ".pob" file (little-endian, no signature, fields back to back, N = size, C = span rows):
//   int32 N; N*N int16 normal-map values (index y*N + x); int32 C; C span rows of 8 bytes;
//   360 rotation entries of three int32; centre of mass (2 floats); mass; moment of inertia;
//   largest squared radius; the 33 x 33 distance grid of (distance, lever) column by column
//   (ix outer, iy inner), although memory holds it row by row.
// Its size is 13060 + 2N^2 + 8C bytes. A file that breaks any rule of the format is refused
// whole and leaves an empty descriptor (N = 0, C = 0), which collides as a shape without spans.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <vector>

namespace QelScript {
class Datum;
}

// The source image of the shape compiler: nWidth x nHeight pixels row by row, alpha in the top
// byte of each. Pixels outside it count as transparent.
struct AvatarImage
{
    // The image library's value for 32-bit pixels with alpha.
    static constexpr uint32_t kFormat_A8R8G8B8 = 1;

    uint32_t uFormat = kFormat_A8R8G8B8;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    const uint32_t* pPixels = nullptr;

    uint32_t Alpha(int64_t x, int64_t y) const
    {
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight || !pPixels) return 0;
        return pPixels[y * nWidth + x] >> 24;
    }
};

// What a physics template sets beside the shape (the template datum's keys).
struct AvatarTemplate
{
    XString m_Name;
    XString m_MeshName;
    XString m_MaterialSound;
    XString m_ContentsType;
    float m_fFriction = 0.0f;
    float m_fElasticity = 0.0f;
    float m_fDrag = 0.0f;
    XVector3f m_vMeshScale = {0.0f, 0.0f, 0.0f};
    XVector3f m_vMeshOffset = {0.0f, 0.0f, 0.0f};
    int32_t m_nMaxHealth = 0;
    uint32_t m_uWaterAmount = 0;
    float m_fWaterSpreadX = 0.0f;
    float m_fWaterSpreadY = 0.0f;
    uint32_t m_uFireAmount = 0;
    uint32_t m_uPoisonEmissions = 0;
    uint32_t m_uPoisonPerEmission = 0;
    uint32_t m_uPoisonOnDeath = 0;
    float m_fGravityMultiplier = 1.0f;
    float m_fWindFactor = 0.0f;
};

class AvatarDescriptor
{
public:
    // Span columns are stored in bytes.
    static constexpr int32_t kMaxSize = 256;
    static constexpr int32_t kRotationCount = 360;
    // The distance grid: 33 x 33 points 16 pixels apart, from pixel offset -256 to 256.
    static constexpr int32_t kGridSide = 33;
    static constexpr int32_t kGridStep = 16;
    static constexpr int32_t kGridReach = 256;
    // The file's bytes besides the normal map and the span rows.
    static constexpr uint32_t kFixedFileBytes = 13060;
    // A grid point inside the image answers this distance and lever.
    static constexpr float kInsideDistance = 0.00001f;
    // A grid without any outline answers this distance.
    static constexpr float kNoOutlineDistance = 100000.0f;
    // QueryDistance outside the grid.
    static constexpr float kFarDistance = 10000.0f;

    // The solid samples of one line: up to three spans (first, last sample); (0, 0) is no span.
    struct SpanRow
    {
        uint8_t m_Spans[3][2];
        uint8_t m_Reserved[2];

        bool HasSpan(uint32_t k) const { return m_Spans[k][0] != 0 || m_Spans[k][1] != 0; }
    };
    static_assert(sizeof(SpanRow) == 8, "a span row is the file's 8 bytes");

    // A rotation owns one row per line from its first line to line N - 1, from nFirstRow on; a
    // rotation without a solid line has first and last line -1.
    struct RotationEntry
    {
        int32_t nFirstRow;
        int32_t nFirstLine;
        int32_t nLastLine;
    };

    struct DistanceCell
    {
        float fDistance;
        float fLever;
    };

    // The rows of one rotation as the collision code reads them: row L - nFirstLine belongs to
    // line L, for L from nFirstLine to nLastLine. pRows is null when the rotation has no spans.
    struct Rotation
    {
        const SpanRow* pRows;
        int32_t nFirstLine;
        int32_t nLastLine;
    };

    // An empty descriptor: no spans, no mass, no outline.
    AvatarDescriptor();

    // The descriptor that stands in for a missing one: empty, for good.
    static const AvatarDescriptor& GetEmpty();

    // ---- Run time.

    // Reads the template's keys and the ".pob" file they name (SpanMappedPath + ImageName +
    // ".pob"), then scales the moment of inertia to the template's mass. A file that cannot be
    // read is reported ("Couldn't load in physics object file ...") and leaves the tables empty;
    // the template's values are kept. Answers the file's result.
    HRESULT Load(const QelScript::Datum* pTemplate);

    // Reads (bRead) or writes the ".pob" file through the default storage.
    HRESULT Serialise(const char* pszPath, bool bRead);
    // The file's fields from a stream's position to its end: all or nothing.
    HRESULT ReadFrom(IXStream* pStream);
    HRESULT WriteTo(IXStream* pStream) const;

    // The rows of the rotation nearest to the angle (radians).
    Rotation GetRotation(float fAngle) const;
    static int32_t GetRotationIndex(float fAngle);
    // (distance in world units, lever in pixels) of a point given in world units from the body's
    // centre, in the shape's own axes, from the landscape's pixel size.
    XVector2f QueryDistance(const XVector2f& vPosition) const;

    // ---- Compiler.

    // The tables of a shape from its image, with S = nScale image pixels to a descriptor pixel
    // (1 or more). An image that is not square or not 32-bit is reported and compiled with its
    // width as the size; one wider than 256 or empty is refused (E_INVALIDARG, nothing changed).
    HRESULT Build(const AvatarImage& image, int32_t nScale);
    // The offline entry: a shape name, perhaps with a scale suffix ("CrateScale2": scale 2),
    // built from the image and written to "root:/CommonData/Spans/<name>.pob". The name without
    // its suffix must be letters, digits, '_' and '-' (E_INVALIDARG, reported, otherwise).
    HRESULT Compile(const char* pszName, const AvatarImage& image);
    // Cuts a "Scale<n>" suffix off the name and answers n (1 without one). A scale below 1 is
    // reported and taken as 1.
    static int32_t TakeScaleSuffix(XString& name);
    // Names that may become part of a file path: letters, digits, '_' and '-', at least one.
    static bool IsValidShapeName(const char* pszName);
    // The bilinear solidity test on the source image (fractional pixel coordinates).
    static bool IsSolidAt(const AvatarImage& image, float x, float y);

    // ---- Read access.

    int32_t GetSize() const { return m_nSize; }
    // Cell (x, y); 0 outside the map.
    int16_t GetNormal(int32_t x, int32_t y) const;
    const std::vector<int16_t>& GetNormalMap() const { return m_NormalMap; }
    int32_t GetSpanRowCount() const { return m_nSpanRowCount; }
    const std::vector<SpanRow>& GetSpanRows() const { return m_SpanRows; }
    const RotationEntry& GetRotationEntry(int32_t nIndex) const { return m_Rotations[nIndex]; }
    const XVector2f& GetCentreOfMass() const { return m_vCentreOfMass; }
    float GetMass() const { return m_fMass; }
    float GetMomentOfInertia() const { return m_fMomentOfInertia; }
    float GetMaxRadiusSq() const { return m_fMaxRadiusSq; }
    // Grid point (ix, iy), at pixel offset (-256 + 16 ix, -256 + 16 iy).
    const DistanceCell& GetDistanceCell(int32_t ix, int32_t iy) const { return m_DistanceGrid[iy * kGridSide + ix]; }
    int32_t GetDescriptorScale() const { return m_nDescriptorScale; }
    float GetBoundingRadius() const { return m_fBoundingRadius; }
    const AvatarTemplate& GetTemplate() const { return m_Template; }
    const XString& GetName() const { return m_Template.m_Name; }

    // The file's size for a size and a row count.
    static uint64_t FileSize(int64_t nSize, int64_t nRowCount) { return kFixedFileBytes + 2 * nSize * nSize + 8 * nRowCount; }

private:
    // Back to the empty descriptor's tables (the template values stay).
    void ResetTables();
    // The whole file is checked before anything is kept.
    HRESULT ReadChecked(IXStream* pStream, uint32_t uFileBytes);
    bool AreRotationsSound() const;

    // Compiler passes; px reads the image pixel of descriptor pixel x.
    void BuildNormalMap(const AvatarImage& image);
    void BuildMassAndFill(const AvatarImage& image);
    void BuildRotationSpans(const AvatarImage& image);
    void BuildDistanceGrid();
    int64_t ImagePixel(int32_t x) const { return static_cast<int64_t>(m_nDescriptorScale) * (x - m_nSize / 2) + m_nSize / 2; }

    int32_t m_nSize = 0;
    std::vector<int16_t> m_NormalMap;
    int32_t m_nSpanRowCount = 0;
    std::vector<SpanRow> m_SpanRows;
    RotationEntry m_Rotations[kRotationCount];
    // In pixels, relative to pixel (N/2, N/2).
    XVector2f m_vCentreOfMass = {0.0f, 0.0f};
    float m_fMass = 0.0f;
    // About the centre of mass; -1 (does not rotate) or 0 and more.
    float m_fMomentOfInertia = 0.0f;
    float m_fMaxRadiusSq = 0.0f;
    // Row by row: index iy * 33 + ix.
    DistanceCell m_DistanceGrid[kGridSide * kGridSide];

    AvatarTemplate m_Template;
    int32_t m_nDescriptorScale = 1;
    // sqrt(m_fMaxRadiusSq) in world units.
    float m_fBoundingRadius = 0.0f;
};
