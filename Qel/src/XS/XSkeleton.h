#pragma once
// The flat form of a bone hierarchy: every array holds one entry per joint, in joint order.
// ParentTransforms holds the index of each joint's parent joint (what a root holds is up to
// whoever builds the skeleton). The arrays' counts come from files and are not checked against
// each other here.

#include "XS/XNode.h"

#include "XCtr/QelArray.h"

#include "XMath/XMatrix4.h"

#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_XSkeleton = QelMakeGuid("{19663B3F-0E63-452C-8C44-236A541E9C70}");

class XSkeleton : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSkeleton(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetJointTransformCount() const { return m_JointTransforms->GetCount(); }
    const XMatrix4f* GetJointTransforms() const { return Elements<XMatrix4f>(m_JointTransforms); }
    uint32_t GetPoseMatrixCount() const { return m_PoseMatrices->GetCount(); }
    const XMatrix4f* GetPoseMatrices() const { return Elements<XMatrix4f>(m_PoseMatrices); }
    uint32_t GetTransformCount() const { return m_Transforms->GetCount(); }
    const XMatrix4f* GetTransforms() const { return Elements<XMatrix4f>(m_Transforms); }
    uint32_t GetJointNameCount() const { return m_JointNames->GetCount(); }
    const XString* GetJointNames() const { return Elements<XString>(m_JointNames); }
    uint32_t GetParentTransformCount() const { return m_ParentTransforms->GetCount(); }
    const uint8_t* GetParentTransforms() const { return Elements<uint8_t>(m_ParentTransforms); }

    // nCount writable entries of the skeleton's own array; the entries kept keep their values.
    XMatrix4f* EditJointTransforms(uint32_t nCount) { return Edit<XMatrix4f>(&m_JointTransforms, nCount); }
    XMatrix4f* EditPoseMatrices(uint32_t nCount) { return Edit<XMatrix4f>(&m_PoseMatrices, nCount); }
    XMatrix4f* EditTransforms(uint32_t nCount) { return Edit<XMatrix4f>(&m_Transforms, nCount); }
    XString* EditJointNames(uint32_t nCount) { return Edit<XString>(&m_JointNames, nCount); }
    uint8_t* EditParentTransforms(uint32_t nCount) { return Edit<uint8_t>(&m_ParentTransforms, nCount); }

protected:
    ~XSkeleton() override;

    QelArray* m_JointTransforms;
    QelArray* m_PoseMatrices;
    QelArray* m_Transforms;
    QelArray* m_JointNames;
    QelArray* m_ParentTransforms;

private:
    template <class T>
    static const T* Elements(const QelArray* pArray)
    {
        return static_cast<const T*>(pArray->GetElements());
    }
    template <class T>
    static T* Edit(QelArray** ppArray, uint32_t nCount)
    {
        return static_cast<T*>(QelArray::Resize(ppArray, nCount, sizeof(T), 0));
    }

    static const XFieldRecord c_fields[];
};
