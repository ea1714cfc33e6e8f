/*
 * Builds up and tears down the graphics manager and keeps its pool limits, section counters and
 * named lights. The constructor publishes the object, resets the process-wide state and sizes the
 * descriptor pools through the tables their classes registered. Initialise then sets up the
 * cull/sort bins and the default fog, and from that point pool sizes are locked. Shutdown runs
 * this backwards: it purges sections, reports what is still alive, drops the initialised flag and
 * only then shrinks the pools to 0. The destructor calls Shutdown before it unloads the remaining
 * bundles and single resources.
 */
#include "XRm/XGraphicalResourceManager.h"

#include "devservers/XReadDirectoryChanges.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"

#include <algorithm>
#include <cstring>

QEL_IMPLEMENT_SINGLETON_CLASS(XGraphicalResourceManager, XGraphicalResourceManager, &CLSID_XGraphicalResourceManager);

namespace {

// Ties one kind to the setting that sizes its pool and to the text Shutdown reports when that pool
// still has allocated instances. Rows are indexed by kind, so a new kind needs its row at the
// matching position.
struct GrmPoolSetting
{
    const char* pszName;
    const char* pszShutdownCheck;
};

// In kind order.
constexpr GrmPoolSetting kGrmPoolSettings[kRDT_NumTypes] = {
    {"GRM.MaxBitmaps", "XBitmapDescriptor::GetNumAllocatedInstances() == 0"},
    {"GRM.MaxMeshes", "XMeshDescriptor::GetNumAllocatedInstances() == 0"},
    {"GRM.MaxCustom", "XCustomDescriptor::GetNumAllocatedInstances() == 0"},
    {"GRM.MaxSpriteSets", "XSpriteSetDescriptor::GetNumAllocatedInstances() == 0"},
    {"GRM.MaxText", "XTextDescriptor::GetNumAllocatedInstances() == 0"},
    {"GRM.MaxNulls", "XNullDescriptor::GetNumAllocatedInstances() == 0"},
};

// Both variables are constant-initialised, so a descriptor class may register its pool from a
// static constructor in another source file, whatever the initialisation order.
const XGraphicalResourceManager::DescriptorPool* g_apGrmPools[kRDT_NumTypes] = {};
XGraphicalResourceManager::SettingLookup g_pfnGrmSettingLookup = &GetStaticSetting;

// Bins run from 0 to 160: the first 160 share one sort mode and the last, index 160, has its own.
constexpr uint32_t kGrmShapeBins = 161;
constexpr uint32_t kGrmSortedBins = 160;
constexpr uint32_t kGrmSortModeShapes = 3;
constexpr uint32_t kGrmSortModeLastBin = 4;

// An engine object made by class id, held at once (it comes with count 0); null when the class
// is not registered or is not a node.
QelPtr<XNode> NewGrmNode(const GUID& clsid)
{
    IXUnknown* pUnknown = Qelmo::Get()->CreateObject(clsid);
    if (!pUnknown) return nullptr;
    // These casts are unchecked, so the class id must name a class derived from XContainer; only
    // the step to XNode is tested. If that test fails, pContainer's release disposes of the
    // object.
    QelPtr<XContainer> pContainer = static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown));
    return QelDynamicCast<XNode>(static_cast<XContainer*>(pContainer));
}

}  // namespace

