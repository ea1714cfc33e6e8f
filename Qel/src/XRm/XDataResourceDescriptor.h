#pragma once
// The data resources of the data resource manager: the base XDataResourceDescriptor and the
// kinds of plain values (int, uint, float, vector, string, colour). Containers and string tables
// are in XRm/XContainerResource.h. A resource is no object of the object model: it counts its
// own references (plain 32-bit) and the last release deletes it. Each kind makes its details
// object by class id when it is constructed.
//
// SetValue answers S_FALSE when the value equals the current one (nothing stored, no hook run),
// otherwise stores it, runs the hooks and answers S_OK whatever the hooks answered.

#include "XRm/IXDataResourceDescriptor.h"
#include "XRm/XResourceDetails.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <cstring>

class XDataResourceDescriptor : public IXDataResourceDescriptor
{
public:
    static constexpr uint8_t kNoSection = 255;

    // Answers nothing: out pointer null, E_FAIL.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void Destroy() override;
    const char* GetResourceTypeName() override;
    const char* GetName() override;
    uint8_t GetSection() override { return m_uSection; }
    uint32_t GetFlags() override;
    HRESULT SetName(const XString& name) override;
    HRESULT SetSection(uint8_t uSection) override;
    HRESULT SetFlags(uint32_t uFlags) override;
    HRESULT AddHook(UpdateHookInfo* pHook) override;
    HRESULT RemoveHook(UpdateHookInfo* pHook) override;
    HRESULT NotifyUpdate() override;
    XResourceDetails* GetResource() override { return m_pResource; }
    UpdateHookInfo* GetHookList() override { return m_pHookList; }

    uint32_t GetRefCount() const { return m_uRefCount; }

    // The type names in code order, "Undefined" last.
    static const char* TypeName(uint32_t uType);

protected:
    XDataResourceDescriptor() = default;
    // Asserts that every hook and reference has gone.
    ~XDataResourceDescriptor() override;

    // Makes the details object of the kind by class id (reported and left null when missing).
    void CreateDetails(const GUID& clsid, const char* pszClass);

    QelPtr<XResourceDetails> m_pResource;
    uint8_t m_uSection = kNoSection;
    UpdateHookInfo* m_pHookList = nullptr;
    uint32_t m_uRefCount = 0;
};

// The resource as its kind; the caller has compared the type codes first.
template <class RequiredInterface>
RequiredInterface* DataResourceCast(IXDataResourceDescriptor* pOriginalInstance)
{
    if (!pOriginalInstance) return nullptr;
    if (RequiredInterface::GetStaticResourceType() != pOriginalInstance->GetResourceType()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()");
        return nullptr;
    }
    return static_cast<RequiredInterface*>(pOriginalInstance);
}

// The plain kinds: Details holds a T; Equal decides when a SetValue changes nothing.
template <class Details, class T, uint32_t kType>
class XValueResource : public XDataResourceDescriptor
{
public:
    static uint32_t GetStaticResourceType() { return kType; }
    uint32_t GetResourceType() override { return kType; }

    const T& GetValue() const { return DetailsOf()->GetValue(); }

protected:
    XValueResource() { CreateDetails(*Details::c_class.GetInfo()->pGuid, Details::c_class.GetName()); }

    Details* DetailsOf() const { return static_cast<Details*>(static_cast<XResourceDetails*>(m_pResource)); }

    template <class Equal>
    HRESULT Store(const T& value, Equal equal)
    {
        Details* pDetails = DetailsOf();
        if (!pDetails) return E_FAIL;
        if (equal(pDetails->GetValue(), value)) return S_FALSE;
        pDetails->SetValue(value);
        NotifyUpdate();
        return S_OK;
    }
};

class XIntResource : public XValueResource<XIntResourceDetails, int32_t, kDRT_Int>
{
public:
    HRESULT SetValue(int32_t nValue);
};

class XUintResource : public XValueResource<XUintResourceDetails, uint32_t, kDRT_Uint>
{
public:
    HRESULT SetValue(uint32_t uValue);
};

// Exact float equality: a NaN never equals, so setting NaN again runs the hooks again.
class XFloatResource : public XValueResource<XFloatResourceDetails, float, kDRT_Float>
{
public:
    HRESULT SetValue(float fValue);
};

class XVectorResource : public XValueResource<XVectorResourceDetails, XVector3f, kDRT_Vector>
{
public:
    HRESULT SetValue(const float* pfValue);
};

// A null text stores the empty text.
class XStringResource : public XValueResource<XStringResourceDetails, XString, kDRT_String>
{
public:
    HRESULT SetValue(const char* pszValue);
};

// Compared and copied as one 32-bit word.
class XColorResource : public XValueResource<XColorResourceDetails, XColor4ub, kDRT_Color>
{
public:
    HRESULT SetValue(const uint8_t* pColor);
};
