#pragma once
// A theme's landscape picture cut into numbered regions (elements): for any landscape pixel,
// which element covers it and whether that element is active, plus a byte map of heights. Read
// from an edge span file (".spn") and an alpha/heights file (".alp"), both little-endian, whose
// resolution may differ from the landscape's: the loaders rescale.
//
// Coordinates are landscape pixels, rows from the top. About 170 KB: keep it on the heap.

#include "XBase/IXStream.h"

#include <cstdint>
#include <memory>
#include <span>

// A node covers its file column from its start row (in landscape rows) down to the next node's
// start, or to the landscape's bottom.
struct EdgeSpanNode
{
    uint16_t m_Start;
    uint16_t Element;
};

struct EdgeSpanLine
{
    uint16_t SpanIndex;
    uint16_t NumSpans;
};

class EdgeSpanArray
{
public:
    static constexpr uint32_t kMaxSpanNodes = 32768;
    static constexpr uint32_t kMaxSpanLines = 2050;
    static constexpr uint32_t kMaxElements = 1024;
    // Positions HasActiveNeighbour looks at in one direction.
    static constexpr int32_t kNeighbourSearchLength = 55;

    EdgeSpanArray(uint16_t landWidth, uint16_t landHeight);
    ~EdgeSpanArray();

    EdgeSpanArray(const EdgeSpanArray&) = delete;
    EdgeSpanArray& operator=(const EdgeSpanArray&) = delete;

    // Scales 1.0, no nodes, lines or elements, empty element boxes, no heights. Element values
    // and active flags stay.
    void Clear();

    // Read a ".spn" or ".alp" file through the default storage. A file of either kind that cannot
    // be opened, or is malformed or short, is reported and leaves the array cleared (Clear).
    void Load(const char* path);
    void LoadHeights(const char* path);
    // The reading steps of Load and LoadHeights from an open stream: false, with a report and
    // the array cleared, for a malformed or short file.
    bool ReadSpanFile(IXStream* pStream);
    bool ReadHeights(IXStream* pStream);

    // The file column's line for landscape column x, or null.
    const EdgeSpanLine* GetLine(int32_t x) const;
    // The node covering (x, y), or null; its index goes to pIndex when given.
    const EdgeSpanNode* GetNodeAt(int32_t x, int32_t y, uint32_t* pIndex = nullptr) const;
    // A node's rows, element and the element's active flag. A node or element index beyond the
    // tables is reported and answers zeros and inactive.
    void GetSpan(uint32_t nodeIndex, uint16_t* pStart, uint16_t* pEnd, uint16_t* pElement, bool* pActive) const;
    // The height byte at (x, y) over 255; 0.0 (reported) without heights or outside.
    float GetHeight(int32_t x, int32_t y) const;
    bool IsActiveAt(int32_t x, int32_t y) const;
    // GetNodeAt's node index (-1 for null) at rows 0 .. size - 1 of landscape column x, and
    // IsActiveAt's answer there: one walk of the column's nodes where the lookups walk them once
    // a row. A bad column is reported once and answers -1 and inactive throughout.
    void GetColumnNodes(int32_t x, std::span<int32_t> nodeOfRow) const;
    void GetActiveColumn(int32_t x, std::span<uint8_t> activeOfRow) const;
    // The centre of the element's box, rounded down; a bad element is reported and writes
    // nothing.
    void GetElementCentre(uint32_t element, int32_t* pCentreX, int32_t* pCentreY) const;
    // The first element slot with value 0, or a new one; kMaxElements (reported) when all 1024
    // are in use.
    uint32_t NewElement();
    // Whether, within kNeighbourSearchLength pixels from the element's centre in the direction
    // (0 left, 1 right, 2 down, 3 up), another element that is active covers a pixel.
    bool HasActiveNeighbour(uint32_t direction, uint32_t element) const;
    // Activates the elements under the land of a mask of landWidth x landHeight values (non-zero
    // is land), then, in three passes, the elements with active neighbours in at least three
    // directions.
    void MarkActiveElements(const uint16_t* pLandscapeHeightMap, uint32_t uWidth, uint32_t uHeight);

    uint16_t GetNumNodes() const { return m_NumNodes; }
    uint16_t GetNumElements() const { return m_NumElements; }
    uint16_t GetFileNumLines() const { return m_FileNumLines; }
    uint16_t GetFileHeight() const { return m_FileHeight; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    uint32_t GetElementValue(uint32_t element) const { return element < kMaxElements ? m_ElementValues[element] : 0; }
    void SetElementValue(uint32_t element, uint32_t value)
    {
        if (element < kMaxElements) m_ElementValues[element] = value;
    }
    bool IsElementActive(uint32_t element) const { return element < kMaxElements && m_ElementActive[element] != 0; }
    void SetElementActive(uint32_t element, bool active)
    {
        if (element < kMaxElements) m_ElementActive[element] = active ? 1 : 0;
    }
    bool HasHeights() const { return m_pHeights != nullptr; }

private:
    // The file column of landscape column x (no checks).
    uint32_t FileColumnOf(int32_t x) const;
    bool ReadSpanFileBody(IXStream* pStream);

    EdgeSpanNode m_Nodes[kMaxSpanNodes];
    uint16_t m_NumNodes = 0;
    EdgeSpanLine m_Lines[kMaxSpanLines];
    uint16_t m_FileNumLines = 0;
    uint16_t m_FileHeight = 0;
    std::unique_ptr<uint8_t[]> m_pHeights;
    uint32_t m_ElementValues[kMaxElements];
    uint16_t m_NumElements = 0;
    uint8_t m_ElementActive[kMaxElements];
    uint16_t m_ElementStartX[kMaxElements];
    uint16_t m_ElementEndX[kMaxElements];
    uint16_t m_ElementStartY[kMaxElements];
    uint16_t m_ElementEndY[kMaxElements];
    uint16_t m_LandWidth;
    uint16_t m_LandHeight;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};
