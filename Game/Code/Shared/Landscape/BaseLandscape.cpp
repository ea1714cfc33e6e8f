/*
 * Keeps a landscape as solid spans of pixel rows in each column and answers world-space questions
 * about it by converting positions to pixels. Rows count down from the top while world y counts
 * up, so the conversions flip the vertical axis. Edits go to the span array and are noted as
 * change circles when recording is on; craters and added boxes also go to the renderer in
 * g_pLodLand, which may be absent. Height maps and spans can be rebuilt from each other. Saved
 * state is the renderer's snapshot, the packed spans and the change records, in that order, and
 * restoring checks the later parts before it alters anything.
 */
#include "Landscape/BaseLandscape.h"

#include "Landscape/ILandscape3D.h"
#include "Landscape/LandscapeDefs.h"
#include "XBase/IXStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

// Raised when the normal table is built and when a crater is carved.
bool g_bLandscapeChanged = false;

// The landscape constructed last, or null once that one is gone.
BaseLandscape* BaseLandscape::c_pTheInstance = nullptr;
int32_t BaseLandscape::ms_NormalTable[5][5][2];

namespace {

// A change record in the state: x, y and radius, each a little-endian f32.
constexpr uint32_t kChangeRecordBytes = 12;

// Shifts instead of a memory copy keep the byte order the same on any host: 0x11223344 is stored
// as 44 33 22 11.
void StoreStateWord(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t LoadStateWord(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t LoadStateHalf(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The renderer's relief is this many world units deep.
constexpr float kLandscapeDepth = 150.0f;
// Height values of the painted layers 0 to 3.
constexpr uint16_t kLayerPaintValues[4] = {31673, 25383, 23534, 21685};
// What a back sample holds under spans written as the whole relief.
constexpr uint16_t kWrittenBackSample = 19837;
// Depth bits of a front sample (bit 15 marks a carved one).
constexpr uint16_t kSampleDepthMask = 0x7FFF;

// Takes 64-bit input so that far positions are limited before they are narrowed. The low end is
// applied last and wins when the range is empty: limits 0 and -1 give 0.
int32_t ClampToLandscape(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(std::max(low, std::min(value, high)));
}

// The landscape's traces go to the engine's information log, not to standard output.
void LogInfo(const char* pszLine)
{
    // With no log stream the line is dropped.
    if (IXSequentialStream* pLog = QelGetEngineLogStream(kLogOutput_Information))
        pLog->Write(pszLine, static_cast<uint32_t>(std::strlen(pszLine)), nullptr);
}

}  // namespace

BaseLandscape::BaseLandscape()
{
    c_pTheInstance = this;
}

BaseLandscape::~BaseLandscape()
{
    // If a newer landscape has taken the pointer over, the end of an older one leaves it alone.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------------

void BaseLandscape::CreateLandscape(uint32_t mode, uint32_t width, uint32_t height, bool obstructionMap,
                                    bool shadowMap, bool fastShader)
{
    LogInfo("DestroyLandscape3D()\n");
    // The old renderer goes before the size changes, since its height maps have the old
    // dimensions.
    delete g_pLodLand;
    g_pLodLand = nullptr;
    m_Flags = 0;
    BuildNormalTable();
    SetSize(width, height);
    m_bExists = true;

    const Landscape3DFactory factory = GetLandscape3DFactory();
    // Without a size or a factory the landscape still exists, on its spans alone. The code that
    // uses the renderer checks g_pLodLand or gets a null height map, and returns early.
    if (m_Width == 0 || m_Height == 0 || !factory) return;
    // One mesh cell covers 2 x 2 pixels.
    const int32_t gridWidth = m_Width * static_cast<int32_t>(XLandscapeDefs::k3DLandscapeResX) /
                              static_cast<int32_t>(XLandscapeDefs::kMaxLandscapeWidth);
    const int32_t gridHeight = m_Height * static_cast<int32_t>(XLandscapeDefs::k3DLandscapeResY) /
                               static_cast<int32_t>(XLandscapeDefs::kMaxLandscapeHeight);
    QELASSERT(g_pLodLand == 0 && "Creating new landscape while landscape already exists");
    ILandscape3D* pRenderer = factory();
    if (!pRenderer) return;
    pRenderer->SetCraterScale(m_Scale);
    g_pLodLand = pRenderer;
    pRenderer->Init(static_cast<float>(gridWidth), static_cast<float>(gridHeight), kLandscapeDepth, gridWidth,
                    gridHeight, mode, obstructionMap, shadowMap, fastShader);
}

// Returns false only for a size over the limits; a zero size is accepted and makes an empty
// landscape. The flags are cleared in either case, so solid-outside and indestructible must be set
// after this call.
bool BaseLandscape::SetSize(uint32_t Width, uint32_t Height)
{
    QELASSERT(Width <= XLandscapeDefs::kMaxLandscapeWidth);
    QELASSERT(Height <= XLandscapeDefs::kMaxLandscapeHeight);
    // The spans' pixels change size in the world: what readers kept of them no longer holds.
    m_SpanArray.Revise();
    const bool bWithinLimits = Width <= XLandscapeDefs::kMaxLandscapeWidth && Height <= XLandscapeDefs::kMaxLandscapeHeight;
    m_Flags = 0;
    if (!bWithinLimits || Width == 0 || Height == 0) {
        // An empty landscape: every point lies outside, and no scale divides by zero.
        m_Width = m_Height = 0;
        m_MaxRow = -1;
        m_WorldWidth = m_WorldHeight = 0.0f;
        m_UnitsPerPixelX = m_UnitsPerPixelY = 0.0f;
        m_PixelsPerUnitX = m_PixelsPerUnitY = 0.0f;
        m_CollChunkColumns = m_CollChunkRows = 0;
        return bWithinLimits;
    }
    m_WorldWidth = static_cast<float>(Width) * m_Scale;
    m_WorldHeight = static_cast<float>(Height) * m_Scale;
    m_Width = static_cast<int32_t>(Width);
    m_Height = static_cast<int32_t>(Height);
    m_MaxRow = m_Height - 1;
    m_UnitsPerPixelX = m_WorldWidth / static_cast<float>(Width);
    m_UnitsPerPixelY = m_WorldHeight / static_cast<float>(Height);
    m_PixelsPerUnitX = 1.0f / m_UnitsPerPixelX;
    m_PixelsPerUnitY = 1.0f / m_UnitsPerPixelY;
    // A part band at the right or bottom edge is a chunk of its own.
    m_CollChunkColumns = static_cast<int32_t>((Width + 31) / 32);
    // Rounded up: a height of 100 gives 115 / 16 = 7 chunk rows, the last of which holds the
    // remaining 4 pixel rows.
    m_CollChunkRows = static_cast<int32_t>((Height + 15) / 16);
    return true;
}

// Fills a 5 x 5 table with a direction for each pixel around a centre, pointing from that pixel
// back to the centre in world axes and scaled to length 100. For i = 0, j = 4, which is two
// columns left and two rows down, dx and dy are 2, the length is 2.83 and the entry is (70, 70):
// land at the lower left pushes the normal to the upper right.
void BaseLandscape::BuildNormalTable()
{
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            const int32_t dx = 2 - i;
            const int32_t dy = j - 2;
            if (dx == 0 && dy == 0) {
                // The centre has no direction, and its length of zero must not reach the division
                // below.
                ms_NormalTable[i][j][0] = ms_NormalTable[i][j][1] = 0;
                continue;
            }
            const float length = QelSqrt(static_cast<float>(dx * dx + dy * dy));
            // Truncation goes towards zero, so opposite entries are exact negatives (70 and -70)
            // and land on all sides sums to exactly zero in GetNormal.
            ms_NormalTable[i][j][0] = static_cast<int32_t>(static_cast<float>(100 * dx) / length);
            ms_NormalTable[i][j][1] = static_cast<int32_t>(static_cast<float>(100 * dy) / length);
        }
    }
    g_bLandscapeChanged = true;
}

void BaseLandscape::SetIndestructible(bool indestructible)
{
    m_Flags = indestructible ? (m_Flags | kLandFlag_Indestructible) : (m_Flags & ~kLandFlag_Indestructible);
}

void BaseLandscape::SetOutsideSolid(bool outsideSolid)
{
    m_Flags = outsideSolid ? (m_Flags | kLandFlag_OutsideSolid) : (m_Flags & ~kLandFlag_OutsideSolid);
    // The renderer is told only if it exists now. CreateLandscape makes a new one and clears the
    // flags, so call this after it.
    if (g_pLodLand) g_pLodLand->SetIsCavern(outsideSolid ? 1.0f : 0.0f);
}

// ---- Conversions ------------------------------------------------------------------------------

float BaseLandscape::PixelToWorldX(int32_t column) const
{
    return static_cast<float>(column) * m_UnitsPerPixelX;
}

float BaseLandscape::PixelToWorldY(int32_t row) const
{
    return RowToWorldY(row);
}

float BaseLandscape::RowToWorldY(int32_t row) const
{
    // Row 0 is the top. With 100 rows of 2 units each, row 10 lies at (99 - 10) * 2 = 178 and row
    // 99 at 0. The 64-bit subtraction cannot overflow for rows far outside.
    return static_cast<float>(static_cast<int64_t>(m_MaxRow) - row) * m_UnitsPerPixelY;
}

int32_t BaseLandscape::WorldLengthToRows(float length) const
{
    // A part row is dropped: 7.9 units at one row per unit give 7 rows.
    return QelTruncToInt32(length * m_PixelsPerUnitY);
}

uint32_t BaseLandscape::WorldToColumnBand(float x) const
{
    // Bands are 32 columns wide, so column 70 is in band 2. A negative column becomes a huge
    // unsigned band, so a single upper-limit test also rejects positions left of the landscape.
    return static_cast<uint32_t>(WorldToPixelX(x)) >> 5;
}

int32_t BaseLandscape::WorldToRowBand(float y) const
{
    // Bands are 16 rows high. The value stays signed and the shift rounds down, so row 40 is in
    // band 2 and row -1 in band -1.
    return WorldToPixelY(y) >> 4;
}

float BaseLandscape::RowBandCentreY(int32_t band) const
{
    // Band 2 starts at row 32 and has its centre at row 40, which in a landscape 100 rows high is
    // 99 - 32 - 8 = 59 pixels up.
    return static_cast<float>(static_cast<int64_t>(m_MaxRow) - 16 * static_cast<int64_t>(band) - 8) * m_UnitsPerPixelY;
}

float BaseLandscape::ColumnBandCentreX(int32_t band) const
{
    return static_cast<float>(32 * static_cast<int64_t>(band) + 16) * m_UnitsPerPixelX;
}

int32_t BaseLandscape::CollChunkIndex(int32_t CollChunkX, int32_t CollChunkY) const
{
    QELASSERT(CollChunkX>=0);
    QELASSERT(CollChunkY>=0);
    // Chunks are numbered row by row: with 10 chunk columns, chunk (3, 2) has index 3 + 2 * 10 =
    // 23.
    return static_cast<int32_t>(CollChunkX + static_cast<int64_t>(CollChunkY) * m_CollChunkColumns);
}

// ---- Point, box and circle tests --------------------------------------------------------------

bool BaseLandscape::IsPixelLand(int64_t column, int64_t row) const
{
    // The inside test must come first: it settles negative and far positions by the outside flag
    // before they are cast to unsigned for the span lookup.
    if (!IsPixelInside(column, row)) return IsOutsideSolid();
    return m_SpanArray.IsPixelSolid(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) != nullptr;
}

int32_t BaseLandscape::IsPointInLand(float x, float y) const
{
    return IsPixelLand(WorldToPixelX(x), WorldToPixelY(y)) ? 1 : 0;
}

bool BaseLandscape::IsPixelIndestructible(int32_t column, int32_t row) const
{
    // Where outside is solid it counts as indestructible too.
    if (!IsPixelInside(column, row)) return IsOutsideSolid();
    return m_SpanArray.IsPixelIndestructible(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

bool BaseLandscape::IsPointIndestructible(float x, float y) const
{
    return IsPixelIndestructible(WorldToPixelX(x), WorldToPixelY(y));
}

bool BaseLandscape::IsCircleClear(float x, float y, float radius) const
{
    // The span array reports where it touched land, which is not needed here. The radius is cut to
    // whole rows, so 2.9 rows test as 2.
    int32_t hitX = 0, hitY = 0;
    return !m_SpanArray.CircleTouchesLand(WorldToPixelX(x), WorldToPixelY(y), WorldLengthToRows(radius), hitX, hitY);
}

bool BaseLandscape::IsRectClear(float x, float y, float halfWidth, float halfHeight) const
{
    // An empty landscape has no pixel to clamp to, so the outside flag alone decides.
    if (m_Width == 0 || m_Height == 0) return !IsOutsideSolid();
    const int32_t x0 = ClampToLandscape(WorldToPixelX(x - halfWidth), 0, m_Width - 1);
    // The upper edge of the box has the larger world y and therefore the smaller row. Corners are
    // clamped to the edge pixels, so the outside flag has no say for a landscape that has a size.
    const int32_t y0 = ClampToLandscape(WorldToPixelY(y + halfHeight), 0, m_Height - 1);
    const int32_t x1 = ClampToLandscape(WorldToPixelX(x + halfWidth), 0, m_Width - 1);
    const int32_t y1 = ClampToLandscape(WorldToPixelY(y - halfHeight), 0, m_Height - 1);
    uint16_t hitX = 0, hitY = 0;
    return !m_SpanArray.IsLandInRect(static_cast<uint32_t>(x0), static_cast<uint16_t>(y0), static_cast<uint32_t>(x1),
                                     static_cast<uint16_t>(y1), hitX, hitY);
}

bool BaseLandscape::IsBoxSolid(float x, float y, float halfWidth, float halfHeight) const
{
    if (m_Width == 0 || m_Height == 0) return IsOutsideSolid();
    // The clamp here allows m_Width and m_Height themselves, one past the last pixel, where
    // IsRectClear stops at the last one.
    const int32_t x0 = ClampToLandscape(WorldToPixelX(x - halfWidth), 0, m_Width);
    const int32_t y0 = ClampToLandscape(WorldToPixelY(y + halfHeight), 0, m_Height);
    const int32_t x1 = ClampToLandscape(WorldToPixelX(x + halfWidth), 0, m_Width);
    const int32_t y1 = ClampToLandscape(WorldToPixelY(y - halfHeight), 0, m_Height);
    uint16_t freeX = 0, freeY = 0;
    return m_SpanArray.IsRectSolid(static_cast<uint32_t>(x0), static_cast<uint16_t>(y0), static_cast<uint32_t>(x1),
                                   static_cast<uint16_t>(y1), freeX, freeY);
}

// Takes a pixel column, not a world x. Uniform means no span at all, or one single span from 0 to
// 1024. Columns of -1 and below count as uniform, while -0.5 truncates to 0 and is looked up.
bool BaseLandscape::IsColumnUniform(float column) const
{
    const int32_t x = QelTruncToInt32(column);
    if (x < 0) return true;
    const std::span<const SpanNode> spans = m_SpanArray.GetSpans(static_cast<uint32_t>(x));
    return spans.empty() || (spans.size() == 1 && spans[0].GetStart() == 0 && spans[0].GetEnd() == 1024);
}

// ---- Vertical searches ------------------------------------------------------------------------

float BaseLandscape::FindLandBelow(float x, float y, float depth) const
{
    // The result is the world y of the row that was hit, or -1. Rows inside the landscape lie at 0
    // or higher, so -1 cannot be mistaken for a height.
    const int32_t column = WorldToPixelX(x);
    int64_t row = WorldToPixelY(y);
    if (column < 0 || column >= m_Width || row >= m_Height) return -1.0f;
    int64_t length = std::max(0, WorldLengthToRows(depth));
    // From above the top, a solid outside is met at once and reported as the top row. Otherwise
    // the rows above the landscape use up part of the length: row -5 with 20 rows to go searches
    // 15 rows from row 0.
    if (row < 0) {
        if (IsOutsideSolid()) return RowToWorldY(0);
        length += row;
        row = 0;
        if (length <= 0) return -1.0f;
    }
    // Ends the search at the bottom row: from row 90 of 100, at most 10 rows remain. Both numbers
    // must be in range before the casts to 16 bits.
    length = std::min<int64_t>(length, m_Height - row);
    const int32_t hit = m_SpanArray.SegmentHit(static_cast<uint32_t>(column), static_cast<uint16_t>(row),
                                               static_cast<uint16_t>(length));
    return hit < 0 ? -1.0f : RowToWorldY(hit);
}

float BaseLandscape::FindFreeBelow(float x, float y, float depth) const
{
    const int32_t column = WorldToPixelX(x);
    int64_t row = WorldToPixelY(y);
    if (column < 0 || column >= m_Width || row >= m_Height) return -1.0f;
    int64_t length = std::max(0, WorldLengthToRows(depth));
    // Unlike FindLandBelow, this does not ask the outside flag: the search starts at row 0 with
    // whatever length is left.
    if (row < 0) {
        length += row;
        row = 0;
        if (length <= 0) return -1.0f;
    }
    length = std::min<int64_t>(length, m_Height - row);
    const int32_t free = m_SpanArray.FindFreeDown(static_cast<uint32_t>(column), static_cast<uint16_t>(row),
                                                  static_cast<uint16_t>(length));
    return free < 0 ? -1.0f : RowToWorldY(free);
}

float BaseLandscape::FindFreeAbove(float x, float y, float height) const
{
    const int32_t column = WorldToPixelX(x);
    const int32_t row = WorldToPixelY(y);
    if (column < 0 || column >= m_Width || row >= m_Height) return -1.0f;
    const int32_t from = std::max(row, 0);
    // The length never exceeds the rows above the start, so the search stops at row 0: from row 5,
    // a height of 20 rows becomes 5. A start above the top moves to row 0 with length 0.
    const int32_t length = std::clamp(WorldLengthToRows(height), 0, from);
    const int32_t free = m_SpanArray.FindFreeUp(static_cast<uint32_t>(column), static_cast<uint16_t>(from),
                                                static_cast<uint16_t>(length));
    return free < 0 ? -1.0f : RowToWorldY(free);
}

float BaseLandscape::FindLandAbove(float x, float y, float height) const
{
    const int32_t column = WorldToPixelX(x);
    const int32_t row = WorldToPixelY(y);
    if (column < 0 || column >= m_Width || row >= m_Height) return -1.0f;
    // The same limits as in FindFreeAbove; a solid outside is not consulted as a ceiling.
    const int32_t from = std::max(row, 0);
    const int32_t length = std::clamp(WorldLengthToRows(height), 0, from);
    const int32_t hit = m_SpanArray.RayCastUp(static_cast<uint32_t>(column), static_cast<uint16_t>(from),
                                              static_cast<uint16_t>(length));
    return hit < 0 ? -1.0f : RowToWorldY(hit);
}

// Measures the gap between ground and ceiling at x. Inside land the ground is the first free row
// above, in the open it is the land below. The range applies to each of the two searches
// separately, and -1 is returned when either finds nothing.
float BaseLandscape::ClearanceAt(float x, float y, float range) const
{
    const float ground = IsPointInLand(x, y) ? FindFreeAbove(x, y, range) : FindLandBelow(x, y, range);
    if (ground < 0.0f) return -1.0f;
    // Starts one pixel above the ground, or the search could report the ground itself as the
    // ceiling. Ground at y 19 and land at y 39 give a clearance of 20.
    const float ceiling = FindLandAbove(x, ground + m_UnitsPerPixelY, range);
    if (ceiling < 0.0f) return -1.0f;
    const float Height = ceiling - ground;
    QELASSERT(Height >= 0 && "Height is invalid");
    return Height;
}

float BaseLandscape::SolidDepthAbove(float x, float yTop, float yBottom) const
{
    const int32_t column = WorldToPixelX(x);
    const int32_t a = WorldToPixelY(yTop);
    const int32_t b = WorldToPixelY(yBottom);
    if (column < 0 || column >= m_Width || a >= m_Height || b >= m_Height) return -1.0f;
    // The rows are passed on signed, as both may lie above the top; only the column and the bottom
    // edge are checked here.
    return static_cast<float>(m_SpanArray.CountSolidAbove(static_cast<uint32_t>(column), a, b)) * m_UnitsPerPixelY;
}

// ---- Other queries ----------------------------------------------------------------------------

bool BaseLandscape::CastLine(const XVector3f& from, XVector3f& to) const
{
    // Walks from one pixel to the other, one pixel at a time along the longer axis and by a
    // fraction along the shorter. A distance of 10 columns and 5 rows steps by 1 and 0.5. On a
    // hit, the x and y of "to" are replaced; on a miss, "to" stays as given.
    float px = static_cast<float>(WorldToPixelX(from.x));
    float py = static_cast<float>(WorldToPixelY(from.y));
    const float ex = static_cast<float>(WorldToPixelX(to.x));
    const float ey = static_cast<float>(WorldToPixelY(to.y));
    const float dx = ex - px;
    const float dy = ey - py;
    // Both ends lie in one pixel: there is no direction to step in, and dividing by the longer
    // side would divide by zero. "to" is left alone even when that pixel is land.
    if (dx * dx + dy * dy <= 1e-10f) return IsPixelLand(static_cast<int64_t>(px), static_cast<int64_t>(py));

    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const float major = alongX ? std::fabs(dx) : std::fabs(dy);
    const float ratioX = std::fabs(dx) / major;
    const float ratioY = std::fabs(dy) / major;
    const float sx = dx < 0.0f ? -ratioX : ratioX;
    const float sy = dy < 0.0f ? -ratioY : ratioY;
    const int64_t endX = static_cast<int64_t>(ex);
    const int64_t endY = static_cast<int64_t>(ey);

    // Counted in double, since a float count would stop growing at 16777216.
    for (double steps = 0.0;; steps += 1.0) {
        const int64_t cx = QelFloorToInt32(px + 0.5f);
        const int64_t cy = QelFloorToInt32(py + 0.5f);
        if (IsPixelLand(cx, cy)) {
            // Steps back to the last position before the land, so a walk to the right that hits
            // column 12 reports column 11. If the start itself is land there is no earlier
            // position, and the start is reported.
            if (steps > 0.0) {
                px -= sx;
                py -= sy;
            }
            to.x = static_cast<float>(QelTruncToInt32(px)) * m_UnitsPerPixelX;
            to.y = RowToWorldY(QelTruncToInt32(py));
            return true;
        }
        if (cx == endX && cy == endY) return false;
        // Beyond the end pixel, outside and moving away while outside is free, or where a step no
        // longer moves the position, nothing further can be hit.
        if (steps >= static_cast<double>(major)) return false;
        if (!IsOutsideSolid() && ((cx < 0 && sx <= 0.0f) || (cx >= m_Width && sx >= 0.0f) ||
                                  (cy < 0 && sy <= 0.0f) || (cy >= m_Height && sy >= 0.0f)))
            return false;
        const float nx = px + sx;
        const float ny = py + sy;
        // Far from zero a float can no longer take up a step of one pixel (16777216 + 1 stays
        // 16777216), and the walk would not end.
        if (alongX ? nx == px : ny == py) return false;
        px = nx;
        py = ny;
    }
}

// Adds up the table directions of the land pixels in the 5 x 5 window around the point and
// normalises the sum. With no land in the window the answer is straight up. pDegenerate may be
// null; it is set to true only when there is land but its directions cancel out.
void BaseLandscape::GetNormal(XVector3f& out, float x, float y, float fallbackX, float fallbackY,
                              bool* pDegenerate) const
{
    out = {0.0f, 1.0f, 0.0f};
    if (pDegenerate) *pDegenerate = false;
    const int64_t px = WorldToPixelX(x);
    const int64_t py = WorldToPixelY(y);
    int32_t sumX = 0, sumY = 0, count = 0;
    for (int64_t i = 0; i < 5; ++i) {
        const int64_t column = px - 2 + i;
        // Columns beyond the landscape add nothing, even when outside is solid.
        if (column < 0 || column >= m_SpanArray.GetNumLines()) continue;
        for (const SpanNode& node : m_SpanArray.GetSpans(static_cast<uint32_t>(column))) {
            // Relies on the spans of a column being ordered from top to bottom: once one starts
            // below the window, the rest do too.
            if (node.GetStart() >= py + 3) break;
            if (node.GetEnd() < py - 2) continue;
            // Cuts the span to the window. Around row 50 the window is rows 48 to 52, so a span
            // from 51 to 80 adds rows 51 and 52, which are table entries 3 and 4.
            const int64_t first = std::max<int64_t>(node.GetStart(), py - 2);
            const int64_t last = std::min<int64_t>(node.GetEnd(), py + 2);
            for (int64_t row = first; row <= last; ++row) {
                const int32_t* pEntry = ms_NormalTable[i][row - (py - 2)];
                sumX += pEntry[0];
                sumY += pEntry[1];
                ++count;
            }
        }
    }
    if (count == 0) return;

    const XVector3f sum = {static_cast<float>(sumX), static_cast<float>(sumY), 0.0f};
    // The sums are whole numbers, so this separates exactly zero from anything else.
    if (sum.x * sum.x + sum.y * sum.y >= 0.00001f) {
        out = sum;
        out.Normalize();
        return;
    }
    // Land on every side cancels out: the surface lies against the way the caller came.
    if (pDegenerate) *pDegenerate = true;
    // With no way of coming either, the normal points straight down. Otherwise the way is
    // reversed: (3, 4) gives (-0.6, -0.8).
    if (fallbackX * fallbackX + fallbackY * fallbackY < 0.00001f) {
        out = {0.0f, -1.0f, 0.0f};
        return;
    }
    out = {-fallbackX, -fallbackY, 0.0f};
    out.Normalize();
}

// ---- Edits ------------------------------------------------------------------------------------

void BaseLandscape::CarveCrater(float x, float y, float radius, bool force)
{
    const int32_t column = WorldToPixelX(x);
    const int32_t row = WorldToPixelY(y);
    const int32_t r = QelTruncToInt32(radius * m_PixelsPerUnitX);
    // A nearly full node buffer takes no more craters until it shrinks.
    if (m_SpanArray.GetNumNodes() > SpanArray::kEditNodeLimit) {
        // The crater is dropped whole: no renderer change, no count and no change record.
        m_SpanArray.DiscardEdits();
        return;
    }
    // The spans are cut before the renderer is told, because AddCrater is handed the span array
    // and should find the hole already in it.
    m_SpanArray.EraseCircle(column, row, r, true, force);
    if (g_pLodLand) {
        const float centreX = static_cast<float>(column);
        // The renderer counts rows from the bottom: row 30 of 100 becomes 70.
        const float centreY = static_cast<float>(static_cast<int64_t>(m_Height) - row);
        if (force)
            g_pLodLand->AddDent(centreX, centreY, radius);
        else
            g_pLodLand->AddCrater(centreX, centreY, radius, &m_SpanArray);
    }
    g_bLandscapeChanged = true;
    ++m_GougeCount;
    m_bRedraw = true;
    RecordChange(x, y, radius);
}

// Has a side effect: a refusal is counted, so an edit should ask once. Without a hook, changes are
// allowed.
bool BaseLandscape::RefusesChange()
{
    if (!m_pfnRefusesChanges || !m_pfnRefusesChanges()) return false;
    ++m_NumRefusedChanges;
    return true;
}

void BaseLandscape::Gouge(float x, float y, float radius)
{
    // The refusal is asked first, so a refused gouge is counted even on an indestructible
    // landscape.
    if (RefusesChange() || IsIndestructible()) return;
    CarveCrater(x, y, radius, false);
}

void BaseLandscape::ForceGouge(float x, float y, float radius)
{
    // Does not look at the landscape's indestructible flag, and passes force on to the span array
    // as well.
    if (RefusesChange()) return;
    CarveCrater(x, y, radius, true);
}

void BaseLandscape::EditColumn(int32_t column, bool erase, int32_t yStart, int32_t yEnd)
{
    if (RefusesChange()) return;
    // Limits the end to the landscape, then the start to the end: rows 90 to 150 of 100 become 90
    // to 99, and a start below the end collapses to that single row.
    yEnd = std::max(0, std::min(yEnd, m_Height - 1));
    yStart = std::min(yStart, yEnd);
    m_SpanArray.EraseRect(column, column, yStart, yEnd, erase, true);
    RecordColumnChange(column, yStart, yEnd);
}

void BaseLandscape::SetKindInColumn(int32_t column, int32_t yStart, int32_t yEnd, bool indestructible)
{
    if (RefusesChange()) return;
    m_SpanArray.SetSpanKind(column, yStart, yEnd, indestructible);
    // The new kind stays a pending edit until CommitUpdateLines. With too many nodes the edit is
    // thrown away instead, and nothing is recorded.
    if (m_SpanArray.GetNumNodes() > SpanArray::kEditNodeLimit) {
        m_SpanArray.DiscardEdits();
        return;
    }
    m_SpanArray.CommitUpdateLines();
    RecordColumnChange(column, yStart, yEnd);
}

void BaseLandscape::AddLandBox(float x, float y, float width, float height)
{
    if (RefusesChange()) return;
    // The box is raised through the renderer, which is also handed the spans; without a renderer
    // nothing happens and nothing is recorded.
    if (!g_pLodLand || m_Width == 0 || m_Height == 0) return;
    const int64_t widthPx = QelTruncToInt32(width * m_PixelsPerUnitX);
    const int64_t heightPx = QelTruncToInt32(height * m_PixelsPerUnitY);
    const int64_t x0 = static_cast<int64_t>(WorldToPixelX(x)) - widthPx / 2;
    const int64_t x1 = x0 + widthPx;
    // Centres the box on y. With 100 rows at one per unit, y 20 and a height of 10 give rows 99 -
    // 5 - 20 = 74 to 84, around row 79. The sums are in 64 bits so that far positions reach the
    // clamp without overflow.
    const int64_t y0 = static_cast<int64_t>(m_MaxRow) - heightPx / 2 -
                       QelFloorToInt32(y * m_PixelsPerUnitY + 0.5f);
    const int64_t y1 = y0 + heightPx;
    // The renderer writes every column and row of the box: keep it on the landscape.
    g_pLodLand->RaiseRegion(ClampToLandscape(x0, 0, m_Width - 1), ClampToLandscape(y0, 0, m_Height - 1),
                            ClampToLandscape(x1, 0, m_Width - 1), ClampToLandscape(y1, 0, m_Height - 1), &m_SpanArray);
    RecordChange(x, y, 0.5f * std::max(width, height));
}

// ---- Change records ---------------------------------------------------------------------------

void BaseLandscape::SetChangeRecording(bool bRecording)
{
    m_bRecordChanges = bRecording;
    // Switching in either direction starts with an empty list; setting it on again while it is on
    // also forgets the records.
    m_NumChangeRecords = 0;
}

void BaseLandscape::RecordChange(float x, float y, float radius)
{
    if (!m_bRecordChanges) return;
    if (m_NumChangeRecords < kMaxChangeRecords) {
        m_ChangeRecords[m_NumChangeRecords++] = {x, y, radius};
        return;
    }
    // Too many to tell apart: the whole landscape changed.
    m_ChangeRecords[0] = {0.5f * m_WorldWidth, 0.5f * m_WorldHeight, std::max(m_WorldWidth, m_WorldHeight)};
    // The full list collapses into this one circle, and later changes are added after it.
    m_NumChangeRecords = 1;
}

void BaseLandscape::RecordColumnChange(int32_t column, int32_t rowStart, int32_t rowEnd)
{
    const float top = RowToWorldY(rowStart);
    const float bottom = RowToWorldY(rowEnd);
    // Describes a strip of a column as a circle: rows 10 to 30 of 100 at one unit each have ends
    // at y 89 and 69, so the centre is 79 and the radius 10. A single row would give radius 0,
    // hence the minimum of one pixel.
    RecordChange(PixelToWorldX(column), 0.5f * (top + bottom), std::max(0.5f * std::fabs(top - bottom), m_UnitsPerPixelX));
}

uint32_t BaseLandscape::GetChangeStateSize() const
{
    // A count word and then the records: three records take 4 + 3 * 12 = 40 bytes. With recording
    // off not even the count is stored.
    return m_bRecordChanges ? 4 + kChangeRecordBytes * m_NumChangeRecords : 0;
}

bool BaseLandscape::IsChangeStateValid(const uint8_t* pState, uint32_t length) const
{
    if (!m_bRecordChanges) return true;
    // The order of the tests matters: the length is checked before the count is read, and the
    // count before it is multiplied, so the product cannot wrap round. Bytes left over at the end
    // are accepted.
    const bool bComplete = length >= 4 && LoadStateWord(pState) <= kMaxChangeRecords &&
                           length >= 4 + kChangeRecordBytes * LoadStateWord(pState);
    QELASSERT(bComplete && "The landscape's change records are cut short or too many");
    return bComplete;
}

// ---- Spans and height maps --------------------------------------------------------------------

uint16_t* BaseLandscape::GetHeightMap(bool back) const
{
    if (!g_pLodLand) return nullptr;
    // Callers index the maps with m_Width and m_Height, so maps of another size would be read or
    // written out of bounds.
    const bool bMatches = g_pLodLand->GetHeightMapWidth() == static_cast<uint32_t>(m_Width) &&
                          g_pLodLand->GetHeightMapHeight() == static_cast<uint32_t>(m_Height);
    QELASSERT(bMatches && "The height maps do not match the landscape's size");
    if (!bMatches) return nullptr;
    return back ? g_pLodLand->GetBackHeightMap() : g_pLodLand->GetFrontHeightMap();
}

template <class IsLand>
void BaseLandscape::BuildSpansFromMap(SpanArray& spans, const uint16_t* pMap, IsLand isLand) const
{
    // Clears the target, then scans each column from the top and turns runs of land samples into
    // spans with inclusive ends.
    spans.Reset(static_cast<uint16_t>(m_Height));
    for (int32_t c = 0; c < m_Width; ++c) {
        spans.StartLine(static_cast<uint32_t>(c));
        bool open = false;
        for (int32_t r = 0; r < m_Height; ++r) {
            // The map holds the bottom row first: at 200 x 100, row 0 starts at index 19800 and
            // row 99 at index 0. A null map reads as samples of 0.
            const uint16_t sample = pMap ? pMap[c + (m_Height - r - 1) * m_Width] : 0;
            const bool land = isLand(static_cast<uint16_t>(sample & kSampleDepthMask));
            if (land && !open) {
                // When the span array takes no more spans, the build stops here and keeps what it
                // has so far.
                if (!spans.StartSpan(static_cast<uint16_t>(r))) return;
                open = true;
            } else if (!land && open) {
                // The span ends on the row before: land on rows 3 to 7 is closed when row 8 turns
                // out free.
                spans.EndSpan(static_cast<uint16_t>(r - 1));
                open = false;
            }
        }
        // Land that reaches the bottom has no free row after it to close the span.
        if (open) spans.EndSpan(static_cast<uint16_t>(m_Height - 1));
    }
}

// Needs a renderer; the callers have already got a height map from it. The texture region is given
// in mesh cells, half the pixel size each way.
void BaseLandscape::RefreshRenderer()
{
    g_pLodLand->RebuildVertices(1, false);
    g_pLodLand->UpdateTextureRegion(0, 0, m_Width / 2, m_Height / 2, nullptr);
    g_pLodLand->RebuildVertices(0, true);
}

void BaseLandscape::RebuildSpansFromHeightMap()
{
    const uint16_t* pFront = GetHeightMap(false);
    if (!pFront) return;
    const float backLayer = g_pLodLand->GetDepthLayer(ILandscape3D::kDepthLayer_BackHeight);
    // A pixel is land where its front depth, without the carved mark, is at or above the back
    // layer.
    BuildSpansFromMap(m_SpanArray, pFront,
                      [backLayer](uint16_t value) { return static_cast<float>(value) >= backLayer; });
    RefreshRenderer();
}

void BaseLandscape::WriteSpansToHeightMap(bool solidOnly)
{
    uint16_t* pFront = GetHeightMap(false);
    uint16_t* pBack = GetHeightMap(true);
    if (!pFront || !pBack) return;
    const auto frontValue =
        static_cast<uint16_t>(QelTruncToInt32(g_pLodLand->GetDepthLayer(ILandscape3D::kDepthLayer_FrontHeight)));
    const auto backValue =
        static_cast<uint16_t>(QelTruncToInt32(g_pLodLand->GetDepthLayer(ILandscape3D::kDepthLayer_BackHeight)));
    for (int32_t c = 0; c < m_Width; ++c) {
        for (int32_t r = 0; r < m_Height; ++r) {
            const int32_t index = c + (m_Height - r - 1) * m_Width;
            const bool solid = m_SpanArray.IsPixelSolid(static_cast<uint32_t>(c), static_cast<uint32_t>(r)) != nullptr;
            // With solidOnly, land pixels get the front depth and the other samples stay as they
            // are. Otherwise both maps are rewritten in full: land at the back layer's depth, free
            // pixels at 0.
            if (solidOnly) {
                if (solid) pFront[index] = frontValue;
            } else {
                pFront[index] = solid ? backValue : 0;
                pBack[index] = kWrittenBackSample;
            }
        }
    }
    RefreshRenderer();
}

uint32_t BaseLandscape::PackLayer(uint32_t layer, uint8_t* pOut, uint32_t capacity) const
{
    // Layer 0 is the land itself. Higher layers exist only as paint in the front map and are found
    // again by their exact value; numbers above 3 are treated as 3.
    if (layer == 0) return m_SpanArray.Pack(pOut, capacity);
    const uint16_t value = kLayerPaintValues[std::min<uint32_t>(layer, 3)];
    const auto pLayer = std::make_unique<SpanArray>();
    // The paint values fit in 15 bits, so a sample still matches after its carved mark is masked
    // off. None of them is 0, so without a height map the layer comes out empty.
    BuildSpansFromMap(*pLayer, GetHeightMap(false), [value](uint16_t sample) { return sample == value; });
    return pLayer->Pack(pOut, capacity);
}

void BaseLandscape::PaintSpans(const SpanArray& spans, uint16_t value)
{
    uint16_t* pFront = GetHeightMap(false);
    if (!pFront) return;
    const int32_t columns = std::min<int32_t>(m_Width, spans.GetNumLines());
    for (int32_t c = 0; c < columns; ++c) {
        for (const SpanNode& node : spans.GetSpans(static_cast<uint32_t>(c))) {
            // Span ends are inclusive, and an end below the landscape is cut to the last row to
            // stay inside the map.
            const int32_t last = std::min<int32_t>(node.GetEnd(), m_Height - 1);
            for (int32_t r = node.GetStart(); r <= last; ++r) pFront[c + (m_Height - r - 1) * m_Width] = value;
        }
    }
    RefreshRenderer();
}

bool BaseLandscape::UnpackSpans(const uint8_t* pSource, uint32_t length)
{
    // The landscape's spans are its height: a block is checked against it.
    if (!SpanArray::IsValidPacked(pSource, length, static_cast<uint32_t>(m_Height))) return false;
    // Reset only when the line length differs from the landscape's height.
    if (m_SpanArray.GetMaxLineLength() != m_Height) m_SpanArray.Reset(static_cast<uint16_t>(m_Height));
    return m_SpanArray.Unpack(pSource, length);
}

bool BaseLandscape::LoadLayer(uint32_t layer, const uint8_t* pPacked, uint32_t length)
{
    if (layer == 0) {
        // Replaces the landscape's own spans, whereas the other layers are unpacked into a
        // temporary array and only painted.
        if (!UnpackSpans(pPacked, length)) return false;
        PaintSpans(m_SpanArray, kLayerPaintValues[0]);
        return true;
    }
    const auto pLayer = std::make_unique<SpanArray>();
    pLayer->Reset(static_cast<uint16_t>(m_Height));
    if (!pLayer->Unpack(pPacked, length)) return false;
    PaintSpans(*pLayer, kLayerPaintValues[std::min<uint32_t>(layer, 3)]);
    return true;
}

uint32_t BaseLandscape::GetStateSize() const
{
    return (g_pLodLand ? g_pLodLand->GetSnapshotSize() : 0) + m_SpanArray.GetPackedSize() + GetChangeStateSize();
}

uint32_t BaseLandscape::SaveState(uint8_t* pBuffer, uint32_t capacity) const
{
    const uint32_t rendererSize = g_pLodLand ? g_pLodLand->GetSnapshotSize() : 0;
    const uint32_t spanSize = m_SpanArray.GetPackedSize();
    // Writes nothing and returns 0 unless the whole state fits. A null buffer does not ask for the
    // size; GetStateSize does that.
    if (!pBuffer || capacity < GetStateSize()) return 0;
    if (g_pLodLand) g_pLodLand->Snapshot(pBuffer, rendererSize);
    m_SpanArray.Pack(pBuffer + rendererSize, spanSize);
    uint8_t* pChanges = pBuffer + rendererSize + spanSize;
    if (m_bRecordChanges) {
        StoreStateWord(pChanges, m_NumChangeRecords);
        for (uint32_t i = 0; i < m_NumChangeRecords; ++i) {
            uint8_t* pRecord = pChanges + 4 + kChangeRecordBytes * i;
            // Floats are stored by their bits, so they come back exactly.
            StoreStateWord(pRecord, std::bit_cast<uint32_t>(m_ChangeRecords[i].x));
            StoreStateWord(pRecord + 4, std::bit_cast<uint32_t>(m_ChangeRecords[i].y));
            StoreStateWord(pRecord + 8, std::bit_cast<uint32_t>(m_ChangeRecords[i].radius));
        }
    }
    return GetStateSize();
}

// The state has no mark for whether it includes a renderer snapshot or change records. The
// landscape's present renderer and recording setting decide how it is read, so they must be as
// they were when it was saved.
bool BaseLandscape::RestoreState(const uint8_t* pBuffer, uint32_t length)
{
    const uint32_t rendererSize = g_pLodLand ? g_pLodLand->GetSnapshotSize() : 0;
    const bool bComplete = pBuffer && length >= rendererSize;
    QELASSERT(bComplete && "The landscape state ends early");
    if (!bComplete) return false;
    const uint8_t* pSpans = pBuffer + rendererSize;
    const uint32_t spanLength = length - rendererSize;
    if (!SpanArray::IsValidPacked(pSpans, spanLength, static_cast<uint32_t>(m_Height))) return false;
    // The packed spans start with two 16-bit counts, and each counted entry takes 4 bytes: counts
    // of 2 and 3 give 4 + 4 * 5 = 24 bytes. The change records begin right after them.
    const uint32_t spanSize = 4 + 4 * (uint32_t{LoadStateHalf(pSpans)} + LoadStateHalf(pSpans + 2));
    const uint8_t* pChanges = pSpans + spanSize;
    if (!IsChangeStateValid(pChanges, spanLength - spanSize)) return false;
    // Comes after the checks of the spans and the change records, so a damaged state is refused
    // before the renderer is touched.
    if (g_pLodLand) g_pLodLand->Restore(pBuffer, rendererSize);
    // The length passed still includes the change records behind the spans.
    if (!UnpackSpans(pSpans, spanLength)) return false;
    if (m_bRecordChanges) {
        // IsChangeStateValid has already held this count to kMaxChangeRecords, so the loop stays
        // inside the array.
        m_NumChangeRecords = LoadStateWord(pChanges);
        for (uint32_t i = 0; i < m_NumChangeRecords; ++i) {
            const uint8_t* pRecord = pChanges + 4 + kChangeRecordBytes * i;
            m_ChangeRecords[i] = {std::bit_cast<float>(LoadStateWord(pRecord)), std::bit_cast<float>(LoadStateWord(pRecord + 4)),
                                  std::bit_cast<float>(LoadStateWord(pRecord + 8))};
        }
    }
    return true;
}
