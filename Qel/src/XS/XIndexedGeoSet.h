#pragma once
// Indexed geometry sets: the indices of IndexSet select the vertices of the attribute sets.
// Triangle and quad lists take 3 or 4 indices per primitive from index 0; strip and fan i takes
// its length of indices after those of the runs before it. Whether the index values lie within
// the vertex data is the renderer's check.

#include "XS/XGeoSet.h"
#include "XS/XIndexArray.h"

inline constexpr GUID CLSID_XIndexedGeoSet = QelMakeGuid("{7DD1BB1B-5A50-4266-BFD6-9C66CB7EEA47}");
inline constexpr GUID CLSID_XIndexedTriangleSet = QelMakeGuid("{99504FA1-C2D2-4E88-972C-38194B782488}");
inline constexpr GUID CLSID_XIndexedQuadSet = QelMakeGuid("{3C4A9FAF-2AF3-487C-AC37-38436180A595}");
inline constexpr GUID CLSID_XIndexedTriangleStripSet = QelMakeGuid("{F9EA3152-F471-4189-9AA5-3E374C0355CD}");
inline constexpr GUID CLSID_XIndexedTriangleFanSet = QelMakeGuid("{D7697586-71C9-4A44-9167-166631AC7B92}");

class XIndexedGeoSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedGeoSet(XContainerClass& cls = c_class) : XGeoSet(cls), m_IndexSet(nullptr) {}
    static HRESULT Setup(QelClass* pClass);

    XIndexArray* GetIndexSet() const { return static_cast<XIndexArray*>(m_IndexSet); }
    void SetIndexSet(XIndexArray* pIndices);

    // The indices the index set holds; 0 without one.
    uint32_t GetAvailableIndexCount();

protected:
    ~XIndexedGeoSet() override;

    XContainer* m_IndexSet;

private:
    static const XFieldRecord c_fields[];
};

class XIndexedTriangleSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedTriangleSet(XContainerClass& cls = c_class) : XIndexedGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 3, GetAvailableIndexCount()); }

protected:
    ~XIndexedTriangleSet() override = default;
};

class XIndexedQuadSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedQuadSet(XContainerClass& cls = c_class) : XIndexedGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 4, GetAvailableIndexCount()); }

protected:
    ~XIndexedQuadSet() override = default;
};

class XIndexedTriangleStripSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedTriangleStripSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditStripLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XIndexedTriangleStripSet() override;

    QelArray* m_StripLength;

private:
    static const XFieldRecord c_fields[];
};

class XIndexedTriangleFanSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedTriangleFanSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetFanCount() const { return m_FanLength->GetCount(); }
    const uint16_t* GetFanLengths() const { return static_cast<const uint16_t*>(m_FanLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditFanLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XIndexedTriangleFanSet() override;

    QelArray* m_FanLength;

private:
    static const XFieldRecord c_fields[];
};
