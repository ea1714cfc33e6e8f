#pragma once
// The base of every graphical resource descriptor: its name (the resource id, the manager's key),
// its section, whether it is loaded and how many of its instances are out. Stored form: the string
// "ResourceId", then the 8-bit "SectionId".
//
// The base is no resource kind (type 6, "Base Class"): the operations a kind must provide (Load,
// Unload, CopyFrom, GetNextInstance) report and answer E_NOTIMPL here. Its CreateInstance and
// ReleaseInstance keep the 15-bit instance count only; pooled kinds call them from their pools.

#include "XRm/IXBaseResourceDescriptor.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include "xtl/XTrie"

inline constexpr GUID CLSID_XBaseResourceDescriptor = QelMakeGuid("{4DCD7EFF-E238-4182-8828-CD940A39D137}");

class XBaseResourceDescriptor : public QelObject<IXBaseResourceDescriptor, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kMaxInstanceCount = 0x7FFF;

    XBaseResourceDescriptor() = default;

    QEL_BEGIN_INTERFACE_MAP(XBaseResourceDescriptor)
        QEL_INTERFACE_ENTRY(IXBaseResourceDescriptor)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // Answers the first failing write or read. A section id read from a file that is not below
    // the manager's section count is refused with E_FAIL and the descriptor keeps its own.
    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;

    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_NumTypes; }
    const char* GetTypeName() override { return "Base Class"; }
    const char* GetName() override { return GetResourceId().CStr(); }
    HRESULT Load() override;
    HRESULT PostLoad() override { return S_OK; }
    HRESULT Unload() override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    bool IsLoaded() override { return m_bLoaded; }
    const XString& GetResourceId() override { return m_ResourceId; }
    const uint8_t& GetSectionId() override { return m_uSectionId; }
    uint32_t GetNumInstances() override { return m_uInstanceWord & kMaxInstanceCount; }
    int32_t FindFirstInstance() override { return 0; }
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    // The trie's key; the same text as GetName.
    const char* GetKey() const { return m_ResourceId.CStr(); }
    void SetResourceId(const XString& id) { m_ResourceId = id; }
    // A section id not below the manager's section count is reported and ignored.
    void SetSectionId(uint8_t uSectionId);

    // One step of the 15-bit instance count; the step that would leave the 15 bits is reported
    // and not taken. The bit above them stays as it is.
    void RaiseInstanceCount();
    void LowerInstanceCount();

protected:
    ~XBaseResourceDescriptor() override = default;

    void SetLoaded(bool bLoaded) { m_bLoaded = bLoaded; }

private:
    XString m_ResourceId;
    uint8_t m_uSectionId = 0;
    bool m_bLoaded = false;
    uint16_t m_uInstanceWord = 0;
};

template <>
inline const char* xtl::GetName(const XBaseResourceDescriptor* pDescriptor)
{
    return pDescriptor->GetKey();
}
