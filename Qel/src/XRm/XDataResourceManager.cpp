/*
 * Keeps named, typed values in a fixed table of slots and serves adds, reads, renames, deletions
 * and update hooks by name. The table is an open-addressed hash table with linear probing, and
 * marks on vacated slots keep probe paths intact. FindResource is the entry to nearly all of it:
 * it answers the slot of a known name or the slot where a new one may be filed. A small cache
 * keyed by the address of the name's text shortens repeated lookups. Hook records come from a
 * fixed pool and carry the slot number of their resource, so code that moves or removes a resource
 * must update them too.
 */
#include "XRm/XDataResourceManager.h"

#include "XRm/DataBankResolvers.h"
#include "XRm/XContainerResource.h"
#include "XRm/XDataResourceDescriptor.h"

#include "XS/XStringTable.h"

#include "XCtr/XContainer.h"

#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"

#include <cstring>
#include <string>

QEL_IMPLEMENT_SINGLETON_CLASS(XDataResourceManager, XDataResourceManager, &CLSID_XDataResourceManager);

namespace {

constexpr uint32_t kDrmDefaultMaxInstances = 3000;
constexpr uint32_t kDrmDefaultMaxHooks = 256;
// Slot indices are 16-bit and 0xFFFF means none.
constexpr uint32_t kDrmSlotLimit = 0xFFFF;

// Read by the constructor alone, so a replacement set through SetSettingLookup affects managers
// made afterwards.
XDataResourceManager::SettingLookup g_pfnDrmSettingLookup = &GetStaticSetting;

// The default serves for a missing, zero or negative setting, and larger values are cut to the
// limit. For "DRM.MaxInstances", -5 gives 3000 and 70000 gives 65535, which makes 65534 the
// highest slot and keeps 0xFFFF free to mean none.
uint32_t DrmSetting(const char* pszName, uint32_t uDefault, uint32_t uLimit)
{
    int32_t nValue = 0;
    if (XFAILED(g_pfnDrmSettingLookup(pszName, &nValue)) || nValue <= 0) return uDefault;
    return static_cast<uint32_t>(nValue) < uLimit ? static_cast<uint32_t>(nValue) : uLimit;
}

void DrmDiagnostic(const std::string& text)
{
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kWarning, text.c_str());
}

// The ELF hash over the name's bytes taken as signed values.
uint32_t DrmNameHash(const XString& name)
{
    uint32_t h = 0;
    const char* pszText = name.CStr();
    for (uint32_t n = 0; n < name.GetLength(); ++n) {
        // The signed reading matters for bytes from 0x80 up: 0xE9 counts as -23, not 233. For "AB"
        // the hash is 65 * 16 + 66 = 1106, so with 3000 slots the search starts at slot 1106.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pszText[n])));
        const uint32_t g = h & 0xF0000000u;
        // Folds the top four bits into bits 4 to 7 and clears them, so that the next shift does
        // not push them out unused: 0x12345678 becomes 0x02345668.
        if (g != 0) h = h ^ (g >> 24) ^ g;
    }
    return h;
}

// Compares length and bytes, so case counts and a NUL inside a name is just another byte. A
// resource without details matches no name.
bool DrmNameEquals(IXDataResourceDescriptor* pResource, const XString& name)
{
    const XResourceDetails* pDetails = pResource->GetResource();
    if (!pDetails) return false;
    const XString& own = pDetails->GetDetailsName();
    return own.GetLength() == name.GetLength() && std::memcmp(own.CStr(), name.CStr(), name.GetLength()) == 0;
}

}  // namespace

XDataResourceManager* QelGetDataResourceManager()
{
    // Made on first use; a double registered under the id (the application's tests) is no manager.
    IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XDataResourceManager);
    XDataResourceManager* pManager = XDataResourceManager::GetInstancePtr();
    return pUnknown && pManager && pUnknown == QelPrimaryUnknown(pManager) ? pManager : nullptr;
}

