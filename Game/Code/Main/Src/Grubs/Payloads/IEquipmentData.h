#pragma once
// What the match builder and the team logic use of the equipment data: whether an equipment is
// enabled (the "Enabled" value of the data entry whose name hash matches the equipment's name),
// whether it may be held in a cave, and whether its payloads are all in play. The payloads
// library implements it as the class CLSID_EquipmentData; without it, as for a name without
// data, no equipment is enabled.

#include "XBase/IXUnknown.h"
#include "XBase/QelTypes.h"

#include <cstdint>

inline constexpr GUID CLSID_EquipmentData = QelMakeGuid("{38541334-259E-41F0-993D-C158FFB207D7}");
inline constexpr GUID IID_IEquipmentData = QelMakeGuid("{187101D3-689B-4C66-BFA5-5EB98B5165D5}");

class IEquipmentData : public IXUnknown
{
public:
    virtual bool IsEquipmentEnabled(const char* pszName) = 0;
    // The boolean "CanHoldInCave" of the equipment's data entry: whether it may be held on a
    // cavern landscape. A failure when it cannot be read.
    virtual HRESULT CanHoldInCave(uint32_t uEquipId, bool& bCanHold) = 0;
    // Whether the equipment cannot be used now because what it launches is all in play.
    virtual bool IsEquipExhausted(uint32_t uEquipId) = 0;
};
