/*
 * Turns one part of a mesh description into an indexed triangle list. TessellatePart empties the
 * output and hands the part to MakeShape, whose makers compute points and normals in the part's
 * own coordinates and feed them to a SurfaceBuilder. The builder appends straight to the caller's
 * MeshTriangles and picks each triangle's winding from the vertex normals, so the makers may name
 * corners in either direction but must give outward normals. Facet then splits the vertices of
 * parts that are not smooth, and only after that are positions and normals moved by the part's
 * matrix. The vertex limit is tested last, on the final count.
 */
#include "Content/MeshTessellator.h"

#include "Content/ContentMath.h"

#include <algorithm>
#include <cmath>

namespace {

using ContentMath::Cos;
using ContentMath::kPi;
using ContentMath::Sin;

struct Vec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Right-handed: X cross Y gives Z. Triangle relies on this sign to tell a counter-clockwise face
// from a clockwise one.
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A vector of length 0 comes back as straight up instead of being divided by 0, so a stored normal
// has length 1 even for a degenerate input. {3, 0, 4} has f = 5 and gives {0.6, 0, 0.8}.
Vec3 Normalised(const Vec3& v)
{
    const double f = std::sqrt(Dot(v, v));
    return f > 0.0 ? Vec3{v.x / f, v.y / f, v.z / f} : Vec3{0.0, 1.0, 0.0};
}

// Collects vertices and triangles; a triangle is wound counter-clockwise seen from the side its
// vertex normals face, and one of no area is dropped.
class SurfaceBuilder
{
public:
    explicit SurfaceBuilder(MeshTriangles& rOut) : m_out(rOut) {}

    // Returns the index of the new vertex, for use in Triangle and Quad. The normal may have any
    // length, as it is normalised here. afLocal stays at zero until TessellatePart fills it.
    uint32_t Add(const Vec3& p, const Vec3& n, double u, double v)
    {
        MeshVertex vertex;
        vertex.afPosition[0] = static_cast<float>(p.x);
        vertex.afPosition[1] = static_cast<float>(p.y);
        vertex.afPosition[2] = static_cast<float>(p.z);
        const Vec3 unit = Normalised(n);
        vertex.afNormal[0] = static_cast<float>(unit.x);
        vertex.afNormal[1] = static_cast<float>(unit.y);
        vertex.afNormal[2] = static_cast<float>(unit.z);
        vertex.afTexCoord[0] = static_cast<float>(u);
        vertex.afTexCoord[1] = static_cast<float>(v);
        m_out.vertices.push_back(vertex);
        return static_cast<uint32_t>(m_out.vertices.size() - 1);
    }

    uint32_t Count() const { return static_cast<uint32_t>(m_out.vertices.size()); }

    // The three vertices must already be added with their normals, since both area and winding are
    // read back from them. A dropped triangle leaves its vertices in the list.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        const Vec3 pa = At(a), pb = At(b), pc = At(c);
        const Vec3 face = Cross(pb - pa, pc - pa);
        // The squared length of the cross product is four times the squared area, so this bound is
        // an area of 5e-13. It removes the collapsed half of a quad where a ring shrinks to a
        // point, as at a sphere's pole.
        if (Dot(face, face) < 1e-24) return;
        const MeshVertex &va = m_out.vertices[a], &vb = m_out.vertices[b], &vc = m_out.vertices[c];
        // The sum serves as well as the average, because only the sign of its dot product with the
        // face is used.
        const Vec3 normal{static_cast<double>(va.afNormal[0]) + vb.afNormal[0] + vc.afNormal[0],
                          static_cast<double>(va.afNormal[1]) + vb.afNormal[1] + vc.afNormal[1],
                          static_cast<double>(va.afNormal[2]) + vb.afNormal[2] + vc.afNormal[2]};
        // Exchanging two corners reverses the winding and leaves the surface where it was.
        if (Dot(face, normal) < 0.0) std::swap(b, c);
        m_out.indices.insert(m_out.indices.end(), {a, b, c});
    }

