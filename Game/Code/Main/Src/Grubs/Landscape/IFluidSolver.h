#pragma once
// What the game asks of the smoke's fluid solver, which a later part of the game brings: one
// simulation step per unpaused frame while the 3-D landscape exists (its velocity field is the
// render buffer "Velocity1Col" the smoke pass samples), and its render passes again after a
// display change. EffectsHelper makes it by class identifier and owns it; without the class the
// smoke reads the render context's fallback for the buffer.

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_Fluid = QelMakeGuid("{5065C099-21AF-4642-9310-09AE3A03C682}");
inline constexpr GUID IID_IFluidSolver = QelMakeGuid("{6044F751-1EDA-45B5-8D91-C0352D7B7268}");

class IFluidSolver : public IXUnknown
{
public:
    virtual void Step() = 0;
    virtual void RebuildPasses() = 0;
};
