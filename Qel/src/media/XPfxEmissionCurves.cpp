#include "media/XPfxEmissionCurves.h"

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
    bOwned = false;
}

void XPfxEmissionCurves::WriteBack(XContainer*& pRateField, XContainer*& pMinVelocityField,
                                   XContainer*& pMaxVelocityField) const
{
    if (!pRate || pRate->keys.empty()) return;
    XPfxWriteBackWorkingCurve(pRate.get(), pRateField);
    XPfxWriteBackWorkingCurve(pMinVelocity.get(), pMinVelocityField);
    XPfxWriteBackWorkingCurve(pMaxVelocity.get(), pMaxVelocityField);
}
