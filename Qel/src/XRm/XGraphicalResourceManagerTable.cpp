// The graphical resource manager's resource table and its sections.

#include "XRm/XGraphicalResourceManager.h"

#include "XS/IXGraphSet.h"
#include "XS/IXResourceManager.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"

#include <cstdio>
#include <cstring>

namespace {

// Marks a lookup cache entry that holds no slot yet, so no table slot may have this number.
constexpr uint16_t kNoCachedIndex = 0xFFFF;
constexpr size_t kMaxTableNameLength = 32;

// True when the pattern formats exactly one integer: one conversion of d, i, u, x, X or o with
// optional flags and width, any number of "%%". The pattern is caller text and never reaches the
// formatter otherwise.
bool IsSectionFilePattern(const char* pszPattern)
{
    // "part%02d" and "100%%_%u" pass with one conversion each; "%s", "%ld", "%.2d" and "%d%d" are
    // refused.
    int nConversions = 0;
    for (const char* p = pszPattern; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        // The end of the text is tested first because strchr also finds the terminator. A pattern
        // that ends in a lone "%" returns here, before the loop could step past its end.
        if (!*p || !std::strchr("diuxXo", *p)) return false;
        ++nConversions;
    }
    return nConversions == 1;
}

}  // namespace

// ---- Table ---------------------------------------------------------------------------------------

uint32_t XGraphicalResourceManager::TableHash(const char* pszName)
{
    if (!pszName) {
        QelAssertFailed(__FILE__, __LINE__, "pString != 0");
        return 0;
    }
    // A longer name is only reported: the hash still runs over all of its characters.
    if (std::strlen(pszName) >= kMaxTableNameLength) QelAssertFailed(__FILE__, __LINE__, "QelStrlen( pString ) < 32");
    uint32_t h = 0;
    for (const char* p = pszName; *p; ++p) {
        // The cast to int8_t gives the same hash whether plain char is signed or not: byte 0xE9
        // adds -23 on every platform.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
        const uint32_t g = h & 0xF0000000u;
        // Folds the top four bits back in and clears them, so the next shift loses nothing:
        // 0x12345678 has g = 0x10000000 and becomes 0x02345668.
        if (g != 0) h = h ^ g ^ (g >> 24);
    }
    return h;
}

// Works on the address, not the text: 0x00401234 sums to 0x40 + 0x12 + 0x34 = 134, then is reduced
// to the cache size. Equal names at two addresses may use two entries.
uint32_t XGraphicalResourceManager::LookupCacheSlot(const char* pszName)
{
    // Only the hit rate depends on this: the sum of the pointer's bytes.
    uintptr_t uAddress = reinterpret_cast<uintptr_t>(pszName);
    uint32_t uSum = 0;
    for (size_t i = 0; i < sizeof uAddress; ++i, uAddress >>= 8) uSum += static_cast<uint32_t>(uAddress & 0xFF);
    return uSum % kLookupCacheSize;
}

// Open addressing with linear probing: starts at the name's hash slot and takes the first empty
// one, wrapping from the last slot to 0. A duplicate name is stored too, but the result is then
// false, as it is for a null descriptor or a full table, where nothing is stored.
bool XGraphicalResourceManager::AddResource(IXBaseResourceDescriptor* pDescriptor)
{
    if (!pDescriptor) return false;
    const uint32_t uHome = TableHash(pDescriptor->GetResourceId().CStr()) % kMaxResources;
    // One slot always stays free, so every probe ends at an empty slot.
    if (m_uNumAvailableResources + 1 >= kMaxResources) {
        QelAssertFailed(__FILE__, __LINE__, "m_uNumAvailableResources+1 < kMaxResources");
        return false;
    }
    const char* pszName = pDescriptor->GetResourceId().CStr();
    bool bUnique = true;
    uint32_t uSlot = uHome;
    for (uint32_t uStep = 0; uStep < kMaxResources && m_ResourceTable[uSlot]; ++uStep) {
        // All entries of the same name lie on this probe path before its first empty slot, so the
        // walk meets every duplicate.
        if (std::strcmp(m_ResourceTable[uSlot]->GetResourceId().CStr(), pszName) == 0) bUnique = false;
        uSlot = (uSlot + 1) % kMaxResources;
    }
    m_ResourceTable[uSlot] = pDescriptor;
    ++m_uNumAvailableResources;
    return bUnique;
}

