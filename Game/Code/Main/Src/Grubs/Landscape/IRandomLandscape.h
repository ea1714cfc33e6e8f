#pragma once
// What the match builder uses of the random landscape generator: the two extents of the
// landscape it generates, and how many landscape masks each landscape kind has (from
// "scripts:/scripts/masks/Masks.txt"; kinds 0 single island, 1 double island, 2 wide cavern,
// 3 three-bar cavern). The landscape library implements it as the class CLSID_RandomLandscape;
// without it the extents are 0 and no kind has a mask.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_RandomLandscape = QelMakeGuid("{475FFFAF-41BB-4C70-9B4A-612977213AB2}");
inline constexpr GUID IID_IRandomLandscape = QelMakeGuid("{E289B978-CFCA-43CB-BB25-499DAD1F8253}");

class IRandomLandscape : public IXUnknown
{
public:
    virtual float GetExtentX() = 0;
    virtual float GetExtentY() = 0;
    virtual uint32_t GetNumMasks(uint32_t uLandKind) = 0;
};
