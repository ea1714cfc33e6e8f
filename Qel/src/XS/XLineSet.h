#pragma once
// Line geometry: lists and strips of line segments over vertex attribute sets, indexed or not.
// PrimitiveCount counts segments (lists) or strips; a strip set's PrimitiveCount should equal its
// number of StripLength entries. A line list takes 2 x PrimitiveCount vertices (or indices) from
// element 0, strip i takes StripLength[i] after those of the strips before it. The renderer draws
// the drawable span only (XDrawableSpan), and an XLineSet with line smoothing on.

#include "XS/XGeoSet.h"
#include "XS/XIndexedGeoSet.h"

inline constexpr GUID CLSID_XLineSet = QelMakeGuid("{28FE2F58-C1BB-411F-96E4-D3D7BA186FC5}");
inline constexpr GUID CLSID_XLineStripSet = QelMakeGuid("{84D636BA-7F2C-4D6A-96E0-CE32AB3EC8E6}");
inline constexpr GUID CLSID_XIndexedLineSet = QelMakeGuid("{9CAEDA2D-4FC6-4102-917B-977A8AD8EBC2}");
inline constexpr GUID CLSID_XIndexedLineStripSet = QelMakeGuid("{F0EE677B-511C-4502-83EC-813BBD139CEC}");

class XLineSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLineSet(XContainerClass& cls = c_class) : XGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 2, GetAvailableVertexCount()); }

protected:
    ~XLineSet() override = default;
};

class XLineStripSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XLineStripSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditStripLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XLineStripSet() override;

    QelArray* m_StripLength;

private:
    static const XFieldRecord c_fields[];
};

class XIndexedLineSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedLineSet(XContainerClass& cls = c_class) : XIndexedGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 2, GetAvailableIndexCount()); }

protected:
    ~XIndexedLineSet() override = default;
};

class XIndexedLineStripSet : public XIndexedGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexedLineStripSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditStripLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XIndexedLineStripSet() override;

    QelArray* m_StripLength;

private:
    static const XFieldRecord c_fields[];
};
