#pragma once
// A node emitter whose particles each carry a copy of a template emitter (EmittedEmissionType), at
// most MaxNumEmitters of them.

#include "media/XPfxEmitter.h"
#include "media/MediaClassSetup.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxEmissionEmitter = QelMakeGuid("{9C591AB5-F2F8-4624-9980-6885AE208A66}");

class XPfxEmissionEmitter : public XPfxEmitter
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEmissionEmitter(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // With StartEmitterOnBirth, a sub-emitter that follows the new particle.
    void OnParticleBorn(int32_t nIndex) override;
    // Without StartEmitterOnBirth, a sub-emitter that starts where the particle died and stays.
    void OnParticleDied(int32_t nIndex, float fLocalTime) override;
    // A new copy of EmittedEmissionType for the particle in slot nIndex, starting at effect time
    // fTime, attached where this emitter is. It leaves the effect once its life span is over and
    // its particles are gone (RemoveFromEffect). Null without a template of this family, without an
    // owner effect, or with as many sub-emitters as MaxNumEmitters (256 when that is 0).
    XPfxEmitter* SpawnEmitter(int32_t nIndex, float fTime);

    XPfxEmitter* GetEmittedEmissionType() const { return static_cast<XPfxEmitter*>(m_EmittedEmissionType); }
    void SetEmittedEmissionType(XPfxEmitter* p) { XS::AssignReference(m_EmittedEmissionType, p); }
    uint32_t GetMaxNumEmitters() const { return m_MaxNumEmitters; }
    void SetMaxNumEmitters(uint32_t v) { m_MaxNumEmitters = v; }

protected:
    ~XPfxEmissionEmitter() override;

    XContainer* m_EmittedEmissionType;
    uint32_t m_MaxNumEmitters;

private:
    static const XFieldRecord c_fields[];
};
