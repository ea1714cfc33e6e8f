#pragma once
// The destructible landscape as the game sees it: its span array in world units. World x grows
// to the right from the left edge, world y upwards from the bottom; pixel columns count from the
// left and pixel rows from the top. There is one landscape at a time (GetInstance); it owns two
// span arrays (about 3.4 MB), so it lives on the heap.
//
// Conversions, bit-exact on every peer: world to pixel is floor(v x pixels-per-unit + 0.5) in
// single precision (rows counted down from H - 1); NaN and values beyond 32 bits give INT32_MIN,
// which lies outside. World distances become pixel counts by truncation.

#include "Landscape/SpanArray.h"
#include "XBase/StandardWrappers.h"
#include "XMath/XVector3.h"

#include <cmath>
#include <cstdint>

// Set by gouges and by the normal table; the smoke simulation reads and clears it to rebuild its
// obstruction map.
extern bool g_bLandscapeChanged;

class BaseLandscape
{
public:
    // m_Flags bits.
    static constexpr uint32_t kLandFlag_Indestructible = 1u << 0;
    static constexpr uint32_t kLandFlag_OutsideSolid = 1u << 1;

    // Size 0, scale 1.0, no flags; becomes the instance.
    BaseLandscape();
    ~BaseLandscape();

    BaseLandscape(const BaseLandscape&) = delete;
    BaseLandscape& operator=(const BaseLandscape&) = delete;

    // The landscape alive, or null.
    static BaseLandscape* GetInstance() { return c_pTheInstance; }

    // ---- Life cycle.

    // Destroys the renderer, clears the flags, builds the normal table, sets the size and makes a
    // new renderer through the installed factory. A size beyond 2048 x 1024 is reported; such a
    // size, and a zero one, give an empty 0 x 0 landscape without a renderer. The spans are not
    // touched.
    void CreateLandscape(uint32_t mode, uint32_t width, uint32_t height, bool obstructionMap, bool shadowMap,
                         bool fastShader);
    // The size, world size and scales from m_Scale; false (reported) for a size beyond the limits.
    bool SetSize(uint32_t width, uint32_t height);
    // Fills the normal table and sets g_bLandscapeChanged.
    static void BuildNormalTable();

    void SetIndestructible(bool indestructible);
    bool IsIndestructible() const { return (m_Flags & kLandFlag_Indestructible) != 0; }
    // Also sets the renderer's "IsCavern" value to 1.0 or 0.0.
    void SetOutsideSolid(bool outsideSolid);
    bool IsOutsideSolid() const { return (m_Flags & kLandFlag_OutsideSolid) != 0; }

    // ---- Point, box and circle tests (world units unless said otherwise). Outside the landscape
    // a point counts as land while kLandFlag_OutsideSolid is set.

    int32_t IsPointInLand(float x, float y) const;
    bool IsPixelIndestructible(int32_t column, int32_t row) const;
    bool IsPointIndestructible(float x, float y) const;
    // False when land touches the circle.
    bool IsCircleClear(float x, float y, float radius) const;
    // False when the box holds land.
    bool IsRectClear(float x, float y, float halfWidth, float halfHeight) const;
    // True when the box is land all through.
    bool IsBoxSolid(float x, float y, float halfWidth, float halfHeight) const;
    // The pixel column (truncated) has no spans, or exactly one from row 0 to row 1024.
    bool IsColumnUniform(float column) const;

    // ---- Vertical searches: a world y, or -1.0 when there is no answer.

    // The top of the first land at or below the point within depth.
    float FindLandBelow(float x, float y, float depth) const;
    float FindFreeBelow(float x, float y, float depth) const;
    float FindFreeAbove(float x, float y, float height) const;
    // The underside of the first land above the point within height.
    float FindLandAbove(float x, float y, float height) const;
    // The free height between the ground at the point and the land above it.
    float ClearanceAt(float x, float y, float range) const;
    float SolidDepthAbove(float x, float yTop, float yBottom) const;

    // ---- Other queries.

    // Walks the pixels from `from` towards `to`; on land answers true and moves `to` to the last
    // free pixel before it (its z stays), otherwise answers false with `to` unchanged.
    bool CastLine(const XVector3f& from, XVector3f& to) const;
    // The surface normal (z 0) from the land in the 5 x 5 pixels around the point: (0, 1, 0)
    // without land; when the land cancels out, pDegenerate is set and the answer is the reversed
    // fallback direction, or (0, -1, 0) without one.
    void GetNormal(XVector3f& out, float x, float y, float fallbackX, float fallbackY, bool* pDegenerate) const;

