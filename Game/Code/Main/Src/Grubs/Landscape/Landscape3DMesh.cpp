// The mesh of the 3-D landscape: the shared index tables of the three levels, vertex access with
// the border copies, depth rebuilds, the coarse levels and smoothing.

#include "Grubs/Landscape/Landscape3D.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int32_t kMeshSide = Landscape3D::kSectionVertices;
constexpr uint32_t kMeshVertexCount = kMeshSide * kMeshSide;

struct LandscapeLODTables
{
    std::vector<uint16_t> indices[Landscape3D::kLevels];
    std::vector<uint16_t> used[Landscape3D::kLevels];
    // Compact index of each level-0 vertex, 0xFFFF where the level does not use it.
    std::vector<uint16_t> map[Landscape3D::kLevels];
};

LandscapeLODTables g_landscapeLODTables;
// Renderers alive: the tables go with the last one.
int32_t g_landscapeLODTableUsers = 0;

uint16_t LandscapeVertexIndex(int32_t n, int32_t k)
{
    return static_cast<uint16_t>(k * kMeshSide + n);
}

// Horizontal position of a lattice vertex in cells: even rows sit half a cell to the right.
float LandscapeLatticeX(int32_t n, int32_t k)
{
    return static_cast<float>(n) + ((k & 1) == 0 ? 0.5f : 0.0f);
}

// Appends a triangle to a strip, joined to what is there by degenerate triangles.
void AppendStripTriangle(std::vector<uint16_t>& strip, uint16_t a, uint16_t b, uint16_t c)
{
    if (!strip.empty()) {
        strip.push_back(strip.back());
        strip.push_back(a);
        // Keep every real triangle on an even position so the winding stays the same.
        if ((strip.size() & 1) != 0) strip.push_back(a);
    }
    strip.push_back(a);
    strip.push_back(b);
    strip.push_back(c);
}

// Level 0: each band of two rows is one strip run (unshifted row first), the bands joined by
// degenerate triangles.
std::vector<uint16_t> BuildFullLandscapeStrip()
{
    std::vector<uint16_t> strip;
    for (int32_t k = 0; k < Landscape3D::ktd; ++k) {
        const int32_t first = (k & 1) == 0 ? k + 1 : k;
        const int32_t second = (k & 1) == 0 ? k : k + 1;
        if (!strip.empty()) {
            strip.push_back(strip.back());
            strip.push_back(LandscapeVertexIndex(0, first));
        }
        for (int32_t n = 0; n < kMeshSide; ++n) {
            strip.push_back(LandscapeVertexIndex(n, first));
            strip.push_back(LandscapeVertexIndex(n, second));
        }
    }
    return strip;
}

// The vertices of row k a coarse level of spacing s keeps, left to right: every vertex on the
// section's lower and upper borders, otherwise the coarse lattice (its odd coarse rows shifted by
// half a spacing) and both border columns.
std::vector<int32_t> CoarseLandscapeRow(int32_t k, int32_t s)
{
    std::vector<int32_t> columns;
    if (k == 0 || k == Landscape3D::ktd) {
        for (int32_t n = 0; n < kMeshSide; ++n) columns.push_back(n);
        return columns;
    }
    const int32_t shift = ((k / s) & 1) != 0 ? s / 2 : 0;
    columns.push_back(0);
    for (int32_t n = shift; n <= Landscape3D::ktd; n += s)
        if (n != 0 && n != Landscape3D::ktd) columns.push_back(n);
    columns.push_back(Landscape3D::ktd);
    return columns;
}

