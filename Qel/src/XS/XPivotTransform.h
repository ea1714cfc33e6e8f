#pragma once
// A transform that rotates about RotatePivot: RebuildMatrix writes Matrix = R(Rotate, RotateOrder)
// about the pivot, then scaled by Scale (column j by component j, so the scale acts after the
// rotation and leaves the translation alone), then translated by Translate. ScalePivot is stored
// and archived only; as for every transform, only the four XTransform setters set the changed bit.

#include "XS/XTransform.h"

#include "XMath/XCoord.h"

inline constexpr GUID CLSID_XPivotTransform = QelMakeGuid("{2E8C61CC-E742-4CFF-A89D-DD043C76437C}");

class XPivotTransform : public XTransform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPivotTransform(XContainerClass& cls = c_class)
        : XTransform(cls), m_RotatePivot{0.0f, 0.0f, 0.0f}, m_ScalePivot{0.0f, 0.0f, 0.0f}
    {
    }
    static HRESULT Setup(QelClass* pClass);

    // Writes Matrix from the components by the pivot rule; the changed bit is the caller's.
    void RebuildMatrix();

    const XCoord3f& GetRotatePivot() const { return m_RotatePivot; }
    void SetRotatePivot(const XCoord3f& pivot) { m_RotatePivot = pivot; }
    const XCoord3f& GetScalePivot() const { return m_ScalePivot; }
    void SetScalePivot(const XCoord3f& pivot) { m_ScalePivot = pivot; }

protected:
    ~XPivotTransform() override = default;

    XCoord3f m_RotatePivot;
    XCoord3f m_ScalePivot;

private:
    static const XFieldRecord c_fields[];
};
