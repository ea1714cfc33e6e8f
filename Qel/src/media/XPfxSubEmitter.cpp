/*
 * Makes from a template what a sub-emitter needs: a copied emission, copied modules and a life
 * span. After each clone the working curves are handed over explicitly, so copies share them
 * instead of building their own.
 */
#include "media/XPfxSubEmitter.h"

#include "media/XPfxSizeLifeModule.h"

QelPtr<XPfxBasicEmission> PfxCopyEmissionForSubEmitter(XPfxBasicEmission& source)
{
    QelPtr<XPfxBasicEmission> pCopy(QelDynamicCast<XPfxBasicEmission>(source.Clone()));
    if (!pCopy) return nullptr;
    pCopy->SetMinInitialPosition({0.0f, 0.0f, 0.0f});
    pCopy->SetMaxInitialPosition({0.0f, 0.0f, 0.0f});
    // Prepared in the source and not in the copy, so later copies find the curves ready and share
    // the same ones.
    if (!source.GetRateWorkingCurve()) source.PrepareCaches();
    pCopy->ShareWorkingCurves(source);
    return pCopy;
}

float PfxSubEmitterLifeSpan(const XPfxBasicEmission& emission, float fLifeSpan)
{
    const XPfxWorkingCurve& pRate = emission.GetRateWorkingCurve();
    if (!pRate || pRate->keys.size() <= 1) return fLifeSpan;
    // A last key at 3 s gives a life span of 5 s, whatever fLifeSpan says.
    return pRate->keys.back().fTime + 2.0f;
}

QelPtr<XPfxModule> PfxCopyModule(XPfxModule& source)
{
    QelPtr<XPfxModule> pCopy(QelDynamicCast<XPfxModule>(source.Clone()));
    if (!pCopy) return nullptr;
    const auto* pSizeSource = QelDynamicCast<XPfxSizeLifeModule>(&source);
    if (auto* pSizeCopy = QelDynamicCast<XPfxSizeLifeModule>(static_cast<XPfxModule*>(pCopy)); pSizeCopy && pSizeSource)
        pSizeCopy->SetWorkingCurve(pSizeSource->GetWorkingCurve());
    return pCopy;
}
