#pragma once
// The descriptor of a custom resource: content that game code makes. The bundle names, by index
// into the bundle strings' tables, a callback that prepares the resource (PostLoad), one that
// prepares each instance (CreateInstance) and a custom datum; Load resolves them through the
// manager. Game code attaches the graph the instances show with SetGraphNode. Flags 0x0001 gives
// every instance its own deep copy of that graph (shaders stay shared); other bits are kept.
//
// Stored form: "ResourceId", "SectionId", "Flags", "SceneIndex" (-1), "InitCallbackIndex",
// "InitInstCallbackIndex", "CustomDataIndex". Instances are XCustomInstance objects of one pool.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelPtr.h"

class XCustomInstance;
class XNode;

inline constexpr GUID CLSID_XCustomDescriptor = QelMakeGuid("{754BA91E-A04B-4AE7-8677-E53055DBE1D9}");

class XCustomDescriptor : public XBaseResourceDescriptor
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kCustomFlagsOwnCopy = 0x0001;

    // The callbacks as bundles register them (stored untyped by the manager).
    using InitCallback = void (*)(XCustomDescriptor* pDescriptor);
    using InstanceInitCallback = HRESULT (*)(XCustomInstance* pInstance);

    XCustomDescriptor() = default;

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Takes the registered descriptor's callbacks and datum, then loads (resolving its own
    // indices again).
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_Custom; }
    const char* GetTypeName() override { return "Custom"; }
    // Resolves the indices that are not -1; a failed look-up leaves a callback null and the
    // datum as it was.
    HRESULT Load() override;
    // Runs the init callback; S_OK whatever it does. E_FAIL (reported) before Load.
    HRESULT PostLoad() override;
    // Drops the graph node; callbacks, datum and indices stay.
    HRESULT Unload() override;
    // The instance init callback's answer becomes the answer; the instance stays created.
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    void SetGraphNode(XNode* pNode);
    XNode* GetGraphNode() const { return m_pGraphNode; }
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t uFlags) { m_Flags = uFlags; }
    intptr_t GetCustomData() const { return m_nCustomData; }
    int32_t GetInitCallbackIndex() const { return m_InitCallbackIndex; }
    int32_t GetInitInstCallbackIndex() const { return m_InitInstCallbackIndex; }
    int32_t GetCustomDataIndex() const { return m_CustomDataIndex; }
    void SetIndices(int32_t nInit, int32_t nInitInst, int32_t nCustomData);
    InitCallback GetInitCallback() const { return m_pfnInit; }
    InstanceInitCallback GetInstanceInitCallback() const { return m_pfnInstanceInit; }

    static const XGraphicalResourceManager::DescriptorPool* GetPoolOperations();
    static uint16_t GetNumAllocatedInstances();

protected:
    ~XCustomDescriptor() override;

private:
    InitCallback m_pfnInit = nullptr;
    InstanceInitCallback m_pfnInstanceInit = nullptr;
    int32_t m_InitCallbackIndex = -1;
    int32_t m_InitInstCallbackIndex = -1;
    int32_t m_CustomDataIndex = -1;
    QelPtr<XNode> m_pGraphNode;
    uint16_t m_Flags = 0;
    intptr_t m_nCustomData = 0;
};
