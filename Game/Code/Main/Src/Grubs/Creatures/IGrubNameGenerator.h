#pragma once
// The creature name generator, which gives a computer team's unnamed creatures their names. The
// creatures library implements it as the class CLSID_GrubNameGenerator; without it the name is
// empty.

#include "XBase/IXUnknown.h"
#include "XBase/XString.h"

inline constexpr GUID CLSID_GrubNameGenerator = QelMakeGuid("{1CA55DB4-BA8A-4919-824B-9B0796C8E586}");
inline constexpr GUID IID_IGrubNameGenerator = QelMakeGuid("{DEEA7532-40EA-4E11-AB5F-6B9F6DB4DED3}");

class IGrubNameGenerator : public IXUnknown
{
public:
    // A fresh random creature name.
    virtual XString GenerateName() = 0;
};