    // The corners must run round the edge in order, as the quad is split along a to c. Each half
    // is judged by itself, so a quad with one side of no length still yields one triangle.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A grid of (columns + 1) x (rows + 1) vertices from the function, quads between them.
    template <class Surface>
    void Grid(uint32_t uColumns, uint32_t uRows, Surface surface)
    {
        // Taken before the first Add, so that several grids can share one mesh, as the six faces
        // of a box do. In a grid of 2 columns, at(1, 1) is uFirst + 1 * 3 + 1 = uFirst + 4.
        const uint32_t uFirst = static_cast<uint32_t>(m_out.vertices.size());
        for (uint32_t j = 0; j <= uRows; ++j)
            for (uint32_t i = 0; i <= uColumns; ++i) {
                const double u = static_cast<double>(i) / uColumns, v = static_cast<double>(j) / uRows;
                Vec3 p, n;
                surface(u, v, p, n);
                Add(p, n, u, v);
            }
        const auto at = [&](uint32_t i, uint32_t j) { return uFirst + j * (uColumns + 1) + i; };
        for (uint32_t j = 0; j < uRows; ++j)
            for (uint32_t i = 0; i < uColumns; ++i) Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }

    // A disc at height y facing up (or down), its rim at the radius.
    void Disc(double y, double fRadius, uint32_t uSegments, bool bUp)
    {
        // A cone that ends in a point has no cap there.
        if (fRadius <= 0.0) return;
        // The cap has vertices of its own with a vertical normal, so the edge towards the side
        // stays hard even on a smooth part.
        const Vec3 n{0.0, bUp ? 1.0 : -1.0, 0.0};
        const uint32_t uCentre = Add({0.0, y, 0.0}, n, 0.5, 0.5);
        const uint32_t uFirst = static_cast<uint32_t>(m_out.vertices.size());
        for (uint32_t i = 0; i <= uSegments; ++i) {
            // The same angles and the same negative Z as in Turn, so the rim falls on the side's
            // last ring when both use the same radius and segment count. The last rim vertex
            // repeats the first; 4 segments give 1 + 5 vertices and 4 triangles.
            const double a = 2.0 * kPi * i / uSegments;
            Add({fRadius * Cos(a), y, -fRadius * Sin(a)}, n, 0.5 + 0.5 * Cos(a), 0.5 + 0.5 * Sin(a));
        }
        for (uint32_t i = 0; i < uSegments; ++i) Triangle(uCentre, uFirst + i, uFirst + i + 1);
    }

private:
    // Reads the stored floats rather than the makers' doubles, so area and winding are judged on
    // the positions that are kept.
    Vec3 At(uint32_t i) const
    {
        const MeshVertex& v = m_out.vertices[i];
        return {v.afPosition[0], v.afPosition[1], v.afPosition[2]};
    }

    // The caller's list, not a copy: it has to outlive the builder.
    MeshTriangles& m_out;
};

// A profile of (radius, height) points with their outward normals turned about Y.
struct ProfilePoint
{
    // The normal's radial part nr and vertical part ny are turned about Y along with the point.
    // The defaults face straight outwards until ProfileNormals or RoundProfile sets them.
    double r = 0.0, y = 0.0, nr = 1.0, ny = 0.0;
};

// Adds one ring of uSegments + 1 vertices per profile point and joins neighbouring rings with
// quads. The profile needs at least one point, because along.back() is read. 3 points and 8
// segments give 27 vertices and at most 32 triangles.
void Turn(SurfaceBuilder& builder, const std::vector<ProfilePoint>& profile, uint32_t uSegments)
{
    // v follows the profile's length, so that a texture keeps its proportions along it.
    std::vector<double> along(profile.size(), 0.0);
    // A running sum of the distances between points: (1, 0), (1, 3), (5, 6) gives 0, 3, 8, and so
    // v = 0, 0.375 and 1.
    for (size_t k = 1; k < profile.size(); ++k)
        along[k] = along[k - 1] + std::sqrt((profile[k].r - profile[k - 1].r) * (profile[k].r - profile[k - 1].r) +
                                            (profile[k].y - profile[k - 1].y) * (profile[k].y - profile[k - 1].y));
    // A profile whose points all coincide has length 0; dividing by 1 then keeps v at 0.
    const double fLength = along.back() > 0.0 ? along.back() : 1.0;
    const uint32_t uFirst = builder.Count();
    for (size_t k = 0; k < profile.size(); ++k)
        for (uint32_t i = 0; i <= uSegments; ++i) {
            const double a = 2.0 * kPi * i / uSegments;
            const ProfilePoint& q = profile[k];
            builder.Add({q.r * Cos(a), q.y, -q.r * Sin(a)}, {q.nr * Cos(a), q.ny, -q.nr * Sin(a)},
                        static_cast<double>(i) / uSegments, along[k] / fLength);
        }
    const auto at = [&](uint32_t i, size_t k) { return uFirst + static_cast<uint32_t>(k) * (uSegments + 1) + i; };
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        for (uint32_t i = 0; i < uSegments; ++i) builder.Quad(at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1));
}

