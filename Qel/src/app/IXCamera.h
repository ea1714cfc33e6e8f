#pragma once
// What the application base uses of the scene graph's camera: the default view it gives the
// camera at start-up. The scene graph's library implements the interface; until it is in the
// program, tests register a double under the class identifier.

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_XCamera = QelMakeGuid("{FFE4C5F7-607D-4DAC-9BCC-9538B409CFB7}");
inline constexpr GUID IID_IXCamera = QelMakeGuid("{33BF0100-0A85-443D-BBF9-09C6023A06D6}");

struct XCameraFrustum
{
    float fLeft;
    float fRight;
    float fBottom;
    float fTop;
    float fNear;
    float fFar;
    bool bProjectionOption;
};

class IXCamera : public IXUnknown
{
public:
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetTarget(float x, float y, float z) = 0;
    virtual void SetUpDirection(float x, float y, float z) = 0;
    virtual void SetFrustum(const XCameraFrustum& frustum) = 0;
};
