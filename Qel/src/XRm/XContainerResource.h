#pragma once
// The data resources whose value is an object: XContainerResource (any container, changed in
// place inside a ResourceWriteScope) and XStringTableResource (a string table of its own, never
// the caller's).

#include "XRm/XDataResourceDescriptor.h"

#include "XS/XStringTable.h"

#include "XCtr/XContainer.h"

#include <cstdint>

// Ending the scope runs the hooks of the resource it is attached to, once.
class ResourceWriteScope
{
public:
    ResourceWriteScope() = default;
    ~ResourceWriteScope() { End(); }
    ResourceWriteScope(const ResourceWriteScope&) = delete;
    ResourceWriteScope& operator=(const ResourceWriteScope&) = delete;

    // Ends the scope on another resource first.
    void Attach(IXDataResourceDescriptor* pResource);
    void End();

private:
    IXDataResourceDescriptor* m_pResource = nullptr;
};

// None of the value operations runs the hooks by itself.
class XContainerResource : public XDataResourceDescriptor
{
public:
    XContainerResource();

    static uint32_t GetStaticResourceType() { return kDRT_Container; }
    uint32_t GetResourceType() override { return kDRT_Container; }

    // No reference added.
    XContainer* GetValue() const;
    // The container for changes in place; the scope's end runs the hooks.
    XContainer* BeginWrite(ResourceWriteScope& scope);
    // Makes the object the value (one reference), releasing the previous one.
    void TakeValue(XContainer* pValue);
    // A new object of the class becomes the value; E_FAIL, nothing changed, when the class
    // makes no container.
    HRESULT CreateValue(const GUID& clsid);
    void ClearValue();

private:
    XContainerResourceDetails* DetailsOf() const;
};

// Holds its own copy of a table. Equal tables (the same object, or equal field by field) are no
// change; SetValue answers the hooks' combined result when it stores.
class XStringTableResource : public XDataResourceDescriptor
{
public:
    XStringTableResource();

    static uint32_t GetStaticResourceType() { return kDRT_StringTable; }
    uint32_t GetResourceType() override { return kDRT_StringTable; }

    // No reference added; null when the resource holds no table.
    XStringTable* GetValue() const;
    HRESULT SetValue(XStringTable* pTable);
    // The units and length of string n; E_FAIL, outputs untouched, for an index at or beyond the
    // count, no table, or a string that does not lie inside the table's data.
    HRESULT GetString(uint32_t uStringIndex, const uint16_t** ppString, uint16_t* puLength) const;

    static uint32_t GetLiveCount() { return c_uLiveCount; }

protected:
    ~XStringTableResource() override;

private:
    XContainerResourceDetails* DetailsOf() const;
    // Is the table equal to the one held (the shared compare action finds no difference)?
    bool IsEqualToCurrent(XStringTable* pTable) const;

    static inline uint32_t c_uLiveCount = 0;
};
