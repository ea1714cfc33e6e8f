#pragma once
// The one object through which the game reaches its graphical content: descriptors filed by name
// in a resource trie, the per-kind instance pools and their limits, the section counters, the
// global light root, the default fog and the cull/sort set-up. One instance at a time: the object
// manager's instance lookup for CLSID_XGraphicalResourceManager makes it, and once its last
// reference goes the next lookup makes a new one. Descriptors and instances reach it through
// GetInstancePtr (set by the constructor).
//
// Pools belong to the descriptor classes: each class registers its pool's operations for its
// kind (RegisterDescriptorPool) when it arrives. A kind without a pool has size 0 and refuses to
// be sized, silently; kinds beyond kRDT_Null are reported.
//
// Pools are sized from the settings "GRM.MaxBitmaps" ... "GRM.MaxNulls" when the manager is
// constructed; a missing setting leaves the pool as it is, except the custom pool, which then
// gets 20. Pools are sized only while the manager is not initialised, and Shutdown empties them.
//
// Main thread only; the pools, the section counters and the progress callback are
// process-wide statics.

#include "XRm/IXBaseResourceDescriptor.h"
#include "XRm/XResourceTrie.h"

#include "XS/IXCullSortAction.h"
#include "XS/XFog.h"
#include "XS/XInteriorNode.h"

#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <cstdint>
#include <memory>

inline constexpr GUID CLSID_XDirectionalLight = QelMakeGuid("{B55FB36A-D16D-4CA2-9AB0-04347D45EC19}");
inline constexpr GUID CLSID_XLight = QelMakeGuid("{F067D53F-C570-4ED5-BA90-70E3D9A52D6D}");

