#pragma once
// A transform whose children face the view plane: it rebuilds its Matrix as XTransform does, and
// the cull-and-sort action replaces the 3x3 part of the combined transform by its Scale.

#include "XS/XTransform.h"

inline constexpr GUID CLSID_XViewPlaneAlignTransform = QelMakeGuid("{87D5E0B2-BB99-47FE-AE60-30CF894CCD79}");

class XViewPlaneAlignTransform : public XTransform
{
    XCTR_DECLARE_CLASS()

public:
    explicit XViewPlaneAlignTransform(XContainerClass& cls = c_class) : XTransform(cls) {}

protected:
    ~XViewPlaneAlignTransform() override = default;
};
