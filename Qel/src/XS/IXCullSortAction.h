#pragma once
// What the graphical resource manager sets up on the cull-and-sort action: how many shape bins it
// sorts into, which bin each geometry class goes to, and each bin's sort mode (the modes' meaning
// belongs to the action). The action class implements and extends it.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_XCullSortAction = QelMakeGuid("{D85FB7E0-D2DE-436E-BE28-CAB7EEE6C4B5}");
inline constexpr GUID IID_IXCullSortAction = QelMakeGuid("{6B1F0C52-8E4A-4C7D-9A35-2F7E1D9B4C60}");

class IXCullSortAction : public IXUnknown
{
public:
    virtual HRESULT SetBinCount(uint32_t uBins) = 0;
    virtual uint32_t GetBinCount() = 0;
    virtual HRESULT SetGeomClassBin(uint32_t uGeometryClass, uint32_t uBin) = 0;
    virtual HRESULT SetBinSortMode(uint32_t uBin, uint32_t uMode) = 0;
    virtual uint32_t GetBinSortMode(uint32_t uBin) = 0;
};
