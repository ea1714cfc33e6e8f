#pragma once
// The depth-of-field and colour-saturation settings that the game's post-processing reads: twelve
// floats that the view composition writes each frame from the "Camera" settings of the current
// zoom level and landscape theme (Camera.<Level>.<Theme>.<Key>, interpolated by the view's
// distance). One record per process, graphical state only.

#include <cstdint>

struct PostProcessSettings
{
    enum eSetting : uint32_t
    {
        kDofDivScale = 0,
        kDofSharpOffset,
        kDofVal,
        kDofCamoff,
        kRearSatColR,
        kRearSatColG,
        kRearSatColB,
        kRearSatAmount,
        kFrontSatColR,
        kFrontSatColG,
        kFrontSatColB,
        kFrontSatAmount,
        kCount,
    };

    // The settings' keys, by index.
    static const char* const kKeys[kCount];

    // DofDivScale 20, DofSharpOffset 1, DofVal 8000, DofCamoff 100, every saturation value 1.
    float afValues[kCount] = {20.0f, 1.0f, 8000.0f, 100.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    static PostProcessSettings& Get();
};
