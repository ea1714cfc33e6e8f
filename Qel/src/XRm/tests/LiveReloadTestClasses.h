#pragma once
// A mesh descriptor for the live-reload tests: it can be read from files (its class is registered
// before the engine starts) and counts the replacements it is handed.

#include "XRm/IXReplaceableDescriptor.h"
#include "XRm/XBaseResourceDescriptor.h"

#include <string>
#include <vector>

namespace XRmTest {

inline constexpr GUID CLSID_ReplaceableTestMesh = QelMakeGuid("{0F2B7C61-93A4-4E8D-B5C2-6D1E0A9F7B34}");

class ReplaceableTestMesh : public XBaseResourceDescriptor, public IXReplaceableDescriptor
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(ReplaceableTestMesh)
        QEL_INTERFACE_ENTRY(IXReplaceableDescriptor)
        QEL_INTERFACE_ENTRY_CHAIN(XBaseResourceDescriptor)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return XBaseResourceDescriptor::AddRef(); }
    uint32_t Release() override { return XBaseResourceDescriptor::Release(); }

    uint32_t GetType() override { return kRDT_Mesh; }
    HRESULT Load() override
    {
        SetLoaded(true);
        return S_OK;
    }
    HRESULT Unload() override
    {
        SetLoaded(false);
        return S_OK;
    }
    HRESULT ReplaceWith(IXBaseResourceDescriptor* pNew) override
    {
        c_Replaced.push_back(std::string(GetName()) + "<-" + pNew->GetName());
        return S_OK;
    }

    static inline std::vector<std::string> c_Replaced;

protected:
    ~ReplaceableTestMesh() override = default;
};

// Hands the test classes to the class registry; called before the engine starts.
void RegisterXrmTestClasses();

}  // namespace XRmTest
