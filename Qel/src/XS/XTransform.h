#pragma once
// A matrix core built from translation, Euler rotation and scale. A new transform and each of the
// four component setters set the changed bit; the traversal that finds it set clears it and calls
// RebuildMatrix, which writes Matrix = S·R(Rotate, RotateOrder), translation Translate (scale
// first, then rotate, then translate). Setting Matrix directly leaves the bit alone, so a rebuild
// due overwrites it.

#include "XS/XMatrix.h"

#include "XMath/XVector3.h"

inline constexpr GUID CLSID_XTransform = QelMakeGuid("{6FBF0008-51C8-4407-9BA0-00864B1A0A8E}");

// The order in which the three axis rotations are applied, the first letter first. The values
// are XMatrix43f's Euler order codes.
enum RotateOrder : uint32_t
{
    kRotateOrderXYZ,
    kRotateOrderYZX,
    kRotateOrderZXY,
    kRotateOrderXZY,
    kRotateOrderYXZ,
    kRotateOrderZYX,
};

class XTransform : public XMatrix
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTransform(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Writes Matrix from the components; the changed bit is the caller's.
    void RebuildMatrix();

    const XVector3f& GetTranslate() const { return m_Translate; }
    void SetTranslate(const XVector3f& translate);
    // Radians about X, Y and Z.
    const XVector3f& GetRotate() const { return m_Rotate; }
    void SetRotate(const XVector3f& rotate);
    const XVector3f& GetScale() const { return m_Scale; }
    void SetScale(const XVector3f& scale);
    RotateOrder GetRotateOrder() const { return static_cast<RotateOrder>(m_RotateOrder); }
    void SetRotateOrder(RotateOrder eOrder);

protected:
    ~XTransform() override = default;

    // Rows 0 to 2 of Matrix times Scale's components (the scale acts first), Translate as the
    // translation.
    void ScaleRowsAndTranslate();

    XVector3f m_Translate;
    XVector3f m_Rotate;
    XVector3f m_Scale;
    uint32_t m_RotateOrder;

private:
    static const XFieldRecord c_fields[];
    static void SetTranslateField(XContainer* pCtr, const void* pValue);
    static void SetRotateField(XContainer* pCtr, const void* pValue);
    static void SetScaleField(XContainer* pCtr, const void* pValue);
    static void SetRotateOrderField(XContainer* pCtr, const void* pValue);
};