    // Pixel conversions and the AI's grid (bands of 32 columns and 16 rows). The two world-to-pixel
    // conversions are inline: the pair tests run them several times per sub-step.
    int32_t WorldToPixelX(float x) const { return QelFloorToInt32(x * m_PixelsPerUnitX + 0.5f); }
    int32_t WorldToPixelY(float y) const { return PixelRowOfHeight(QelFloorToInt32(y * m_PixelsPerUnitY + 0.5f)); }
    // The row of a pixel height, floor(y x pixels-per-unit + 0.5) counted up from the bottom row: a
    // row beyond 32 bits is INT32_MIN, as a height beyond them is, in one overflow test.
    int32_t PixelRowOfHeight(int32_t fromBottom) const
    {
        int32_t row = 0;
        return (fromBottom == INT32_MIN || __builtin_sub_overflow(m_MaxRow, fromBottom, &row)) ? INT32_MIN : row;
    }
    float PixelToWorldX(int32_t column) const;
    float PixelToWorldY(int32_t row) const;
    uint32_t WorldToColumnBand(float x) const;
    int32_t WorldToRowBand(float y) const;
    float RowBandCentreY(int32_t band) const;
    float ColumnBandCentreX(int32_t band) const;
    int32_t CollChunkIndex(int32_t x, int32_t y) const;

    // ---- Edits.

    // The owner's guard over every change of land (the game's refuses them while the computer
    // players simulate a move, which must leave no trace): while it answers true the edits below
    // change nothing, and each refused one is counted.
    using ChangeGuard = bool (*)();
    void SetChangeGuard(ChangeGuard pfnRefuses) { m_pfnRefusesChanges = pfnRefuses; }
    // True (counted) when the guard refuses a change now: for code that edits the spans directly.
    bool RefusesChange();
    uint32_t GetNumRefusedChanges() const { return m_NumRefusedChanges; }

    // An explosion crater: does nothing while kLandFlag_Indestructible is set; refused without
    // effect while more than SpanArray::kEditNodeLimit nodes are in use.
    void Gouge(float x, float y, float radius);
    // A crater that also removes indestructible land and ignores kLandFlag_Indestructible.
    void ForceGouge(float x, float y, float radius);
    // The editor brush: rows yStart .. yEnd of one column erased (erase) or filled, committed.
    void EditColumn(int32_t column, bool erase, int32_t yStart, int32_t yEnd);
    void SetKindInColumn(int32_t column, int32_t yStart, int32_t yEnd, bool indestructible);
    // Adds land in a box through the renderer.
    void AddLandBox(float x, float y, float width, float height);

    // ---- Spans and the renderer's height maps. Without a renderer there are no maps: the
    // operations that read or write them do nothing there.

    void RebuildSpansFromHeightMap();
    void WriteSpansToHeightMap(bool solidOnly);
    // Layer 0 is the spans; layers 1 to 3 the pixels of the height map holding 25383, 23534 and
    // 21685 (a higher layer number counts as 3). Each is a packed span block; PackLayer answers
    // its size, 0 when it does not fit the capacity.
    uint32_t PackLayer(uint32_t layer, uint8_t* pOut, uint32_t capacity) const;
    // Paints the layer's spans into the height map (layer 0 also becomes the spans); false,
    // changing nothing, for a block that Unpack refuses.
    bool LoadLayer(uint32_t layer, const uint8_t* pPacked, uint32_t length);

    // ---- Change records: where land changed since the reader last looked (the computer
    // players' map of the land). They are kept only while a reader asked for them, in change
    // order; past kMaxChangeRecords one record of the whole landscape stands for all of them.

    struct ChangeRecord
    {
        float x;
        float y;
        float radius;
    };
    static constexpr uint32_t kMaxChangeRecords = 64;

    // Starting or stopping the records empties them.
    void SetChangeRecording(bool bRecording);
    bool IsRecordingChanges() const { return m_bRecordChanges; }
    uint32_t GetNumChangeRecords() const { return m_NumChangeRecords; }
    const ChangeRecord& GetChangeRecord(uint32_t index) const { return m_ChangeRecords[index]; }
    // The reader has seen every record: they go.
    void MarkChangesObserved() { m_NumChangeRecords = 0; }

    // The landscape's part of a match snapshot: the renderer's block, then the packed spans, then
    // (only while changes are recorded) the change records: a u32 count and (x, y, radius) each.
    uint32_t GetStateSize() const;
    // Answers the bytes written, 0 (writing nothing) when the state does not fit the capacity.
    uint32_t SaveState(uint8_t* pBuffer, uint32_t capacity) const;
    // False, changing nothing, when either block does not fit the length, the spans are
    // malformed or the change records are cut short or too many.
    bool RestoreState(const uint8_t* pBuffer, uint32_t length);

