#pragma once
// A data resource: the data resource manager's record of one named value (XRm/XDataResource.h
// has the kinds). Its name, flags and value live in a resource-details object
// (XRm/XResourceDetails.h); the resource adds the section, the update hooks and a count.

#include "XBase/IXUnknown.h"

#include <cstdint>

class UpdateHookInfo;
class XResourceDetails;
class XString;

// Type codes, in this order everywhere; kDRT_Undefined is what a missing name reports.
enum XDataResourceType : uint32_t
{
    kDRT_Int = 0,
    kDRT_Uint = 1,
    kDRT_Float = 2,
    kDRT_Vector = 3,
    kDRT_String = 4,
    kDRT_Container = 5,
    kDRT_StringTable = 6,
    kDRT_Color = 7,
    kDRT_Undefined = 8,
};

class IXDataResourceDescriptor : public IXUnknown
{
public:
    // Deletes the object (the last Release calls it).
    virtual void Destroy() = 0;
    virtual uint32_t GetResourceType() = 0;
    virtual const char* GetResourceTypeName() = 0;
    virtual const char* GetName() = 0;
    virtual uint8_t GetSection() = 0;
    virtual uint32_t GetFlags() = 0;
    virtual HRESULT SetName(const XString& name) = 0;
    virtual HRESULT SetSection(uint8_t uSection) = 0;
    virtual HRESULT SetFlags(uint32_t uFlags) = 0;
    // Appends the record (whose next must be null) to the hook list.
    virtual HRESULT AddHook(UpdateHookInfo* pHook) = 0;
    // E_FAIL (reported) when the list does not hold the record.
    virtual HRESULT RemoveHook(UpdateHookInfo* pHook) = 0;
    // Runs the enabled hooks in registration order: the last negative result, or 0.
    virtual HRESULT NotifyUpdate() = 0;
    // The details object, no reference added.
    virtual XResourceDetails* GetResource() = 0;
    // The first record of the hook list (records chain through their next pointers).
    virtual UpdateHookInfo* GetHookList() = 0;
};

// A function run when a value changes: (the resource, the hook's user data); negative is a failure.
using DataResourceUpdateCallback = HRESULT (*)(IXDataResourceDescriptor* pResource, void* pUserData);
