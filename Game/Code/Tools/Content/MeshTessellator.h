#pragma once
// The triangles of a mesh description's parts: each primitive tessellated in the part's own
// coordinates (Y up, centred on the origin), then placed by the part's transform. Smooth parts
// share their vertices along curved surfaces; the others get a vertex of their own per triangle
// corner with the triangle's normal. Triangles wind counter-clockwise seen from outside.
//
// Arithmetic is double precision with the producers' own sine and cosine (Content/ContentMath.h),
// so the same description gives the same bits on every machine.

#include "Content/MeshSource.h"

#include <cstdint>
#include <string>
#include <vector>

struct MeshVertex
{
    float afPosition[3] = {0.0f, 0.0f, 0.0f};
    float afNormal[3] = {0.0f, 1.0f, 0.0f};
    float afTexCoord[2] = {0.0f, 0.0f};
    // The position before the placement: where a blend between two bones measures its axis.
    float afLocal[3] = {0.0f, 0.0f, 0.0f};
};

struct MeshTriangles
{
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three a triangle
};

// A row-major 4 x 4 affine matrix in the scene graph's row-vector convention: p' = p M, the
// translation in the last row.
struct MeshMatrix
{
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // Scale, then rotate about X, Y and Z in turn (degrees), then translate: the scene graph's
    // transform with rotate order XYZ.
    static MeshMatrix Of(const MeshTransform& transform);
    MeshMatrix operator*(const MeshMatrix& b) const;
    MeshMatrix InverseAffine() const;
    void TransformPoint(const float* pIn, float* pOut) const;
    // The normal through the inverse transpose, normalised.
    void TransformNormal(const float* pIn, float* pOut) const;
};

// False with the reason when the part's shape cannot be made (an outline that crosses itself,
// more vertices than a draw takes).
bool TessellatePart(const MeshPart& part, MeshTriangles& rTriangles, std::string& error);
