#pragma once
// Applies one clip library to one scene graph. Attach binds every attribute of the library to a
// field of a scene object (found by node path, the object chosen by the attribute's flags); each
// Update evaluates the channels of every clip with a non-zero weight at its local time
// (rate x time + offset), blends them per attribute and writes the results through the field
// descriptors, one call per field. The scheduler sets the weights and timings; the mesh instance
// may set them directly to pose a mesh.
//
// An instance is used by one thread at a time; the library is shared and only read. Results are
// graphical: they advance with rendered frames and nothing in a simulation may read them.

#include "media/XAnimCurve.h"

#include "XS/IXAnimation.h"
#include "XS/IXSearchAction.h"
#include "XS/XNode.h"

#include "XCtr/XContainer.h"
#include "XCtr/XFieldDescriptor.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <vector>

class XAnimInstance : public QelObject<IXAnimInstance, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    // The components one field write can carry.
    static constexpr uint32_t kMaxComponents = 32;

    XAnimInstance() = default;

    QEL_BEGIN_INTERFACE_MAP(XAnimInstance)
        QEL_INTERFACE_ENTRY(IXAnimInstance)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT SetClipLibrary(IXAnimClipLibrary* pLibrary) override;
    IXAnimClipLibrary* GetClipLibrary() override { return m_pLibrary; }
    HRESULT SetSearchAction(IXSearchAction* pSearch) override;
    HRESULT Attach(XNode* pRoot) override;
    HRESULT AttachToNode(XNode* pNode) override;
    HRESULT Update() override;
    HRESULT PoseClipEnd(uint32_t uClip) override;
    HRESULT SetTime(float fSeconds) override;
    float GetTime() override { return m_Time; }
    AnimClipState* GetClipState(uint32_t uClip) override;
    HRESULT SetClipWeight(uint32_t uClip, float fWeight) override;
    HRESULT SetClipTiming(uint32_t uClip, float fOffset, float fRate) override;
    XNode* GetRoot() override { return m_pRoot; }
    XContainer* GetAttributeTarget(uint32_t uAttribute) override;

protected:
    ~XAnimInstance() override = default;

private:
    struct AttributeBinding
    {
        QelPtr<XContainer> target;
        uint8_t uBlendFlags = 0;
        uint8_t uField = 0;
        uint8_t uComponent = 0;
        XFieldDescriptor* pDescriptor = nullptr;
    };

    // Binds attribute a to a field of the object its flags choose on the node.
    HRESULT Bind(uint32_t a, XNode* pNode);
    // The node an attribute's path names under the root, reusing the previous one for the same path.
    XNode* FindNode(XNode* pRoot, const XString& path);
    // Bindings and accumulators sized for the library's attributes.
    HRESULT BeginBinding();
    bool IsBound() const;
    void ClearAccumulators();
    void Accumulate(uint32_t uClip, float fWeight, float fTime, bool bFirst);
    void RebuildActiveSet();
    void Apply();
    bool IsActive(uint32_t a) const { return (m_ActiveSet[a >> 5] >> (a & 31)) & 1u; }

    float m_Time = 0.0f;
    std::vector<float> m_AccValues;
    std::vector<float> m_AccWeights;
    std::vector<AnimClipState> m_StateArray;
    std::vector<AttributeBinding> m_AttributeArray;
    QelPtr<IXAnimClipLibrary> m_pLibrary;
    QelPtr<IXSearchAction> m_pSearch;
    std::vector<uint32_t> m_ActiveSet;
    bool m_bWeightsChanged = false;
    QelPtr<XNode> m_pRoot;
    XAnimSegmentCache m_Cache;

    // The last path looked up by Attach and the node it found.
    XString m_LastPath;
    XNode* m_pLastNode = nullptr;
};