XDataResourceManager::XDataResourceManager()
{
    QELASSERT(c_pInstance == 0);
    // The first manager becomes the instance; a further one leaves the pointer alone.
    if (!c_pInstance) c_pInstance = this;

    m_uMaxInstances = DrmSetting("DRM.MaxInstances", kDrmDefaultMaxInstances, kDrmSlotLimit);
    m_uMaxHooks = DrmSetting("DRM.MaxHooks", kDrmDefaultMaxHooks, 0x7FFFFFFF);
    // The pool must stay where it is for the manager's lifetime: callers hold pointers into it,
    // and ReturnHook works out a record's index from its address.
    m_pHookPool.reset(new UpdateHookInfo[m_uMaxHooks]);
    // Reserving the full size up front means that handing records back needs no allocation.
    m_FreeHooks.reserve(m_uMaxHooks);
    // Records are taken from the back, so with 256 hooks the first one handed out is number 255.
    for (uint32_t n = 0; n < m_uMaxHooks; ++n) m_FreeHooks.push_back(n);

    // One mark for each slot, telling a slot that was emptied from one that has not been used.
    m_VacatedSlotMarks.Resize(m_uMaxInstances);
    m_pDataInstances.reset(new QelPtr<IXDataResourceDescriptor>[m_uMaxInstances]);
    m_uFreeSlots = m_uMaxInstances;
    ClearNameCache();

    m_pClassResolver = new ErrorHookClassResolver(this);
    m_pFieldListener = std::make_unique<ErrorHookFieldResolver>(this);
}

XDataResourceManager::~XDataResourceManager()
{
    // Comes first because detaching the hooks writes to the pool's records.
    ReleaseAllResources();
    // A manager that did not become the instance must not clear the pointer of the one that did.
    if (c_pInstance == this) c_pInstance = nullptr;
    m_pFieldListener.reset();
    m_pClassResolver = nullptr;
}

XDataResourceManager::SettingLookup XDataResourceManager::SetSettingLookup(SettingLookup pfnLookup)
{
    const SettingLookup pfnOld = g_pfnDrmSettingLookup;
    // Null restores the normal settings lookup. The previous function is answered so that a caller
    // can put it back.
    g_pfnDrmSettingLookup = pfnLookup ? pfnLookup : &GetStaticSetting;
    return pfnOld;
}

HRESULT XDataResourceManager::Initialise()
{
    // A second call fails until ReleaseAllResources has cleared the flag.
    if (m_bInitialised) return E_FAIL;
    m_bInitialised = true;
    return S_OK;
}

HRESULT XDataResourceManager::ReleaseAllResources()
{
    for (uint32_t n = 0; n < m_uMaxInstances; ++n) {
        if (!m_pDataInstances[n]) continue;
        // The hooks go before the table's reference, because that reference may be the last and
        // the resource's destructor asserts an empty hook list. Unlike DeleteResource, this does
        // not ask who else holds the resource; such a holder keeps it alive outside the table.
        DetachHooks(m_pDataInstances[n]);
        m_pDataInstances[n] = nullptr;
    }
    m_uFreeSlots = m_uMaxInstances;
    // The table is empty: no probe needs to pass over a vacated slot any more.
    m_VacatedSlotMarks.Resize(0);
    // Going through size zero ensures that no old mark carries over into the new set.
    m_VacatedSlotMarks.Resize(m_uMaxInstances);
    ClearNameCache();
    m_bInitialised = false;
    return S_OK;
}

// ---- Lookup -------------------------------------------------------------------------------------

uint32_t XDataResourceManager::NameCacheKey(const char* pszText)
{
    // The key comes from where the text is stored, not from what it says, which makes it cheap for
    // callers that pass the same string again. Address 0x1234 sums to 0x12 + 0x34 = 70, which is
    // then reduced to the cache size.
    const uintptr_t uAddress = reinterpret_cast<uintptr_t>(pszText);
    uint32_t uSum = 0;
    for (uint32_t n = 0; n < sizeof(uAddress); ++n) uSum += static_cast<uint32_t>((uAddress >> (8 * n)) & 0xFF);
    return uSum % kNameCacheSize;
}

void XDataResourceManager::ClearNameCache()
{
    for (NameCacheEntry& entry : m_NameCache) entry = {nullptr, kNoSlot};
}

IXDataResourceDescriptor* XDataResourceManager::At(uint16_t uSlot) const
{
    // Answers null for kNoSlot as well, since the table has at most 0xFFFF slots. ReturnHook
    // relies on this for records that no longer name a resource.
    return uSlot < m_uMaxInstances ? static_cast<IXDataResourceDescriptor*>(m_pDataInstances[uSlot]) : nullptr;
}

