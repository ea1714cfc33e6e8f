#pragma once
// Geometry drawn with a programmable shader:
//   XPsVertexDataSet  one vertex stream: ElementCount vertices of Dimensions values of the GL type
//                     Format, tightly packed in Data, feeding the vertex-program parameter
//                     PsParameterName; VbHandle is the renderer's vertex buffer (run time only);
//   XPsGeoSet         streams drawn as PrimitiveCount primitives of Type, through IndexSet except
//                     for quads (vertices four by four);
//   XPsMultiGeoSet    several sets drawn as one; set i is visited only while Visibilities[i] is
//                     exactly 1. Visibilities is run-time state: a loaded set visits none.
// The sets are geometry of class 0 (XGeometry::GetGeometryClass). Setters only store
// (references are swapped with counting).

#include "XS/XGeometry.h"

#include "XCtr/QelArray.h"

inline constexpr GUID CLSID_XPsVertexDataSet = QelMakeGuid("{9E02BE11-660B-4009-BE8B-AB646E9BAB1F}");
inline constexpr GUID CLSID_XPsGeoSet = QelMakeGuid("{D3E4A072-9E5D-4F01-A8AB-9A34297E122A}");
inline constexpr GUID CLSID_XPsMultiGeoSet = QelMakeGuid("{0D57FC71-9B7D-45BF-8FEC-1435268C4248}");

class XIndexArray;

// What a stream holds; stored only.
enum PsVertexStreamUsageEnum : uint32_t
{
    kPsVertexStreamUsage_Unknown,
    kPsVertexStreamUsage_Position,
    kPsVertexStreamUsage_Colour,
    kPsVertexStreamUsage_Normal,
    kPsVertexStreamUsage_BiNormal,
    kPsVertexStreamUsage_Tangent,
    kPsVertexStreamUsage_BlendWeight,
    kPsVertexStreamUsage_BlendIndices,
    kPsVertexStreamUsage_TexCoord0,
    kPsVertexStreamUsage_TexCoord1,
    kPsVertexStreamUsage_TexCoord2,
    kPsVertexStreamUsage_TexCoord3,
    kPsVertexStreamUsage_TexCoord4,
    kPsVertexStreamUsage_TexCoord5,
    kPsVertexStreamUsage_TexCoord6,
    kPsVertexStreamUsage_TexCoord7,
};

class XPsVertexDataSet : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsVertexDataSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XString& GetPsParameterName() const { return m_PsParameterName; }
    void SetPsParameterName(const XString& name) { m_PsParameterName = name; }
    const uint8_t* GetData(uint32_t* pnBytes) const;
    // nBytes writable bytes of the stream's own array; the bytes kept keep their values.
    uint8_t* EditData(uint32_t nBytes);
    int32_t GetFormat() const { return m_Format; }
    void SetFormat(int32_t nFormat) { m_Format = nFormat; }
    int32_t GetDimensions() const { return m_Dimensions; }
    void SetDimensions(int32_t nDimensions) { m_Dimensions = nDimensions; }
    int32_t GetElementCount() const { return m_ElementCount; }
    void SetElementCount(int32_t nCount) { m_ElementCount = nCount; }
    int32_t GetVbHandle() const { return m_VbHandle; }
    void SetVbHandle(int32_t nHandle) { m_VbHandle = nHandle; }
    bool IsLittleEndian() const { return m_LittleEndian; }
    void SetLittleEndian(bool bLittle) { m_LittleEndian = bLittle; }
    PsVertexStreamUsageEnum GetUsageType() const { return static_cast<PsVertexStreamUsageEnum>(m_UsageType); }
    void SetUsageType(PsVertexStreamUsageEnum eUsage) { m_UsageType = eUsage; }
    bool IsDynamic() const { return m_Dynamic; }
    void SetDynamic(bool bDynamic) { m_Dynamic = bDynamic; }

protected:
    ~XPsVertexDataSet() override;

    XString m_PsParameterName;
    QelArray* m_Data;
    int32_t m_Format;
    int32_t m_Dimensions;
    int32_t m_ElementCount;
    int32_t m_VbHandle;
    bool m_LittleEndian;
    uint32_t m_UsageType;
    bool m_Dynamic;

private:
    static const XFieldRecord c_fields[];
};

class XPsGeoSet : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    enum PsGeoSetEnum : uint32_t
    {
        kPsGeoType_IndexedTriangles,
        kPsGeoType_IndexedTriangleStrip,
        kPsGeoType_Quads,
    };

    explicit XPsGeoSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetPrimitiveCount() const { return m_PrimitiveCount; }
    void SetPrimitiveCount(uint32_t nCount) { m_PrimitiveCount = nCount; }
    uint32_t GetVertexDataCount() const { return m_VertexData->GetCount(); }
    // Null beyond the list, with a report.
    XPsVertexDataSet* GetVertexData(uint32_t n) const;
    void AppendVertexData(XPsVertexDataSet* pStream);
    XIndexArray* GetIndexSet() const;
    void SetIndexSet(XIndexArray* pIndices);
    PsGeoSetEnum GetType() const { return static_cast<PsGeoSetEnum>(m_Type); }
    void SetType(PsGeoSetEnum eType) { m_Type = eType; }

protected:
    ~XPsGeoSet() override;

    uint32_t m_PrimitiveCount;
    QelArray* m_VertexData;
    XContainer* m_IndexSet;
    uint32_t m_Type;

private:
    static const XFieldRecord c_fields[];
};

class XPsMultiGeoSet : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsMultiGeoSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetGeosetCount() const { return m_Geosets->GetCount(); }
    // Null beyond the list, with a report.
    XPsGeoSet* GetGeoset(uint32_t n) const;
    void AppendGeoset(XPsGeoSet* pSet);
    uint32_t GetVisibilityCount() const { return m_Visibilities->GetCount(); }
    // One byte per set: 1 visible, any other value not.
    const uint8_t* GetVisibilities() const { return static_cast<const uint8_t*>(m_Visibilities->GetElements()); }
    // nCount writable entries of the set's own array; the entries kept keep their values.
    uint8_t* EditVisibilities(uint32_t nCount);

protected:
    ~XPsMultiGeoSet() override;

    QelArray* m_Geosets;
    QelArray* m_Visibilities;

private:
    static const XFieldRecord c_fields[];
};
