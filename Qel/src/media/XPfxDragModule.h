#pragma once
// Slows the particles' movement and spin.

#include "media/XPfxModule.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxDragModule = QelMakeGuid("{B34663E3-65B7-44EC-86B3-E2AE866CDFBF}");

class XPfxDragModule : public XPfxModule
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxDragModule(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Slows each particle: at most 90 % of its velocity an update (from at most 0.07 s of it), and
    // its spin by RotationalDrag. Node emitters need UseVelocitys.
    void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter) override;
    void PostUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter) override;
    void PostUpdate(float u, uint32_t i, XPfxEmitter& emitter) override;

    float GetPositionalDrag() const { return m_PositionalDrag; }
    void SetPositionalDrag(float v) { m_PositionalDrag = v; }
    float GetRotationalDrag() const { return m_RotationalDrag; }
    void SetRotationalDrag(float v) { m_RotationalDrag = v; }

protected:
    ~XPfxDragModule() override = default;

    float m_PositionalDrag;
    float m_RotationalDrag;

private:
    static const XFieldRecord c_fields[];
};