// A coarse level: per band of coarse rows, a fan from the left border column, a zip between the
// two rows by position, and a fan to the right border column.
std::vector<uint16_t> BuildCoarseLandscapeStrip(int32_t s)
{
    std::vector<uint16_t> strip;
    for (int32_t kA = 0; kA < Landscape3D::ktd; kA += s) {
        const int32_t kB = kA + s;
        const std::vector<int32_t> lower = CoarseLandscapeRow(kA, s);
        const std::vector<int32_t> upper = CoarseLandscapeRow(kB, s);
        const auto L = [&](size_t i) { return LandscapeVertexIndex(lower[i], kA); };
        const auto U = [&](size_t j) { return LandscapeVertexIndex(upper[j], kB); };

        // Left: lower[1] sees the border column from lower[0] up to upper[0].
        std::vector<uint16_t> side;
        side.push_back(L(0));
        for (int32_t k = kA + 1; k < kB; ++k) side.push_back(LandscapeVertexIndex(0, k));
        side.push_back(U(0));
        for (size_t i = 0; i + 1 < side.size(); ++i) AppendStripTriangle(strip, L(1), side[i], side[i + 1]);

        // Zip from the edge (lower[1], upper[0]) to (lower[last - 1], upper[last]).
        size_t i = 1, j = 0;
        const size_t iEnd = lower.size() - 2, jEnd = upper.size() - 1;
        while (i < iEnd || j < jEnd) {
            bool takeLower = j >= jEnd;
            if (i < iEnd && j < jEnd)
                takeLower = LandscapeLatticeX(lower[i + 1], kA) <= LandscapeLatticeX(upper[j + 1], kB);
            if (takeLower) {
                AppendStripTriangle(strip, L(i), U(j), L(i + 1));
                ++i;
            } else {
                AppendStripTriangle(strip, L(i), U(j), U(j + 1));
                ++j;
            }
        }

        // Right: lower[last - 1] sees the border column from upper[last] down to lower[last].
        side.clear();
        side.push_back(U(jEnd));
        for (int32_t k = kB - 1; k > kA; --k) side.push_back(LandscapeVertexIndex(Landscape3D::ktd, k));
        side.push_back(L(lower.size() - 1));
        for (size_t n = 0; n + 1 < side.size(); ++n) AppendStripTriangle(strip, L(iEnd), side[n], side[n + 1]);
    }
    return strip;
}

// Numbers the vertices a strip uses in ascending order and rewrites the strip with the numbers.
void CompactLandscapeStrip(std::vector<uint16_t>& strip, std::vector<uint16_t>& used, std::vector<uint16_t>& map)
{
    map.assign(kMeshVertexCount, 0xFFFF);
    std::vector<bool> isUsed(kMeshVertexCount, false);
    for (uint16_t v : strip) isUsed[v] = true;
    used.clear();
    for (uint32_t v = 0; v < kMeshVertexCount; ++v) {
        if (!isUsed[v]) continue;
        map[v] = static_cast<uint16_t>(used.size());
        used.push_back(static_cast<uint16_t>(v));
    }
    for (uint16_t& v : strip) v = map[v];
}

// Rounds the way every vertex component is stored: world value times 30, truncated.
int16_t LandscapeFixed(float value)
{
    return static_cast<int16_t>(QelTruncToInt32(value * Landscape3D::kVertexScale));
}

}  // namespace

// ---- Index tables -------------------------------------------------------------------------------

void Landscape3D::BuildLODIndexTables()
{
    ++g_landscapeLODTableUsers;
    LandscapeLODTables& tables = g_landscapeLODTables;
    tables.indices[kHighLOD] = BuildFullLandscapeStrip();
    tables.used[kHighLOD].resize(kMeshVertexCount);
    tables.map[kHighLOD].resize(kMeshVertexCount);
    for (uint32_t v = 0; v < kMeshVertexCount; ++v) {
        tables.used[kHighLOD][v] = static_cast<uint16_t>(v);
        tables.map[kHighLOD][v] = static_cast<uint16_t>(v);
    }
    for (uint32_t level = kLowLOD; level <= kVeryLowLOD; ++level) {
        tables.indices[level] = BuildCoarseLandscapeStrip(level == kLowLOD ? 2 : 4);
        CompactLandscapeStrip(tables.indices[level], tables.used[level], tables.map[level]);
    }
}

void Landscape3D::FreeLODIndexTables()
{
    if (--g_landscapeLODTableUsers > 0) return;
    for (uint32_t level = 0; level < kLevels; ++level) {
        g_landscapeLODTables.indices[level] = {};
        g_landscapeLODTables.used[level] = {};
        g_landscapeLODTables.map[level] = {};
    }
}

const std::vector<uint16_t>& Landscape3D::GetLODIndices(uint32_t level)
{
    return g_landscapeLODTables.indices[std::min(level, kVeryLowLOD)];
}

const std::vector<uint16_t>& Landscape3D::GetLODUsedVertices(uint32_t level)
{
    return g_landscapeLODTables.used[std::min(level, kVeryLowLOD)];
}

