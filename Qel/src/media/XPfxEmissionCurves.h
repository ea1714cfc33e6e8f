#pragma once
// The three working curves of an emission (rate, minimum and maximum velocity) and whether the
// emission owns them. A sub-emitter's copy shares its template's and owns none; before an emission
// is written the curves go back into its three channel fields.

#include "media/XPfxWorkingCurve.h"

#include "XCtr/XContainer.h"

struct XPfxEmissionCurves
{
    XPfxWorkingCurve pRate;
    XPfxWorkingCurve pMinVelocity;
    XPfxWorkingCurve pMaxVelocity;
    bool bOwned = true;

    void Set(XPfxWorkingCurve pNewRate, XPfxWorkingCurve pNewMinVelocity, XPfxWorkingCurve pNewMaxVelocity);
    // Takes the source's curves without owning them.
    void Share(const XPfxEmissionCurves& source);
    // When the rate curve has keys, copies the three curves into their channel fields.
    void WriteBack(XContainer*& pRateField, XContainer*& pMinVelocityField, XContainer*& pMaxVelocityField) const;
};
