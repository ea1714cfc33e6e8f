#pragma once
// The data resource manager: the engine's registry of named data values (numbers, texts, colours,
// string tables and containers, XRm/XDataResourceDescriptor.h and XRm/XContainerResource.h),
// each filed under a unique name and a section (0 to 255), with update hooks that run when a
// value changes and bank files that save and load a section (binary or XML object archives whose
// root is an XDataBank named "DataResourceManagerBank").
//
// A singleton of the object model (class id CLSID_XDataResourceManager): the application makes
// it at start-up and calls Initialise; other code reaches it with QelGetDataResourceManager().
// Main thread only.
//
// The table has a fixed number of slots ("DRM.MaxInstances", 3000 when the setting is missing),
// addressed by a 16-bit index and probed linearly from the name's ELF hash, behind a 256-entry
// cache keyed by the address of the caller's name text. A slot that a delete or rename vacated is
// passed over by lookups and taken again by the next new name whose probe meets it. Hook records
// come from a pool of "DRM.MaxHooks" (256 when missing), handed out from the highest index down.
//
// Listing, enumeration and saving follow slot order or the byte order of names, so two saves of
// the same resources give the same bytes.

#include "XRm/FlagList.h"
#include "XRm/IXDataResourceDescriptor.h"
#include "XRm/UpdateHookInfo.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <cstdint>
#include <memory>
#include <vector>

class IXObjectInputStream;
class IXObjectOutputStream;
class IXStream;
class XContainer;
class XDataBank;
class XResourceDetails;
class XStringTable;
class ErrorHookClassResolver;
class ErrorHookFieldResolver;

// Add flags.
enum : uint32_t
{
    kADR_Overwrite = 0x01,      // a name that exists may be re-added (its value is updated)
    kADR_KeepSection = 0x04,    // a re-add takes the existing resource's section
    kADR_MoveSection = 0x08,    // a re-add moves the existing resource to the given section first
    kADR_TakeContainer = 0x10,  // a container re-add adopts the object instead of copying it
    kADR_BinaryBank = 0x20,     // bank format: binary object archive (wins over XML)
    kADR_XmlBank = 0x40,        // bank format: XML object archive
};

struct IntDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    int32_t value;
};

struct UintDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    uint32_t value;
};

struct FloatDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    float value;
};

struct VectorDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    float x, y, z;
};

struct StringDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    const char* value;
};

// A null class id adds a container resource without a container.
struct ContainerDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    const GUID* pClassId;
};

// The table starts empty.
struct StringTableDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
};

struct ColorDataTableEntry
{
    XString name;
    uint8_t section;
    uint32_t flags;
    uint8_t color[4];
};

