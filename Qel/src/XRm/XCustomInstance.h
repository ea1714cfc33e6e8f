#pragma once
// An instance of a custom resource: a group named "Instance-C-<name>" with a transform core whose
// one child is the descriptor's graph node, shared by every instance, or with the descriptor's
// flag 0x0001 the instance's own deep copy of it (shaders shared). It lives in every layer of its
// layer list. The game places it through IID_IXPlacedInstance (XPlacedInstanceFaces.h).

#include "XRm/XPlacedInstanceFaces.h"
#include "XRm/XResourceInstance.h"

class XCustomInstance : public XGraphBasedInstance
{
    QEL_DECLARE_CLASS()

public:
    XCustomInstance();
    ~XCustomInstance() override;

    // IID_IXPlacedInstance: the face, with a reference.
    HRESULT QueryInterface(const GUID& iid, void** ppv) override;

    static uint32_t GetStaticResourceType() { return kRDT_Custom; }
    uint32_t GetResourceType() override { return kRDT_Custom; }
    const char* GetTypeName() override { return "XCustomInstance"; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float) override { return S_OK; }
    uint8_t GetSectionId() override;
    void Recycle() override;

    // The root's one child (no reference added); null without. More than one is reported and the
    // first answered.
    XNode* GetChild();
    // The root's children become just this node.
    HRESULT SetChild(XNode* pNode);
    bool HasOwnCopy() const { return m_bOwnCopy; }

    static uint32_t GetLiveCount() { return c_uLiveCount; }

    using XGraphBasedInstance::GetChild;

private:
    XCustomInstanceFace m_Face{*this};
    bool m_bOwnCopy = false;
    bool m_bCounted = false;

    static inline uint32_t c_uLiveCount = 0;
    static inline uint32_t c_uObjectCount = 0;
};
