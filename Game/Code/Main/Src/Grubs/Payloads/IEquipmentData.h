#pragma once
// What the match builder uses of the equipment data: whether an equipment is enabled (the
// "Enabled" value of the data entry whose name hash matches the equipment's name). The payloads
// library implements it as the class CLSID_EquipmentData; without it, as for a name without
// data, no equipment is enabled.

#include "XBase/IXUnknown.h"

inline constexpr GUID CLSID_EquipmentData = QelMakeGuid("{38541334-259E-41F0-993D-C158FFB207D7}");
inline constexpr GUID IID_IEquipmentData = QelMakeGuid("{187101D3-689B-4C66-BFA5-5EB98B5165D5}");

class IEquipmentData : public IXUnknown
{
public:
    virtual bool IsEquipmentEnabled(const char* pszName) = 0;
};
