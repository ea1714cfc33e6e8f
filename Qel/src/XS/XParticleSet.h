#pragma once
// Particles given as per-particle arrays: entry i of every array belongs to particle i. The
// particle count is the number of PositionSize entries (position x, y, z and the particle's size);
// Alpha, Color, Frame and Rotation (radians) are each either empty or hold one entry per particle.
// What an empty one stands for, and what Frame means, is the renderer's.
//
// The arrays come from files: IsValid tells whether the counts keep the rule, and the renderer
// draws nothing of a set that does not.

#include "XS/XGeometry.h"

#include "XCtr/QelArray.h"

#include "XMath/XColor.h"
#include "XMath/XCoord.h"

inline constexpr GUID CLSID_XParticleSet = QelMakeGuid("{E5BFAFCC-D9F2-4DFD-9507-A68A34C25482}");

class XParticleSet : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XParticleSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetParticleCount() const { return m_PositionSize->GetCount(); }
    const XCoord4f* GetPositionSize() const { return static_cast<const XCoord4f*>(m_PositionSize->GetElements()); }
    uint32_t GetAlphaCount() const { return m_Alpha->GetCount(); }
    const float* GetAlpha() const { return static_cast<const float*>(m_Alpha->GetElements()); }
    uint32_t GetColorCount() const { return m_Color->GetCount(); }
    const XColor4f* GetColor() const { return static_cast<const XColor4f*>(m_Color->GetElements()); }
    uint32_t GetFrameCount() const { return m_Frame->GetCount(); }
    const float* GetFrame() const { return static_cast<const float*>(m_Frame->GetElements()); }
    uint32_t GetRotationCount() const { return m_Rotation->GetCount(); }
    const float* GetRotation() const { return static_cast<const float*>(m_Rotation->GetElements()); }

    // nCount writable entries of the set's own array; the entries kept keep their values.
    XCoord4f* EditPositionSize(uint32_t nCount);
    float* EditAlpha(uint32_t nCount);
    XColor4f* EditColor(uint32_t nCount);
    float* EditFrame(uint32_t nCount);
    float* EditRotation(uint32_t nCount);

    // Each of Alpha, Color, Frame and Rotation is empty or holds one entry per particle.
    bool IsValid() const;

protected:
    ~XParticleSet() override;

    QelArray* m_PositionSize;
    QelArray* m_Alpha;
    QelArray* m_Color;
    QelArray* m_Frame;
    QelArray* m_Rotation;

private:
    static const XFieldRecord c_fields[];
};