// True gives the slot of the named resource. False gives an empty slot where that name may be
// filed, or kNoSlot when the table is full. Callers must not file a new name anywhere else, or
// later searches may stop before reaching it.
bool XDataResourceManager::FindResource(const XString& name, uint16_t* puSlot)
{
    const char* pszText = name.CStr();
    QELASSERT(pszText != 0);
    *puSlot = kNoSlot;
    if (!pszText || m_uMaxInstances == 0) return false;

    // Kept as a reference because a successful search below writes its result into the same entry.
    NameCacheEntry& cached = m_NameCache[NameCacheKey(pszText)];
    if (cached.pszText == pszText && cached.uSlot != kNoSlot) {
        QELASSERT(m_uMaxInstances > cached.uSlot);
        IXDataResourceDescriptor* pResource = At(cached.uSlot);
        // An equal address proves nothing about the text, since a buffer can be reused for another
        // name, so the name is compared before the entry is believed. On a mismatch the normal
        // search runs.
        if (pResource && DrmNameEquals(pResource, name)) {
            *puSlot = cached.uSlot;
            return true;
        }
    }

    // A new name goes into the first vacated slot on its path, once the whole path has ruled
    // the name out.
    uint16_t uFirstVacated = kNoSlot;
    const uint32_t uStart = DrmNameHash(name) % m_uMaxInstances;
    for (uint32_t i = 0; i < m_uMaxInstances; ++i) {
        // Wraps at the end of the table: starting at 2999 of 3000 slots, the path goes on to 0, 1
        // and so forth.
        const uint16_t uSlot = static_cast<uint16_t>((uStart + i) % m_uMaxInstances);
        IXDataResourceDescriptor* pResource = At(uSlot);
        if (!pResource) {
            // An unmarked empty slot ends the search, because the name would have been filed here
            // or earlier on the path.
            if (!m_VacatedSlotMarks.IsSet(uSlot)) {
                *puSlot = uFirstVacated != kNoSlot ? uFirstVacated : uSlot;
                return false;
            }
            // Suppose A and B both start at slot 10 and B landed in 11. After A is deleted, the
            // mark on 10 lets a search for B go on to 11, while a search for a new name C starting
            // there passes 10 and 11, stops at the unused 12 and answers 10.
            if (uFirstVacated == kNoSlot) uFirstVacated = uSlot;
            continue;
        }
        if (DrmNameEquals(pResource, name)) {
            // Hits alone are cached, so filing a new resource later needs no clearing of the
            // cache.
            cached = {pszText, uSlot};
            *puSlot = uSlot;
            return true;
        }
    }
    *puSlot = uFirstVacated;
    // The whole table was walked without meeting an unused slot, so a new name fits only if a
    // vacated one was seen.
    return false;
}

void XDataResourceManager::File(uint16_t uSlot, IXDataResourceDescriptor* pResource, const XString& name,
                                uint8_t uSection, uint32_t uStoredFlags)
{
    // The slot must be the empty one that FindResource answered for this very name.
    QELASSERT(uSlot < m_uMaxInstances);
    QELASSERT(m_pDataInstances[uSlot] == 0);
    // The table takes its own reference here; the caller's may go afterwards.
    m_pDataInstances[uSlot] = pResource;
    // An occupied slot needs no mark, as probes pass over it anyway.
    m_VacatedSlotMarks.Set(uSlot, false);
    // The details' name is what searches compare against, so it must be the name whose hash path
    // led to this slot.
    pResource->SetName(name);
    pResource->SetSection(uSection);
    pResource->SetFlags(uStoredFlags);
    --m_uFreeSlots;
}

void XDataResourceManager::DetachHooks(IXDataResourceDescriptor* pResource)
{
    // Records still held by callers no longer name the resource; their final release then
    // unlinks nothing.
    UpdateHookInfo* pHook = pResource->GetHookList();
    while (pHook) {
        // Read ahead of the removal, because RemoveHook clears m_pNext.
        UpdateHookInfo* pNext = pHook->m_pNext;
        pResource->RemoveHook(pHook);
        pHook->m_uResourceIndex = UpdateHookInfo::kNoSlot;
        pHook = pNext;
    }
}

void XDataResourceManager::Vacate(uint16_t uSlot)
{
    // Must precede the next line, which may release the last reference and delete the resource.
    DetachHooks(m_pDataInstances[uSlot]);
    m_pDataInstances[uSlot] = nullptr;
    // Without the mark, names filed further along a path through this slot could no longer be
    // found.
    m_VacatedSlotMarks.Set(uSlot, true);
    ++m_uFreeSlots;
    ClearNameCache();
}

// ---- Adds ---------------------------------------------------------------------------------------

