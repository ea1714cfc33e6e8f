#include "media/XPfxVelocityAlignModule.h"

#include "media/XPfxLibrary.h"

MEDIA_IMPLEMENT_CLASS(XPfxVelocityAlignModule, XPfxModule, &CLSID_XPfxVelocityAlignModule,
                      &XPfxVelocityAlignModule::Setup, 0, &g_XPfxUnit);

XPfxVelocityAlignModule::XPfxVelocityAlignModule(XContainerClass& cls) : XPfxModule(cls) {}

HRESULT XPfxVelocityAlignModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, nullptr, 0);
}