// The normals of a profile drawn bottom to top: the perpendicular of its direction at each point.
void ProfileNormals(std::vector<ProfilePoint>& profile)
{
    for (size_t k = 0; k < profile.size(); ++k) {
        // An inner point takes its direction from the neighbour before to the one after, which
        // smooths the bend between them. The first and last points have one neighbour and use
        // themselves as the other.
        const ProfilePoint& a = profile[k == 0 ? 0 : k - 1];
        const ProfilePoint& b = profile[k + 1 < profile.size() ? k + 1 : k];
        const double dr = b.r - a.r, dy = b.y - a.y;
        const double f = std::sqrt(dr * dr + dy * dy);
        // The direction (dr, dy) turned to (dy, -dr) points away from the axis while the profile
        // climbs. A cone narrowing from radius 1 to 0 over a height of 1 has dr = -1 and dy = 1,
        // giving (0.707, 0.707), outwards and up. Coinciding neighbours give a plain outward
        // normal.
        profile[k].nr = f > 0.0 ? dy / f : 1.0;
        profile[k].ny = f > 0.0 ? -dr / f : 0.0;
    }
}

// The quarter circles of a sphere's or capsule's ends around the centres yLow and yHigh.
std::vector<ProfilePoint> RoundProfile(double fRadius, double yLow, double yHigh, uint32_t uRings)
{
    // The steps in each quarter circle, at least 2 however few rings are asked for. An odd ring
    // count loses its half: 7 gives 3.
    const uint32_t uHalf = std::max(2u, uRings / 2);
    std::vector<ProfilePoint> profile;
    // From the bottom pole at -90 degrees up to the equator, so the profile runs bottom to top.
    // The normals are the circle's own directions and need no ProfileNormals.
    for (uint32_t k = 0; k <= uHalf; ++k) {
        const double a = -kPi / 2.0 + kPi / 2.0 * k / uHalf;
        profile.push_back({fRadius * Cos(a), yLow + fRadius * Sin(a), Cos(a), Sin(a)});
    }
    // With one centre the equator is already in the profile and would make a ring of empty quads,
    // so the upper quarter starts a step later. With two centres both equators are needed, and the
    // span between them is the capsule's straight wall. For uHalf = 4 that is 9 points against 10.
    for (uint32_t k = yHigh > yLow ? 0 : 1; k <= uHalf; ++k) {
        const double a = kPi / 2.0 * k / uHalf;
        profile.push_back({fRadius * Cos(a), yHigh + fRadius * Sin(a), Cos(a), Sin(a)});
    }
    return profile;
}

