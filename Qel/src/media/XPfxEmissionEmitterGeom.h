#pragma once
// A geometry emitter whose particles each carry a copy of a template emitter (EmittedEmissionType),
// drawn with EmittedEmissionShader in the pass EmittedEmissionPassTag, at most MaxNumEmitters of them.

#include "media/XPfxEmitterGeom.h"
#include "media/MediaClassSetup.h"
#include "XS/XPsShaderInstance.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxEmissionEmitterGeom = QelMakeGuid("{F4DC52D3-F4CD-4500-B9F2-9046BF98457A}");

class XPfxEmissionEmitterGeom : public XPfxEmitterGeom
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEmissionEmitterGeom(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Restarts the emitter, then every sub-emitter, each returned to the pool.
    void Restart() override;
    // With StartEmitterOnBirth, a sub-emitter that follows the new particle.
    void OnParticleBorn(int32_t nIndex) override;
    // Without StartEmitterOnBirth, a sub-emitter that starts where the particle died and stays.
    void OnParticleDied(int32_t nIndex, float fLocalTime) override;
    // A sub-emitter for the particle in slot nIndex starting at effect time fTime: a pooled one
    // first, else a new copy of EmittedEmissionType drawn by a shape of its own. Null without a
    // template of this family, without an owner effect, or with as many live sub-emitters as
    // MaxNumEmitters (256 when that is 0).
    XPfxEmitterGeom* SpawnEmitter(int32_t nIndex, float fTime);
    // The first sub-emitter without a parent, or null.
    XPfxEmitterGeom* FindFreeEmitter() const;
    // The sub-emitters that follow one of this emitter's particles.
    uint32_t GetLiveSubEmitterCount() const;

    XPfxEmitterGeom* GetEmittedEmissionType() const { return static_cast<XPfxEmitterGeom*>(m_EmittedEmissionType); }
    void SetEmittedEmissionType(XPfxEmitterGeom* p) { XS::AssignReference(m_EmittedEmissionType, p); }
    XPsShaderInstance* GetEmittedEmissionShader() const
    {
        return static_cast<XPsShaderInstance*>(m_EmittedEmissionShader);
    }
    void SetEmittedEmissionShader(XPsShaderInstance* p) { XS::AssignReference(m_EmittedEmissionShader, p); }
    uint32_t GetMaxNumEmitters() const { return m_MaxNumEmitters; }
    void SetMaxNumEmitters(uint32_t v) { m_MaxNumEmitters = v; }
    uint32_t GetEmittedEmissionPassTag() const { return m_EmittedEmissionPassTag; }
    void SetEmittedEmissionPassTag(uint32_t v) { m_EmittedEmissionPassTag = v; }

protected:
    ~XPfxEmissionEmitterGeom() override;

    XContainer* m_EmittedEmissionType;
    XContainer* m_EmittedEmissionShader;
    uint32_t m_MaxNumEmitters;
    uint32_t m_EmittedEmissionPassTag;

private:
    static const XFieldRecord c_fields[];
};
