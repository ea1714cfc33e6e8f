// The shape compiler of AvatarDescriptor: normal map, mass properties, rotation spans and the
// distance grid of a square 32-bit image. It runs offline (or at content build time), so it may
// take its time; the run time only reads the tables.

#include "Grubs/Physics/AvatarDescriptor.h"

#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Outline cells (class 2) hold 720 and more; the distance grid looks only above 720.
constexpr int32_t kCompilerClassStep = 360;
constexpr int32_t kCompilerOutlineFloor = 720;
// Half the side of the window over which a solid pixel's gradient is summed.
constexpr int32_t kCompilerNormalReach = 4;

// The run time's cosine and sine and arc cosine, rounded to float.
float CompilerCos(float fAngle)
{
    return static_cast<float>(std::cos(static_cast<double>(fAngle)));
}

float CompilerSin(float fAngle)
{
    return static_cast<float>(std::sin(static_cast<double>(fAngle)));
}

}  // namespace

// ---- Names -------------------------------------------------------------------------------------

bool AvatarDescriptor::IsValidShapeName(const char* pszName)
{
    if (!pszName || !*pszName) return false;
    for (const char* p = pszName; *p; ++p) {
        const char c = *p;
        const bool bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!bAllowed) return false;
    }
    return true;
}

int32_t AvatarDescriptor::TakeScaleSuffix(XString& name)
{
    const int nAt = name.Find("Scale");
    if (nAt < 0) return 1;
    const int32_t nScale = QelAtoi(name.CStr() + nAt + 5);
    name.Truncate(static_cast<uint32_t>(nAt));
    // A scale of 0 would sample one image pixel for the whole shape and never end the wider
    // window of the normal map.
    QELASSERT(nScale >= 1 && "a compile name's scale is a whole number of 1 or more");
    return nScale >= 1 ? nScale : 1;
}

HRESULT AvatarDescriptor::Compile(const char* pszName, const AvatarImage& image)
{
    XString name = pszName;
    const int32_t nScale = TakeScaleSuffix(name);
    if (!IsValidShapeName(name.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "a shape name is made of letters, digits, '_' and '-'");
        return E_INVALIDARG;
    }
    const HRESULT hRes = Build(image, nScale);
    if (XFAILED(hRes)) return hRes;
    XString path;
    path.Format("root:/CommonData/Spans/%s.pob", name.CStr());
    return Serialise(path.CStr(), false);
}

// ---- Tables ------------------------------------------------------------------------------------

HRESULT AvatarDescriptor::Build(const AvatarImage& image, int32_t nScale)
{
    // Span columns are bytes: a wider image has no file form.
    if (!image.pPixels || image.nWidth < 1 || image.nWidth > kMaxSize || image.nHeight < 1) {
        QelAssertFailed(__FILE__, __LINE__, "an avatar image is 1 to 256 pixels wide");
        return E_INVALIDARG;
    }
    if (image.nHeight != image.nWidth) QelAssertFailed(__FILE__, __LINE__, "pImage->GetHeight() == pImage->GetWidth()");
    if (image.uFormat != AvatarImage::kFormat_A8R8G8B8) QelAssertFailed(__FILE__, __LINE__, "pImage->GetFormat() == kImageFormat_A8R8G8B8");
    QELASSERT(nScale >= 1);

    ResetTables();
    m_nDescriptorScale = std::max(nScale, 1);
    m_nSize = image.nWidth;
    m_NormalMap.assign(static_cast<size_t>(m_nSize) * static_cast<size_t>(m_nSize), 0);
    BuildNormalMap(image);
    BuildMassAndFill(image);
    BuildRotationSpans(image);
    BuildDistanceGrid();
    return S_OK;
}

