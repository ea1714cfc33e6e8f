#pragma once
// Places the particles the emissions before it made this update on a ring about AboutAxis.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"
#include "XMath/XVector3.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxRingEmission = QelMakeGuid("{3AC0AEDA-A904-425A-8448-009E34789215}");

class XPfxRingEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxRingEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Moves the particles the emissions before it made in this update (slots above the emitter's
    // PrevLastActiveParticle).
    void EmitGeom(float u, XPfxEmitterGeom& emitter) override;
    void Emit(float u, XPfxEmitter& emitter) override;

    float GetOutterRadius() const { return m_OutterRadius; }
    void SetOutterRadius(float v) { m_OutterRadius = v; }
    float GetInnerRadius() const { return m_InnerRadius; }
    void SetInnerRadius(float v) { m_InnerRadius = v; }
    const XVector3f& GetAboutAxis() const { return m_AboutAxis; }
    void SetAboutAxis(const XVector3f& v) { m_AboutAxis = v; }

protected:
    ~XPfxRingEmission() override = default;

    float m_OutterRadius;
    float m_InnerRadius;
    XVector3f m_AboutAxis;

private:
    static const XFieldRecord c_fields[];
};
