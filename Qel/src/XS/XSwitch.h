#pragma once
// A core whose child mask is stored and archived; the standard actions visit every child.

#include "XS/XCore.h"

inline constexpr GUID CLSID_XSwitch = QelMakeGuid("{6D0B4510-61B3-44F0-A283-C117E3B45ABF}");

class XSwitch : public XCore
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSwitch(XContainerClass& cls = c_class) : XCore(cls), m_ChildMask(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint64_t GetChildMask() const { return m_ChildMask; }
    void SetChildMask(uint64_t uMask) { m_ChildMask = uMask; }

protected:
    ~XSwitch() override = default;

    uint64_t m_ChildMask;

private:
    static const XFieldRecord c_fields[];
};