void AvatarDescriptor::BuildNormalMap(const AvatarImage& image)
{
    const int32_t N = m_nSize;
    const int32_t S = m_nDescriptorScale;
    const auto inImage = [&](int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < image.nWidth && y < image.nHeight; };

    for (int32_t x = 1; x <= N - 2; ++x) {
        for (int32_t y = 1; y <= N - 2; ++y) {
            const int64_t ix = ImagePixel(x);
            const int64_t iy = ImagePixel(y);
            if (image.Alpha(ix, iy) == 0) continue;

            // The gradient of alpha points into the solid; its reverse is the outward normal.
            float gx = 0.0f;
            float gy = 0.0f;
            bool bNear = false;
            bool bBoundary = false;
            for (int32_t i = -kCompilerNormalReach; i <= kCompilerNormalReach; ++i) {
                for (int32_t j = -kCompilerNormalReach; j <= kCompilerNormalReach; ++j) {
                    if (!inImage(ix + i, iy + j)) continue;
                    const int32_t a = static_cast<int32_t>(image.Alpha(ix + i, iy + j));
                    if (a == 0) {
                        bNear = true;
                        if (std::abs(i) <= 1 && std::abs(j) <= 1) bBoundary = true;
                    } else if (i != 0 || j != 0) {
                        const float d = QelSqrt(static_cast<float>(i * i + j * j));
                        gx -= static_cast<float>(i * a) / d;
                        gy -= static_cast<float>(j * a) / d;
                    }
                }
            }
            // A scaled shape looks for the outline at its own pixel size.
            if (S != 1) {
                bNear = false;
                bBoundary = false;
                for (int32_t u = -kCompilerNormalReach * S; u <= kCompilerNormalReach * S; u += S) {
                    for (int32_t v = -kCompilerNormalReach * S; v <= kCompilerNormalReach * S; v += S) {
                        if (!inImage(ix + u, iy + v) || image.Alpha(ix + u, iy + v) != 0) continue;
                        bNear = true;
                        if (std::abs(u) <= S && std::abs(v) <= S) bBoundary = true;
                    }
                }
            }
            if (!bNear || (gx == 0.0f && gy == 0.0f)) continue;

            XVector2f n = {gx, gy};
            n.Normalize();
            float fAngle = static_cast<float>(std::acos(static_cast<double>(std::clamp(n.x, -1.0f, 1.0f))));
            if (n.y < 0.0f) fAngle = kPhysicsTwoPi - fAngle;
            // An angle a rounding short of a full turn is 0 degrees, never a 361st direction.
            const int32_t nDegrees = QelTruncToInt32(fAngle * 360.0f / kPhysicsTwoPi) % kCompilerClassStep;
            const int32_t nClass = bBoundary ? 2 : 1;
            m_NormalMap[static_cast<size_t>(y * N + x)] = static_cast<int16_t>(nClass * kCompilerClassStep + nDegrees);
        }
    }
}

namespace {

// The nearest outline of a cell, as a search ring by ring (Chebyshev radius R) would find it: each
// ring is probed on four arms turning about the cell, at offsets (-R, k), (R, -k), (k, R) and
// (-k, -R) for k from 0 up to R - 1. A ring answers its smallest k with a source on any arm (the
// first arm in that order on a tie), at distance R² + k²; a later ring answers only when it is
// strictly nearer, and none can be once R² reaches the best. Sources are cells of 360 and more.
//
// Each arm's first source comes from a table of the next source along its column or row, so a
// ring costs four look-ups, not 4R probes. The cells are filled column by column (x outer, y
// inner) and a filled cell of 360 or more is a source for the cells after it, so the tables follow
// the fill: a finished column's tables are remade once; the arms that reach into the column being
// filled or beyond read cells that no fill has touched yet, or that it has (rows below y of the
// column, row by row leftwards).
class AvatarOutlineFill
{
public:
    explicit AvatarOutlineFill(std::vector<int16_t>& map, int32_t N) : m_map(map), m_N(N)
    {
        const size_t nCells = static_cast<size_t>(N) * static_cast<size_t>(N);
        m_up.resize(nCells);
        m_down.resize(nCells);
        m_right.resize(nCells);
        m_left.assign(nCells, -1);
        for (int32_t x = 0; x < N; ++x) MakeColumn(x);
        for (int32_t y = 0; y < N; ++y) {
            int32_t nNext = N;
            for (int32_t x = N - 1; x >= 0; --x) {
                if (IsSource(x, y)) nNext = x;
                m_right[Index(x, y)] = nNext;
            }
        }
    }

