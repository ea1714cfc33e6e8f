#pragma once
// A core that lets a traversal into its group's children only when the action's traversal mask
// and Mask share a bit. The default leaves bit 31 clear.

#include "XS/XCore.h"

inline constexpr GUID CLSID_XTraversalMask = QelMakeGuid("{205CEF8F-1718-4CCF-9394-132C0353AF8E}");

class XTraversalMask : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultMask = 0x7FFFFFFF;

    explicit XTraversalMask(XContainerClass& cls = c_class) : XCore(cls), m_Mask(kDefaultMask) {}
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetMask() const { return m_Mask; }
    void SetMask(uint32_t uMask) { m_Mask = uMask; }

protected:
    ~XTraversalMask() override = default;

    uint32_t m_Mask;

private:
    static const XFieldRecord c_fields[];
};
