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

    // Geometry: turns each particle about z so that its local y follows its motion. Node: faces
    // the camera with an axis along the motion. A particle that does not move keeps its rotation.
    void PostUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void PostUpdate(float u, uint32_t i, XPfxEmitter& emitter) override;

protected:
    ~XPfxVelocityAlignModule() override = default;
};
