#pragma once
// The OpenGL draw action's interface: the draw action of the platform-neutral scene library
// (XS/IXDrawAction.h) with what the OpenGL renderer adds, the size of the streaming scratch
// buffer and the counters of the last traversal.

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
};
