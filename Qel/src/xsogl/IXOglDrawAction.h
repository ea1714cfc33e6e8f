#pragma once
// The OpenGL draw action's interface: the draw action of the platform-neutral scene library
// (XS/IXDrawAction.h) with what the OpenGL renderer adds, the size of the streaming scratch
// buffer, the counters of the last traversal, wireframe and culling, and the way back from
// programmable drawing.

#include "XS/IXDrawAction.h"

#include <cstdint>

inline constexpr GUID IID_IXOglDrawAction = QelMakeGuid("{5CE9FB72-BEE9-480A-B6E3-31BC4445D791}");

class IXOglDrawAction : public IXDrawAction
{
public:
    // Takes effect only before the first traversal allocates the buffer; 0.
    virtual HRESULT SetStreamBufferSize(uint32_t uBytes) = 0;
    // Primitives and triangles drawn since the last BeginApply.
    virtual uint32_t GetPrimitiveCount() = 0;
    virtual uint32_t GetTriangleCount() = 0;
    // Indexed triangle sets drawn by the last completed traversal.
    virtual uint32_t GetIndexedDrawCount() = 0;
    // Polygons drawn as lines, whatever fill mode the shaders ask for.
    virtual bool IsWireframe() = 0;
    virtual HRESULT SetWireframe(bool bWireframe) = 0;
    // Culling off, whatever cull-face attributes the shaders carry.
    virtual bool IsCullingDisabled() = 0;
    virtual HRESULT SetCullingDisabled(bool bDisabled) = 0;
    // Back from programmable to fixed-function drawing: profiles off, unit 0 client-active,
    // default stages, the client arrays the programmable path left off known as off.
    virtual HRESULT ResetProgrammableState() = 0;
    // The size of the screen copy, shared by every draw action; 0.
    virtual HRESULT SetScreenCopySize(uint32_t uWidth, uint32_t uHeight) = 0;
};