XGraphicalResourceManager::XGraphicalResourceManager()
    : m_ResourceTable(new QelPtr<IXBaseResourceDescriptor>[kMaxResources])
{
    // Index 0xFFFF marks an empty entry; it cannot be a real slot because the table has 1920.
    for (LookupCacheEntry& entry : m_LookupCache) entry = {nullptr, 0xFFFF};

    QELASSERT(c_pInstance == 0);
    // An instance already published stays published, which is why the destructor compares before
    // it clears the pointer.
    if (!c_pInstance) c_pInstance = this;

    // These arrays are static and outlive a manager, so a new one must not inherit the counts and
    // flags of the last.
    std::fill(std::begin(c_bSectionLoaded), std::end(c_bSectionLoaded), 0);
    std::fill(std::begin(c_bSectionAutoUnload), std::end(c_bSectionAutoUnload), 0);
    std::fill(std::begin(c_uSectionInstanceCount), std::end(c_uSectionInstanceCount), 0);
    std::fill(std::begin(c_uSectionUserValue), std::end(c_uSectionUserValue), 0);

    m_BundleFolder = "Bundles/";
    m_SectionFilePattern = "Bundl%03d.qel";
    c_pfnProgress = nullptr;
    c_pBundleStrings = nullptr;
    c_pProjectDocument = nullptr;
    c_pProjectSettings = nullptr;
    c_BundlePath = XString();
    c_bReplacing = false;
    c_CallbackFunctions.clear();
    c_CustomData.clear();

    // Works here because m_bInitialised is still false; SetMaxDescriptors refuses afterwards.
    SizePoolsFromSettings();

    QelPtr<XNode> pRoot = NewGrmNode(CLSID_XInteriorNode);
    // Stays null when the node class is not registered; AddLight then answers null and RemoveLight
    // E_FAIL.
    m_pLightRoot = QelDynamicCast<XInteriorNode>(static_cast<XNode*>(pRoot));
}

XGraphicalResourceManager::~XGraphicalResourceManager()
{
    if (m_pWatcher) m_pWatcher->Terminate();
    m_pWatcher.reset();
    c_pProjectDocument = nullptr;
    c_pProjectSettings = nullptr;
    c_pBundleStrings = nullptr;
    Shutdown();
    c_CallbackFunctions.clear();
    c_CustomData.clear();
    SetSceneScript(nullptr);
    // Bundles and single resources go with the manager; their descriptors are unloaded first.
    while (!m_Bundles.empty()) UnloadBundle(m_Bundles.front().name.CStr());
    while (!m_Resources.empty()) {
        // Makes the next unload the last one whatever the load count: a resource loaded three
        // times goes with one call instead of three.
        m_Resources.front().uCount = 1;
        UnloadResource(m_Resources.front().name.CStr());
    }
    if (c_pInstance == this) c_pInstance = nullptr;
}

// Stores the pointer, not a copy, so the table must stay valid while it is registered.
// Registration does not size the pool: one that arrives after the manager was constructed keeps
// its size until SetMaxDescriptors is called or another manager is made.
void XGraphicalResourceManager::RegisterDescriptorPool(uint32_t uKind, const DescriptorPool* pPool)
{
    QELASSERT(uKind < kRDT_NumTypes);
    if (uKind < kRDT_NumTypes) g_apGrmPools[uKind] = pPool;
}

// The lookup is consulted while a manager is being constructed, so a change affects the next
// manager and not the current one.
XGraphicalResourceManager::SettingLookup XGraphicalResourceManager::SetSettingLookup(SettingLookup pfnLookup)
{
    const SettingLookup pfnOld = g_pfnGrmSettingLookup;
    g_pfnGrmSettingLookup = pfnLookup ? pfnLookup : &GetStaticSetting;
    return pfnOld;
}

const XGraphicalResourceManager::DescriptorPool* XGraphicalResourceManager::PoolOf(uint32_t uKind)
{
    return uKind < kRDT_NumTypes ? g_apGrmPools[uKind] : nullptr;
}

void XGraphicalResourceManager::SizePoolsFromSettings()
{
    for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind) {
        int32_t nValue = 0;
        // The clamp keeps the narrowing to 16 bits from wrapping: -5 gives 0 and 70000 gives
        // 65535, where a plain cast would give 4464.
        if (XSUCCEEDED(g_pfnGrmSettingLookup(kGrmPoolSettings[uKind].pszName, &nValue)))
            SetMaxDescriptors(uKind, static_cast<uint16_t>(std::clamp<int32_t>(nValue, 0, 0xFFFF)));
        else if (uKind == kRDT_Custom)
            SetMaxDescriptors(uKind, kDefaultCustomPool);
    }
}

// ---- Sections ------------------------------------------------------------------------------------

void XGraphicalResourceManager::RaiseSectionInstanceCount(uint8_t uSectionId)
{
    QELASSERT(uSectionId < kMaxSections);
    if (uSectionId >= kMaxSections) return;
    QELASSERT(c_uSectionInstanceCount[uSectionId] != 0xFFFFFFFF);
    // Stops at the top, since a wrap to 0 would make a section full of instances look unused.
    if (c_uSectionInstanceCount[uSectionId] != 0xFFFFFFFF) ++c_uSectionInstanceCount[uSectionId];
}