bool Landscape3D::LODUsesVertex(uint32_t level, uint32_t vertex)
{
    const std::vector<uint16_t>& map = g_landscapeLODTables.map[std::min(level, kVeryLowLOD)];
    return vertex < map.size() && map[vertex] != 0xFFFF;
}

// ---- Vertex access ------------------------------------------------------------------------------

template <class Fn>
void Landscape3D::ForEachCopy(int32_t x, int32_t y, Fn&& fn) const
{
    if (x < 0 || y < 0 || x > m_VertexColumns || y > m_VertexRows) return;
    const int32_t sxs[2] = {x / ktd, x % ktd == 0 ? x / ktd - 1 : -1};
    const int32_t sys[2] = {y / ktd, y % ktd == 0 ? y / ktd - 1 : -1};
    for (int32_t sy : sys) {
        for (int32_t sx : sxs) {
            if (HasSection(sx, sy)) fn(sx, sy, x - sx * ktd, y - sy * ktd);
        }
    }
}

int16_t* Landscape3D::VertexAt(uint32_t level, int32_t sx, int32_t sy, int32_t n, int32_t k)
{
    const uint16_t compact = g_landscapeLODTables.map[level][LandscapeVertexIndex(n, k)];
    // A write: the section's vertex data set takes the vertices again before the next draw.
    LandscapeSection& section = m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx];
    section.gpuStale = true;
    return section.vertices.data() + 4 * compact;
}

const int16_t* Landscape3D::VertexAt(uint32_t level, int32_t sx, int32_t sy, int32_t n, int32_t k) const
{
    const uint16_t compact = g_landscapeLODTables.map[level][LandscapeVertexIndex(n, k)];
    return m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data() + 4 * compact;
}

Landscape3D::LandscapeSection* Landscape3D::GetSection(uint32_t level, int32_t sx, int32_t sy)
{
    if (level >= kLevels || !HasSection(sx, sy)) return nullptr;
    return &m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx];
}

std::array<float, 4> Landscape3D::ReadLevelVertex(uint32_t level, int32_t x, int32_t y, bool* pHeld) const
{
    std::array<float, 4> value = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
    if (pHeld) *pHeld = false;
    if (x < 0 || y < 0 || x > m_VertexColumns || y > m_VertexRows || m_SectionsX == 0 || m_SectionsY == 0)
        return value;
    // Every level keeps every border vertex, so one copy answers for all of them.
    const int32_t sx = std::min(x / ktd, m_SectionsX - 1);
    const int32_t sy = std::min(y / ktd, m_SectionsY - 1);
    const uint16_t compact = g_landscapeLODTables.map[level][LandscapeVertexIndex(x - sx * ktd, y - sy * ktd)];
    if (compact == 0xFFFF) return value;
    const int16_t* p = m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data() + 4 * compact;
    for (int c = 0; c < 4; ++c) value[c] = static_cast<float>(p[c]) / kVertexScale;
    if (pHeld) *pHeld = true;
    return value;
}

float Landscape3D::ReadFrontDepth(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x > m_VertexColumns || y > m_VertexRows || m_SectionsX == 0 || m_SectionsY == 0) return 0.0f;
    const int32_t sx = std::min(x / ktd, m_SectionsX - 1);
    const int32_t sy = std::min(y / ktd, m_SectionsY - 1);
    const int16_t* p = m_Sections[kHighLOD][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data() +
                       4 * LandscapeVertexIndex(x - sx * ktd, y - sy * ktd);
    return static_cast<float>(p[2]) / kVertexScale;
}

std::array<float, 4> Landscape3D::ReadVertex(int32_t x, int32_t y) const
{
    return ReadLevelVertex(kHighLOD, x, y, nullptr);
}

std::array<float, 4> Landscape3D::ReadCoarsestVertex(int32_t x, int32_t y) const
{
    bool held = false;
    std::array<float, 4> value = ReadLevelVertex(kVeryLowLOD, x, y, &held);
    if (held) return value;
    value = ReadLevelVertex(kLowLOD, x, y, &held);
    return held ? value : ReadVertex(x, y);
}