    // Fills the cells that hold 0, but those isSkipped names.
    template <typename Skipped>
    void Run(const Skipped& isSkipped)
    {
        for (int32_t x = 0; x < m_N; ++x) {
            for (int32_t y = 0; y < m_N; ++y) {
                int16_t& nCell = m_map[Index(x, y)];
                if (nCell == 0 && !isSkipped(x, y)) nCell = Nearest(x, y);
                // The row leftwards now holds this cell as filled.
                const int32_t nPrevious = x > 0 ? m_left[Index(x - 1, y)] : -1;
                m_left[Index(x, y)] = IsSource(x, y) ? x : nPrevious;
            }
            MakeColumn(x);
        }
    }

private:
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_N) + static_cast<size_t>(x); }
    bool IsSource(int32_t x, int32_t y) const { return m_map[Index(x, y)] >= kCompilerClassStep; }

    // The next source at or above, and at or below, each row of column x (N and -1 for none).
    void MakeColumn(int32_t x)
    {
        int32_t nNext = m_N;
        for (int32_t y = m_N - 1; y >= 0; --y) {
            if (IsSource(x, y)) nNext = y;
            m_up[Index(x, y)] = nNext;
        }
        nNext = -1;
        for (int32_t y = 0; y < m_N; ++y) {
            if (IsSource(x, y)) nNext = y;
            m_down[Index(x, y)] = nNext;
        }
    }

    int16_t Nearest(int32_t x, int32_t y) const
    {
        const int32_t N = m_N;
        int32_t nBest = 1000000;
        int16_t nValue = 0;
        for (int32_t R = 1; R <= N - 1; ++R) {
            // The k each arm first meets a source at (R for none), and that source.
            int32_t nK = R;
            int32_t sx = 0;
            int32_t sy = 0;
            const auto offer = [&](int32_t k, int32_t px, int32_t py) {
                if (k < nK) nK = k, sx = px, sy = py;
            };
            if (x - R >= 0) {
                const int32_t sy0 = m_up[Index(x - R, y)];
                if (sy0 < N) offer(sy0 - y, x - R, sy0);
            }
            if (x + R < N) {
                const int32_t sy1 = m_down[Index(x + R, y)];
                if (sy1 >= 0) offer(y - sy1, x + R, sy1);
            }
            if (y + R < N) {
                const int32_t sx2 = m_right[Index(x, y + R)];
                if (sx2 < N) offer(sx2 - x, sx2, y + R);
            }
            if (y - R >= 0) {
                const int32_t sx3 = m_left[Index(x, y - R)];
                if (sx3 >= 0) offer(x - sx3, sx3, y - R);
            }
            if (nK < R && nK * nK + R * R < nBest) {
                nBest = nK * nK + R * R;
                nValue = static_cast<int16_t>(m_map[Index(sx, sy)] - kCompilerClassStep);
            }
            if (R * R >= nBest) break;
        }
        return nValue;
    }

    std::vector<int16_t>& m_map;
    const int32_t m_N;
    std::vector<int32_t> m_up, m_down, m_right, m_left;
};

}  // namespace

