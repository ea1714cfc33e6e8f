#pragma once
// A placeholder node: it draws nothing and holds nothing of its own. The gathering action
// records each proxy below at least one matrix core with the matrices above it, so that its
// world placement can be computed later.

#include "XS/XNode.h"

inline constexpr GUID CLSID_XProxy = QelMakeGuid("{3F53286E-6847-46D1-A9D3-5BE9E91D3A15}");

class XProxy : public XNode
{
    XCTR_DECLARE_CLASS()

public:
    explicit XProxy(XContainerClass& cls = c_class) : XNode(cls) {}

protected:
    ~XProxy() override = default;
};
