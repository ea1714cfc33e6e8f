#pragma once
// The cache of gadget launch points per creature class ("common:/WeaponCache.aim"), as the
// creature statistics reach it. The cache itself is built elsewhere; it hands itself to
// GrubStats::SetLaunchOffsetCache. Without a cache every creature's class index is -1 and every
// launch point is zero.

#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"

#include <cstdint>

class ILaunchOffsetCache
{
public:
    virtual ~ILaunchOffsetCache() = default;

    // The number of equipment rows each class record holds.
    virtual void SetEquipmentCount(uint32_t uCount) = 0;
    // Reads the cache file; a missing or bad file leaves the cache without classes.
    virtual HRESULT Load() = 0;
    // The index of the class record whose class-name hash is uHash, or -1.
    virtual int32_t FindClass(uint32_t uHash) const = 0;
    // The launch point of a gadget for a class record at an aim value: the offset, and the
    // direction when pDirection is given. Called only with an index that FindClass gave.
    virtual void GetLaunchOffset(int32_t nClass, uint32_t uEquipId, float fValue, XVector2f& offset,
                                 XVector2f* pDirection) const = 0;
};
