#pragma once
// Turns particles along their velocity; it stores nothing of its own.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxVelocityAlignModule = QelMakeGuid("{E064C084-DA8B-4C12-9086-E6024F55414B}");

class XPfxVelocityAlignModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxVelocityAlignModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XPfxVelocityAlignModule() override = default;
};