void XGraphicalResourceManager::LowerSectionInstanceCount(uint8_t uSectionId)
{
    QELASSERT(uSectionId < kMaxSections);
    if (uSectionId >= kMaxSections) return;
    QELASSERT(c_uSectionInstanceCount[uSectionId] != 0);
    // Stops at 0, since a wrap to 0xFFFFFFFF would make an empty section look used.
    if (c_uSectionInstanceCount[uSectionId] != 0) --c_uSectionInstanceCount[uSectionId];
}

uint32_t XGraphicalResourceManager::GetSectionInstanceCount(uint8_t uSectionId)
{
    // An id out of range reads as 0 without a report, unlike in the raise and lower calls.
    return uSectionId < kMaxSections ? c_uSectionInstanceCount[uSectionId] : 0;
}

uint8_t XGraphicalResourceManager::GetSectionUserValue(uint8_t uSectionId)
{
    return uSectionId < kMaxSections ? c_uSectionUserValue[uSectionId] : 0;
}

HRESULT XGraphicalResourceManager::SetSectionUserValue(const uint8_t& sectionID, uint8_t uValue)
{
    QELASSERT(sectionID < kMaxSections);
    if (sectionID >= kMaxSections) return E_INVALIDARG;
    c_uSectionUserValue[sectionID] = uValue;
    return S_OK;
}

// ---- Initialise and shut down --------------------------------------------------------------------

HRESULT XGraphicalResourceManager::Initialise(IXCullSortAction* pCullSort)
{
    QELASSERT(pCullSort != 0);
    if (!pCullSort) return E_POINTER;
    // A call with a different action while initialised goes through the whole set-up again: the
    // new action replaces the held one and the default fog is made anew.
    if (m_bInitialised && m_pCullSort == pCullSort) return S_OK;

    m_bInitialised = true;
    m_pCullSort = pCullSort;
    pCullSort->SetBinCount(kGrmShapeBins);
    pCullSort->SetGeomClassBin(0, 0);
    pCullSort->SetGeomClassBin(1, 1);
    for (uint32_t uBin = 0; uBin < kGrmSortedBins; ++uBin) pCullSort->SetBinSortMode(uBin, kGrmSortModeShapes);
    pCullSort->SetBinSortMode(kGrmSortedBins, kGrmSortModeLastBin);

    // Holds the new object during the cast, so it is released if it turns out not to be a fog.
    // Without a fog the manager still initialises and m_pDefaultFog is null.
    QelPtr<IXUnknown> pFogObject(Qelmo::Get()->CreateObject(CLSID_XFog));
    m_pDefaultFog = pFogObject ? QelDynamicCast<XFog>(static_cast<XContainer*>(
                                     static_cast<IXSerializable*>(static_cast<IXUnknown*>(pFogObject))))
                               : nullptr;
    if (m_pDefaultFog) m_pDefaultFog->SetEnable(true);
    return S_OK;
}

HRESULT XGraphicalResourceManager::Reinitialise()
{
    // Never succeeds; the code tells an initialised manager (E_NOTIMPL) from one that is not
    // (E_FAIL).
    return m_bInitialised ? E_NOTIMPL : E_FAIL;
}

// May be called again or without Initialise: the purge and the leak checks are then skipped, but
// the table is still cleared and the pools set to 0. Leftovers are reported and do not stop the
// teardown, so the result is S_OK either way.
HRESULT XGraphicalResourceManager::Shutdown()
{
    if (m_bInitialised) {
        // Every section without live instances goes now.
        for (uint8_t uSection = 0; uSection < kMaxSections; ++uSection) SetSectionAutoUnload(uSection, true);
        PurgeSections();
        if (HasAllocatedInstances()) {
            ReportLiveInstances();
            PurgeSections();
        }
        for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind) {
            const DescriptorPool* pPool = PoolOf(uKind);
            if (pPool && pPool->pfnGetNumAllocated() != 0)
                QelAssertFailed(__FILE__, __LINE__, kGrmPoolSettings[uKind].pszShutdownCheck);
        }
        for (uint32_t uSection = 0; uSection < kMaxSections; ++uSection)
            if (c_uSectionInstanceCount[uSection] != 0)
                QelAssertFailed(__FILE__, __LINE__, "c_uSectionInstanceCount[ sectionID ] == 0");
    }

    // Must come before the next steps: ClearResourceTable asserts that the flag is down, and
    // SetMaxDescriptors would refuse to empty the pools.
    m_bInitialised = false;
    ClearResourceTable();
    if (!m_UpdateList.empty()) QelAssertFailed(__FILE__, __LINE__, "m_UpdateList.size() == 0");
    if (!m_PausedUpdateList.empty()) QelAssertFailed(__FILE__, __LINE__, "m_PausedUpdateList.size() == 0");
    if (!m_RealtimeUpdateList.empty()) QelAssertFailed(__FILE__, __LINE__, "m_RealtimeUpdateList.size() == 0");
    // The action is held only while the manager works with it.
    m_pCullSort = nullptr;

    for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind) SetMaxDescriptors(uKind, 0);
    return S_OK;
}