HRESULT XDataResourceManager::CheckReAdd(IXDataResourceDescriptor* pExisting, uint32_t uType, uint8_t& ruSection,
                                         uint32_t uFlags)
{
    const char* pszName = pExisting->GetName();
    // Replacing a value has to be asked for. The checks run in the order flag, type, section, and
    // nothing is changed before the first two have passed.
    if (!(uFlags & kADR_Overwrite)) {
        QELASSERT(false);
        DrmDiagnostic(std::string("DRM::AddResource - attempting to add a new resource with the same name as an "
                                  "existing resource - specify the kADR_Overwrite flag if this is intentional! : ") +
                      pszName);
        return E_FAIL;
    }
    if (pExisting->GetResourceType() != uType) {
        QELASSERT(false);
        DrmDiagnostic(std::string("DRM::AddResource - resource types differ when re-adding resource : ") + pszName);
        return E_FAIL;
    }
    // Suppose the resource is in section 3 and the call says 5. With neither flag the call fails,
    // kADR_KeepSection turns the request into 3, and kADR_MoveSection moves the resource to 5.
    // With both, keeping comes first, so the section stays 3.
    if (uFlags & kADR_KeepSection) ruSection = pExisting->GetSection();
    if (uFlags & kADR_MoveSection) pExisting->SetSection(ruSection);
    if (pExisting->GetSection() != ruSection) {
        QELASSERT(false);
        DrmDiagnostic(std::string("DRM::AddResource - section changed when re-adding resource : ") + pszName +
                      "    was " + std::to_string(pExisting->GetSection()) + " now " + std::to_string(ruSection));
        return E_FAIL;
    }
    return S_OK;
}

// The common path for all kinds except containers, which have an AddResource of their own. Adding
// a name again replaces the value alone: the flags stored by the first add stay as they are.
template <class Resource, class Value>
HRESULT XDataResourceManager::AddValue(const XString& name, uint8_t uSection, uint32_t uFlags, uint32_t uStoredFlags,
                                       Value value)
{
    uint16_t uSlot = kNoSlot;
    if (FindResource(name, &uSlot)) {
        IXDataResourceDescriptor* pExisting = At(uSlot);
        const HRESULT hr = CheckReAdd(pExisting, Resource::GetStaticResourceType(), uSection, uFlags);
        if (XFAILED(hr)) return hr;
        // The resource's own answer is passed on, so a plain value equal to the held one gives
        // S_FALSE, which still counts as success.
        return DataResourceCast<Resource>(pExisting)->SetValue(value);
    }
    // FindResource answers no slot when each one is occupied.
    if (uSlot == kNoSlot) {
        QELASSERT(uSlot != 0xffff && "resIndex != 0xffff");
        DrmDiagnostic("XDataResourceManager::FindResource out of resource indices.  Increase 'DRM.MaxInstances'.");
        return E_FAIL;
    }
    // A new resource starts with a count of 0. This pointer makes it 1, the table makes it 2, and
    // on return 1 is left, which DeleteResource reads as held by the manager alone.
    QelPtr<Resource> pResource = new Resource;
    // Set before filing, when no hook can be registered yet, so nobody is notified of the first
    // value. The answer is ignored because a value equal to the initial one gives S_FALSE.
    pResource->SetValue(value);
    File(uSlot, pResource, name, uSection, uStoredFlags);
    return S_OK;
}

HRESULT XDataResourceManager::AddResource(const XString& name, const uint8_t* pColor, uint8_t uSection, uint32_t uFlags)
{
    // Refused here because AddValue ignores the result of a first SetValue and would file a
    // resource without the caller's colour.
    if (!pColor) return E_FAIL;
    // kADR_Overwrite governs the call and is left out of the stored flags.
    return AddValue<XColorResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, pColor);
}

HRESULT XDataResourceManager::AddResource(const XString& name, XStringTable* pTable, uint8_t uSection, uint32_t uFlags)
{
    // A null table is passed on; the string table entries of AddDataTable rely on that.
    return AddValue<XStringTableResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, pTable);
}

HRESULT XDataResourceManager::AddResource(const XString& name, const char* pszValue, uint8_t uSection, uint32_t uFlags)
{
    // Keeps all three add-control flags out of the stored ones, where the colour, vector and
    // number overloads remove just kADR_Overwrite. A null text is accepted and stored as the empty
    // text.
    return AddValue<XStringResource>(name, uSection, uFlags,
                                     uFlags & ~(kADR_Overwrite | kADR_KeepSection | kADR_MoveSection), pszValue);
}

HRESULT XDataResourceManager::AddResource(const XString& name, const float* pfVector, uint8_t uSection, uint32_t uFlags)
{
    // As with colours, a null would otherwise leave a filed resource without the value.
    if (!pfVector) return E_FAIL;
    return AddValue<XVectorResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, pfVector);
}

HRESULT XDataResourceManager::AddResource(const XString& name, float fValue, uint8_t uSection, uint32_t uFlags)
{
    return AddValue<XFloatResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, fValue);
}

HRESULT XDataResourceManager::AddResource(const XString& name, uint32_t uValue, uint8_t uSection, uint32_t uFlags)
{
    return AddValue<XUintResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, uValue);
}

HRESULT XDataResourceManager::AddResource(const XString& name, int32_t nValue, uint8_t uSection, uint32_t uFlags)
{
    return AddValue<XIntResource>(name, uSection, uFlags, uFlags & ~kADR_Overwrite, nValue);
}