void MakeBox(const MeshPart& part, SurfaceBuilder& builder)
{
    // Half sizes, since the box is centred on the origin.
    const double h[3] = {part.afSize[0] * 0.5, part.afSize[1] * 0.5, part.afSize[2] * 0.5};
    // A bevel beyond half the shortest side would turn the shrunk box inside out and hand
    // std::clamp a lower bound above its upper one.
    const double fBevel = std::min({static_cast<double>(part.fBevel), h[0], h[1], h[2]});
    // Flat faces need a single quad each, 4 vertices. A bevelled face with 16 segments gets 4
    // divisions, 25 vertices.
    const uint32_t uDivisions = fBevel > 0.0 ? std::max(2u, part.uSegments / 4) : 1u;
    // Each face a grid over the cube's side; with a bevel every point is pushed out from the box
    // shrunk by the bevel, which rounds the edges and corners.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            // The two axes across the face, in cyclic order. The order is not mirrored for the
            // negative side, because Triangle corrects the winding from the normal.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            builder.Grid(uDivisions, uDivisions, [&](double u, double v, Vec3& p, Vec3& n) {
                double c[3];
                c[axis] = sign;
                c[a] = 2.0 * u - 1.0;
                c[b] = 2.0 * v - 1.0;
                double q[3], inner[3], d[3];
                for (int k = 0; k < 3; ++k) {
                    q[k] = c[k] * h[k];
                    // The nearest point of the shrunk box. With half sizes 1 and a bevel of 0.25,
                    // the corner q = (1, 1, 1) has inner = 0.75 and d = 0.25 on each axis; the
                    // direction is 0.577 each and the point lands at 0.75 + 0.144 = 0.894. In the
                    // middle of a face only the face's own axis differs, so the point stays on the
                    // flat side.
                    inner[k] = std::clamp(q[k], -(h[k] - fBevel), h[k] - fBevel);
                    d[k] = q[k] - inner[k];
                }
                const Vec3 face{axis == 0 ? double(sign) : 0.0, axis == 1 ? double(sign) : 0.0, axis == 2 ? double(sign) : 0.0};
                Vec3 dir = fBevel > 0.0 ? Vec3{d[0], d[1], d[2]} : face;
                // A bevel so small that h - fBevel rounds to h leaves no offset to take a
                // direction from; the face's normal stands in.
                if (Dot(dir, dir) == 0.0) dir = face;
                dir = Normalised(dir);
                p = fBevel > 0.0 ? Vec3{inner[0] + dir.x * fBevel, inner[1] + dir.y * fBevel, inner[2] + dir.z * fBevel}
                                 : Vec3{q[0], q[1], q[2]};
                n = dir;
            });
        }
}

// u runs round the Y axis and v round the tube. With R = 2 and t = 0.5 the distance from the axis
// goes from 2.5 at v = 0 to 1.5 at v = 0.5. The normal points from the tube's centre line and does
// not depend on R.
void MakeTorus(const MeshPart& part, SurfaceBuilder& builder)
{
    const double R = part.fRadius, t = part.fRadius2;
    builder.Grid(part.uSegments, part.uRings, [&](double u, double v, Vec3& p, Vec3& n) {
        const double a = 2.0 * kPi * u, b = 2.0 * kPi * v;
        const double ring = R + t * Cos(b);
        p = {ring * Cos(a), t * Sin(b), -ring * Sin(a)};
        n = {Cos(b) * Cos(a), Sin(b), -Cos(b) * Sin(a)};
    });
}

// Half the sum of the cross products of neighbouring points, starting with the edge from the last
// point to the first. It is positive for a counter-clockwise outline: the unit square from (0, 0)
// by way of (1, 0) sums to 2 and gives 1. An empty outline gives 0, as the loop never runs.
double SignedArea(const std::vector<float>& outline)
{
    double fArea = 0.0;
    const size_t n = outline.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        fArea += static_cast<double>(outline[2 * j]) * outline[2 * i + 1] - static_cast<double>(outline[2 * i]) * outline[2 * j + 1];
    return fArea * 0.5;
}