HRESULT XGraphicalResourceManager::ClearResourceTable()
{
    QELASSERT(!m_bInitialised);
    for (uint32_t i = 0; i < kMaxResources; ++i) m_ResourceTable[i] = nullptr;
    // Cached indices point at slots that were just emptied, so they go with the table.
    for (LookupCacheEntry& entry : m_LookupCache) entry = {nullptr, 0xFFFF};
    m_uNumAvailableResources = 0;
    return S_OK;
}

// ---- Settings ------------------------------------------------------------------------------------

HRESULT XGraphicalResourceManager::SetBundleFolder(const char* pszPath)
{
    // A null path keeps the earlier folder, whereas SetBundlePath takes null as a request for the
    // default.
    if (!pszPath) {
        QELASSERT(0);
        return E_FAIL;
    }
    m_BundleFolder = pszPath;
    const size_t nLength = std::strlen(pszPath);
    // The length test comes first because index nLength - 1 would wrap for an empty path. "Data"
    // becomes "Data/", "Data\" stays as it is, and an empty path becomes "/".
    if (nLength == 0 || (pszPath[nLength - 1] != '/' && pszPath[nLength - 1] != '\\')) m_BundleFolder.Append('/');
    return S_OK;
}

// Stores the folder exactly as given; unlike SetBundleFolder it adds no separator.
HRESULT XGraphicalResourceManager::SetBundlePath(const char* pszFolder, const char* pszPattern, uint8_t uFlag)
{
    m_BundleFolder = pszFolder ? pszFolder : "Bundles/";
    m_SectionFilePattern = pszPattern ? pszPattern : "Bundl%03d.qel";
    // A pattern passed with a non-zero flag is stored and used but does not count as custom.
    m_bCustomPattern = pszPattern != nullptr && uFlag == 0;
    m_uBundlePathFlag = uFlag;
    return S_OK;
}

XGraphicalResourceManager::ProgressCallback XGraphicalResourceManager::SetProgressCallback(ProgressCallback pfnCallback)
{
    const ProgressCallback pfnOld = c_pfnProgress;
    c_pfnProgress = pfnCallback;
    return pfnOld;
}

HRESULT XGraphicalResourceManager::ResetProgress()
{
    if (c_pfnProgress) c_pfnProgress(0, 0);
    return S_OK;
}

uint32_t XGraphicalResourceManager::SetPaused(bool bPaused)
{
    const bool bUnchanged = m_bPaused == bPaused;
    m_bPaused = bPaused;
    return bUnchanged ? 1 : 0;
}

// ---- Pools ---------------------------------------------------------------------------------------

HRESULT XGraphicalResourceManager::SetMaxDescriptors(uint32_t uKind, uint16_t uCount)
{
    if (m_bInitialised || uKind >= kRDT_NumTypes) {
        QELASSERT(false);
        return E_FAIL;
    }
    const DescriptorPool* pPool = PoolOf(uKind);
    // A missing pool fails without a report because the sizing loops in the constructor and in
    // Shutdown visit every kind, registered or not, and ignore this result.
    return pPool ? pPool->pfnInitialise(uCount) : E_FAIL;
}

uint16_t XGraphicalResourceManager::GetMaxDescriptors(uint32_t uKind)
{
    if (uKind >= kRDT_NumTypes) {
        QELASSERT(false);
        return 0;
    }
    const DescriptorPool* pPool = PoolOf(uKind);
    return pPool ? pPool->pfnGetSize() : 0;
}

