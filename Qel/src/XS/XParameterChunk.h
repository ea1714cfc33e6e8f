#pragma once
// The base of the per-shape parameter blocks a shape lists in its Parameters.

#include "XCtr/XContainer.h"

inline constexpr GUID CLSID_XParameterChunk = QelMakeGuid("{8C883ED9-6A31-4D63-A1AA-173636EC85AA}");

class XParameterChunk : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XParameterChunk(XContainerClass& cls = c_class) : XContainer(cls) {}

protected:
    ~XParameterChunk() override = default;
};