HRESULT XDataResourceManager::AddResource(const XString& name, XContainer* pContainer, uint8_t uSection,
                                          uint32_t uFlags)
{
    // Held for the call: an argument nobody else holds goes with this reference.
    const QelPtr<XContainer> pArgument = pContainer;
    uint16_t uSlot = kNoSlot;
    if (FindResource(name, &uSlot)) {
        IXDataResourceDescriptor* pExisting = At(uSlot);
        // Tested before the sections are touched, so a name that belongs to another kind is
        // refused unchanged.
        if (pExisting->GetResourceType() != kDRT_Container) {
            QELASSERT(false);
            DrmDiagnostic(std::string("The existing resource is not a container in AddResource: ") + name.CStr());
            return E_FAIL;
        }
        if (uFlags & kADR_KeepSection) uSection = pExisting->GetSection();
        if (uFlags & kADR_MoveSection) pExisting->SetSection(uSection);
        if (pExisting->GetSection() != uSection || !(uFlags & kADR_Overwrite)) {
            DrmDiagnostic(std::string("Failed to add data resource ") + name.CStr() + " - resource already exists!\n");
            return E_FAIL;
        }
        auto* pResource = DataResourceCast<XContainerResource>(pExisting);
        // Null is a request to empty the resource, which itself stays in the table under its name.
        if (!pContainer) {
            pResource->ClearValue();
            return S_OK;
        }
        XContainer* pHeld = pResource->GetValue();
        // The classes must be identical; a derived class is refused as well. An empty resource has
        // no class to keep and accepts any container.
        if (pHeld && pHeld->GetClass() != pContainer->GetClass()) {
            QELASSERT(false);
            DrmDiagnostic(std::string("The container resource has changed type: ") + name.CStr());
            return E_FAIL;
        }
        // The caller's own object goes into the resource here, so later changes the caller makes
        // to it are changes to the resource. The paths below copy instead.
        if (uFlags & kADR_TakeContainer) {
            pResource->TakeValue(pContainer);
            return S_OK;
        }
        // With nothing held there is no object to copy into, so a clone is put in and the hooks
        // are run explicitly.
        if (!pHeld) {
            const QelPtr<XContainer> pCopy = pContainer->Clone();
            pResource->TakeValue(pCopy);
            pResource->NotifyUpdate();
            return S_OK;
        }
        // Declared ahead of the write so that it spans the whole of CopyFrom and ends at the
        // return.
        ResourceWriteScope scope;
        pResource->BeginWrite(scope)->CopyFrom(pContainer);
        return S_OK;
    }
    if (uSlot == kNoSlot) {
        QELASSERT(uSlot != 0xffff && "resIndex != 0xffff");
        DrmDiagnostic("XDataResourceManager::FindResource out of resource indices.  Increase 'DRM.MaxInstances'.");
        return E_FAIL;
    }
    QelPtr<XContainerResource> pResource = new XContainerResource;
    // Filed before the value is set, so a null container still leaves a named, empty resource. The
    // flags are stored as given.
    File(uSlot, pResource, name, uSection, uFlags);
    if (pContainer) {
        // A clone goes in, which leaves the argument to its caller.
        const QelPtr<XContainer> pCopy = pContainer->Clone();
        pResource->TakeValue(pCopy);
        pResource->NotifyUpdate();
    }
    return S_OK;
}

// ---- Data tables --------------------------------------------------------------------------------

namespace {

// Runs through the whole table even after a failure and answers the last failure. If the second of
// three entries is refused, the first and third are still added and the caller gets E_FAIL.
template <class Entry, class Add>
HRESULT DrmAddEach(const Entry* pEntries, uint32_t nCount, Add add)
{
    HRESULT hrResult = S_OK;
    for (uint32_t n = 0; n < nCount; ++n) {
        const HRESULT hr = add(pEntries[n]);
        if (XFAILED(hr)) hrResult = hr;
    }
    return hrResult;
}

}  // namespace

HRESULT XDataResourceManager::AddDataTable(const ColorDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount, [this](const ColorDataTableEntry& e) {
        // The cast selects the colour overload among those that take pointers.
        return AddResource(e.name, static_cast<const uint8_t*>(e.color), e.section, e.flags);
    });
}

HRESULT XDataResourceManager::AddDataTable(const StringTableDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount, [this](const StringTableDataTableEntry& e) {
        // These entries carry no table, so the resource is made empty. The null needs a type,
        // because a bare nullptr would fit several AddResource overloads.
        return AddResource(e.name, static_cast<XStringTable*>(nullptr), e.section, e.flags);
    });
}

