#pragma once
// An instance of a null resource: a locator that draws nothing. Its graph is a group named
// "Instance-N-<name>" with a transform core and no children, hung under the one layer that the
// whole layers text names (a text naming two layers names none), so that game code can place it,
// parent instances to it and read its transform.

#include "XRm/XResourceInstance.h"

class XNullInstance : public XGraphBasedInstance
{
    QEL_DECLARE_CLASS()

public:
    XNullInstance();
    ~XNullInstance() override;

    uint32_t GetResourceType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "XNullInstance"; }
    // E_FAIL when no layer has the whole layers text as its name; the graph and the descriptor
    // are set up all the same.
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float) override { return E_NOTIMPL; }
    uint8_t GetSectionId() override;
    void Recycle() override;

    // Clears the changed flag and the transform node's recompute mark: the node keeps the matrix
    // it holds (one SetWorldMatrix wrote, say).
    void ClearTransformChanged();
    bool IsTransformChanged() const { return m_bChanged; }

    static uint32_t GetLiveCount() { return c_uLiveCount; }
    static uint32_t GetObjectCount() { return c_uObjectCount; }

private:
    bool m_bChanged = false;
    bool m_bCounted = false;

    static inline uint32_t c_uLiveCount = 0;
    static inline uint32_t c_uObjectCount = 0;
};
