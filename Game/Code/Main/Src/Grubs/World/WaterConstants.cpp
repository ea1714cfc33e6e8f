/*
 * Works out the powers of h and the products built on them once, at construction, from the six
 * settings of a water style.
 */
#include "Grubs/World/WaterConstants.h"

WaterConstants::WaterConstants(float g, float fViscosityIn, float p, float h, float fBlurScaleModifierIn,
                               float fFrontScaleIn)
{
    constexpr double kPi = 3.14159265358979323846;
    const double dRange = h;
    dRangeSixth = dRange * dRange * dRange * dRange * dRange * dRange;
    fKernel = static_cast<float>(29.0 / (kPi * dRangeSixth));
    fGravity = g;
    fViscosity = fViscosityIn;
    fPressure = p;
    fRange = h;
    fRangeSquared = h * h;
    fPressureFactor = 0.05f * p;
    fBlurScaleModifier = fBlurScaleModifierIn;
    fFrontScale = fFrontScaleIn;
    fFillSpacingX = 0.68f * h;
    fFillSpacingY = 0.68f * 0.68f * h;
    // The h^6 cancels the divisor in fKernel, so the result is about 9.23 whatever the range; h
    // must not be zero.
    fSelfDensity = static_cast<float>(static_cast<double>(fKernel) * dRangeSixth);
}
