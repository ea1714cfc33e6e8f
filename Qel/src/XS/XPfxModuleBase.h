#pragma once
// The container a module of a particle emitter derives from: one step of the emitter's work
// that can be switched off.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XPfxModuleBase = QelMakeGuid("{E92688FA-C763-4AFB-95C1-77970AB27C38}");

class XPfxModuleBase : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxModuleBase(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool bEnabled) { m_Enabled = bEnabled; }

protected:
    ~XPfxModuleBase() override = default;

    bool m_Enabled;

private:
    static const XFieldRecord c_fields[];
};