class XDataResourceManager : public QelObject<IXDataResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    static constexpr uint16_t kNoSlot = 0xFFFF;
    static constexpr uint32_t kNameCacheSize = 256;
    // The load-error text grows no further past this many characters.
    static constexpr uint32_t kMaxLoadErrorText = 10240;

    using SettingLookup = HRESULT (*)(const char* pszName, int32_t* pnValue);

    QEL_BEGIN_INTERFACE_MAP(XDataResourceManager)
        QEL_INTERFACE_ENTRY(IXDataResourceManager)
    QEL_END_INTERFACE_MAP()

    XDataResourceManager();

    // The live manager, or null; no reference added.
    static XDataResourceManager* GetInstancePtr() { return c_pInstance; }
    // Where new managers read their two settings (null: the engine's static settings).
    static SettingLookup SetSettingLookup(SettingLookup pfnLookup);

    // E_FAIL when already initialised.
    HRESULT Initialise() override;
    // Releases every resource (hooks still attached are detached first); the manager is then
    // not initialised. Vacated marks are cleared: the table is empty.
    HRESULT ReleaseAllResources();

    // Adds a resource, or updates an existing one of the same type and section when kADR_Overwrite
    // is given: S_FALSE when the value is unchanged (no hook runs), S_OK when it was stored
    // (after the hooks ran), E_FAIL when refused.
    HRESULT AddResource(const XString& name, const uint8_t* pColor, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, XStringTable* pTable, uint8_t uSection, uint32_t uFlags);
    // The container is copied (an argument nobody holds is destroyed: do not use it after the
    // call), or adopted on a re-add with kADR_TakeContainer.
    HRESULT AddResource(const XString& name, XContainer* pContainer, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, const char* pszValue, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, const float* pfVector, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, float fValue, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, uint32_t uValue, uint8_t uSection, uint32_t uFlags);
    HRESULT AddResource(const XString& name, int32_t nValue, uint8_t uSection, uint32_t uFlags);

    // Every record is added; the result is the last failure, or S_OK.
    HRESULT AddDataTable(const ColorDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const StringTableDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const ContainerDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const StringDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const VectorDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const FloatDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const UintDataTableEntry* pEntries, uint32_t nCount);
    HRESULT AddDataTable(const IntDataTableEntry* pEntries, uint32_t nCount);

    // E_FAIL when the name is not filed or someone else holds the resource.
    HRESULT DeleteResource(const XString& name);
    // E_FAIL when the old name is not filed, someone else holds it, or the new name exists.
    HRESULT RenameResource(const XString& oldName, const XString& newName);
    // Writes the listing to the engine log; E_FAIL when a resource has no listing tag (string
    // tables and colours).
    HRESULT ListResources();
    uint32_t GetResourceCount() const { return m_uMaxInstances - m_uFreeSlots; }
    // The next resource at or after the cursor, in slot order; false at the end.
    bool EnumerateResources(uint32_t& uCursor, QelPtr<IXDataResourceDescriptor>& rpResource);
    HRESULT GetDataResource(const XString& name, QelPtr<IXDataResourceDescriptor>& rpResource);
    HRESULT RegisterUpdateHook(const XString& name, DataResourceUpdateCallback pfnCallback, void* pUserData,
                               QelPtr<UpdateHookInfo>& rpHook);

    // E_FAIL when the name is not filed or has another type. Texts, containers and tables are
    // borrowed: valid while the resource keeps that value.
    HRESULT GetResourceValue(const XString& name, uint8_t* pColor);
    HRESULT GetResourceValue(const XString& name, XStringTable*& rpTable);
    HRESULT GetResourceValue(const XString& name, XContainer*& rpContainer);
    HRESULT GetResourceValue(const XString& name, const char*& rpszValue);
    HRESULT GetResourceValue(const XString& name, float* pfVector);
    HRESULT GetResourceValue(const XString& name, float& rfValue);
    HRESULT GetResourceValue(const XString& name, uint32_t& ruValue);
    HRESULT GetResourceValue(const XString& name, int32_t& rnValue);
    // kDRT_Undefined and E_FAIL for a name not filed.
    HRESULT QueryResourceType(const XString& name, uint32_t& ruType);

    // Banks (XDataResourceManagerBanks.cpp). Saves answer the writer's and the stream's result.
    HRESULT WriteSection(IXObjectOutputStream* pWriter, uint8_t uSection);
    HRESULT SaveBank(const XString& path, uint8_t uSection, uint32_t uFlags);
    HRESULT LoadBank(const XString& path, uint8_t uSection, uint32_t uFlags);
    // A binary bank in memory, read through the same class resolver as files.
    HRESULT LoadBankFromMemory(const void* pData, uint32_t nSize, uint8_t uSection, uint32_t uFlags);
    HRESULT WriteFlagged(IXObjectOutputStream* pWriter, uint32_t uMask);
    // Files the bank's resources in section 0 with kADR_Overwrite | kADR_KeepSection.
    HRESULT LoadBankFromReader(IXObjectInputStream* pReader);
    // Strings become empty, containers are dropped, other values stay.
    HRESULT ClearBank(uint8_t uSection);
    int32_t GetLoadErrorLevel() const { return m_nLoadErrorLevel; }
    const XString& GetLoadErrorText() const { return m_LoadErrorText; }

    // Saves a section to a stream, and loads a bank from one (from its current position), in
    // the form the flags choose; LoadBank and SaveBank open the file and call these.
    HRESULT SaveBankToStream(IXStream* pStream, uint8_t uSection, uint32_t uFlags);
    HRESULT LoadBankFromStream(IXStream* pStream, uint8_t uSection, uint32_t uFlags);
    // Container classes a bank may hold as container values (beside the details kinds and
    // string tables, which are always allowed). A bank file may make only these classes and
    // their bases; any other class it names is a level-3 load error and refused.
    void AllowBankValueClass(const GUID& clsid);
    bool IsBankClassAllowed(QelClass* pClass) const;

    // Load errors: the level becomes the highest reported; the message is appended after a
    // separator line until the text holds kMaxLoadErrorText characters, then one truncation mark.
    int32_t ReportLoadError(int32_t nLevel, const char* pszMessage);

    uint32_t GetMaxInstances() const { return m_uMaxInstances; }
    uint32_t GetMaxHooks() const { return m_uMaxHooks; }
    bool IsInitialised() const { return m_bInitialised; }
    // A hook record's final release: unlinked from its resource, reset, and free again.
    void ReturnHook(UpdateHookInfo* pHook);