HRESULT XDataResourceManager::AddDataTable(const ContainerDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount, [this](const ContainerDataTableEntry& e) {
        // An entry without a class id registers an empty container resource.
        if (!e.pClassId) return AddResource(e.name, static_cast<XContainer*>(nullptr), e.section, e.flags);
        IXUnknown* pUnknown = Qelmo::Get()->CreateObject(*e.pClassId);
        QELASSERT(pUnknown != 0 && "pCtr != 0");
        if (!pUnknown) return E_FAIL;
        // Held at once, so that a refused object goes with this reference.
        const QelPtr<IXUnknown> pHeld = pUnknown;
        void* pv = nullptr;
        XContainer* pContainer = nullptr;
        // The object's class is asked for before the downcast, because the static cast would
        // accept any serialisable object without a check.
        if (XSUCCEEDED(pUnknown->QueryInterface(IID_IXSerializable, &pv))) {
            auto* pSerializable = static_cast<IXSerializable*>(pv);
            QelClass* pClass = pSerializable->GetClass();
            if (pClass && pClass->IsKindOf(&XContainer::c_class)) pContainer = static_cast<XContainer*>(pSerializable);
            // Gives back the reference from QueryInterface. pContainer stays valid because pHeld
            // still holds the object.
            pSerializable->Release();
        }
        if (!pContainer) {
            QelAssertFailed(__FILE__, __LINE__, "pCtr->GetClass()->IsKindOf( (&XContainer::c_class) )");
            return E_FAIL;
        }
        // A first add stores a clone, so the object created here goes with pHeld on return.
        return AddResource(e.name, pContainer, e.section, e.flags);
    });
}

HRESULT XDataResourceManager::AddDataTable(const StringDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount,
                      [this](const StringDataTableEntry& e) { return AddResource(e.name, e.value, e.section, e.flags); });
}

HRESULT XDataResourceManager::AddDataTable(const VectorDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount, [this](const VectorDataTableEntry& e) {
        // A local array is enough, since the vector resource copies the three floats during the
        // call.
        const float afValue[3] = {e.x, e.y, e.z};
        return AddResource(e.name, static_cast<const float*>(afValue), e.section, e.flags);
    });
}

HRESULT XDataResourceManager::AddDataTable(const FloatDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount,
                      [this](const FloatDataTableEntry& e) { return AddResource(e.name, e.value, e.section, e.flags); });
}

HRESULT XDataResourceManager::AddDataTable(const UintDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount,
                      [this](const UintDataTableEntry& e) { return AddResource(e.name, e.value, e.section, e.flags); });
}

HRESULT XDataResourceManager::AddDataTable(const IntDataTableEntry* pEntries, uint32_t nCount)
{
    return DrmAddEach(pEntries, nCount,
                      [this](const IntDataTableEntry& e) { return AddResource(e.name, e.value, e.section, e.flags); });
}

// ---- Removal, renaming, listing -----------------------------------------------------------------

namespace {

// The resource's count with the manager's reference included; 1 when the manager alone holds it.
uint32_t DrmHolders(IXDataResourceDescriptor* pResource)
{
    // AddRef answers the raised count, so subtracting one gives the count before the call. A
    // resource held by the table alone goes from 1 to 2 and answers 1; one more holder makes the
    // answer 2. Callers pass the bare pointer from At, which adds nothing.
    const uint32_t uCount = pResource->AddRef();
    pResource->Release();
    return uCount - 1;
}

}  // namespace

HRESULT XDataResourceManager::DeleteResource(const XString& name)
{
    uint16_t uSlot = kNoSlot;
    if (!FindResource(name, &uSlot)) {
        DrmDiagnostic(std::string("Error deleting resource - resource not found : ") + name.CStr());
        return E_FAIL;
    }
    const uint32_t uHolders = DrmHolders(At(uSlot));
    // Anyone who got the resource from GetDataResource or EnumerateResources blocks the deletion
    // until they let go. Registered hooks do not block it, as they hold no reference; Vacate
    // detaches them.
    if (uHolders != 1) {
        DrmDiagnostic("Error deleting resource - resource still referenced (" + std::to_string(uHolders) +
                      "objects) : " + name.CStr());
        return E_FAIL;
    }
    Vacate(uSlot);
    return S_OK;
}