std::array<float, 4> Landscape3D::ReadLowVertexCached(int32_t x, int32_t y)
{
    const int32_t key = x + 1024 * y;
    CachedVertex& slot = m_LowCache[static_cast<uint32_t>(x + 32 * y) & 255];
    if (slot.key == key) return slot.value;
    bool held = false;
    std::array<float, 4> value = ReadLevelVertex(kLowLOD, x, y, &held);
    if (!held) value = ReadVertex(x, y);
    slot = {key, value};
    return value;
}

void Landscape3D::WriteVertex(int32_t x, int32_t y, const std::array<float, 4>& value)
{
    ForEachCopy(x, y, [&](int32_t sx, int32_t sy, int32_t n, int32_t k) {
        int16_t* p = VertexAt(kHighLOD, sx, sy, n, k);
        for (int c = 0; c < 4; ++c) p[c] = LandscapeFixed(value[c]);
    });
}

void Landscape3D::WriteFrontDepth(int32_t x, int32_t y, float depth)
{
    const int16_t fixed = LandscapeFixed(depth);
    ForEachCopy(x, y, [&](int32_t sx, int32_t sy, int32_t n, int32_t k) { VertexAt(kHighLOD, sx, sy, n, k)[2] = fixed; });
}

// ---- Depth rebuilds -----------------------------------------------------------------------------

int16_t Landscape3D::SampleDepth(const std::vector<uint16_t>& map, int32_t sx, int32_t sy, int32_t n, int32_t k) const
{
    const int32_t column = std::min(128 * sx + 2 * n + ((k & 1) == 0 ? 1 : 0), MapW() - 1);
    const int32_t row = std::clamp(128 * sy + 2 * k + 2, 0, MapH() - 1);
    const uint16_t sample = map[static_cast<size_t>(row) * MapW() + column] & kDepthMask;
    return LandscapeFixed(static_cast<float>(sample) * m_WorldDepth / DepthLayers::kHeightScale);
}

