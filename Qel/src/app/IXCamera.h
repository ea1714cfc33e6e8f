#pragma once
// What the application base uses of the scene graph's camera: the default view it gives the
// camera at start-up. The scene graph's library implements the interface (XS/XCamera.h); holders
// of the interface reach the rest of the camera with QelDynamicCast<XCamera>. Tests of libraries
// without the scene graph register a double under the class identifier.

#include "XBase/IXSerializable.h"

inline constexpr GUID CLSID_XCamera = QelMakeGuid("{FFE4C5F7-607D-4DAC-9BCC-9538B409CFB7}");
inline constexpr GUID IID_IXCamera = QelMakeGuid("{33BF0100-0A85-443D-BBF9-09C6023A06D6}");

// The view volume. bProjectionOption set makes it orthographic, the four extents bounding the
// box; clear, it is a perspective frustum whose extents are slopes: the volume's half-planes at
// distance 1 from the eye, not at the near plane.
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

class IXCamera : public IXTypedObject
{
public:
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetTarget(float x, float y, float z) = 0;
    virtual void SetUpDirection(float x, float y, float z) = 0;
    virtual void SetFrustum(const XCameraFrustum& frustum) = 0;
};
