#pragma once
// Places the particles the emissions before it made this update in a sphere or hemisphere shell.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxSphereEmission = QelMakeGuid("{1CC4E562-941E-40A0-9CCC-607B4CDBCDF8}");

class XPfxSphereEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxSphereEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Moves the particles the emissions before it made in this update (slots above the emitter's
    // PrevLastActiveParticle).
    void EmitGeom(float u, XPfxEmitterGeom& emitter) override;
    void Emit(float u, XPfxEmitter& emitter) override;

    float GetMinRadius() const { return m_MinRadius; }
    void SetMinRadius(float v) { m_MinRadius = v; }
    float GetMaxRadius() const { return m_MaxRadius; }
    void SetMaxRadius(float v) { m_MaxRadius = v; }
    bool GetHemisphere() const { return m_Hemisphere; }
    void SetHemisphere(bool v) { m_Hemisphere = v; }

protected:
    ~XPfxSphereEmission() override = default;

    float m_MinRadius;
    float m_MaxRadius;
    bool m_Hemisphere;

private:
    static const XFieldRecord c_fields[];
};