protected:
    ~XDataResourceManager() override;
    void FinalRelease() override { QelSingleton<XDataResourceManager>::Forget(this); }

private:
    struct NameCacheEntry
    {
        const char* pszText;
        uint16_t uSlot;
    };

    // Found: true and the slot. Not found: false and the insertion slot (kNoSlot when full).
    bool FindResource(const XString& name, uint16_t* puSlot);
    static uint32_t NameCacheKey(const char* pszText);
    void ClearNameCache();
    // The resource in a slot, or null.
    IXDataResourceDescriptor* At(uint16_t uSlot) const;
    // Files a new resource in the insertion slot.
    void File(uint16_t uSlot, IXDataResourceDescriptor* pResource, const XString& name, uint8_t uSection,
              uint32_t uStoredFlags);
    // Empties a slot: hooks still linked are detached, the slot is marked vacated.
    void Vacate(uint16_t uSlot);
    static void DetachHooks(IXDataResourceDescriptor* pResource);
    // The checks of a re-add shared by the value kinds; S_OK lets the value be set.
    HRESULT CheckReAdd(IXDataResourceDescriptor* pExisting, uint32_t uType, uint8_t& ruSection, uint32_t uFlags);
    template <class Resource, class Value>
    HRESULT AddValue(const XString& name, uint8_t uSection, uint32_t uFlags, uint32_t uStoredFlags, Value value);
    template <class Resource, class Out>
    HRESULT GetValue(const XString& name, Out out);

    // Banks.
    XDataBank* NewBank();
    void AddToBank(XDataBank* pBank, IXDataResourceDescriptor* pResource);
    HRESULT WriteBank(IXObjectOutputStream* pWriter, XDataBank* pBank, const char* pszName);
    HRESULT AddBankContents(XDataBank* pBank, uint8_t uSection, uint32_t uExtraFlags);
    // Reads a bank in the form the flags choose, through the bank's resolver and listener.
    HRESULT ReadBank(IXStream* pStream, uint32_t uFlags, const char* pszNoBank, QelPtr<XDataBank>& rpBank);
    // The root read as a bank: level 1 and E_FAIL for another class.
    HRESULT TakeBank(HRESULT hrRead, IXSerializable* pRoot, const char* pszNoBank, XDataBank** ppBank);
    void ResetLoadErrors();

    static inline XDataResourceManager* c_pInstance = nullptr;

    bool m_bInitialised = false;
    uint32_t m_uMaxInstances = 0;
    uint32_t m_uMaxHooks = 0;
    std::unique_ptr<QelPtr<IXDataResourceDescriptor>[]> m_pDataInstances;
    FlagList m_VacatedSlotMarks;
    NameCacheEntry m_NameCache[kNameCacheSize];
    uint32_t m_uFreeSlots = 0;
    std::unique_ptr<UpdateHookInfo[]> m_pHookPool;
    std::vector<uint32_t> m_FreeHooks;

    int32_t m_nLoadErrorLevel = 0;
    XString m_LoadErrorText;
    QelPtr<ErrorHookClassResolver> m_pClassResolver;
    std::unique_ptr<ErrorHookFieldResolver> m_pFieldListener;
    std::vector<GUID> m_BankValueClasses;
};

// The manager the object manager holds under CLSID_XDataResourceManager, made on first use; no
// reference added.
XDataResourceManager* QelGetDataResourceManager();
