#pragma once
// The three working curves of an emission (rate, minimum and maximum velocity) and whether the
// emission owns them. A sub-emitter's copy shares its template's and owns none; before an emission
// is written the curves go back into its three channel fields.

#include "media/XPfxWorkingCurve.h"

#include "XCtr/XContainer.h"

class XAnimChannel;

struct XPfxEmissionCurves
{
    XPfxWorkingCurve pRate;
    XPfxWorkingCurve pMinVelocity;
    XPfxWorkingCurve pMaxVelocity;
    bool bOwned = true;
    // The evaluations' segment cache: each emission keeps its own.
    XAnimSegmentCache cache;

    void Set(XPfxWorkingCurve pNewRate, XPfxWorkingCurve pNewMinVelocity, XPfxWorkingCurve pNewMaxVelocity);
    // Takes the source's curves without owning them.
    void Share(const XPfxEmissionCurves& source);
    // Owned curves only: each made when missing and filled from its channel when it has no keys.
    void Prepare(const XAnimChannel* pRateChannel, const XAnimChannel* pMinChannel, const XAnimChannel* pMaxChannel);
    float Rate(float u) { return EvaluateAnimCurve(pRate.get(), u, cache); }
    // The speed range at u, the lower first whichever curve gives it.
    void Speeds(float u, float& lo, float& hi);
    // When the rate curve has keys, copies the three curves into their channel fields.
    void WriteBack(XContainer*& pRateField, XContainer*& pMinVelocityField, XContainer*& pMaxVelocityField) const;
};
