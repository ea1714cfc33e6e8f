#pragma once
// What an emission emitter of either family does to the copy of its template it makes for a
// particle (a sub-emitter): the basic emission copied to start exactly at the sub-emitter and to
// share its source's working curves, the modules copied, a size-over-life copy sharing its
// source's curve, and the sub-emitter's life span taken from the rate curve. Sharers never own
// what they share (the curves are held with shared ownership).

#include "media/XPfxBasicEmission.h"
#include "media/XPfxModule.h"

#include "XBase/QelPtr.h"

#include <cstdint>

// The live sub-emitters an emission emitter may have when MaxNumEmitters is 0.
inline constexpr uint32_t kPfxDefaultSubEmitterCap = 256;

// A copy of the emission with its initial position box zeroed and the source's working curves
// (prepared first when it has none) shared. Null when the copy cannot be made.
QelPtr<XPfxBasicEmission> PfxCopyEmissionForSubEmitter(XPfxBasicEmission& source);
// The time of the last key of the emission's rate curve + 2 s, when it has more than one key;
// otherwise fLifeSpan unchanged.
float PfxSubEmitterLifeSpan(const XPfxBasicEmission& emission, float fLifeSpan);
// A copy of the module; a size-over-life copy shares its source's working curve.
QelPtr<XPfxModule> PfxCopyModule(XPfxModule& source);
// The bound on live sub-emitters: MaxNumEmitters when above 0, else the default cap.
inline uint32_t PfxSubEmitterBound(uint32_t nMaxNumEmitters)
{
    return nMaxNumEmitters > 0 ? nMaxNumEmitters : kPfxDefaultSubEmitterCap;
}