    // ---- Size and scale.

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetMaxRow() const { return m_MaxRow; }
    float GetWorldWidth() const { return m_WorldWidth; }
    float GetWorldHeight() const { return m_WorldHeight; }
    float GetUnitsPerPixelX() const { return m_UnitsPerPixelX; }
    float GetUnitsPerPixelY() const { return m_UnitsPerPixelY; }
    float GetPixelsPerUnitX() const { return m_PixelsPerUnitX; }
    float GetPixelsPerUnitY() const { return m_PixelsPerUnitY; }
    // World units per pixel; takes effect at the next CreateLandscape.
    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }
    uint32_t GetFlags() const { return m_Flags; }
    // The AI's collision chunks: bands of 32 pixel columns and 16 pixel rows (a part band at the
    // right or bottom edge counts), set with the size.
    int32_t GetCollChunkColumns() const { return m_CollChunkColumns; }
    int32_t GetCollChunkRows() const { return m_CollChunkRows; }

    SpanArray& GetSpanArray() { return m_SpanArray; }
    const SpanArray& GetSpanArray() const { return m_SpanArray; }
    // The copy of the spans that the water simulation thread reads; the landscape manager
    // refreshes it.
    SpanArray& GetWaterSpanArray() { return m_WaterSpanArray; }

    // Kept for other parts of the game: set by CreateLandscape; the gouges carried out (each
    // Gouge or ForceGouge that ran, radius 0 included) with the flag their reader sets once it
    // has seen them; and the pending-redraw flag that gouges and the smoke scroll set and the
    // redrawing code clears.
    bool m_bExists = false;
    uint32_t m_GougeCount = 0;
    bool m_bGougesConsumed = false;
    bool m_bRedraw = false;

private:
    bool IsPixelInside(int64_t column, int64_t row) const
    {
        return column >= 0 && column < m_Width && row >= 0 && row < m_Height;
    }
    // The IsPointInLand rule on a pixel.
    bool IsPixelLand(int64_t column, int64_t row) const;
    int32_t WorldLengthToRows(float length) const;
    float RowToWorldY(int32_t row) const;
    void CarveCrater(float x, float y, float radius, bool force);
    // The renderer's front or back map when it matches the landscape's size, else null.
    uint16_t* GetHeightMap(bool back) const;
    // Rebuilds the spans, H rows high, from the runs of samples (bit 15 masked off) that isLand
    // accepts; a null map holds no land.
    template <class IsLand>
    void BuildSpansFromMap(SpanArray& spans, const uint16_t* pMap, IsLand isLand) const;
    void PaintSpans(const SpanArray& spans, uint16_t value);
    void RefreshRenderer();
    // A change of the land around (x, y), for the reader of the change records.
    void RecordChange(float x, float y, float radius);
    // Span rows rowStart .. rowEnd of one column.
    void RecordColumnChange(int32_t column, int32_t rowStart, int32_t rowEnd);
    // The change records' part of the state: 0 bytes while none are recorded.
    uint32_t GetChangeStateSize() const;
    bool IsChangeStateValid(const uint8_t* pState, uint32_t length) const;
    bool UnpackSpans(const uint8_t* pSource, uint32_t length);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MaxRow = -1;
    float m_WorldWidth = 0.0f;
    float m_WorldHeight = 0.0f;
    float m_UnitsPerPixelX = 0.0f;
    float m_UnitsPerPixelY = 0.0f;
    float m_Scale = 1.0f;
    float m_PixelsPerUnitX = 0.0f;
    float m_PixelsPerUnitY = 0.0f;
    int32_t m_CollChunkColumns = 0;
    int32_t m_CollChunkRows = 0;
    uint32_t m_Flags = 0;
    SpanArray m_SpanArray;
    SpanArray m_WaterSpanArray;
    bool m_bRecordChanges = false;
    uint32_t m_NumChangeRecords = 0;
    ChangeRecord m_ChangeRecords[kMaxChangeRecords] = {};
    ChangeGuard m_pfnRefusesChanges = nullptr;
    uint32_t m_NumRefusedChanges = 0;

    static BaseLandscape* c_pTheInstance;
    // Entry (i, j) for the pixel at column offset i - 2 and row offset j - 2: a vector of length
    // about 100 from that pixel towards the centre, in world orientation.
    static int32_t ms_NormalTable[5][5][2];
};