// Ear clipping of a simple counter-clockwise polygon; false when no ear is left (it crosses itself).
bool Triangulate(const std::vector<float>& outline, std::vector<uint32_t>& rTriangles)
{
    // Needs at least 3 points, because the last triangle is taken without a test. Success appends
    // n - 2 triangles of outline point indices; on false, those clipped so far remain in
    // rTriangles.
    const size_t n = outline.size() / 2;
    std::vector<uint32_t> left(n);
    for (uint32_t i = 0; i < n; ++i) left[i] = i;
    const auto x = [&](uint32_t i) { return static_cast<double>(outline[2 * i]); };
    const auto y = [&](uint32_t i) { return static_cast<double>(outline[2 * i + 1]); };
    const auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
        return (x(b) - x(a)) * (y(c) - y(a)) - (y(b) - y(a)) * (x(c) - x(a));
    };
    while (left.size() > 3) {
        bool bClipped = false;
        for (size_t k = 0; k < left.size() && !bClipped; ++k) {
            const uint32_t a = left[(k + left.size() - 1) % left.size()], b = left[k], c = left[(k + 1) % left.size()];
            // A reflex or straight corner is no ear. A straight one waits until clipping has
            // changed its neighbours.
            if (cross(a, b, c) <= 0.0) continue;
            bool bEmpty = true;
            // A point on the border counts as inside and blocks the ear as well, so no triangle is
            // cut through a remaining vertex.
            for (uint32_t p : left)
                if (p != a && p != b && p != c && cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0)
                    bEmpty = false;
            if (!bEmpty) continue;
            rTriangles.insert(rTriangles.end(), {a, b, c});
            // The erase shifts the positions behind k, so bClipped ends the scan and the next
            // round begins again from the start.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
            bClipped = true;
        }
        if (!bClipped) return false;
    }
    rTriangles.insert(rTriangles.end(), {left[0], left[1], left[2]});
    return true;
}

bool MakeExtrusion(const MeshPart& part, SurfaceBuilder& builder, std::string& error)
{
    // A copy, because the winding may have to be reversed and the part is const.
    std::vector<float> outline = part.outline;
    const size_t n = outline.size() / 2;
    // Ear clipping and the wall normals both assume a counter-clockwise outline, so a clockwise
    // one has its points reversed, x and y moving as a pair.
    if (SignedArea(outline) < 0.0)
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(outline[2 * i], outline[2 * (n - 1 - i)]);
            std::swap(outline[2 * i + 1], outline[2 * (n - 1 - i) + 1]);
        }
    std::vector<uint32_t> caps;
    // The area is tested first: fewer than 3 points have none, which keeps them from Triangulate
    // and from the reads of outline[0] below.
    if (std::abs(SignedArea(outline)) <= 0.0 || !Triangulate(outline, caps)) {
        error = "the outline crosses itself or has no area";
        return false;
    }
    double minX = outline[0], maxX = outline[0], minY = outline[1], maxY = outline[1];
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, double(outline[2 * i])), maxX = std::max(maxX, double(outline[2 * i]));
        minY = std::min(minY, double(outline[2 * i + 1])), maxY = std::max(maxY, double(outline[2 * i + 1]));
    }
    // The lower bounds keep the texture divisions finite for a very thin outline; z is half the
    // depth, so the solid is centred on the plane of the outline.
    const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6), z = part.fHeight * 0.5;
    // Both caps use the same triangles. The one at -z has its normal reversed, which makes
    // Triangle flip the winding.
    for (const double fSide : {1.0, -1.0}) {
        std::vector<uint32_t> at(n);
        for (size_t i = 0; i < n; ++i)
            at[i] = builder.Add({outline[2 * i], outline[2 * i + 1], fSide * z}, {0.0, 0.0, fSide},
                                (outline[2 * i] - minX) / w, (outline[2 * i + 1] - minY) / h);
        for (size_t t = 0; t < caps.size(); t += 3) builder.Triangle(at[caps[t]], at[caps[t + 1]], at[caps[t + 2]]);
    }
    // The walls: a quad per edge facing out of the outline.
    double fAround = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double dx = outline[2 * j] - outline[2 * i], dy = outline[2 * j + 1] - outline[2 * i + 1];
        // The edge direction turned to the right, which is outwards for a counter-clockwise
        // outline: a bottom edge along +X gives (0, -1). Each wall has four vertices of its own,
        // so the corners between walls stay hard.
        const Vec3 normal = Normalised({dy, -dx, 0.0});
        const double fLength = std::sqrt(dx * dx + dy * dy);
        // u follows the distance walked round the outline, in units of width plus height. A 2 by 1
        // rectangle has edges of 2, 1, 2 and 1 and reaches u = 0.667, 1, 1.667 and 2.
        const double u0 = fAround / (w + h), u1 = (fAround + fLength) / (w + h);
        fAround += fLength;
        const uint32_t a = builder.Add({outline[2 * i], outline[2 * i + 1], -z}, normal, u0, 0.0);
        const uint32_t b = builder.Add({outline[2 * j], outline[2 * j + 1], -z}, normal, u1, 0.0);
        const uint32_t c = builder.Add({outline[2 * j], outline[2 * j + 1], z}, normal, u1, 1.0);
        const uint32_t d = builder.Add({outline[2 * i], outline[2 * i + 1], z}, normal, u0, 1.0);
        builder.Quad(a, b, c, d);
    }
    return true;
}

