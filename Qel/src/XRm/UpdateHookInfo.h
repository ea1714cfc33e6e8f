#pragma once
// One record of the data resource manager's hook pool: a function attached to a resource,
// chained in the resource's hook list. RegisterUpdateHook hands a record out with one reference;
// its last release gives it back to the manager, which unlinks it from its resource.

#include "XRm/IXDataResourceDescriptor.h"

#include <cstdint>

class UpdateHookInfo : public IXUnknown
{
public:
    static constexpr uint16_t kNoSlot = 0xFFFF;
    static constexpr uint8_t kEnabled = 0x01;

    UpdateHookInfo() = default;
    virtual ~UpdateHookInfo() = default;

    // Answers nothing: the record is no object of the object model.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    // The count is the low 31 bits of the word; the top bit is left alone.
    uint32_t AddRef() override;
    uint32_t Release() override;
    // At count 0: back to the live manager.
    virtual void FinalRelease();

    // The free state: enabled, no callback, no slot, no next, no user data, count 0 kept.
    void Reset();

    bool IsEnabled() const { return (m_uFlags & kEnabled) != 0; }
    void SetEnabled(bool bEnabled);

    DataResourceUpdateCallback m_pfnCallback = nullptr;
    uint16_t m_uResourceIndex = kNoSlot;
    UpdateHookInfo* m_pNext = nullptr;
    void* m_pUserData = nullptr;

private:
    static constexpr uint32_t kCountMask = 0x7FFFFFFF;

    uint32_t m_uCountWord = 0;
    uint8_t m_uFlags = kEnabled;
};
