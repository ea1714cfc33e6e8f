#pragma once
// Blows the particles along Direction.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "XMath/XCoord.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxWindModule = QelMakeGuid("{9D90F579-1406-48B2-B17E-3E24CC1BF1F8}");

class XPfxWindModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxWindModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Pushes each particle by Direction x Influence and ages it by Direction.w, once an update
    // whatever its length. Node emitters need UseVelocitys.
    void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter) override;

    const XCoord4f& GetDirection() const { return m_Direction; }
    void SetDirection(const XCoord4f& v) { m_Direction = v; }
    float GetInfluence() const { return m_Influence; }
    void SetInfluence(float v) { m_Influence = v; }

protected:
    ~XPfxWindModule() override = default;

    XCoord4f m_Direction;
    float m_Influence;

private:
    static const XFieldRecord c_fields[];
};
