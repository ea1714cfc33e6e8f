#pragma once
// The constants of one water style, built from six settings: gravity g, viscosity, pressure p,
// pressure range h (the interaction radius in simulation units), the blur scale modifier and the
// front scale. h^6 alone is kept in double precision.

struct WaterConstants
{
    WaterConstants() = default;
    WaterConstants(float g, float fViscosity, float p, float h, float fBlurScaleModifier, float fFrontScale);

    float fKernel = 0.0f;           // 29 / (pi h^6)
    float fGravity = 0.0f;          // added to every droplet's vertical force each sub-step
    float fViscosity = 0.0f;
    float fPressure = 0.0f;
    float fRange = 0.0f;            // h
    float fRangeSquared = 0.0f;     // h^2
    double dRangeSixth = 0.0;       // h^6
    float fPressureFactor = 0.0f;   // 0.05 p
    float fBlurScaleModifier = 0.0f;
    float fFrontScale = 0.0f;
    float fFillSpacingX = 0.0f;     // 0.68 h
    float fFillSpacingY = 0.0f;     // 0.68 x 0.68 h
    // A droplet's own part of its density, kernel x h^6 (29 / pi).
    float fSelfDensity = 0.0f;
};
