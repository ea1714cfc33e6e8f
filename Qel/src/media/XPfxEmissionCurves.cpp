/*
 * Hands an emission's three working curves between owner, sharers and channel fields, and samples
 * them through one cache.
 */
#include "media/XPfxEmissionCurves.h"

#include <algorithm>
#include <utility>

void XPfxEmissionCurves::Set(XPfxWorkingCurve pNewRate, XPfxWorkingCurve pNewMinVelocity,
                             XPfxWorkingCurve pNewMaxVelocity)
{
    pRate = std::move(pNewRate);
    pMinVelocity = std::move(pNewMinVelocity);
    pMaxVelocity = std::move(pNewMaxVelocity);
}

void XPfxEmissionCurves::Share(const XPfxEmissionCurves& source)
{
    Set(source.pRate, source.pMinVelocity, source.pMaxVelocity);
    // Cleared after Set, which leaves the flag alone; Prepare then passes over the shared curves.
    bOwned = false;
}

void XPfxEmissionCurves::WriteBack(XContainer*& pRateField, XContainer*& pMinVelocityField,
                                   XContainer*& pMaxVelocityField) const
{
    // The rate curve decides for all three: without rate keys, velocity keys are not copied
    // either.
    if (!pRate || pRate->keys.empty()) return;
    XPfxWriteBackWorkingCurve(pRate.get(), pRateField);
    XPfxWriteBackWorkingCurve(pMinVelocity.get(), pMinVelocityField);
    XPfxWriteBackWorkingCurve(pMaxVelocity.get(), pMaxVelocityField);
}

void XPfxEmissionCurves::Prepare(const XAnimChannel* pRateChannel, const XAnimChannel* pMinChannel,
                                 const XAnimChannel* pMaxChannel)
{
    if (!bOwned) return;
    XPfxPrepareWorkingCurve(pRate, pRateChannel);
    XPfxPrepareWorkingCurve(pMinVelocity, pMinChannel);
    XPfxPrepareWorkingCurve(pMaxVelocity, pMaxChannel);
}

void XPfxEmissionCurves::Speeds(float u, float& lo, float& hi)
{
    const float a = EvaluateAnimCurve(pMinVelocity.get(), u, cache);
    const float b = EvaluateAnimCurve(pMaxVelocity.get(), u, cache);
    // The two curves may cross: 5 from the minimum and 2 from the maximum give lo 2, hi 5.
    lo = std::min(a, b);
    hi = std::max(a, b);
}