// A new name means a new probe path, so the resource has to move to another slot. A resource with
// other holders is refused, as in DeleteResource.
HRESULT XDataResourceManager::RenameResource(const XString& oldName, const XString& newName)
{
    uint16_t uOldSlot = kNoSlot;
    if (!FindResource(oldName, &uOldSlot)) {
        DrmDiagnostic(std::string("Error renaming resource - resource not found : ") + oldName.CStr());
        return E_FAIL;
    }
    const uint32_t uHolders = DrmHolders(At(uOldSlot));
    if (uHolders != 1) {
        DrmDiagnostic("Error renaming resource - resource still referenced (" + std::to_string(uHolders) +
                      "objects) : " + oldName.CStr());
        return E_FAIL;
    }
    uint16_t uNewSlot = kNoSlot;
    // Renaming a resource to its present name also ends here, because the search finds the
    // resource itself.
    if (FindResource(newName, &uNewSlot)) {
        DrmDiagnostic(std::string("Error renaming resource - new resource already exists : ") + newName.CStr());
        return E_FAIL;
    }
    // Needs an empty slot while the old one is still occupied, so a completely full table allows
    // no renaming.
    if (uNewSlot == kNoSlot) return E_FAIL;

    // Keeps the resource alive while neither slot refers to it. The new slot was found empty and
    // thus differs from the old one, and the number of free slots stays the same.
    QelPtr<IXDataResourceDescriptor> pResource = m_pDataInstances[uOldSlot];
    m_pDataInstances[uOldSlot] = nullptr;
    // Marked as in Vacate, so that paths through the old slot stay unbroken.
    m_VacatedSlotMarks.Set(uOldSlot, true);
    m_pDataInstances[uNewSlot] = pResource;
    m_VacatedSlotMarks.Set(uNewSlot, false);
    pResource->SetName(newName);
    // The hook records follow the resource to its new slot.
    for (UpdateHookInfo* pHook = pResource->GetHookList(); pHook; pHook = pHook->m_pNext)
        pHook->m_uResourceIndex = uNewSlot;
    // Cached slot numbers from before the move are dropped.
    ClearNameCache();
    return S_OK;
}

HRESULT XDataResourceManager::ListResources()
{
    static constexpr const char* kTags[] = {"(int32)\t", "(unt32)\t", "(float32)\t", "(vector)\t", "(string)\t",
                                            "(container)\t"};
    HRESULT hrResult = S_OK;
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo,
                 "*********************************************************\n");
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, "* Listing allocated data resources:\n");
    // The listing follows slot order, which comes from the name hashes and not from the order of
    // adding.
    for (uint32_t n = 0; n < m_uMaxInstances; ++n) {
        IXDataResourceDescriptor* pResource = m_pDataInstances[n];
        if (!pResource) continue;
        const uint32_t uType = pResource->GetResourceType();
        std::string line;
        if (uType < std::size(kTags)) {
            line = kTags[uType];
        } else {
            // Makes the final answer a failure, but the remaining resources are still listed.
            line = "ERROR - unknown data type!";
            hrResult = E_FAIL;
        }
        line += pResource->GetName();
        line += "\n";
        WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, line.c_str());
    }
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, "* End of resource list.\n");
    return hrResult;
}

// Start with a cursor of 0 and call until it answers false. With resources in slots 4 and 9 the
// cursor goes to 5, then 10, then to the table size. The last call leaves rpResource as it was, so
// it still holds the final resource and keeps that one from being deleted or renamed.
bool XDataResourceManager::EnumerateResources(uint32_t& uCursor, QelPtr<IXDataResourceDescriptor>& rpResource)
{
    for (uint32_t n = uCursor; n < m_uMaxInstances; ++n) {
        if (!m_pDataInstances[n]) continue;
        rpResource = m_pDataInstances[n];
        uCursor = n + 1;
        return true;
    }
    uCursor = m_uMaxInstances;
    return false;
}

HRESULT XDataResourceManager::GetDataResource(const XString& name, QelPtr<IXDataResourceDescriptor>& rpResource)
{
    // Only reported: the search runs whether or not Initialise was called.
    QELASSERT(m_bInitialised);
    uint16_t uSlot = kNoSlot;
    if (!FindResource(name, &uSlot)) {
        // Clears the caller's pointer, so a failed call leaves no earlier resource in it.
        rpResource = nullptr;
        return E_FAIL;
    }
    rpResource = At(uSlot);
    return S_OK;
}

// ---- Hooks --------------------------------------------------------------------------------------

