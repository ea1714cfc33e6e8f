/*
 * Starts a sub-emitter for a particle, at its birth or at its death as StartEmitterOnBirth says.
 * Both hooks go through SpawnEmitter, which clones the template, gives the clone its own emission
 * and modules, and only then initialises it and hands it to the owner effect. TrackingEmitters
 * lists the sub-emitters, and its length is what the limit is tested against.
 */
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEffect.h"
#include "media/XPfxSubEmitter.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxEmissionEmitter, XPfxEmitter, &CLSID_XPfxEmissionEmitter, &XPfxEmissionEmitter::Setup, 2,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxEmissionEmitterEmittedEmissionTypeParams = {"XPfxEmitter", 0, nullptr};

}  // namespace

// Field numbers carry on from the base class, whose last is 55.
const XFieldRecord XPfxEmissionEmitter::c_fields[] = {
    XS::MakeRecord("EmittedEmissionType", XCTR_FIELD_OFFSET(XPfxEmissionEmitter, m_EmittedEmissionType), 56,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterEmittedEmissionTypeParams),
    XS::MakeRecord("MaxNumEmitters", XCTR_FIELD_OFFSET(XPfxEmissionEmitter, m_MaxNumEmitters), 57, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, 0),
};

XPfxEmissionEmitter::XPfxEmissionEmitter(XContainerClass& cls)
    : XPfxEmitter(cls), m_EmittedEmissionType(nullptr), m_MaxNumEmitters(0)
{
}

XPfxEmissionEmitter::~XPfxEmissionEmitter()
{
    XS::ReleaseReference(m_EmittedEmissionType);
}

HRESULT XPfxEmissionEmitter::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

void XPfxEmissionEmitter::OnParticleBorn(int32_t nIndex)
{
    if (m_StartEmitterOnBirth && m_pOwner) SpawnEmitter(nIndex, m_pOwner->GetCurrentEffectTime());
}

void XPfxEmissionEmitter::OnParticleDied(int32_t nIndex, float)
{
    if (m_StartEmitterOnBirth || !m_pOwner) return;
    XPfxEmitter* pSub = SpawnEmitter(nIndex, m_pOwner->GetCurrentEffectTime());
    if (!pSub) return;
    // SpawnEmitter has just tied it to the slot; all ones, the value a new emitter starts with,
    // unties it, so a later particle in that slot does not carry it along.
    pSub->SetTrackParticleIDx(0xFFFFFFFFu);
    const XVector3f p = GetParticlePosition(static_cast<uint32_t>(nIndex));
    pSub->SetWorldPosition({p.x, p.y, p.z});
    // A slot outside the bound arrays leaves the rotation as it was; a negative nIndex becomes a
    // huge unsigned value and fails this test too.
    if (static_cast<uint32_t>(nIndex) < m_Arrays.nLimit) pSub->SetWorldRotation(m_Arrays.pRotations[nIndex]);
}

XPfxEmitter* XPfxEmissionEmitter::SpawnEmitter(int32_t nIndex, float fTime)
{
    XPfxEmitter* pTemplate = GetEmittedEmissionType();
    if (!m_pOwner || !pTemplate || GetTrackingEmitterCount() >= PfxSubEmitterBound(m_MaxNumEmitters)) return nullptr;
    const QelPtr<XPfxEmitter> pSub(QelDynamicCast<XPfxEmitter>(pTemplate->Clone()));
    if (!pSub) return nullptr;
    pSub->SetTrackParticleIDx(static_cast<uint32_t>(nIndex));
    pSub->SetTrackParticleEmitter(this);
    pSub->SetOwner(m_pOwner);
    pSub->SetStartTimeDelay(fTime);
    pSub->SetIsInitialized(false);
    // Every spawning particle makes a new sub-emitter: it must leave once it is done.
    pSub->SetRemoveFromEffect(true);
    AppendTrackingEmitter(pSub);

    XPfxBasicEmission* pSource = nullptr;
    // Starts one past the list, so when the emission comes from EmissionModule instead, the
    // removal below takes nothing out. With a list of one other module and then a basic emission,
    // nListed ends as 1.
    uint32_t nListed = pSub->GetEmissionModuleCount();
    for (uint32_t n = 0; n < pSub->GetEmissionModuleCount() && !pSource; ++n) {
        pSource = QelDynamicCast<XPfxBasicEmission>(pSub->GetEmissionModuleAt(n));
        if (pSource) nListed = n;
    }
    if (!pSource) pSource = QelDynamicCast<XPfxBasicEmission>(pSub->GetEmissionModule());
    if (pSource) {
        if (const QelPtr<XPfxBasicEmission> pCopy = PfxCopyEmissionForSubEmitter(*pSource)) {
            pSub->SetEmitterLifeSpan(PfxSubEmitterLifeSpan(*pCopy, pSub->GetEmitterLifeSpan()));
            pSub->RemoveEmissionModuleAt(nListed);
            pSub->AppendEmissionModule(pCopy);
        }
    }
    // Each pass copies the front module and appends the copy, so the order holds: A B, then B A',
    // then A' B'. A null entry is dropped.
    for (uint32_t n = pSub->GetModuleCount(); n-- > 0;) {
        XPfxModule* pModule = pSub->GetModuleAt(0);
        const QelPtr<XPfxModule> pCopy = pModule ? PfxCopyModule(*pModule) : nullptr;
        pSub->RemoveModuleAt(0);
        if (pCopy) pSub->AppendModule(pCopy);
    }
    pSub->Initialise(m_pOwner);
    m_pOwner->AppendEmitter(pSub);
    if (pSub->GetRenderAsFlags() == 3) m_pOwner->AppendChild(pSub);
    pSub->AttachToEffect(m_pAttachNode);
    return pSub;
}