void AvatarDescriptor::BuildMassAndFill(const AvatarImage& image)
{
    const int32_t N = m_nSize;
    const auto weightOf = [&](int32_t x, int32_t y) -> int32_t {
        const int32_t a = static_cast<int32_t>(image.Alpha(ImagePixel(x), ImagePixel(y)));
        return a >= 128 ? a - 128 : 0;
    };
    const auto isSkipped = [&](int32_t x, int32_t y) {
        const int64_t ix = ImagePixel(x);
        const int64_t iy = ImagePixel(y);
        return ix < 0 || iy < 0 || ix >= N || iy >= N;
    };

    int64_t W = 0;
    int64_t Wx = 0;
    int64_t Wy = 0;
    for (int32_t x = 0; x < N; ++x) {
        for (int32_t y = 0; y < N; ++y) {
            if (isSkipped(x, y)) continue;
            const int32_t w = weightOf(x, y);
            if (w != 0) {
                W += w;
                Wx += static_cast<int64_t>(w) * x;
                Wy += static_cast<int64_t>(w) * y;
            }
        }
    }
    // Cells off an outline take the nearest outline's direction.
    AvatarOutlineFill(m_NormalMap, N).Run(isSkipped);
    // An image without weight has no centre; it keeps the image's middle.
    const float cx = W != 0 ? static_cast<float>(Wx) / static_cast<float>(W) : static_cast<float>(N / 2);
    const float cy = W != 0 ? static_cast<float>(Wy) / static_cast<float>(W) : static_cast<float>(N / 2);
    m_fMass = static_cast<float>(W) / 255.0f;

    float fInertia = 0.0f;
    for (int32_t x = 0; x < N; ++x) {
        for (int32_t y = 0; y < N; ++y) {
            if (isSkipped(x, y)) continue;
            const int32_t w = weightOf(x, y);
            if (w == 0) continue;
            const float dx = static_cast<float>(x) - cx;
            const float dy = static_cast<float>(y) - cy;
            const float fDistanceSq = dx * dx + dy * dy;
            fInertia += fDistanceSq * static_cast<float>(w) / 255.0f;
            m_fMaxRadiusSq = std::max(m_fMaxRadiusSq, fDistanceSq);
        }
    }
    m_fMomentOfInertia = fInertia;
    m_vCentreOfMass = {cx - static_cast<float>(N / 2), cy - static_cast<float>(N / 2)};
}

bool AvatarDescriptor::IsSolidAt(const AvatarImage& image, float x, float y)
{
    const float fLimit = static_cast<float>(image.nWidth - 1);
    if (!(x >= 1.0f && x < fLimit && y >= 1.0f && y < fLimit)) return false;
    const int32_t ix = QelTruncToInt32(x - 0.5f);
    const int32_t iy = QelTruncToInt32(y - 0.5f);
    const float fx = x - (static_cast<float>(ix) + 0.5f);
    const float fy = y - (static_cast<float>(iy) + 0.5f);
    const float fValue = (1.0f - fy) * (1.0f - fx) * static_cast<float>(image.Alpha(ix, iy)) +
                         fx * (1.0f - fy) * static_cast<float>(image.Alpha(ix + 1, iy)) +
                         fy * (1.0f - fx) * static_cast<float>(image.Alpha(ix, iy + 1)) +
                         fx * fy * static_cast<float>(image.Alpha(ix + 1, iy + 1));
    return QelTruncToInt32(fValue) > 128;
}

