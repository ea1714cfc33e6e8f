/*
 * Starts geometry sub-emitters for particles at birth or death and reuses them. The parent pointer
 * is the pool mark: a sub-emitter whose parent is this emitter is live, one without a parent is
 * free. SpawnEmitter first takes a free one from TrackingEmitters and otherwise clones the
 * template, builds a shape to draw it, replaces its modules by copies, initialises it and adds
 * both to the owner effect. Restart returns them all to the pool at once.
 */
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxSubEmitter.h"

#include "XS/XPsShape.h"

#include "XBase/QelmoImpl.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxEmissionEmitterGeom, XPfxEmitterGeom, &CLSID_XPfxEmissionEmitterGeom,
                      &XPfxEmissionEmitterGeom::Setup, 0, &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxEmissionEmitterGeomEmittedEmissionTypeParams = {"XPfxEmitterGeom", 0, nullptr};
// GetEmittedEmissionShader casts to the class named here with static_cast, which makes no check,
// so the two must agree.
constexpr XFieldTypeParams kXPfxEmissionEmitterGeomEmittedEmissionShaderParams = {"XPsShaderInstance", 0, nullptr};

}  // namespace

const XFieldRecord XPfxEmissionEmitterGeom::c_fields[] = {
    XS::MakeRecord("EmittedEmissionType", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionType), 49,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterGeomEmittedEmissionTypeParams),
    XS::MakeRecord("EmittedEmissionShader", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionShader), 50,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterGeomEmittedEmissionShaderParams),
    XS::MakeRecord("MaxNumEmitters", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_MaxNumEmitters), 51, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("EmittedEmissionPassTag", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionPassTag), 52,
                   XS::kSingle, &XBase::XFourCCTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxEmissionEmitterGeom::XPfxEmissionEmitterGeom(XContainerClass& cls)
    : XPfxEmitterGeom(cls),
      m_EmittedEmissionType(nullptr),
      m_EmittedEmissionShader(nullptr),
      m_MaxNumEmitters(0),
      m_EmittedEmissionPassTag(0)
{
}

XPfxEmissionEmitterGeom::~XPfxEmissionEmitterGeom()
{
    // Sub-emitters can outlive this emitter in the owner effect, so their links to it are cut
    // first. Links to another parent stay.
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n) {
        XPfxEmitterGeom* pSub = GetTrackingEmitterAt(n);
        if (pSub && pSub->GetParentEmitter() == this) pSub->SetParentEmitter(nullptr);
    }
    XS::ReleaseReference(m_EmittedEmissionType);
    XS::ReleaseReference(m_EmittedEmissionShader);
}

HRESULT XPfxEmissionEmitterGeom::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

void XPfxEmissionEmitterGeom::Restart()
{
    XPfxEmitterGeom::Restart();
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n) {
        if (XPfxEmitterGeom* pSub = GetTrackingEmitterAt(n)) {
            pSub->Restart();
            // Without a parent it is found by FindFreeEmitter and no longer counts as live, so the
            // next spawn can take it.
            pSub->SetParentEmitter(nullptr);
        }
    }
}

void XPfxEmissionEmitterGeom::OnParticleBorn(int32_t nIndex)
{
    if (m_StartEmitterOnBirth && m_pOwner) SpawnEmitter(nIndex, m_pOwner->GetCurrentEffectTime());
}

void XPfxEmissionEmitterGeom::OnParticleDied(int32_t nIndex, float)
{
    if (m_StartEmitterOnBirth || !m_pOwner) return;
    XPfxEmitterGeom* pSub = SpawnEmitter(nIndex, m_pOwner->GetCurrentEffectTime());
    if (!pSub) return;
    // It stays put from here on, but SpawnEmitter has set its parent, so it still counts against
    // the limit and cannot be reused until that is cleared.
    pSub->SetTrackParticleIDx(0xFFFFFFFFu);
    const XVector3f p = GetParticlePosition(static_cast<uint32_t>(nIndex));
    pSub->SetWorldPosition({p.x, p.y, p.z});
    if (static_cast<uint32_t>(nIndex) < m_Arrays.nLimit) pSub->SetWorldRotation(m_Arrays.pRotations[nIndex]);
}