void MakeHeightField(const MeshPart& part, SurfaceBuilder& builder)
{
    // Both counts must be at least 2, since the steps divide by one less. The samples lie row by
    // row along X, and their values are used as heights without scaling.
    const uint32_t w = part.uFieldWidth, d = part.uFieldDepth;
    const auto height = [&](int32_t i, int32_t j) {
        // An index past the border takes the border sample, so the normals can read a neighbour on
        // every side.
        i = std::clamp(i, 0, static_cast<int32_t>(w) - 1);
        j = std::clamp(j, 0, static_cast<int32_t>(d) - 1);
        return static_cast<double>(part.heights[static_cast<size_t>(j) * w + static_cast<size_t>(i)]);
    };
    const double fStepX = part.afSize[0] / (w - 1), fStepZ = part.afSize[2] / (d - 1);
    builder.Grid(w - 1, d - 1, [&](double u, double v, Vec3& p, Vec3& n) {
        // Grid passes fractions, and i / (w - 1) * (w - 1) can fall just short of i. Rounding
        // recovers the sample, where truncation could pick the one before.
        const int32_t i = static_cast<int32_t>(std::lround(u * (w - 1))), j = static_cast<int32_t>(std::lround(v * (d - 1)));
        p = {-part.afSize[0] * 0.5 + i * fStepX, height(i, j), -part.afSize[2] * 0.5 + j * fStepZ};
        // The upward normal of a height function is (-slope in X, 1, -slope in Z), the slopes
        // measured across both neighbours. Heights that rise by 1 per step of 1 along X give
        // (-0.707, 0.707, 0).
        n = Normalised({-(height(i + 1, j) - height(i - 1, j)) / (2.0 * fStepX), 1.0,
                        -(height(i, j + 1) - height(i, j - 1)) / (2.0 * fStepZ)});
    });
}

bool MakeShape(const MeshPart& part, SurfaceBuilder& builder, std::string& error)
{
    const double r = part.fRadius, h = part.fHeight * 0.5;
    switch (part.eShape) {
    case MeshShape::Box: MakeBox(part, builder); return true;
    // RoundProfile halves its ring count for each quarter, so the doubled value gives a sphere
    // uRings steps from pole to equator.
    case MeshShape::Sphere: Turn(builder, RoundProfile(r, 0.0, 0.0, part.uRings * 2), part.uSegments); return true;
    case MeshShape::Capsule: {
        // The height includes the round ends: height 4 and radius 1 put the centres at -1 and 1,
        // and the poles at -2 and 2. A height below the diameter leaves a sphere.
        const double fHalf = std::max(0.0, h - r);
        Turn(builder, RoundProfile(r, -fHalf, fHalf, part.uRings), part.uSegments);
        return true;
    }
    case MeshShape::Cylinder:
    case MeshShape::Cone: {
        // A cylinder is a cone with equal radii, so both share the side and the caps.
        const double fTop = part.eShape == MeshShape::Cylinder ? r : part.fRadius2;
        std::vector<ProfilePoint> side;
        for (uint32_t k = 0; k <= part.uRings; ++k) {
            const double f = static_cast<double>(k) / part.uRings;
            side.push_back({r + (fTop - r) * f, -h + 2.0 * h * f});
        }
        ProfileNormals(side);
        Turn(builder, side, part.uSegments);
        builder.Disc(-h, r, part.uSegments, false);
        builder.Disc(h, fTop, part.uSegments, true);
        return true;
    }
    case MeshShape::Torus: MakeTorus(part, builder); return true;
    case MeshShape::Lathe: {
        std::vector<ProfilePoint> profile;
        // The outline is read in pairs of radius and height, and a negative radius becomes 0.
        // Drawn bottom to top its normals face outwards; drawn downwards they face the axis, and
        // the winding follows them.
        for (size_t k = 0; k < part.outline.size(); k += 2)
            profile.push_back({std::max(0.0, double(part.outline[k])), double(part.outline[k + 1])});
        ProfileNormals(profile);
        Turn(builder, profile, part.uSegments);
        return true;
    }
    case MeshShape::Extrude: return MakeExtrusion(part, builder, error);
    case MeshShape::HeightField: MakeHeightField(part, builder); return true;
    }
    return true;
}