uint32_t XGraphicalResourceManager::GetNumAvailableDescriptors(uint32_t uKind)
{
    if (uKind >= kRDT_NumTypes) {
        QELASSERT(false);
        return 0;
    }
    const DescriptorPool* pPool = PoolOf(uKind);
    // For example, a pool of 20 with 3 allocated answers 17. A kind without a pool answers 0, the
    // same as a full one.
    return pPool ? static_cast<uint32_t>(pPool->pfnGetSize() - pPool->pfnGetNumAllocated()) : 0;
}

// ---- Descriptors ---------------------------------------------------------------------------------

IXBaseResourceDescriptor* XGraphicalResourceManager::GetDescriptor(const char* pszName)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    // The trie's result code is dropped here; FindDescriptor is the call that tells a name not
    // filed from one the trie rejects.
    if (pszName) m_Trie.Find(pszName, pDescriptor);
    return pDescriptor;
}

HRESULT XGraphicalResourceManager::FindDescriptor(const char* pszName)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    return pszName ? m_Trie.Find(pszName, pDescriptor) : E_FAIL;
}

// ---- Lights --------------------------------------------------------------------------------------

XNode* XGraphicalResourceManager::AddLight(const char* pszName, XNode* pLight, uint32_t)
{
    if (!m_pLightRoot) return nullptr;
    QelPtr<XNode> pHeld = pLight;
    if (!pHeld) {
        IXUnknown* pNew = XDirectionalLight::c_class.CreateInstance();
        // The assignment takes the first reference to the new light, which keeps it alive until
        // the light root holds it.
        pHeld = static_cast<XDirectionalLight*>(static_cast<IXSerializable*>(pNew));
    }
    pHeld->SetName(XString(pszName ? pszName : ""));
    // The caller gets a plain pointer, and pHeld lets go on return, so a light made here lives on
    // through the light root's hold on it.
    m_pLightRoot->AppendChild(pHeld);
    m_pLightRoot->SetChanged();
    return pHeld;
}

// Tests the node itself before its children, so a parent wins over a descendant of the same name.
// The name must not be null, which both callers check. ppParent is written on a match alone, and
// holds null when the match is the starting node.
XNode* XGraphicalResourceManager::FindNamedNode(XNode* pNode, XInteriorNode* pParent, const char* pszName,
                                                XInteriorNode** ppParent)
{
    if (!pNode) return nullptr;
    if (std::strcmp(pNode->GetName().CStr(), pszName) == 0) {
        *ppParent = pParent;
        return pNode;
    }
    XInteriorNode* pInterior = QelDynamicCast<XInteriorNode>(pNode);
    if (!pInterior) return nullptr;
    for (uint32_t i = 0; i < pInterior->GetChildCount(); ++i)
        if (XNode* pFound = FindNamedNode(pInterior->GetChild(i), pInterior, pszName, ppParent)) return pFound;
    return nullptr;
}

HRESULT XGraphicalResourceManager::RemoveLight(const char* pszName)
{
    XInteriorNode* pParent = nullptr;
    XNode* pFound = pszName ? FindNamedNode(m_pLightRoot, nullptr, pszName, &pParent) : nullptr;
    if (!pFound) return E_FAIL;
    // The match lies deeper in the tree, or is the light root itself, whose parent is null; both
    // count as success with nothing removed.
    if (pParent != m_pLightRoot) return S_OK;
    for (uint32_t i = 0; i < m_pLightRoot->GetChildCount(); ++i) {
        if (m_pLightRoot->GetChild(i) == pFound) {
            m_pLightRoot->RemoveChild(i);
            // Leaves at once, because the removal changes the child list being walked and may
            // release pFound.
            break;
        }
    }
    return S_OK;
}

XLight* XGraphicalResourceManager::FindLight(const char* pszName)
{
    XInteriorNode* pParent = nullptr;
    // The first node with the name decides: if it is not a light the answer is null, even when a
    // light of the same name comes later in the tree.
    return QelDynamicCast<XLight>(pszName ? FindNamedNode(m_pLightRoot, nullptr, pszName, &pParent) : nullptr);
}