XPfxEmitterGeom* XPfxEmissionEmitterGeom::FindFreeEmitter() const
{
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n) {
        XPfxEmitterGeom* pSub = GetTrackingEmitterAt(n);
        if (pSub && !pSub->GetParentEmitter()) return pSub;
    }
    return nullptr;
}

uint32_t XPfxEmissionEmitterGeom::GetLiveSubEmitterCount() const
{
    uint32_t nLive = 0;
    for (uint32_t n = 0; n < GetTrackingEmitterCount(); ++n) {
        const XPfxEmitterGeom* pSub = GetTrackingEmitterAt(n);
        if (pSub && pSub->GetParentEmitter() == this) ++nLive;
    }
    return nLive;
}

XPfxEmitterGeom* XPfxEmissionEmitterGeom::SpawnEmitter(int32_t nIndex, float fTime)
{
    // Only live sub-emitters count: with a limit of 4 and four listed, one of them free, the count
    // is 3 and the free one is reused.
    if (!m_pOwner || GetLiveSubEmitterCount() >= PfxSubEmitterBound(m_MaxNumEmitters)) return nullptr;
    if (XPfxEmitterGeom* pPooled = FindFreeEmitter()) {
        // A pooled sub-emitter already has its owner and copied modules and is in the effect, so
        // only its start time, slot, parent and emission caches are renewed. The template is not
        // looked at on this path.
        pPooled->SetStartTimeDelay(fTime);
        pPooled->SetTrackParticleIDx(static_cast<uint32_t>(nIndex));
        pPooled->SetParentEmitter(this);
        for (uint32_t n = 0; n < pPooled->GetEmissionModuleCount(); ++n)
            if (XPfxModule* pEmission = pPooled->GetEmissionModuleAt(n)) pEmission->PrepareCaches();
        return pPooled;
    }
    XPfxEmitterGeom* pTemplate = GetEmittedEmissionType();
    if (!pTemplate) return nullptr;
    const QelPtr<XPfxEmitterGeom> pSub(QelDynamicCast<XPfxEmitterGeom>(pTemplate->Clone()));
    if (!pSub) return nullptr;
    pSub->SetTrackParticleIDx(static_cast<uint32_t>(nIndex));
    pSub->SetParentEmitter(this);
    pSub->SetStartTimeDelay(fTime);
    pSub->SetOwner(m_pOwner);
    pSub->SetIsInitialized(false);

    IXUnknown* pUnknown = Qelmo::Get()->CreateObject(CLSID_XPsShape);
    const QelPtr<XPsShape> pShape(
        pUnknown ? QelDynamicCast<XPsShape>(static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown))) : nullptr);
    // Without a shape the sub-emitter still joins the effect; the shader and pass tag are then not
    // used.
    if (pShape) {
        pShape->SetShader(GetEmittedEmissionShader());
        pShape->SetGeometry(pSub);
        pShape->SetPassTag(m_EmittedEmissionPassTag);
    }
    AppendTrackingEmitter(pSub);

    for (uint32_t n = 0; n < pSub->GetEmissionModuleCount(); ++n) {
        auto* pBasic = QelDynamicCast<XPfxBasicEmission>(pSub->GetEmissionModuleAt(n));
        if (!pBasic) continue;
        const QelPtr<XPfxBasicEmission> pCopy = PfxCopyEmissionForSubEmitter(*pBasic);
        if (!pCopy) break;
        pSub->RemoveEmissionModuleAt(n);
        pSub->AppendEmissionModule(pCopy);
        pSub->SetEmitterLifeSpan(PfxSubEmitterLifeSpan(*pCopy, pSub->GetEmitterLifeSpan()));
        // Going on would meet the copy: A B with A basic becomes B A', and the next pass would
        // copy A' again.
        break;
    }
    for (uint32_t n = pSub->GetModuleCount(); n-- > 0;) {
        XPfxModule* pModule = pSub->GetModuleAt(0);
        const QelPtr<XPfxModule> pCopy = pModule ? PfxCopyModule(*pModule) : nullptr;
        // Removing the front and appending the copy keeps the order over the starting number of
        // passes; null modules and failed copies shorten the list.
        pSub->RemoveModuleAt(0);
        if (pCopy) pSub->AppendModule(pCopy);
    }
    pSub->Initialise(m_pOwner);
    m_pOwner->AppendEmitter(pSub);
    if (pShape) m_pOwner->AppendChild(pShape);
    return pSub;
}