class XGraphicalResourceManager : public QelObject<IXGraphicalResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    static constexpr uint32_t kMaxResources = 1920;
    static constexpr uint32_t kMaxSections = kMaxResourceSections;
    static constexpr uint32_t kLookupCacheSize = 256;
    static constexpr uint16_t kDefaultCustomPool = 20;

    // Called with (0, 0) by ResetProgress, and with the loading progress.
    using ProgressCallback = void (*)(uint32_t uDone, uint32_t uTotal);
    // Reads one integer setting: S_OK and the value, or a failure when it is not set.
    using SettingLookup = HRESULT (*)(const char* pszName, int32_t* pnValue);

    // One kind's pool, as its descriptor class keeps it (XResourceInstancePool).
    struct DescriptorPool
    {
        HRESULT (*pfnInitialise)(uint16_t uCount);
        uint16_t (*pfnGetSize)();
        uint16_t (*pfnGetNumAllocated)();
        void (*pfnCountSectionInstances)(uint32_t* pCounters);
    };

    XGraphicalResourceManager();

    QEL_BEGIN_INTERFACE_MAP(XGraphicalResourceManager)
        QEL_INTERFACE_ENTRY(IXGraphicalResourceManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // The manager descriptors and instances work with; null when there is none.
    static XGraphicalResourceManager* GetInstancePtr() { return c_pInstance; }

    // Process-wide registrations. Null pool operations take the kind's pool away again.
    static void RegisterDescriptorPool(uint32_t uKind, const DescriptorPool* pPool);
    // The previous lookup; null restores GetStaticSetting.
    static SettingLookup SetSettingLookup(SettingLookup pfnLookup);

    // Section counters: a step that would leave the counter's range, or an id not below
    // kMaxSections, is reported and not taken.
    static void RaiseSectionInstanceCount(uint8_t uSectionId);
    static void LowerSectionInstanceCount(uint8_t uSectionId);
    static uint32_t GetSectionInstanceCount(uint8_t uSectionId);
    static uint8_t GetSectionUserValue(uint8_t uSectionId);

    // Holds a reference to the action and sets up its bins; again with the same action while
    // initialised changes nothing. Makes a new default fog.
    HRESULT Initialise(IXCullSortAction* pCullSort);
    HRESULT Reinitialise();
    HRESULT Shutdown();
    HRESULT ClearResourceTable();
    bool IsInitialised() const { return m_bInitialised; }

    HRESULT SetBundleFolder(const char* pszPath);
    HRESULT SetBundlePath(const char* pszFolder, const char* pszPattern, uint8_t uFlag);
    const XString& GetBundleFolder() const { return m_BundleFolder; }
    const XString& GetSectionFilePattern() const { return m_SectionFilePattern; }
    bool HasCustomSectionPattern() const { return m_bCustomPattern; }

    HRESULT SetSectionUserValue(const uint8_t& sectionID, uint8_t uValue);
    ProgressCallback SetProgressCallback(ProgressCallback pfnCallback);
    HRESULT ResetProgress();

    uint32_t GetNumResources() const { return m_uNumAvailableResources; }
    // 1 when unchanged, else 0.
    uint32_t SetPaused(bool bPaused);
    bool IsPaused() const { return m_bPaused; }

    HRESULT SetMaxDescriptors(uint32_t uKind, uint16_t uCount);
    uint16_t GetMaxDescriptors(uint32_t uKind);
    uint32_t GetNumAvailableDescriptors(uint32_t uKind);
    uint32_t GetMaxResources() const { return kMaxResources; }
    uint32_t GetMaxSections() const { return kMaxSections; }

    // No reference added.
    IXBaseResourceDescriptor* GetDescriptor(const char* pszName) override;
    // S_OK when the name is filed, S_FALSE when not, E_FAIL for a name outside the alphabet.
    HRESULT FindDescriptor(const char* pszName);
    XResourceTrie& GetResourceTrie() { return m_Trie; }

    // Null light: a new directional light (null, reported, while that class is not registered).
    // The light takes the name and joins the light root's children. No reference for the caller.
    XNode* AddLight(const char* pszName, XNode* pLight, uint32_t uIgnored);
    // E_FAIL when no node under the light root has the name; a node deeper than the root's own
    // children is left where it is.
    HRESULT RemoveLight(const char* pszName);
    // The named node under the light root when it is a light, else null.
    XNode* FindLight(const char* pszName);
    XInteriorNode* GetLightRoot() const { return m_pLightRoot; }
    XFog* GetDefaultFog() const { return m_pDefaultFog; }
    IXCullSortAction* GetCullSortAction() const { return m_pCullSort; }

    // Instance creation and bundle loading come with their own parts of the manager; until then
    // these answer E_NOTIMPL.
    HRESULT CreateResourceInstance(const char* pszName, IXUnknown** ppInstance, const char* pszLayers,
                                   uint32_t uFlags) override;
    HRESULT LoadBundleByName(const char* pszFileName) override;
    HRESULT UnloadBundleByName(const char* pszFileName) override;

protected:
    ~XGraphicalResourceManager() override;
    void FinalRelease() override { QelSingleton<XGraphicalResourceManager>::Forget(this); }

private:
    struct LookupCacheEntry
    {
        IXBaseResourceDescriptor* pDescriptor;
        uint16_t uIndex;
    };

    static const DescriptorPool* PoolOf(uint32_t uKind);
    void SizePoolsFromSettings();
    // The first node named pszName, depth first from pNode, children in order; its parent too.
    static XNode* FindNamedNode(XNode* pNode, XInteriorNode* pParent, const char* pszName, XInteriorNode** ppParent);

    static inline XGraphicalResourceManager* c_pInstance = nullptr;
    static inline uint32_t c_uSectionInstanceCount[kMaxSections] = {};
    static inline uint8_t c_bSectionLoaded[kMaxSections] = {};
    static inline uint8_t c_bSectionAutoUnload[kMaxSections] = {};
    static inline uint8_t c_uSectionUserValue[kMaxSections] = {};
    static inline ProgressCallback c_pfnProgress = nullptr;

    bool m_bInitialised = false;
    bool m_bPaused = false;
    std::unique_ptr<QelPtr<IXBaseResourceDescriptor>[]> m_ResourceTable;
    LookupCacheEntry m_LookupCache[kLookupCacheSize];
    uint32_t m_uNumAvailableResources = 0;
    QelPtr<IXCullSortAction> m_pCullSort;
    XString m_BundleFolder;
    XString m_SectionFilePattern;
    bool m_bCustomPattern = false;
    uint8_t m_uBundlePathFlag = 0;
    QelPtr<XFog> m_pDefaultFog;
    XResourceTrie m_Trie;
    QelPtr<XInteriorNode> m_pLightRoot;
};