void AvatarDescriptor::BuildRotationSpans(const AvatarImage& image)
{
    const int32_t N = m_nSize;
    const int32_t r = N / 2;
    const int32_t S = m_nDescriptorScale;
    const float fN = static_cast<float>(N);
    std::vector<SpanRow> rows;
    rows.reserve(static_cast<size_t>(kRotationCount) * static_cast<size_t>(N));

    for (int32_t i = 0; i < kRotationCount; ++i) {
        const float fTheta = -kPhysicsTwoPi * static_cast<float>(i) / 360.0f;
        const float c = CompilerCos(fTheta);
        const float s = CompilerSin(fTheta);
        RotationEntry& entry = m_Rotations[i];
        entry = {static_cast<int32_t>(rows.size()), -1, -1};

        for (int32_t L = 0; L < N; ++L) {
            // The line runs across the rotated image from A = rot(u, -S r) to B = rot(u, S r).
            const float u = static_cast<float>(S * (L - r));
            const float b = static_cast<float>(S * r);
            const float ax = u * c - (-b) * s;
            const float ay = u * s + (-b) * c;
            const float bx = u * c - b * s;
            const float by = u * s + b * c;
            const auto isSolid = [&](int32_t nSample) {
                const float fx = static_cast<float>(r) + ax + static_cast<float>(nSample) * (bx - ax) / fN;
                const float fy = static_cast<float>(r) + ay + static_cast<float>(nSample) * (by - ay) / fN;
                return IsSolidAt(image, fx, fy);
            };

            SpanRow row = {};
            bool bAny = false;
            int32_t nSample = 0;
            for (uint32_t k = 0; k < 3; ++k) {
                while (nSample < N && !isSolid(nSample)) ++nSample;
                if (nSample >= N) break;
                const int32_t nFirst = nSample;
                int32_t nLast = nSample;
                // Spans 0 and 1 end at their third transparent sample, counted in total; the last
                // span takes the rest of the line.
                int32_t nTransparent = 0;
                for (++nSample; nSample < N; ++nSample) {
                    if (isSolid(nSample)) {
                        nLast = nSample;
                    } else if (++nTransparent == 3 && k < 2) {
                        break;
                    }
                }
                row.m_Spans[k][0] = static_cast<uint8_t>(nFirst);
                row.m_Spans[k][1] = static_cast<uint8_t>(nLast);
                bAny = true;
            }
            if (bAny) {
                if (entry.nFirstLine < 0) entry.nFirstLine = L;
                entry.nLastLine = L;
            }
            if (entry.nFirstLine >= 0) rows.push_back(row);
        }
    }
    m_SpanRows = std::move(rows);
    m_nSpanRowCount = static_cast<int32_t>(m_SpanRows.size());
}

void AvatarDescriptor::BuildDistanceGrid()
{
    const int32_t N = m_nSize;
    const int32_t r = N / 2;
    struct OutlinePixel
    {
        float x;
        float y;
    };
    // Outline pixels relative to the centre of mass, in map index order.
    std::vector<OutlinePixel> outline;
    for (int32_t py = 0; py < N; ++py) {
        for (int32_t px = 0; px < N; ++px) {
            if (m_NormalMap[static_cast<size_t>(py * N + px)] > kCompilerOutlineFloor) {
                outline.push_back({static_cast<float>(px - r) - m_vCentreOfMass.x, static_cast<float>(py - r) - m_vCentreOfMass.y});
            }
        }
    }

    for (int32_t iy = 0; iy < kGridSide; ++iy) {
        for (int32_t ix = 0; ix < kGridSide; ++ix) {
            const int32_t gx = -kGridReach + kGridStep * ix;
            const int32_t gy = -kGridReach + kGridStep * iy;
            DistanceCell& cell = m_DistanceGrid[iy * kGridSide + ix];
            if (GetNormal(r + gx, r + gy) >= 1) {
                cell = {kInsideDistance, kInsideDistance};
                continue;
            }
            cell = {kNoOutlineDistance, 0.0f};
            bool bFound = false;
            for (const OutlinePixel& p : outline) {
                const float qx = p.x - static_cast<float>(gx);
                const float qy = p.y - static_cast<float>(gy);
                const float d = QelSqrt(qx * qx + qy * qy);
                if (bFound && !(d < cell.fDistance)) continue;
                bFound = true;
                // A grid point on an outline pixel has no lever.
                const float fLever = d > 0.0f ? (static_cast<float>(gx) * p.y - static_cast<float>(gy) * p.x) / d : 0.0f;
                cell = {d, fLever};
            }
        }
    }
}
