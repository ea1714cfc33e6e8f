#pragma once
// Where a camera finds the world placement of the scene camera it is bound to
// (XCamera::SetFromSceneCamera): the gathered scene knows the matrix cores above each scene
// camera it met. The caller owns the source and keeps it alive for the call.

#include "XBase/QelTypes.h"

class XSceneCamera;
struct XMatrix43f;

class IXWorldTransformSource
{
public:
    // The node's world transform as the context (the owner the camera was gathered under) places
    // it; E_FAIL, with *pTransform untouched, when the source knows no transform for the pair.
    virtual HRESULT GetWorldTransform(XSceneCamera* pNode, const void* pContext, XMatrix43f* pTransform) = 0;

protected:
    ~IXWorldTransformSource() = default;
};