// Tries the cache entry for this pointer, then probes as AddResource does. Only a successful probe
// updates the cache.
HRESULT XGraphicalResourceManager::FindResourceIndex(const char* pszName, uint16_t& ruIndex)
{
    if (!pszName) return E_FAIL;
    LookupCacheEntry& cached = m_LookupCache[LookupCacheSlot(pszName)];
    if (cached.pszName == pszName && cached.uIndex != kNoCachedIndex) {
        QELASSERT(kMaxResources > cached.uIndex);
        const QelPtr<IXBaseResourceDescriptor>& entry = m_ResourceTable[cached.uIndex % kMaxResources];
        // The same pointer may by now hold other text, for example a reused buffer, so the cached
        // slot counts only if its name still matches.
        if (entry && std::strcmp(entry->GetResourceId().CStr(), pszName) == 0) {
            ruIndex = cached.uIndex;
            return S_OK;
        }
    }
    const uint32_t uHome = TableHash(pszName) % kMaxResources;
    for (uint32_t uStep = 0; uStep < kMaxResources; ++uStep) {
        const uint32_t uSlot = (uHome + uStep) % kMaxResources;
        const QelPtr<IXBaseResourceDescriptor>& entry = m_ResourceTable[uSlot];
        // An empty slot ends the search, because AddResource would have put the name there. A slot
        // once filled must therefore not be emptied, or names stored beyond it would be lost.
        if (!entry) return E_FAIL;
        if (std::strcmp(entry->GetResourceId().CStr(), pszName) == 0) {
            ruIndex = static_cast<uint16_t>(uSlot);
            cached = {pszName, ruIndex};
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT XGraphicalResourceManager::GetResourceIndex(const char* pszName)
{
    QELASSERT(m_bInitialised);
    uint16_t uIndex = 0;
    const HRESULT hr = FindResourceIndex(pszName, uIndex);
    if (XSUCCEEDED(hr)) return E_NOTIMPL;
    QELASSERT(false);
    return hr;
}

// Start with a cursor of 0 and pass it back unchanged: it is left one past the slot returned. The
// order is that of the slots, not of adding.
bool XGraphicalResourceManager::GetNextResource(uint32_t& ruCursor, IXBaseResourceDescriptor** ppDescriptor)
{
    while (ruCursor < kMaxResources && !m_ResourceTable[ruCursor]) ++ruCursor;
    if (ruCursor >= kMaxResources) return false;
    if (ppDescriptor) *ppDescriptor = m_ResourceTable[ruCursor];
    ++ruCursor;
    return true;
}

// ---- Sections ------------------------------------------------------------------------------------

XString XGraphicalResourceManager::SectionFileName(uint8_t uSectionId) const
{
    if (!IsSectionFilePattern(m_SectionFilePattern.CStr())) return XString();
    char szName[256];
    const int nLength = std::snprintf(szName, sizeof szName, m_SectionFilePattern.CStr(), uSectionId);
    // A valid pattern can still be too wide: "%300d" needs 300 characters, so it gives an empty
    // name rather than a cut one.
    if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof szName) return XString();
    return XString(szName);
}

HRESULT XGraphicalResourceManager::LoadSection(const uint8_t& sectionID)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    if (c_bSectionLoaded[sectionID]) {
        QELASSERT(false);
        return E_FAIL;
    }
    // Set before the file is read; LoadSectionFile clears it again if reading fails, so that the
    // load can be retried. Failures of single items leave it set.
    c_bSectionLoaded[sectionID] = 1;
    return LoadSectionFile(sectionID);
}

// Each descriptor in the file replaces the table entry of the same name, which must already exist.
// A bad item is passed over and the rest still load; the result is the last failure.
HRESULT XGraphicalResourceManager::LoadSectionFile(uint8_t uSectionId)
{
    const XString fileName = SectionFileName(uSectionId);
    QELASSERT(!fileName.IsEmpty() && "the section pattern formats one integer");
    IXSerializable* pRead = nullptr;
    HRESULT hr = fileName.IsEmpty() ? E_INVALIDARG : ReadObjectFile(fileName.CStr(), nullptr, &pRead);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    if (XFAILED(hr) || !pRoot) {
        c_bSectionLoaded[uSectionId] = 0;
        return XFAILED(hr) ? hr : E_FAIL;
    }
    IXGraphSet* pSetRaw = nullptr;
    hr = pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSetRaw));
    QelPtr<IXGraphSet> pSet;
    pSet.Attach(pSetRaw);
    if (XFAILED(hr)) return hr;

    HRESULT hrResult = S_OK;
    const uint32_t uCount = pSet->GetItemCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        GUID type{};
        IXSerializable* pGraphRaw = nullptr;
        pSet->GetItem(i, &type, &pGraphRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pGraphRaw);
        IXBaseResourceDescriptor* pNewRaw = nullptr;
        if (!QelIsEqualGUID(type, GUID_GraphicalResource) || !pGraph ||
            XFAILED(pGraph->QueryInterface(IID_IXBaseResourceDescriptor, reinterpret_cast<void**>(&pNewRaw)))) {
            QelAssertFailed(__FILE__, __LINE__, "QelIsEqualGUID( gObjectType, GUID_GraphicalResource )");
            hrResult = E_FAIL;
        } else {
            QelPtr<IXBaseResourceDescriptor> pNew;
            pNew.Attach(pNewRaw);
            uint16_t uIndex = 0;
            if (XFAILED(FindResourceIndex(pNew->GetResourceId().CStr(), uIndex))) {
                hrResult = E_FAIL;
            } else {
                // A reference to the slot itself, so the assignment below replaces the table's own
                // pointer. The name is the same, so probe paths stay intact.
                QelPtr<IXBaseResourceDescriptor>& entry = m_ResourceTable[uIndex];
                // Any bit refuses the item: an entry of another section that still has instances
                // gives 1 | 8 = 9. Replacing a loaded or used entry would take it away from its
                // users.
                uint32_t uMismatch = 0;
                if (entry->GetSectionId() != uSectionId) uMismatch |= 1;
                if (pNew->GetType() != entry->GetType()) uMismatch |= 2;
                if (entry->IsLoaded()) uMismatch |= 4;
                if (entry->GetNumInstances() != 0) uMismatch |= 8;
                if (uMismatch != 0) {
                    hrResult = E_FAIL;
                } else {
                    // Must run while the slot still holds the old descriptor, whose state the new
                    // one takes over before PostLoad.
                    HRESULT hrStep = pNew->CopyFrom(entry);
                    if (XFAILED(hrStep)) hrResult = hrStep;
                    hrStep = pNew->PostLoad();
                    if (XFAILED(hrStep)) hrResult = hrStep;
                    entry = pNew;
                }
            }
        }
        // Runs for failed items as well. The first argument goes from 0 to uCount - 1.
        if (c_pfnProgress) c_pfnProgress(i, uCount);
    }
    return hrResult;
}

