#pragma once
// The base of every particle module and emission: whether the module takes over the scale or the
// rotational velocity of the emitter's particles.

#include "XS/XPfxModuleBase.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxModule = QelMakeGuid("{117569A2-C4EF-4907-B258-7588523B7FB7}");

class XPfxModule : public XPfxModuleBase
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetOverrideScaleVelocity() const { return m_OverrideScaleVelocity; }
    void SetOverrideScaleVelocity(bool v) { m_OverrideScaleVelocity = v; }
    bool GetOverrideRotationalVelocity() const { return m_OverrideRotationalVelocity; }
    void SetOverrideRotationalVelocity(bool v) { m_OverrideRotationalVelocity = v; }

protected:
    ~XPfxModule() override = default;

    bool m_OverrideScaleVelocity;
    bool m_OverrideRotationalVelocity;

private:
    static const XFieldRecord c_fields[];
};
