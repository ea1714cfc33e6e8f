#pragma once
// A compact indexed geometry for vertex programs: a list of vertex data sets, each feeding one
// input of the program, always drawn through IndexSet. With kSlGeoType_IndexedTriagles it is a
// list of PrimitiveCount indexed triangles; with kSlGeoType_IndexedTriangleStrip, PrimitiveCount
// strips of StripLength[i] indices each. Attributes lists named attributes that belong to the set.

#include "XS/XGeometry.h"
#include "XS/XIndexArray.h"
#include "XS/XNamedAttribute.h"
#include "XS/XVertexDataSet.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XSlGeoSet = QelMakeGuid("{71575EC4-C4AF-44C3-9872-11C6EEA0E876}");

class XSlGeoSet : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    // The names are stored in text archives as they stand.
    enum SlGeoSetEnum : uint32_t
    {
        kSlGeoType_IndexedTriagles,
        kSlGeoType_IndexedTriangleStrip,
    };

    explicit XSlGeoSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetGeoFlags() const { return m_Flags; }
    void SetGeoFlags(uint32_t uFlags) { m_Flags = uFlags; }
    uint32_t GetPrimitiveCount() const { return m_PrimitiveCount; }
    void SetPrimitiveCount(uint32_t nCount) { m_PrimitiveCount = nCount; }
    SlGeoSetEnum GetType() const { return static_cast<SlGeoSetEnum>(m_Type); }
    void SetType(SlGeoSetEnum eType) { m_Type = eType; }

    uint32_t GetVertexDataCount() const { return m_VertexData->GetCount(); }
    // Null beyond the list, with a report.
    XVertexDataSet* GetVertexData(uint32_t n) const;
    void AppendVertexData(XVertexDataSet* pSet);
    XIndexArray* GetIndexSet() const { return static_cast<XIndexArray*>(m_IndexSet); }
    void SetIndexSet(XIndexArray* pIndices);
    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XNamedAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XNamedAttribute* pAttribute);

    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditStripLengths(uint32_t nCount);

    // What the index set feeds of the triangles or strips; nothing for an unknown Type.
    XDrawableSpan GetDrawableSpan();

protected:
    ~XSlGeoSet() override;

    uint32_t m_Flags;
    uint32_t m_PrimitiveCount;
    QelArray* m_VertexData;
    XContainer* m_IndexSet;
    QelArray* m_Attributes;
    QelArray* m_StripLength;
    uint32_t m_Type;

private:
    static const XFieldRecord c_fields[];
};