// Only records the request: the section does not count as loaded while it waits in the list.
HRESULT XGraphicalResourceManager::QueueSectionLoad(const uint8_t& sectionID)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    if (c_bSectionLoaded[sectionID]) {
        QELASSERT(false);
        return E_FAIL;
    }
    m_PendingSections.push_back(sectionID);
    return S_OK;
}

// Unloads the section's loaded descriptors that have no instances; they stay in their slots, so
// lookups still find them. The flag is only ever raised here, so the caller must set it to false
// first.
HRESULT XGraphicalResourceManager::UnloadSectionDescriptors(uint8_t uSectionId, bool* pbKeptUsed)
{
    HRESULT hrResult = S_OK;
    for (uint32_t i = 0; i < kMaxResources; ++i) {
        IXBaseResourceDescriptor* pEntry = m_ResourceTable[i];
        if (!pEntry || !pEntry->IsLoaded() || pEntry->GetSectionId() != uSectionId) continue;
        if (pEntry->GetNumInstances() != 0) {
            if (pbKeptUsed) *pbKeptUsed = true;
            continue;
        }
        const HRESULT hr = pEntry->Unload();
        if (XFAILED(hr)) hrResult = hr;
    }
    // Comes after the loop, when the descriptors have unloaded, so that what they no longer use
    // can go too.
    ReleaseUnusedSceneResources();
    return hrResult;
}

