#pragma once
// The root of every engine interface. An object answers a query for an interface by its
// identifier and lives as long as references to it are held; all interfaces of one object
// share its single count.

#include "XBase/QelGuid.h"
#include "XBase/QelTypes.h"

#include <cstdint>

inline constexpr GUID IID_IXUnknown = QelMakeGuid("{00000000-0000-0000-C000-000000000046}");

class IXUnknown
{
public:
    // On success *ppv holds the interface with one reference added; on failure it is null.
    virtual HRESULT QueryInterface(const GUID& riid, void** ppv) = 0;
    // Engine objects answer the count before the increment: a new object's first AddRef gives 0.
    virtual uint32_t AddRef() = 0;
    // Answers the count after the decrement; 0 means the last reference went.
    virtual uint32_t Release() = 0;

protected:
    // Objects are destroyed by their last Release, never through an interface pointer.
    virtual ~IXUnknown() = default;
};
