#pragma once
// A group of its own class, so that actions can handle skeleton roots apart from plain groups.

#include "XS/XGroup.h"

inline constexpr GUID CLSID_XSkeletonRoot = QelMakeGuid("{629B5CD1-73D3-46D2-984C-D80EEC96072B}");

class XSkeletonRoot : public XGroup
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSkeletonRoot(XContainerClass& cls = c_class) : XGroup(cls) {}

protected:
    ~XSkeletonRoot() override = default;
};