// A vertex of its own per triangle corner, with the triangle's normal: hard edges everywhere.
void Facet(MeshTriangles& rTriangles)
{
    // The triangles are already wound to their outer side, so the cross product gives the outward
    // normal. Texture coordinates come along with each corner, and vertices that no triangle uses
    // disappear. A box without a bevel goes from 24 vertices to 36.
    MeshTriangles faceted;
    for (size_t t = 0; t + 2 < rTriangles.indices.size(); t += 3) {
        MeshVertex corners[3];
        for (int k = 0; k < 3; ++k) corners[k] = rTriangles.vertices[rTriangles.indices[t + k]];
        const Vec3 a{corners[0].afPosition[0], corners[0].afPosition[1], corners[0].afPosition[2]};
        const Vec3 b{corners[1].afPosition[0], corners[1].afPosition[1], corners[1].afPosition[2]};
        const Vec3 c{corners[2].afPosition[0], corners[2].afPosition[1], corners[2].afPosition[2]};
        const Vec3 n = Normalised(Cross(b - a, c - a));
        for (MeshVertex& corner : corners) {
            corner.afNormal[0] = static_cast<float>(n.x);
            corner.afNormal[1] = static_cast<float>(n.y);
            corner.afNormal[2] = static_cast<float>(n.z);
            faceted.indices.push_back(static_cast<uint32_t>(faceted.vertices.size()));
            faceted.vertices.push_back(corner);
        }
    }
    rTriangles = std::move(faceted);
}

}  // namespace

MeshMatrix MeshMatrix::Of(const MeshTransform& transform)
{
    MeshMatrix scale;
    for (int k = 0; k < 3; ++k) scale.m[k][k] = transform.afScale[k];
    MeshMatrix rotate[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double a = ContentMath::Radians(transform.afRotate[axis]);
        const double c = Cos(a), s = Sin(a);
        // The plane the axis turns: 1, 2 for X, 2, 0 for Y and 0, 1 for Z. A positive angle turns
        // i towards j, so 90 degrees about Z takes (1, 0, 0) to (0, 1, 0).
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        // Row vectors: p' = p R, so row i takes (c, s) and row j (-s, c) in the columns i, j.
        rotate[axis].m[i][i] = c;
        rotate[axis].m[i][j] = s;
        rotate[axis].m[j][i] = -s;
        rotate[axis].m[j][j] = c;
    }
    // With row vectors the leftmost factor acts first, so the scale works along the part's own
    // axes before any turn.
    MeshMatrix result = scale * rotate[0] * rotate[1] * rotate[2];
    // Written into the last row after the product, so the translation is neither scaled nor
    // turned.
    for (int k = 0; k < 3; ++k) result.m[3][k] = transform.afTranslate[k];
    return result;
}

// The result applies this matrix first and b second, as p (A B) = (p A) B.
MeshMatrix MeshMatrix::operator*(const MeshMatrix& b) const
{
    MeshMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double f = 0.0;
            for (int k = 0; k < 4; ++k) f += m[i][k] * b.m[k][j];
            r.m[i][j] = f;
        }
    return r;
}