void Landscape3D::WriteSectionPositions(int32_t sx, int32_t sy)
{
    MarkSectionModified(kHighLOD, sx, sy);
    int16_t* p = m_Sections[kHighLOD][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data();
    for (int32_t k = 0; k < kSectionVertices; ++k) {
        const float shift = (k & 1) == 0 ? 0.5f : 0.0f;
        const float y = static_cast<float>(k) * m_SectionHeight / 64.0f + static_cast<float>(sy) * m_SectionHeight;
        for (int32_t n = 0; n < kSectionVertices; ++n, p += 4) {
            const float x =
                (static_cast<float>(n) + shift) * m_SectionWidth / 64.0f + static_cast<float>(sx) * m_SectionWidth;
            p[0] = LandscapeFixed(x);
            p[1] = LandscapeFixed(y);
        }
    }
}

void Landscape3D::RebuildVertices(uint32_t map, bool smooth)
{
    const std::vector<uint16_t>& samples = map == 0 ? m_FrontMap : m_BackMap;
    const int component = map == 0 ? 2 : 3;
    for (int32_t sy = 0; sy < m_SectionsY; ++sy) {
        for (int32_t sx = 0; sx < m_SectionsX; ++sx) {
            WriteSectionPositions(sx, sy);
            int16_t* p = m_Sections[kHighLOD][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data();
            for (int32_t k = 0; k < kSectionVertices; ++k)
                for (int32_t n = 0; n < kSectionVertices; ++n, p += 4) p[component] = SampleDepth(samples, sx, sy, n, k);
        }
    }
    if (map == 0) {
        if (smooth) SmoothSections(false);
        RebuildLowLOD(false, false);
        RebuildVeryLowLOD(false, false);
    }
    m_VertexJobs.Clear();
}

void Landscape3D::RebuildSectionVertices()
{
    if (m_VertexJobs.Empty()) return;
    const JobPair job = m_VertexJobs.Front();
    if (HasSection(job.x, job.y)) {
        for (int32_t k = 0; k < kSectionVertices; ++k) {
            for (int32_t n = 0; n < kSectionVertices; ++n) {
                const int16_t depth = SampleDepth(m_FrontMap, job.x, job.y, n, k);
                ForEachCopy(job.x * ktd + n, job.y * ktd + k, [&](int32_t sx, int32_t sy, int32_t cn, int32_t ck) {
                    VertexAt(kHighLOD, sx, sy, cn, ck)[2] = depth;
                });
            }
        }
        RebuildLowLOD(true, true);
        RebuildVeryLowLOD(true, true);
    }
    m_VertexJobs.PopFront();
}

// ---- Coarse levels ------------------------------------------------------------------------------

void Landscape3D::RebuildLowLOD(bool one, bool fromVertexJobs)
{
    for (CachedVertex& entry : m_LowCache) entry.key = -1;
    RebuildCoarseLevel(kLowLOD, one, fromVertexJobs);
}

void Landscape3D::RebuildVeryLowLOD(bool one, bool fromVertexJobs)
{
    RebuildCoarseLevel(kVeryLowLOD, one, fromVertexJobs);
}

void Landscape3D::RebuildCoarseLevel(uint32_t level, bool one, bool fromVertexJobs)
{
    if (!one) {
        // Every section takes its vertices before any is evened out: the ring round a vertex near
        // a section's edge reaches into the next section, which must not still hold zeros (or
        // the last build's values), or the vertex is pulled towards the world's origin.
        for (int32_t sy = 0; sy < m_SectionsY; ++sy)
            for (int32_t sx = 0; sx < m_SectionsX; ++sx) CopyCoarseSection(level, sx, sy);
        for (int32_t sy = 0; sy < m_SectionsY; ++sy)
            for (int32_t sx = 0; sx < m_SectionsX; ++sx) EvenCoarseSection(level, sx, sy);
        return;
    }
    const JobList& jobs = fromVertexJobs ? m_VertexJobs : m_LODJobs;
    if (jobs.Empty()) return;
    const JobPair job = jobs.Front();
    if (!HasSection(job.x, job.y)) return;
    CopyCoarseSection(level, job.x, job.y);
    EvenCoarseSection(level, job.x, job.y);
}

void Landscape3D::CopyCoarseSection(uint32_t level, int32_t sx, int32_t sy)
{
    const std::vector<uint16_t>& used = g_landscapeLODTables.used[level];
    LandscapeSection& section = m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx];
    section.gpuStale = true;
    const int16_t* pSource = m_Sections[kHighLOD][static_cast<size_t>(sy) * m_SectionsX + sx].vertices.data();
    for (size_t i = 0; i < used.size(); ++i)
        std::copy_n(pSource + 4 * used[i], 4, section.vertices.data() + 4 * i);
}

void Landscape3D::EvenCoarseSection(uint32_t level, int32_t sx, int32_t sy)
{
    const std::vector<uint16_t>& used = g_landscapeLODTables.used[level];
    LandscapeSection& section = m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx];
    const int32_t s = level == kLowLOD ? 2 : 4;
    const int32_t lastColumn = level == kLowLOD ? 62 : 63;
    // Ring A .. F round the vertex, and for each single bit (pass 0) or adjacent pair (pass 1)
    // the two ring neighbours whose average replaces it.
    const int32_t ring[6][2] = {{-s, 0}, {-s / 2, s}, {s / 2, s}, {s, 0}, {s / 2, -s}, {-s / 2, -s}};
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < used.size(); ++i) {
            const int32_t n = used[i] % kMeshSide;
            const int32_t k = used[i] / kMeshSide;
            if (n < 2 || n > lastColumn || k < 2 || k > 62) continue;
            const int32_t gx = sx * ktd + n;
            const int32_t gy = sy * ktd + k;
            std::array<float, 4> around[6];
            for (int r = 0; r < 6; ++r) {
                const int32_t x = gx + ring[r][0];
                const int32_t y = gy + ring[r][1];
                around[r] = level == kLowLOD ? ReadLowVertexCached(x, y) : ReadCoarsestVertex(x, y);
            }
            const float z0 = (level == kLowLOD ? ReadLowVertexCached(gx, gy) : ReadCoarsestVertex(gx, gy))[2];
            float zMax = z0, zMin = z0;
            for (const auto& v : around) {
                zMax = std::max(zMax, v[2]);
                zMin = std::min(zMin, v[2]);
            }
            const float up = zMax - z0;
            const float down = z0 - zMin;
            uint32_t bits = 0;
            if (up > down) {
                const float t = std::max(1.5f * down, 4.0f);
                for (int r = 0; r < 6; ++r)
                    if (around[r][2] - z0 > t) bits |= 1u << r;
            } else {
                const float t = std::max(1.5f * up, 4.0f);
                for (int r = 0; r < 6; ++r)
                    if (z0 - around[r][2] > t) bits |= 1u << r;
            }
            int first = -1;
            for (int r = 0; r < 6; ++r) {
                const uint32_t want = pass == 0 ? (1u << r) : ((1u << r) | (1u << ((r + 1) % 6)));
                if (bits == want) first = r;
            }
            if (first < 0) continue;
            // The neighbours beside the flagged run: one before it and one after it.
            const int before = (first + 5) % 6;
            const int after = (first + (pass == 0 ? 1 : 2)) % 6;
            int16_t* p = section.vertices.data() + 4 * i;
            for (int c = 0; c < 4; ++c) p[c] = LandscapeFixed((around[before][c] + around[after][c]) * 0.5f);
        }
    }
}

