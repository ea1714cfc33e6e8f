#pragma once
// The descriptor of a null resource: a locator with no data of its own. Its instances come from
// one pool shared by all null descriptors, made by the null instance class that instantiates
// XResourceInstancePool for it.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

inline constexpr GUID CLSID_XNullDescriptor = QelMakeGuid("{4B8E936F-864D-4227-B6E4-1914FC17D7C0}");

class XNullDescriptor : public XBaseResourceDescriptor
{
    QEL_DECLARE_CLASS()

public:
    XNullDescriptor() = default;

    uint32_t GetType() override { return kRDT_Null; }
    const char* GetTypeName() override { return "Null"; }
    HRESULT Load() override;
    // E_FAIL, reported, unless loaded.
    HRESULT PostLoad() override;
    HRESULT Unload() override;
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    // The class's pool of XNullInstance objects and its operations for the manager.
    static const XGraphicalResourceManager::DescriptorPool* GetPoolOperations();
    static uint16_t GetNumAllocatedInstances();

protected:
    ~XNullDescriptor() override = default;
};
