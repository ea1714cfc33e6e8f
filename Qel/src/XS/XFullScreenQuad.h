#pragma once
// A quad over the whole viewport: corners (-1, -1) and (1, 1) at depth -1 under identity
// projection and model-view matrices, texture coordinates 0 to 1, face culling off. It holds
// nothing beyond the geometry's bounds; the renderer draws it.

#include "XS/XGeometry.h"

inline constexpr GUID CLSID_XFullScreenQuad = QelMakeGuid("{4DF679B8-1F99-4ABD-90BD-AB98D9801F29}");

class XFullScreenQuad : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XFullScreenQuad(XContainerClass& cls = c_class) : XGeometry(cls) {}

protected:
    ~XFullScreenQuad() override = default;
};
