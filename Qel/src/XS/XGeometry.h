#pragma once
// The base of everything a shape can draw: the geometry's own bounding box and how the bound
// action keeps it, four words the renderer owns (word 0 is the name of a display list it has
// compiled for the geometry, 0 for none; never archived) and the geometry class.
//
// A geometry answers what its attached data can feed (XDrawableSpan): counts, lengths and
// primitive counts come from files, so the renderer draws only that prefix, never past the
// vertex or index arrays.

#include "XS/UpdateMode.h"

#include "XCtr/XContainer.h"

#include "XMath/XBound.h"

#include <cstdint>

inline constexpr GUID CLSID_XGeometry = QelMakeGuid("{5B23F9B9-EF3F-4DE0-B7A9-87367921A69D}");

// The primitives (or strips, fans) of a geometry that its data feeds whole, counted from the
// first, and the vertices or indices they take from element 0 on.
struct XDrawableSpan
{
    uint32_t uPrimitives;
    uint32_t uElements;

    // Lists: every primitive takes nPerPrimitive elements after those of the one before.
    static XDrawableSpan OfList(uint32_t nPrimitiveCount, uint32_t nPerPrimitive, uint32_t nAvailable);
    // Strips and fans: run i takes pLengths[i] elements after those of runs 0 to i-1. A run
    // without a length (beyond nLengths) or one that would pass nAvailable ends the span.
    static XDrawableSpan OfRuns(uint32_t nPrimitiveCount, const uint16_t* pLengths, uint32_t nLengths,
                                uint32_t nAvailable);

    bool operator==(const XDrawableSpan&) const = default;
};

class XGeometry : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XGeometry(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The sorting class of the geometry; 0 here.
    virtual uint32_t GetGeometryClass() const { return 0; }

    const XBoundBox& GetBoundBox() const { return m_BoundBox; }
    void SetBoundBox(const XBoundBox& box) { m_BoundBox = box; }
    UpdateMode GetBoundMode() const { return static_cast<UpdateMode>(m_BoundMode); }
    void SetBoundMode(UpdateMode eMode) { m_BoundMode = eMode; }

    // The renderer's display list for the geometry, 0 for none.
    uint32_t GetDisplayList() const { return m_auRendererWords[0]; }
    void SetDisplayList(uint32_t uList) { m_auRendererWords[0] = uList; }

protected:
    ~XGeometry() override = default;

    XBoundBox m_BoundBox;
    uint32_t m_BoundMode;
    uint32_t m_auRendererWords[4];

private:
    static const XFieldRecord c_fields[];
};