// ---- Smoothing ----------------------------------------------------------------------------------

void Landscape3D::SmoothSections(bool one)
{
    if (!one) {
        SmoothRange(1, m_VertexColumns - 1, 1, m_VertexRows - 1);
        m_SmoothJobs.Clear();
        return;
    }
    if (m_SmoothJobs.Empty()) return;
    const JobPair job = m_SmoothJobs.Front();
    if (HasSection(job.x, job.y)) {
        SmoothRange(std::max(ktd * job.x, 1), std::min(ktd * (job.x + 1), m_VertexColumns - 1),
                    std::max(ktd * job.y, 1), std::min(ktd * (job.y + 1), m_VertexRows - 1));
    }
    m_SmoothJobs.PopFront();
}

void Landscape3D::SmoothRange(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    if (x1 <= x0 || y1 <= y0) return;
    const size_t width = static_cast<size_t>(x1 - x0);
    std::vector<float> smoothed(width * static_cast<size_t>(y1 - y0));
    // The front depths of the range and the ring around it, as ReadFrontDepth answers them: each
    // pass reads every vertex seven times, and the ring does not change. A pass's depth is kept as
    // the vertex would store it, so the next pass reads what it would read from the vertex; only
    // the last pass's depths reach the vertices, since nothing reads them between the passes.
    const int32_t gridWidth = x1 - x0 + 2;
    std::vector<float> depths(static_cast<size_t>(gridWidth) * static_cast<size_t>(y1 - y0 + 2));
    const auto at = [&](int32_t x, int32_t y) -> float& {
        return depths[static_cast<size_t>(y - y0 + 1) * static_cast<size_t>(gridWidth) + static_cast<size_t>(x - x0 + 1)];
    };
    for (int32_t y = y0 - 1; y <= y1; ++y)
        for (int32_t x = x0 - 1; x <= x1; ++x) at(x, y) = ReadFrontDepth(x, y);
    constexpr int kPasses = 5;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int32_t y = y0; y < y1; ++y) {
            // The rows above and below meet this row's vertex at two columns of the staggered
            // lattice. Read through row pointers: a lookup of the grid for each of a vertex's
            // seven reads is a call of its own in the sanitized build.
            const int32_t left = (y & 1) == 0 ? 0 : -1;
            const float* pRow = &at(x0, y);
            const float* pBelow = &at(x0 + left, y + 1);
            const float* pAbove = &at(x0 + left, y - 1);
            float* pOut = &smoothed[static_cast<size_t>(y - y0) * width];
            for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(width); ++i) {
                float sum = pRow[i - 1] + pRow[i + 1];
                sum += pBelow[i] + pBelow[i + 1];
                sum += pAbove[i] + pAbove[i + 1];
                pOut[i] = (pRow[i] + sum / 6.0f) / 2.0f;
            }
        }
        for (int32_t y = y0; y < y1; ++y) {
            const float* pSmoothed = &smoothed[static_cast<size_t>(y - y0) * width];
            float* pRow = &at(x0, y);
            for (int32_t x = x0; x < x1; ++x) {
                const float depth = pSmoothed[x - x0];
                if (pass == kPasses - 1) WriteFrontDepth(x, y, depth);
                pRow[x - x0] = static_cast<float>(LandscapeFixed(depth)) / kVertexScale;
            }
        }
    }
}
