#pragma once
// Geometry sets: lists, strips and fans of triangles and quads over vertex attribute sets, one
// set per attribute kind. PrimitiveCount counts primitives of the kind the class names; the strip
// and fan classes give each strip or fan its length, and their PrimitiveCount should equal the
// number of lengths. The non-indexed classes take their vertices in order from vertex 0.
//
// Bits 1 and 2 of Flags are the geometry class; the other bits are stored only.

#include "XS/XGeometry.h"
#include "XS/XVertexDataSet.h"

#include "XCtr/QelArray.h"

class XWeightSet;

inline constexpr GUID CLSID_XGeoSet = QelMakeGuid("{F1337197-F57E-4ACB-9770-63794A52DEAE}");
inline constexpr GUID CLSID_XTriangleSet = QelMakeGuid("{E56F2656-B077-43E6-AB05-EA9FE008A0C0}");
inline constexpr GUID CLSID_XQuadSet = QelMakeGuid("{A775C61B-1556-4A21-9438-F4C0FA234A99}");
inline constexpr GUID CLSID_XTriangleStripSet = QelMakeGuid("{D4F0041D-DF34-41C3-A7CD-11638993247B}");
inline constexpr GUID CLSID_XTriangleFanSet = QelMakeGuid("{F2407411-DF9B-4CA1-B135-F0687DA85E81}");

class XGeoSet : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XGeoSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // (Flags >> 1) & 3.
    uint32_t GetGeometryClass() const override { return (m_Flags >> 1) & 3; }

    uint32_t GetGeoFlags() const { return m_Flags; }
    void SetGeoFlags(uint32_t uFlags) { m_Flags = uFlags; }
    uint32_t GetPrimitiveCount() const { return m_PrimitiveCount; }
    void SetPrimitiveCount(uint32_t nCount) { m_PrimitiveCount = nCount; }

    XCoordSet* GetCoordSet() const { return static_cast<XCoordSet*>(m_CoordSet); }
    void SetCoordSet(XCoordSet* pSet);
    XNormalSet* GetNormalSet() const { return static_cast<XNormalSet*>(m_NormalSet); }
    void SetNormalSet(XNormalSet* pSet);
    XBinormalSet* GetBiNormalSet() const { return static_cast<XBinormalSet*>(m_BiNormalSet); }
    void SetBiNormalSet(XBinormalSet* pSet);
    XTangentSet* GetTangentSet() const { return static_cast<XTangentSet*>(m_TangentSet); }
    void SetTangentSet(XTangentSet* pSet);
    XColorSet* GetColorSet() const { return static_cast<XColorSet*>(m_ColorSet); }
    void SetColorSet(XColorSet* pSet);
    XTexCoordSet* GetTexCoordSet() const { return static_cast<XTexCoordSet*>(m_TexCoordSet); }
    void SetTexCoordSet(XTexCoordSet* pSet);
    XWeightSet* GetWeightSet() const;
    void SetWeightSet(XWeightSet* pSet);

    // The vertices every attached attribute set can feed (the fewest of them, skinning weights
    // included); 0 without positions.
    uint32_t GetAvailableVertexCount();

protected:
    ~XGeoSet() override;

    uint32_t m_Flags;
    uint32_t m_PrimitiveCount;
    XContainer* m_CoordSet;
    XContainer* m_NormalSet;
    XContainer* m_BiNormalSet;
    XContainer* m_TangentSet;
    XContainer* m_ColorSet;
    XContainer* m_TexCoordSet;
    XContainer* m_WeightSet;

private:
    static const XFieldRecord c_fields[];
};

// PrimitiveCount triangles of three consecutive vertices each.
class XTriangleSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTriangleSet(XContainerClass& cls = c_class) : XGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 3, GetAvailableVertexCount()); }

protected:
    ~XTriangleSet() override = default;
};

// PrimitiveCount quads of four consecutive vertices each.
class XQuadSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XQuadSet(XContainerClass& cls = c_class) : XGeoSet(cls) {}

    XDrawableSpan GetDrawableSpan() { return XDrawableSpan::OfList(m_PrimitiveCount, 4, GetAvailableVertexCount()); }

protected:
    ~XQuadSet() override = default;
};

// Strip i takes StripLength[i] consecutive vertices after those of the strips before it.
class XTriangleStripSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTriangleStripSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetStripCount() const { return m_StripLength->GetCount(); }
    const uint16_t* GetStripLengths() const { return static_cast<const uint16_t*>(m_StripLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditStripLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XTriangleStripSet() override;

    QelArray* m_StripLength;

private:
    static const XFieldRecord c_fields[];
};

// Fan i takes FanLength[i] consecutive vertices after those of the fans before it; its first
// vertex is shared by all its triangles.
class XTriangleFanSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTriangleFanSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetFanCount() const { return m_FanLength->GetCount(); }
    const uint16_t* GetFanLengths() const { return static_cast<const uint16_t*>(m_FanLength->GetElements()); }
    // nCount writable lengths of the set's own array; those kept keep their values.
    uint16_t* EditFanLengths(uint32_t nCount);

    XDrawableSpan GetDrawableSpan();

protected:
    ~XTriangleFanSet() override;

    QelArray* m_FanLength;

private:
    static const XFieldRecord c_fields[];
};
