#pragma once
// A skeleton joint's transform: RebuildMatrix writes Matrix = S·A·R·J with A the rotation by
// RotateAxis, R by Rotate in RotateOrder and J by JointOrientation (A and J in XYZ order), and
// the translation Translate. As for every transform, only the four XTransform setters set the
// changed bit.

#include "XS/XTransform.h"

inline constexpr GUID CLSID_XJointTransform = QelMakeGuid("{2752EA87-BAD4-48EC-AF92-86470A92B186}");

class XJointTransform : public XTransform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XJointTransform(XContainerClass& cls = c_class)
        : XTransform(cls), m_RotateAxis{0.0f, 0.0f, 0.0f}, m_JointOrientation{0.0f, 0.0f, 0.0f}
    {
    }
    static HRESULT Setup(QelClass* pClass);

    // Writes Matrix from the components by the joint rule; the changed bit is the caller's.
    void RebuildMatrix();

    const XVector3f& GetRotateAxis() const { return m_RotateAxis; }
    void SetRotateAxis(const XVector3f& angles) { m_RotateAxis = angles; }
    const XVector3f& GetJointOrientation() const { return m_JointOrientation; }
    void SetJointOrientation(const XVector3f& angles) { m_JointOrientation = angles; }

protected:
    ~XJointTransform() override = default;

    XVector3f m_RotateAxis;
    XVector3f m_JointOrientation;

private:
    static const XFieldRecord c_fields[];
};