void XGraphicalResourceManager::ReleaseUnusedSceneResources()
{
    IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    const QelPtr<IXUnknown> pHeld(pUnknown);
    IXResourceManager* pCacheRaw = nullptr;
    if (!pUnknown || XFAILED(pUnknown->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCacheRaw))))
        return;
    QelPtr<IXResourceManager> pCache;
    pCache.Attach(pCacheRaw);
    pCache->ReleaseUnused(false);
}

HRESULT XGraphicalResourceManager::UnloadSection(const uint8_t& sectionID)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    if (!c_bSectionLoaded[sectionID]) return S_OK;
    // The count is only reported; whether data stays is decided by each descriptor's own instance
    // count below.
    if (c_uSectionInstanceCount[sectionID] != 0)
        QelAssertFailed(__FILE__, __LINE__,
                        "c_uSectionInstanceCount[ sectionID ] == 0 && \"Attempting to unload section when instances "
                        "still remain!\"");
    // Descriptors that still have instances keep their data: an instance released later
    // reaches back into it. The section then stays loaded.
    bool bKeptUsed = false;
    const HRESULT hr = UnloadSectionDescriptors(sectionID, &bKeptUsed);
    if (bKeptUsed) return E_FAIL;
    c_bSectionLoaded[sectionID] = 0;
    return hr;
}

// Unlike UnloadSection, leaves the section marked as loaded and does not treat descriptors still
// in use as a failure. LoadSection therefore still refuses the section afterwards.
HRESULT XGraphicalResourceManager::UnloadSectionUnused(const uint8_t& sectionID)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    if (!c_bSectionLoaded[sectionID]) return S_OK;
    bool bKeptUsed = false;
    return UnloadSectionDescriptors(sectionID, &bKeptUsed);
}

HRESULT XGraphicalResourceManager::PurgeSections()
{
    // No section is purged while a progress callback is set.
    if (c_pfnProgress) return S_OK;
    QELASSERT(m_bInitialised);
    HRESULT hrResult = S_OK;
    // The 8-bit counter can only reach the end if kMaxSections is at most 255.
    for (uint8_t uSection = 0; uSection < kMaxSections; ++uSection) {
        if (!c_bSectionAutoUnload[uSection] || !c_bSectionLoaded[uSection] || c_uSectionInstanceCount[uSection] != 0)
            continue;
        const HRESULT hr = UnloadSection(uSection);
        if (XFAILED(hr)) hrResult = hr;
    }
    return hrResult;
}

HRESULT XGraphicalResourceManager::SetSectionAutoUnload(const uint8_t& sectionID, bool bAutoUnload)
{
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    c_bSectionAutoUnload[sectionID] = bAutoUnload ? 1 : 0;
    // A section already idle goes at once, and the result is then that of the unload; one with
    // instances is left for a later PurgeSections. The setting is kept either way.
    if (bAutoUnload && c_bSectionLoaded[sectionID] && c_uSectionInstanceCount[sectionID] == 0)
        return UnloadSection(sectionID);
    return S_OK;
}

// Looks at the instance count alone, so a section that is not loaded and has no instances also
// counts as unused.
HRESULT XGraphicalResourceManager::IsSectionUnused(const uint8_t& sectionID, bool* pbUnused)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections || !pbUnused) return E_INVALIDARG;
    *pbUnused = c_uSectionInstanceCount[sectionID] == 0;
    return S_OK;
}

// Also answers true during a load, for example from the progress callback, since LoadSection sets
// the flag first.
HRESULT XGraphicalResourceManager::IsSectionLoaded(const uint8_t& sectionID, bool* pbLoaded)
{
    QELASSERT(m_bInitialised);
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections || !pbLoaded) return E_INVALIDARG;
    *pbLoaded = c_bSectionLoaded[sectionID] != 0;
    return S_OK;
}
