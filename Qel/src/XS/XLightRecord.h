#pragma once
// A programmable-shader light as the cull-and-sort action met it in a frame: the light and the
// world matrix in force there. The drawing of light uniforms derives the cached values from them
// for the current view and stores them here; a view position of (0, 0, 0, 0) means "not derived
// yet", and the draw action sets it back whenever its view changes. The action's list of records
// lives until its next ResetFrame, which empties it; the lights are not held.

#include "XMath/XColor.h"
#include "XMath/XMatrix4.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

#include <vector>

class XPsLight;

struct XLightRecord
{
    XPsLight* pLight = nullptr;
    XMatrix4f WorldMatrix{};
    XVector4f ViewPosition{};
    XVector3f HalfDirection{};
    XColor4f Colour{};
    XVector3f SpotDirection{};
};

using XLightRecordList = std::vector<XLightRecord>;