HRESULT XDataResourceManager::RegisterUpdateHook(const XString& name, DataResourceUpdateCallback pfnCallback,
                                                 void* pUserData, QelPtr<UpdateHookInfo>& rpHook)
{
    uint16_t uSlot = kNoSlot;
    // An unknown name returns before the caller's previous record is released, so that
    // registration stays in force.
    if (!FindResource(name, &uSlot)) return E_FAIL;
    // The previous record goes back first, so that it can be handed out again.
    rpHook = nullptr;
    if (m_FreeHooks.empty()) {
        DrmDiagnostic("XDataResourceManager::RegisterUpdateHook - Ran out of hooks (" + std::to_string(m_uMaxHooks) +
                      ")");
        return E_FAIL;
    }
    UpdateHookInfo* pHook = &m_pHookPool[m_FreeHooks.back()];
    m_FreeHooks.pop_back();
    rpHook = pHook;
    pHook->m_pfnCallback = pfnCallback;
    pHook->m_pUserData = pUserData;
    // The slot number is the record's way back to its resource; RenameResource changes it and
    // DetachHooks sets it to none.
    pHook->m_uResourceIndex = uSlot;
    // AddHook requires an unlinked record, and this one may have been used before.
    pHook->m_pNext = nullptr;
    return At(uSlot)->AddHook(pHook);
}

void XDataResourceManager::ReturnHook(UpdateHookInfo* pHook)
{
    // The distance from the start of the pool is the record's index, the form in which the free
    // list keeps it.
    const auto uHookIndex = static_cast<uint32_t>(pHook - m_pHookPool.get());
    QELASSERT(uHookIndex < m_uMaxHooks);
    if (uHookIndex >= m_uMaxHooks) return;
    // A record whose resource went (deleted, or every resource released) is linked nowhere.
    if (IXDataResourceDescriptor* pResource = At(pHook->m_uResourceIndex)) pResource->RemoveHook(pHook);
    // Reset after the unlinking above, which needs the slot number that the record holds.
    pHook->Reset();
    // Goes to the back, so the record returned last is the next one handed out.
    m_FreeHooks.push_back(uHookIndex);
}

// ---- Reads --------------------------------------------------------------------------------------

template <class Resource, class Out>
HRESULT XDataResourceManager::GetValue(const XString& name, Out out)
{
    uint16_t uSlot = kNoSlot;
    if (!FindResource(name, &uSlot)) return E_FAIL;
    IXDataResourceDescriptor* pResource = At(uSlot);
    // The kind must match exactly and nothing is converted: an int32 resource cannot be read as a
    // uint32. On failure the functor does not run, which leaves the caller's variable as it was.
    if (pResource->GetResourceType() != Resource::GetStaticResourceType()) return E_FAIL;
    out(*DataResourceCast<Resource>(pResource));
    return S_OK;
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, uint8_t* pColor)
{
    // Writes sizeof(XColor4ub) bytes, so the caller's buffer must have that much room.
    return GetValue<XColorResource>(
        name, [pColor](XColorResource& r) { std::memcpy(pColor, &r.GetValue(), sizeof(XColor4ub)); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, XStringTable*& rpTable)
{
    // The bare pointer is handed out without adding a reference here; a caller that keeps it must
    // take its own.
    return GetValue<XStringTableResource>(name, [&rpTable](XStringTableResource& r) { rpTable = r.GetValue(); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, XContainer*& rpContainer)
{
    // As with string tables, no reference is added, and an empty resource can succeed with a null
    // pointer.
    return GetValue<XContainerResource>(name, [&rpContainer](XContainerResource& r) { rpContainer = r.GetValue(); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, const char*& rpszValue)
{
    // Points into the resource's own string, so it must not be used after the value is set again
    // or the resource is removed.
    return GetValue<XStringResource>(name, [&rpszValue](XStringResource& r) { rpszValue = r.GetValue().CStr(); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, float* pfVector)
{
    // The caller provides room for three floats, filled in the order x, y, z.
    return GetValue<XVectorResource>(name, [pfVector](XVectorResource& r) {
        pfVector[0] = r.GetValue().x;
        pfVector[1] = r.GetValue().y;
        pfVector[2] = r.GetValue().z;
    });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, float& rfValue)
{
    return GetValue<XFloatResource>(name, [&rfValue](XFloatResource& r) { rfValue = r.GetValue(); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, uint32_t& ruValue)
{
    return GetValue<XUintResource>(name, [&ruValue](XUintResource& r) { ruValue = r.GetValue(); });
}

HRESULT XDataResourceManager::GetResourceValue(const XString& name, int32_t& rnValue)
{
    return GetValue<XIntResource>(name, [&rnValue](XIntResource& r) { rnValue = r.GetValue(); });
}

HRESULT XDataResourceManager::QueryResourceType(const XString& name, uint32_t& ruType)
{
    uint16_t uSlot = kNoSlot;
    if (!FindResource(name, &uSlot)) {
        // Unlike the value reads, a failed query does write its output, so the caller sees a
        // definite code.
        ruType = kDRT_Undefined;
        return E_FAIL;
    }
    ruType = At(uSlot)->GetResourceType();
    return S_OK;
}
