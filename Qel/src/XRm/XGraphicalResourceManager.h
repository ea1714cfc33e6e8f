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
#include "XRm/XBundleNode.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundlerProjectSettings.h"
#include "XRm/XResourceTrie.h"

#include "XS/IXCullSortAction.h"
#include "XS/XFog.h"
#include "XS/XInteriorNode.h"
#include "XS/XLight.h"
#include "XS/XShaderProgLibrary.h"

#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class SceneScript;
class IXStream;
class XReadDirectoryChanges;

class XGraphicalResourceManager : public QelObject<IXGraphicalResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    static constexpr uint32_t kMaxResources = 1920;
    static constexpr uint32_t kMaxSections = kMaxResourceSections;
    static constexpr uint32_t kLookupCacheSize = 256;
    static constexpr uint16_t kDefaultCustomPool = 20;

    // Called with (0, 0) by ResetProgress, and with the loading progress.
    using ProgressCallback = LoadCallback;
    // A function that bundles name by index; each user casts it to the form it calls.
    using BundleCallbackFunction = void (*)();

    // One loaded bundle: its descriptors in file order, one reference each.
    struct BundleRecord
    {
        XString name;
        uint32_t uNameHash;
        std::vector<QelPtr<IXBaseResourceDescriptor>> descriptors;
    };
    // One single resource file: its descriptor (one reference) and how often it was loaded.
    struct ResourceRecord
    {
        XString name;
        uint32_t uNameHash;
        QelPtr<IXBaseResourceDescriptor> descriptor;
        uint32_t uCount;
    };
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
    // The interface's name for SetProgressCallback.
    LoadCallback SetLoadCallback(LoadCallback pfnCallback) override { return SetProgressCallback(pfnCallback); }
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

    // Null light: a new directional light. The light takes the name and joins the light root's
    // children. No reference for the caller.
    XNode* AddLight(const char* pszName, XNode* pLight, uint32_t uIgnored);
    // E_FAIL when no node under the light root has the name; a node deeper than the root's own
    // children is left where it is.
    HRESULT RemoveLight(const char* pszName);
    // The named node under the light root when it is a light, else null.
    XLight* FindLight(const char* pszName);
    XInteriorNode* GetLightRoot() const { return m_pLightRoot; }
    XFog* GetDefaultFog() const { return m_pDefaultFog; }
    IXCullSortAction* GetCullSortAction() const { return m_pCullSort; }

    // ---- The render-pass script (XGraphicalResourceManagerScene.cpp) ----
    // Layers are found through the current script; without one every name is unknown.
    // SetSceneScript hands the old script's content over to the same-named layers of the new one:
    // the camera, the old root's children other than its own group (in front of the new root's)
    // and the old group's children (in front of the new group's). S_OK.
    HRESULT SetSceneScript(SceneScript* pScript);
    SceneScript* GetSceneScript() const { return m_pSceneScript; }
    XInteriorNode* GetLayerRoot(const char* pszLayer) const;

    // ---- Instances (XGraphicalResourceManagerInstances.cpp) ----
    // An instance of the named descriptor with one reference in rpInstance, initialised with the
    // layer list and the user flag; E_FAIL with rpInstance unchanged for an unknown name. Before
    // Initialise it reports and still looks the name up. A failed initialisation answers its
    // result with the instance left in rpInstance.
    HRESULT CreateInstance(const char* pszName, QelPtr<IXResourceInstance>& rpInstance, const XString& layers,
                           bool bUserFlag);
    // The same for the first descriptor below the prefix whose remaining name holds the token.
    HRESULT CreateInstanceByToken(const char* pszPrefix, const char* pszToken, QelPtr<IXResourceInstance>& rpInstance,
                                  const XString& layers, bool bUserFlag);
    // CreateInstance with the user flag (uFlags != 0) for callers that know only IXUnknown; on a
    // negative result the instance is released and *ppInstance is null.
    HRESULT CreateResourceInstance(const char* pszName, IXUnknown** ppInstance, const char* pszLayers,
                                   uint32_t uFlags) override;

    // Update lists: instances with the user flag run on real time (at most 0.1 s a frame), the
    // others on the game's step; instances added while paused run on the paused list until the
    // first unpaused update. The lists hold no references. Update runs PurgeSections, the lists,
    // the removals deferred while they ran and the live-reload watcher's changes; always S_OK.
    // Entries added during a run start with the next frame.
    HRESULT Update(float fSeconds);
    HRESULT AddToUpdateList(IXResourceInstance* pInstance);
    // Swaps the last entry of its list into its place; deferred while the lists run; E_FAIL
    // (reported) when the instance is on no list.
    HRESULT RemoveFromUpdateList(IXResourceInstance* pInstance);
    // Instances called on another thread than the manager's (creature meshes posed by a worker)
    // never touch the lists: they ask here, under a lock, and the next Update applies the requests
    // in order before the lists run (an add of a listed instance and a removal of an unlisted one
    // are dropped). ForgetUpdateListRequests drops an instance's requests (its recycling).
    bool IsOnManagerThread() const;
    void RequestUpdateListChange(IXResourceInstance* pInstance, bool bAdd);
    void ForgetUpdateListRequests(IXResourceInstance* pInstance);
    bool IsOnUpdateList(IXResourceInstance* pInstance) const;
    // Writes every filed descriptor with live instances, and their count, to the engine log.
    HRESULT ReportLiveInstances();
    // The real-time clock in milliseconds (Win32Timer::GetElapsedMilliseconds by default); the
    // next Update starts the real-time steps from zero. Answers the clock it replaces.
    using RealTimeClock = uint32_t (*)();
    static RealTimeClock SetRealTimeClock(RealTimeClock pfnClock);

    // ---- The resource table (XGraphicalResourceManagerTable.cpp) ----
    // Descriptors found by the table hash of their names, in their home slot or the first free
    // slot after it. Nothing the manager loads enters it by itself: callers that want a
    // descriptor found by section enter it. The table holds at most kMaxResources - 1 entries.

    // The name's hash: every byte as a signed 8-bit value, ELF style. Reported for a null name
    // and a name of 32 characters or more (which still hash).
    static uint32_t TableHash(const char* pszName);
    // One reference to the descriptor in the table; false when an entry of the same name was
    // met (the descriptor is entered all the same) or when the table is full (not entered).
    bool AddResource(IXBaseResourceDescriptor* pDescriptor);
    // S_OK and the slot; E_FAIL when no entry has exactly the name. A second lookup through the
    // same name pointer is answered from a 256-entry cache (still checked against the name).
    HRESULT FindResourceIndex(const char* pszName, uint16_t& ruIndex);
    // E_NOTIMPL when the name is in the table, else E_FAIL (reported).
    HRESULT GetResourceIndex(const char* pszName);
    // The first occupied slot from the cursor on (no reference added), the cursor moved past it;
    // false after the last.
    bool GetNextResource(uint32_t& ruCursor, IXBaseResourceDescriptor** ppDescriptor);

    // ---- Sections (XGraphicalResourceManagerTable.cpp) ----
    // A section's file, named by the section pattern and the id (no folder), holds descriptors
    // that take over unloaded table entries of the same name, kind and section.
    HRESULT LoadSection(const uint8_t& sectionID);
    HRESULT QueueSectionLoad(const uint8_t& sectionID);
    // Unloads the section's loaded descriptors. Descriptors with live instances are kept, and
    // then the section stays loaded and E_FAIL is answered.
    HRESULT UnloadSection(const uint8_t& sectionID);
    // Unloads the section's descriptors without live instances; the section stays loaded.
    HRESULT UnloadSectionUnused(const uint8_t& sectionID);
    // Unloads every auto-unload section that is loaded and has no live instances; does nothing
    // while a progress callback is set (a load is under way).
    HRESULT PurgeSections();
    HRESULT SetSectionAutoUnload(const uint8_t& sectionID, bool bAutoUnload);
    HRESULT IsSectionUnused(const uint8_t& sectionID, bool* pbUnused);
    HRESULT IsSectionLoaded(const uint8_t& sectionID, bool* pbLoaded);
    // The ids QueueSectionLoad collected, oldest first.
    const std::vector<uint8_t>& GetPendingSections() const { return m_PendingSections; }

    // ---- Bundles and single resources (XGraphicalResourceManagerBundles.cpp) ----
    // Bundle, resource and callback names are found by this hash (djb2, XOR form) and then
    // compared whole.
    static uint32_t HashName(const char* pszName);

    // Reads a bundle (an object file whose root graph set holds one descriptor per item) from
    // the stream, or from the path when there is none, and files its descriptors by name (a name
    // filed already keeps its descriptor). E_FAIL for a name loaded already and for a file that
    // cannot be read; items that are no descriptors are reported, skipped and make it E_FAIL.
    HRESULT LoadBundle(const char* pszPath, const char* pszName, IXStream* pStream, uint32_t uSize);
    HRESULT LoadBundleByName(const char* pszName, IXStream* pStream, uint32_t uSize);
    HRESULT LoadBundleByName(const char* pszFileName) override;
    // Unloads and releases the bundle's descriptors; a trie entry goes only when it is this
    // bundle's descriptor. E_FAIL (reported) for a bundle that is not loaded.
    HRESULT UnloadBundle(const char* pszName);
    HRESULT UnloadBundleByName(const char* pszFileName) override;
    // Live reload: the mesh descriptors of a loaded bundle take over those read from the path.
    HRESULT ReplaceBundle(const char* pszPath, const char* pszName);
    // Reads folder + name + ".qel", whose root is the descriptor; a loaded name only counts.
    HRESULT LoadResource(const char* pszFolder, const char* pszName) override;
    // The last unload of a name unloads and releases its descriptor.
    HRESULT UnloadResource(const char* pszName) override;
    BundleRecord* FindLoadedBundle(const char* pszName);
    ResourceRecord* FindLoadedResource(const char* pszName);
    uint32_t GetBundleResourceCount(const char* pszName);
    XString GetBundleResourceName(const char* pszName, uint32_t uIndex);
    uint32_t CountBundleResourcesOfType(uint32_t uKind);
    // The n-th descriptor of the kind, bundles newest first and descriptors in file order; no
    // reference added.
    bool GetBundleResourceOfType(uint32_t uKind, uint32_t n, IXBaseResourceDescriptor** ppDescriptor);

    // ---- Bundle strings (XGraphicalResourceManagerBundles.cpp) ----
    // The string tables are the first item of type GUID_PrimaryGraph of a graph-set file.
    HRESULT LoadBundleStrings(const char* pszPath, IXStream* pStream, uint32_t uSize);
    HRESULT LoadBundleStringsFile(const char* pszPath);
    // Binds a function to a name of the callback list; E_FAIL for a name not listed or bound.
    HRESULT RegisterCallbackFunction(const char* pszName, BundleCallbackFunction pfnFunction);
    HRESULT GetCallbackFunction(uint32_t uIndex, BundleCallbackFunction* ppfnFunction);
    // A custom datum's decimal value, or the address of its text when that value is 0.
    HRESULT GetCustomData(uint32_t uIndex, intptr_t* pnValue);
    static XBundleStringTables* GetBundleStrings();

    // ---- Live reload (XGraphicalResourceManagerLive.cpp) ----
    // Loading from the bundler project is a developer's tool and off until the application
    // allows it (a developer build with "?DynamicLoading" set); it then reads only files inside
    // the project's bundles folder. Process-wide; the previous setting is answered.
    static bool SetLiveReloadAllowed(bool bAllowed);
    HRESULT SetBundlerProjectPath(const char* pszPath);
    // Always S_OK; a project that cannot be read leaves the earlier one in place.
    HRESULT LoadBundlerProject(const char* pszPath);
    // 1, keeping the selection, for a name that is not a SKU.
    HRESULT SelectSKU(const char* pszName);
    uint32_t GetSelectedSKU() const { return m_uSkuIndex; }
    // Without a project these are LoadBundleByName and UnloadBundle.
    HRESULT LoadBundleLive(const char* pszName);
    HRESULT UnloadBundleLive(const char* pszName);
    XString GetBundleName(XBundleNode* pNode);
    XString GetLiveLoadPath(XBundleNode* pNode);
    int32_t FindBundleIndex(const char* pszName);
    XString GetBundlesTargetFolder();
    XBundleNode* FindBundleNodeByLivePath(const char* pszPath);
    void OnBundleFileChanged(const char* pszPath);
    // The changes the watcher has queued, oldest first, each handed to OnBundleFileChanged.
    void ProcessBundleFileChanges();
    static XBundleNode* GetProjectDocument() { return c_pProjectDocument; }

    // ---- The shader program library (XGraphicalResourceManagerShaderProgs.cpp) ----
    // One library of programmable-shader programs, shared by every resource, found by name. Names
    // compare whole, byte by byte; the first entry of a name wins. Entries that are empty, of
    // another class or without a program (a file can hold such) are passed over everywhere.

    // Reads a library file (an object file whose root is an XShaderProgLibraryFolder) from the
    // stream, or from the path on one of the game's drives ("bundles:/...": a path without a drive
    // or with a ".." component is refused, E_INVALIDARG) and merges it: the first library read
    // becomes the library; a later one adds the entries whose names are not there yet. A file
    // that cannot be read, or whose root is of another class, is reported and changes nothing.
    HRESULT LoadShaderProgLibrary(const char* pszPath, IXStream* pStream = nullptr);
    // The program of that name; a name containing ".Skinned." and ending in two digits (01 to 99)
    // that no entry has is made once from the first entry that begins like it but for those
    // digits, when that entry's program is a skinned vertex program: a new entry, appended, with a
    // copy of the program for that many bones, changed and not compiled. Null for any other name
    // (a null one reported). No reference is added.
    XPsProg* GetShaderProg(const char* pszName);
    // Entry n's program; null without a library, and beyond the entries with a report.
    XPsProg* GetShaderProgByIndex(uint32_t uProgIndex);
    uint32_t GetNumShaderProgs() const;
    // Live reload's: a name the library has gets the program's text (every holder keeps its
    // program object, which is marked changed, and every live programmable-shader instance and
    // shape forgets its parameter handles); another name is appended with the program. Refused
    // (E_FAIL, reported) while live reload is not allowed; E_INVALIDARG for a null name or
    // program. Either way nothing else changes.
    HRESULT AddShaderProg(const char* pszName, XPsProg* pProgram);
    XShaderProgLibraryFolder* GetShaderProgLibrary() const { return m_pShaderProgLibrary; }

