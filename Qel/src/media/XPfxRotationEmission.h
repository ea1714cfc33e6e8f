#pragma once
// Places the particles the emissions before it made this update on a turning circle.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxRotationEmission = QelMakeGuid("{08B3193A-79F4-4821-BCEF-ECA0E8629CCF}");

class XPfxRotationEmission : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxRotationEmission(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Moves the particles the emissions before it made in this update (slots above the emitter's
    // PrevLastActiveParticle).
    void EmitGeom(float u, XPfxEmitterGeom& emitter) override;
    void Emit(float u, XPfxEmitter& emitter) override;

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float v) { m_Speed = v; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float v) { m_Radius = v; }

protected:
    ~XPfxRotationEmission() override = default;

    float m_Speed;
    float m_Radius;

private:
    static const XFieldRecord c_fields[];
};
