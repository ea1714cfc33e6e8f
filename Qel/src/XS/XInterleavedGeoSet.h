#pragma once
// A geometry set whose vertices are NumVertices records of Stride bytes in one byte block, each
// attribute at its offset inside the record in the encoding its format names (the encodings of
// the typed attribute sets). With kCoord3s_4fScale, CoordScale holds the positions' scale; with
// kConstColor the records carry no colour and ColorSet holds the one colour.

#include "XS/XGeoSet.h"

#include "XCtr/QelArray.h"

#include "XMath/XCoord.h"

inline constexpr GUID CLSID_XInterleavedGeoSet = QelMakeGuid("{FDD2CCB5-81ED-46CB-A189-D97B46176C49}");

class XInterleavedGeoSet : public XGeoSet
{
    XCTR_DECLARE_CLASS()

public:
    // The first value of each format names no encoding.
    enum CoordFormatEnum : uint32_t
    {
        kCoordInvalid,
        kCoord3f,
        kCoord3s,
        kCoord3s_4fScale,
        kCoord3s_1uScale,
    };
    enum NormalFormatEnum : uint32_t
    {
        kNormalInvalid,
        kNormal3f,
        kNormal3s,
        kNormal3s_1uScale,
        kNormal3b,
        kNormal4f,
        kNormal4b,
    };
    enum ColorFormatEnum : uint32_t
    {
        kColorInvalid,
        kColor4ub,
        kColor4f,
        kColor4444,
        kConstColor,
    };
    enum TexCoordFormatEnum : uint32_t
    {
        kTexCoordInvalid,
        kTexCoordMulti,
        kTexCoord2f,
        kTexCoord3f,
        kTexCoord2s,
        kTexCoord4s,
        kTexCoord2b,
    };
    enum WeightFormatEnum : uint32_t
    {
        kWeightInvalid,
        kWeight,
        kPaletteWeight,
    };
    enum InterleavedGeomEnum : uint32_t
    {
        kIntGeoType_Normal,
        kIntGeoType_Stripped,
        kIntGeoType_Rectangles,
    };

    explicit XInterleavedGeoSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    CoordFormatEnum GetCoordFormat() const { return static_cast<CoordFormatEnum>(m_CoordFormat); }
    void SetCoordFormat(CoordFormatEnum eFormat) { m_CoordFormat = eFormat; }
    NormalFormatEnum GetNormalFormat() const { return static_cast<NormalFormatEnum>(m_NormalFormat); }
    void SetNormalFormat(NormalFormatEnum eFormat) { m_NormalFormat = eFormat; }
    ColorFormatEnum GetColorFormat() const { return static_cast<ColorFormatEnum>(m_ColorFormat); }
    void SetColorFormat(ColorFormatEnum eFormat) { m_ColorFormat = eFormat; }
    TexCoordFormatEnum GetTexCoordFormat() const { return static_cast<TexCoordFormatEnum>(m_TexCoordFormat); }
    void SetTexCoordFormat(TexCoordFormatEnum eFormat) { m_TexCoordFormat = eFormat; }
    WeightFormatEnum GetWeightFormat() const { return static_cast<WeightFormatEnum>(m_WeightFormat); }
    void SetWeightFormat(WeightFormatEnum eFormat) { m_WeightFormat = eFormat; }
    InterleavedGeomEnum GetType() const { return static_cast<InterleavedGeomEnum>(m_Type); }
    void SetType(InterleavedGeomEnum eType) { m_Type = eType; }
    uint32_t GetNumVertices() const { return m_NumVertices; }
    void SetNumVertices(uint32_t nVertices) { m_NumVertices = nVertices; }
    uint32_t GetVertexDataSize() const { return m_VertexData->GetCount(); }
    const uint8_t* GetVertexData() const { return static_cast<const uint8_t*>(m_VertexData->GetElements()); }
    // nBytes writable bytes of the set's own block; those kept keep their values.
    uint8_t* EditVertexData(uint32_t nBytes);
    uint32_t GetInternalVertexFormat() const { return m_InternalVertexFormat; }
    void SetInternalVertexFormat(uint32_t uFormat) { m_InternalVertexFormat = uFormat; }
    const XCoord4f& GetCoordScale() const { return m_CoordScale; }
    void SetCoordScale(const XCoord4f& scale) { m_CoordScale = scale; }
    uint8_t GetStride() const { return m_Stride; }
    void SetStride(uint8_t uStride) { m_Stride = uStride; }
    uint8_t GetTexCoordOffset() const { return m_TexCoordOffset; }
    void SetTexCoordOffset(uint8_t uOffset) { m_TexCoordOffset = uOffset; }
    uint8_t GetColorOffset() const { return m_ColorOffset; }
    void SetColorOffset(uint8_t uOffset) { m_ColorOffset = uOffset; }
    uint8_t GetNormalOffset() const { return m_NormalOffset; }
    void SetNormalOffset(uint8_t uOffset) { m_NormalOffset = uOffset; }
    uint8_t GetCoordOffset() const { return m_CoordOffset; }
    void SetCoordOffset(uint8_t uOffset) { m_CoordOffset = uOffset; }

    // The vertex records the byte block holds whole, at most NumVertices; 0 with a Stride of 0.
    // (The attribute sets of the base do not hold this set's vertices.)
    uint32_t GetAvailableVertexCount() const;

protected:
    ~XInterleavedGeoSet() override;

    uint32_t m_CoordFormat;
    uint32_t m_NormalFormat;
    uint32_t m_ColorFormat;
    uint32_t m_TexCoordFormat;
    uint32_t m_WeightFormat;
    uint32_t m_Type;
    uint32_t m_NumVertices;
    QelArray* m_VertexData;
    uint32_t m_InternalVertexFormat;
    XCoord4f m_CoordScale;
    uint8_t m_Stride;
    uint8_t m_TexCoordOffset;
    uint8_t m_ColorOffset;
    uint8_t m_NormalOffset;
    uint8_t m_CoordOffset;

private:
    static const XFieldRecord c_fields[];
};
