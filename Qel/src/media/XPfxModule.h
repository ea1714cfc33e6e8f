#pragma once
// The base of every particle module and emission: whether the module takes over the scale or the
// rotational velocity of the emitter's particles, and the steps an emitter's update calls on it.
// Every step of the base does nothing. The emitter calls the per-particle passes and the emissions
// only on enabled modules; u is the emitter's local time and i a slot below its particle limit.

#include "XS/XPfxModuleBase.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxModule = QelMakeGuid("{117569A2-C4EF-4907-B258-7588523B7FB7}");

class XPfxEmitter;
class XPfxEmitterGeom;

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

    // At the emitter's Initialise.
    virtual void PrepareCaches() {}
    // At the emitter's Restart.
    virtual void Reset() {}
    // Pass 2 of the emitter update (the particles' main step).
    virtual void UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter);
    virtual void UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter);
    // Pass 3.
    virtual void PostUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter);
    virtual void PostUpdate(float u, uint32_t i, XPfxEmitter& emitter);
    // Pass 1.
    virtual void PreUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter);
    virtual void PreUpdate(float u, uint32_t i, XPfxEmitter& emitter);
    // Emissions: make (or shape) this update's particles.
    virtual void EmitGeom(float u, XPfxEmitterGeom& emitter);
    virtual void Emit(float u, XPfxEmitter& emitter);
    // Emissions into a node emitter: one particle at the time offset with a speed between lo and
    // hi; false when none was made.
    virtual bool SpawnParticle(XPfxEmitter& emitter, float fOffset, float lo, float hi);
    // Emissions: no more particles until the next reset.
    virtual void StopEmitting() {}

protected:
    ~XPfxModule() override = default;

    bool m_OverrideScaleVelocity;
    bool m_OverrideRotationalVelocity;

private:
    static const XFieldRecord c_fields[];
};
