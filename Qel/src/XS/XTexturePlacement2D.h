#pragma once
// A texture matrix made from a 2-D placement: texture coordinates p = (u, v) are scaled by
// RepeatUV, moved by Offset and turned by RotateUV (radians) about the texture centre:
//   p -> R(RotateUV) (RepeatUV * p + Offset - (0.5, 0.5)) + (0.5, 0.5).
// The third coordinate drops out (its scale is 0).
//
// Setting any of the three placement fields (the field records' setters too) marks the
// placement changed; UpdateMatrix rebuilds Matrix from them when it is. A new or loaded
// placement is marked changed, so its first binding builds the matrix.
//
// XTexturePlacement2DParameters is the same placement as a parameter chunk of a shape; it is
// data only, and its setters mark it changed likewise.

#include "XS/XParameterChunk.h"
#include "XS/XTextureGen.h"

#include "XMath/XVector2.h"

inline constexpr GUID CLSID_XTexturePlacement2D = QelMakeGuid("{DFBF2335-CCE5-465D-8D60-87A06CB24575}");
inline constexpr GUID CLSID_XTexturePlacement2DParameters = QelMakeGuid("{97B5C6D6-F1EB-44D4-B6C0-67A82ACD6ACB}");

class XTexturePlacement2D : public XTextureMatrix
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTexturePlacement2D(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Rebuilds Matrix and clears the changed bit when the placement is marked changed (0);
    // 1 when it is not, leaving Matrix alone.
    int UpdateMatrix();

    const XVector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const XVector2f& offset);
    const XVector2f& GetRepeatUV() const { return m_RepeatUV; }
    void SetRepeatUV(const XVector2f& repeat);
    float GetRotateUV() const { return m_RotateUV; }
    void SetRotateUV(float fRadians);

protected:
    ~XTexturePlacement2D() override = default;

    XVector2f m_Offset;
    XVector2f m_RepeatUV;
    float m_RotateUV;

private:
    static const XFieldRecord c_fields[];
};

class XTexturePlacement2DParameters : public XParameterChunk
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTexturePlacement2DParameters(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XVector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const XVector2f& offset);
    const XVector2f& GetRepeatUV() const { return m_RepeatUV; }
    void SetRepeatUV(const XVector2f& repeat);
    float GetRotateUV() const { return m_RotateUV; }
    void SetRotateUV(float fRadians);

protected:
    ~XTexturePlacement2DParameters() override = default;

    XVector2f m_Offset;
    XVector2f m_RepeatUV;
    float m_RotateUV;

private:
    static const XFieldRecord c_fields[];
};
