#pragma once
// A joint of a bone hierarchy; the joints below it are its children. The renderer builds the
// bone's skinning matrix from Transform; PoseMatrix is the joint's pose, which the tools copy into
// a skeleton when they flatten a hierarchy. Affine is kept with the bone and read by nobody here.

#include "XS/XInteriorNode.h"

#include "XMath/XMatrix4.h"

inline constexpr GUID CLSID_XBone = QelMakeGuid("{0D0FFE87-0BED-47A4-A5EF-72E1F7496954}");

class XBone : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBone(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XMatrix4f& GetPoseMatrix() const { return m_PoseMatrix; }
    void SetPoseMatrix(const XMatrix4f& matrix) { m_PoseMatrix = matrix; }
    const XMatrix4f& GetTransform() const { return m_Transform; }
    void SetTransform(const XMatrix4f& matrix) { m_Transform = matrix; }
    bool GetAffine() const { return m_Affine; }
    void SetAffine(bool bAffine) { m_Affine = bAffine; }

protected:
    ~XBone() override = default;

    XMatrix4f m_PoseMatrix;
    XMatrix4f m_Transform;
    bool m_Affine;

private:
    static const XFieldRecord c_fields[];
};