protected:
    ~XGraphicalResourceManager() override;
    void FinalRelease() override { QelSingleton<XGraphicalResourceManager>::Forget(this); }

private:
    struct LookupCacheEntry
    {
        const char* pszName;
        uint16_t uIndex;
    };
    struct CallbackEntry
    {
        XString name;
        uint32_t uNameHash;
        BundleCallbackFunction pfnFunction;
    };
    struct CustomDataEntry
    {
        XString text;
        intptr_t nValue;
    };

    static uint32_t LookupCacheSlot(const char* pszName);
    // The section file's name for the id; empty when the pattern is not one integer conversion.
    XString SectionFileName(uint8_t uSectionId) const;
    HRESULT LoadSectionFile(uint8_t uSectionId);
    // Unloads the section's loaded descriptors; bKeepUsed keeps those with live instances.
    HRESULT UnloadSectionDescriptors(uint8_t uSectionId, bool* pbKeptUsed);
    static void ReleaseUnusedSceneResources();
    // Reads an object file from the stream or from the path (the progress hook then runs per
    // object).
    static HRESULT ReadObjectFile(const char* pszPath, IXStream* pStream, IXSerializable** ppRoot);
    static void ReportReadProgress();
    void RebuildBundleStringArrays();
    bool IsInsideBundlesTarget(const char* pszHostPath) const;
    // The first entry named so; null for none.
    XShaderProgLibraryReference* FindShaderProgEntry(const char* pszName) const;
    // A skinned variant made from its template, appended; null when the name makes none.
    XPsProg* MakeSkinnedShaderProg(const char* pszName);

    static const DescriptorPool* PoolOf(uint32_t uKind);
    static bool HasAllocatedInstances();
    void SizePoolsFromSettings();
    // The first node named pszName, depth first from pNode, children in order; its parent too.
    static XNode* FindNamedNode(XNode* pNode, XInteriorNode* pParent, const char* pszName, XInteriorNode** ppParent);

    static inline XGraphicalResourceManager* c_pInstance = nullptr;
    static inline RealTimeClock c_pfnRealTimeClock = nullptr;
    static inline bool c_bRealTimeStarted = false;
    static inline uint32_t c_uPreviousRealTime = 0;
    static inline uint32_t c_uSectionInstanceCount[kMaxSections] = {};
    static inline uint8_t c_bSectionLoaded[kMaxSections] = {};
    static inline uint8_t c_bSectionAutoUnload[kMaxSections] = {};
    static inline uint8_t c_uSectionUserValue[kMaxSections] = {};
    static inline ProgressCallback c_pfnProgress = nullptr;

    bool m_bInitialised = false;
    bool m_bPaused = false;
    bool m_bUpdating = false;
    std::vector<IXResourceInstance*> m_UpdateList;
    std::vector<IXResourceInstance*> m_PausedUpdateList;
    std::vector<IXResourceInstance*> m_RealtimeUpdateList;
    std::vector<IXResourceInstance*> m_DeferredRemovals;
    std::thread::id m_ManagerThread = std::this_thread::get_id();
    mutable std::mutex m_RequestLock;
    std::vector<std::pair<IXResourceInstance*, bool>> m_UpdateListRequests;
    std::unique_ptr<QelPtr<IXBaseResourceDescriptor>[]> m_ResourceTable;
    LookupCacheEntry m_LookupCache[kLookupCacheSize];
    uint32_t m_uNumAvailableResources = 0;
    QelPtr<IXCullSortAction> m_pCullSort;
    XString m_BundleFolder;
    XString m_SectionFilePattern;
    bool m_bCustomPattern = false;
    uint8_t m_uBundlePathFlag = 0;
    QelPtr<XFog> m_pDefaultFog;
    SceneScript* m_pSceneScript = nullptr;  // counted
    XResourceTrie m_Trie;
    QelPtr<XInteriorNode> m_pLightRoot;
    std::vector<uint8_t> m_PendingSections;
    std::list<BundleRecord> m_Bundles;
    std::list<ResourceRecord> m_Resources;

    // Bundle strings and the bundler project are process-wide, as the descriptors see them.
    static inline QelPtr<XBundleStringTables> c_pBundleStrings;
    static inline std::vector<CallbackEntry> c_CallbackFunctions;
    static inline std::vector<CustomDataEntry> c_CustomData;
    static inline QelPtr<XBundlerProjectSettings> c_pProjectSettings;
    static inline QelPtr<XBundleNode> c_pProjectDocument;
    static inline XString c_BundlePath;
    static inline bool c_bReplacing = false;
    static inline XString c_LastChangePath;

    XString m_BundlerProjectPath;
    uint32_t m_uSkuIndex = 0;
    std::unique_ptr<XReadDirectoryChanges> m_pWatcher;
    QelPtr<XShaderProgLibraryFolder> m_pShaderProgLibrary;
    static inline bool c_bLiveReloadAllowed = false;
};