MeshMatrix MeshMatrix::InverseAffine() const
{
    // The inverse of the upper 3 x 3 by its cofactors, then the translation taken back.
    const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                 h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    MeshMatrix r;
    // A scale of 0 on one axis has no inverse; the identity is returned, and TransformNormal then
    // only normalises.
    if (det == 0.0) return r;
    r.m[0][0] = (e * i - f * h) / det;
    r.m[0][1] = (c * h - b * i) / det;
    r.m[0][2] = (b * f - c * e) / det;
    r.m[1][0] = (f * g - d * i) / det;
    r.m[1][1] = (a * i - c * g) / det;
    r.m[1][2] = (c * d - a * f) / det;
    r.m[2][0] = (d * h - e * g) / det;
    r.m[2][1] = (b * g - a * h) / det;
    r.m[2][2] = (a * e - b * d) / det;
    // Uses the inverse 3 x 3 filled in above, so it has to come last. A scale of 2 with a
    // translation of 3 gives 0.5 and -(3 * 0.5) = -1.5. The last column is taken to be 0, 0, 0, 1.
    for (int j = 0; j < 3; ++j) r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
    return r;
}

// pIn and pOut must not overlap: the first output is written while all three inputs are still
// needed. TessellatePart goes through afPlaced for this reason.
void MeshMatrix::TransformPoint(const float* pIn, float* pOut) const
{
    for (int j = 0; j < 3; ++j)
        pOut[j] = static_cast<float>(pIn[0] * m[0][j] + pIn[1] * m[1][j] + pIn[2] * m[2][j] + m[3][j]);
}

void MeshMatrix::TransformNormal(const float* pIn, float* pOut) const
{
    // n' = n (M^-1)^T: each output component is the dot of n with a row of the inverse's rows.
    const MeshMatrix inverse = InverseAffine();
    // Keeps the normal perpendicular under an uneven scale. With a scale of (2, 1, 1) the
    // direction (1, 1, 0) becomes (0.5, 1, 0), normalised to (0.447, 0.894, 0), where the plain
    // matrix would tilt it the wrong way.
    const Vec3 n{pIn[0] * inverse.m[0][0] + pIn[1] * inverse.m[0][1] + pIn[2] * inverse.m[0][2],
                 pIn[0] * inverse.m[1][0] + pIn[1] * inverse.m[1][1] + pIn[2] * inverse.m[1][2],
                 pIn[0] * inverse.m[2][0] + pIn[1] * inverse.m[2][1] + pIn[2] * inverse.m[2][2]};
    const Vec3 unit = Normalised(n);
    pOut[0] = static_cast<float>(unit.x);
    pOut[1] = static_cast<float>(unit.y);
    pOut[2] = static_cast<float>(unit.z);
}

bool TessellatePart(const MeshPart& part, MeshTriangles& rTriangles, std::string& error)
{
    // Whatever the caller's list held is discarded, and on false it can hold part of a mesh.
    rTriangles = MeshTriangles();
    SurfaceBuilder builder(rTriangles);
    if (!MakeShape(part, builder, error)) return false;
    // Done before the placement, so the new normals go through the same inverse transpose as
    // smooth ones.
    if (!part.bSmooth) Facet(rTriangles);
    const MeshMatrix place = MeshMatrix::Of(part.place);
    for (MeshVertex& vertex : rTriangles.vertices) {
        // Has to precede the overwrite of afPosition below, the last place where the unplaced
        // position exists.
        std::copy(std::begin(vertex.afPosition), std::end(vertex.afPosition), vertex.afLocal);
        float afPlaced[3], afNormal[3];
        place.TransformPoint(vertex.afPosition, afPlaced);
        place.TransformNormal(vertex.afNormal, afNormal);
        std::copy(std::begin(afPlaced), std::end(afPlaced), vertex.afPosition);
        std::copy(std::begin(afNormal), std::end(afNormal), vertex.afNormal);
        vertex.afTexCoord[0] *= part.afTextureScale[0];
        vertex.afTexCoord[1] *= part.afTextureScale[1];
    }
    // Counted after Facet, which can raise the number of vertices to three a triangle.
    if (rTriangles.vertices.size() > MeshSourceLimits::kMaxVertices) {
        error = "has " + std::to_string(rTriangles.vertices.size()) + " vertices, more than a draw takes (" +
                std::to_string(MeshSourceLimits::kMaxVertices) + ")";
        return false;
    }
    return true;
}
