#pragma once
// The base of group cores: a small data object that tells a traversal which of its group's
// children to visit and how (pick one, pick by distance, apply a matrix, mask them).

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XCore = QelMakeGuid("{342A9484-87C8-4D47-B5A2-76A71267E169}");

class XCore : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCore(XContainerClass& cls = c_class) : XContainer(cls) {}

protected:
    ~XCore() override = default;
};
