// The graphical resource manager's bundle files, single resource files and bundle strings.

#include "XRm/XGraphicalResourceManager.h"

#include "XS/IXGraphSet.h"

#include "XBase/QelAssert.h"
#include "XBase/QelObjectFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The root's graph-set interface with a reference; null (and the failure) when it has none.
HRESULT QueryBundleGraphSet(IXSerializable* pRoot, QelPtr<IXGraphSet>& rpSet)
{
    // A null root gives E_FAIL without a call, so a caller can pass on whatever a read produced.
    // The reference that QueryInterface added is taken over by the smart pointer.
    IXGraphSet* pSet = nullptr;
    const HRESULT hr = pRoot ? pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSet)) : E_FAIL;
    rpSet.Attach(pSet);
    // A success code that leaves the pointer null is turned into E_FAIL, so a caller that sees
    // success may use rpSet without a null test.
    return XFAILED(hr) ? hr : (pSet ? S_OK : E_FAIL);
}

// Item i of the set as a descriptor (one reference), or null when the item is not a graphical
// resource or its object is no descriptor (reported).
QelPtr<IXBaseResourceDescriptor> BundleItemDescriptor(IXGraphSet* pSet, uint32_t i)
{
    GUID type{};
    IXSerializable* pGraphRaw = nullptr;
    pSet->GetItem(i, &type, &pGraphRaw, nullptr);
    QelPtr<IXSerializable> pGraph;
    // The object is put in a holder before anything is tested, so the early return below releases
    // it as well.
    pGraph.Attach(pGraphRaw);
    IXBaseResourceDescriptor* pDescriptor = nullptr;
    // The null test has to stand before QueryInterface. A wrong type, a missing object and a
    // refused interface all end the same way: an assertion and a null result, which LoadBundle
    // counts as a failed item.
    if (!QelIsEqualGUID(type, GUID_GraphicalResource) || !pGraph ||
        XFAILED(pGraph->QueryInterface(IID_IXBaseResourceDescriptor, reinterpret_cast<void**>(&pDescriptor)))) {
        QelAssertFailed(__FILE__, __LINE__, "QelIsEqualGUID( gObjectType, GUID_GraphicalResource )");
        return nullptr;
    }
    QelPtr<IXBaseResourceDescriptor> pHeld;
    pHeld.Attach(pDescriptor);
    return pHeld;
}

// The descriptor's class object as the trie keeps it.
XBaseResourceDescriptor* AsTrieItem(IXBaseResourceDescriptor* pDescriptor)
{
    // Null when the object is not of that class. LoadBundle then leaves it out of the trie but
    // still keeps it in the bundle's record.
    return QelDynamicCast<XBaseResourceDescriptor>(pDescriptor);
}

}  // namespace

// Multiplies by 33 and then XORs in the next byte, starting at 5381 and wrapping at 32 bits. For
// "a" (97) that is 5381 * 33 = 177573, and 177573 ^ 97 = 177604. Different names can share a hash,
// so the lookups compare the text as well.
uint32_t XGraphicalResourceManager::HashName(const char* pszName)
{
    uint32_t h = 5381;
    // Bytes are read as unsigned so that characters above 127 do not sign-extend and change the
    // upper bits of the hash. A null name hashes like an empty one.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName ? pszName : ""); *p; ++p)
        h = (h * 33) ^ *p;
    return h;
}

// Has no counts to give while a file is being read, so it reports 0 of 0. A progress function must
// therefore accept a total of zero, for instance before it divides by it.
void XGraphicalResourceManager::ReportReadProgress()
{
    if (c_pfnProgress) c_pfnProgress(0, 0);
}

// A stream takes precedence over the path, which may then be null. With neither, the result is
// E_INVALIDARG. The output is cleared first, so callers can attach it to a smart pointer before
// they look at the result.
HRESULT XGraphicalResourceManager::ReadObjectFile(const char* pszPath, IXStream* pStream, IXSerializable** ppRoot)
{
    *ppRoot = nullptr;
    if (pStream) return QelReadObjectStream(pStream, true, ppRoot, nullptr);
    if (!pszPath) return E_INVALIDARG;
    return QelReadObjectFile(pszPath, ppRoot, &ReportReadProgress);
}

// ---- Bundles -------------------------------------------------------------------------------------

XGraphicalResourceManager::BundleRecord* XGraphicalResourceManager::FindLoadedBundle(const char* pszName)
{
    // The hash is compared first and the text settles it; null is treated as an empty name in
    // both. The pointer returned leads into m_Bundles itself, so it must not be used once that
    // record has been removed.
    const uint32_t uHash = HashName(pszName);
    for (BundleRecord& record : m_Bundles)
        if (record.uNameHash == uHash && std::strcmp(record.name.CStr(), pszName ? pszName : "") == 0) return &record;
    return nullptr;
}

// Works like FindLoadedBundle, but on a list of its own: a bundle and a single resource may bear
// the same name without either lookup seeing the other.
XGraphicalResourceManager::ResourceRecord* XGraphicalResourceManager::FindLoadedResource(const char* pszName)
{
    const uint32_t uHash = HashName(pszName);
    for (ResourceRecord& record : m_Resources)
        if (record.uNameHash == uHash && std::strcmp(record.name.CStr(), pszName ? pszName : "") == 0) return &record;
    return nullptr;
}

// The file name doubles as the name the bundle is filed under, so UnloadBundle must be given
// exactly the same text. LoadBundleLive calls LoadBundle directly because there the two differ.
HRESULT XGraphicalResourceManager::LoadBundleByName(const char* pszName, IXStream* pStream, uint32_t uSize)
{
    return LoadBundle(pszName, pszName, pStream, uSize);
}

HRESULT XGraphicalResourceManager::LoadBundleByName(const char* pszFileName)
{
    return LoadBundleByName(pszFileName, nullptr, 0);
}

HRESULT XGraphicalResourceManager::UnloadBundleByName(const char* pszFileName)
{
    return UnloadBundle(pszFileName);
}

// Works in stages: file a record, read the object file, load each descriptor and enter it in the
// trie, then run PostLoad over all of them. Once the file has been read the bundle stays loaded
// even if the result is a failure, since that only reports that some item failed; it still has to
// be unloaded.
HRESULT XGraphicalResourceManager::LoadBundle(const char* pszPath, const char* pszName, IXStream* pStream, uint32_t)
{
    // Bundles are not counted: a second load under the same name fails, whereas LoadResource
    // raises a count.
    if (!pszName || FindLoadedBundle(pszName)) {
        QELASSERT(0);
        return E_FAIL;
    }
    // The record goes in before the file is read, so a load of the same name started during the
    // read is refused. Its descriptor list starts empty.
    m_Bundles.push_front({XString(pszName), HashName(pszName), {}});
    const auto itRecord = m_Bundles.begin();

    ReportReadProgress();
    IXSerializable* pRead = nullptr;
    HRESULT hr = ReadObjectFile(pszPath, pStream, &pRead);
    QelPtr<IXSerializable> pRoot;
    // Attached before the result is examined, so an object that came back with a failure code is
    // released too.
    pRoot.Attach(pRead);
    ReportReadProgress();

    QelPtr<IXGraphSet> pSet;
    if (XSUCCEEDED(hr)) hr = QueryBundleGraphSet(pRoot, pSet);
    if (XFAILED(hr)) {
        // A bundle that could not be read is not loaded: a later load of the name reads again.
        std::printf("ERROR! Failed to load bundle %s\n", pszPath ? pszPath : pszName);
        QELASSERT(0);
        m_Bundles.erase(itRecord);
        return E_FAIL;
    }

    const uint32_t uCount = pSet->GetItemCount();
    if (c_pfnProgress) c_pfnProgress(0, uCount);
    HRESULT hrResult = S_OK;
    // A bad item does not stop the loop, and hrResult keeps the latest failure. With three items,
    // where item 0 fails in Load and item 2 is no descriptor, the result is E_FAIL and the record
    // holds items 0 and 1.
    for (uint32_t i = 0; i < uCount; ++i) {
        QelPtr<IXBaseResourceDescriptor> pDescriptor = BundleItemDescriptor(pSet, i);
        if (pDescriptor) {
            const HRESULT hrLoad = pDescriptor->Load();
            if (XFAILED(hrLoad)) hrResult = hrLoad;
            // Has to come before the move below, which leaves pDescriptor empty.
            if (XBaseResourceDescriptor* pItem = AsTrieItem(pDescriptor)) m_Trie.Insert(pItem);
            itRecord->descriptors.push_back(std::move(pDescriptor));
        } else {
            hrResult = E_FAIL;
        }
        // Reports the zero-based index, so the last item does not yet reach the total. For three
        // items the calls are 0, 0, 1, 2 and 3 of 3, the first from before the loop and the last
        // from after the PostLoad pass.
        if (c_pfnProgress) c_pfnProgress(i, uCount);
    }
    // A second pass, because PostLoad may need another resource of the same bundle: by now each
    // item has had its Load call and the trie has been filled, whatever the order in the file.
    for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : itRecord->descriptors) {
        const HRESULT hrPost = pDescriptor->PostLoad();
        if (XFAILED(hrPost)) hrResult = hrPost;
    }
    if (c_pfnProgress) c_pfnProgress(uCount, uCount);
    return hrResult;
}

// Takes the names out of the trie first, then the record, and calls Unload last. By then these
// descriptors can no longer be reached by name or through the bundle list.
HRESULT XGraphicalResourceManager::UnloadBundle(const char* pszName)
{
    BundleRecord* pRecord = FindLoadedBundle(pszName);
    if (!pRecord) {
        QELASSERT(0);
        return E_FAIL;
    }
    // Moved into a local so that the references outlive the record, which is destroyed before
    // Unload is called.
    std::vector<QelPtr<IXBaseResourceDescriptor>> descriptors = std::move(pRecord->descriptors);
    for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : descriptors) {
        // Another bundle may own the name: its entry stays.
        XBaseResourceDescriptor* pFiled = nullptr;
        if (m_Trie.Find(pDescriptor->GetName(), pFiled) == S_OK && pFiled == AsTrieItem(pDescriptor))
            m_Trie.Remove(pDescriptor->GetName());
    }
    // The record is recognised by its address, not its name. pRecord is dangling after this line.
    m_Bundles.remove_if([pRecord](const BundleRecord& record) { return &record == pRecord; });
    for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : descriptors) pDescriptor->Unload();
    return S_OK;
}

// Zero is also the answer for a bundle that is not loaded, so the count alone does not tell an
// empty bundle from an unknown one.
uint32_t XGraphicalResourceManager::GetBundleResourceCount(const char* pszName)
{
    const BundleRecord* pRecord = FindLoadedBundle(pszName);
    if (!pRecord) {
        QELASSERT(false && "bundle not loaded");
        return 0;
    }
    return static_cast<uint32_t>(pRecord->descriptors.size());
}

XString XGraphicalResourceManager::GetBundleResourceName(const char* pszName, uint32_t uIndex)
{
    const BundleRecord* pRecord = FindLoadedBundle(pszName);
    if (!pRecord) {
        QELASSERT(false && "bundle not loaded");
        return XString();
    }
    // Valid indexes run from 0 to the count less one: with three descriptors, 2 is the last and 3
    // gives an empty string. Items that LoadBundle rejected take up no index.
    if (uIndex >= pRecord->descriptors.size()) {
        QELASSERT(false && "requested a resource that doesn't exist");
        return XString();
    }
    return pRecord->descriptors[uIndex]->GetResourceId();
}

// Counts across the loaded bundles and leaves out resources loaded singly. The result is the limit
// for n in GetBundleResourceOfType.
uint32_t XGraphicalResourceManager::CountBundleResourcesOfType(uint32_t uKind)
{
    uint32_t uCount = 0;
    for (const BundleRecord& record : m_Bundles)
        for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : record.descriptors)
            if (pDescriptor->GetType() == uKind) ++uCount;
    return uCount;
}

// New bundles are put at the front of the list, so the walk begins with the latest one and loading
// or unloading a bundle can shift what a given n refers to. When n is too large the result is
// false and *ppDescriptor is left as it was.
bool XGraphicalResourceManager::GetBundleResourceOfType(uint32_t uKind, uint32_t n,
                                                        IXBaseResourceDescriptor** ppDescriptor)
{
    for (const BundleRecord& record : m_Bundles) {
        for (const QelPtr<IXBaseResourceDescriptor>& pDescriptor : record.descriptors) {
            if (pDescriptor->GetType() != uKind) continue;
            // Counts down over matches only. For n = 1 the first match finds 1 and lowers it to 0,
            // and the second finds 0 and is returned.
            if (n-- == 0) {
                // Handed out without an AddRef: a caller that wants the descriptor to outlast its
                // bundle must take a reference of its own.
                if (ppDescriptor) *ppDescriptor = pDescriptor;
                return true;
            }
        }
    }
    return false;
}

// ---- Single resources ----------------------------------------------------------------------------

HRESULT XGraphicalResourceManager::LoadResource(const char* pszFolder, const char* pszName)
{
    if (!pszName) return E_INVALIDARG;
    // Single resources are counted: loading "x" twice reads the file once, and it takes two calls
    // of UnloadResource to let it go.
    if (ResourceRecord* pRecord = FindLoadedResource(pszName)) {
        ++pRecord->uCount;
        return S_OK;
    }
    // No separator is put between folder and name, so the folder must bring its own: "fx/" and
    // "smoke" give "fx/smoke.qel", while "fx" would give "fxsmoke.qel".
    XString path(pszFolder ? pszFolder : "");
    path.Append(pszName);
    path.Append(".qel");
    IXSerializable* pRead = nullptr;
    const HRESULT hr = ReadObjectFile(path.CStr(), nullptr, &pRead);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    // The root must be a descriptor: an object of another class is not used as one.
    XBaseResourceDescriptor* pDescriptor = nullptr;
    // The static casts below are valid only because the class has been checked here first. An
    // object of another class leaves pDescriptor null and ends in the same failure as an
    // unreadable file.
    if (XSUCCEEDED(hr) && pRoot) {
        QelClass* pClass = pRoot->GetClass();
        if (pClass && pClass->IsKindOf(&XBaseResourceDescriptor::c_class))
            pDescriptor = static_cast<XBaseResourceDescriptor*>(static_cast<IXBaseResourceDescriptor*>(static_cast<IXSerializable*>(pRoot)));
        else
            QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
    }
    if (!pDescriptor) {
        std::printf("ERROR! Failed to load resource %s\n", pszName);
        QELASSERT(0);
        return E_FAIL;
    }
    // Filed with a count of 1 before Load runs, so a nested LoadResource of this name finds the
    // record and counts up instead of reading the file again.
    m_Resources.push_front({XString(pszName), HashName(pszName), pDescriptor, 1});
    pDescriptor->Load();
    m_Trie.Insert(pDescriptor);
    pDescriptor->PostLoad();
    return S_OK;
}

// An unknown name is accepted quietly with S_OK, unlike in UnloadBundle, which asserts and fails.
HRESULT XGraphicalResourceManager::UnloadResource(const char* pszName)
{
    ResourceRecord* pRecord = FindLoadedResource(pszName);
    if (!pRecord) return S_OK;
    // Gives back one load. A count of 2 drops to 1 here and the resource stays; the next call
    // finds 1 and goes on to take it down.
    if (pRecord->uCount > 1) {
        --pRecord->uCount;
        return S_OK;
    }
    // Moved out so that the descriptor survives the removal of its record and can be unloaded
    // last, as in UnloadBundle.
    QelPtr<IXBaseResourceDescriptor> pDescriptor = std::move(pRecord->descriptor);
    if (pDescriptor) {
        XBaseResourceDescriptor* pFiled = nullptr;
        if (m_Trie.Find(pDescriptor->GetName(), pFiled) == S_OK && pFiled == AsTrieItem(pDescriptor))
            m_Trie.Remove(pDescriptor->GetName());
    }
    m_Resources.remove_if([pRecord](const ResourceRecord& record) { return &record == pRecord; });
    if (pDescriptor) pDescriptor->Unload();
    return S_OK;
}

// ---- Bundle strings ------------------------------------------------------------------------------

XBundleStringTables* XGraphicalResourceManager::GetBundleStrings()
{
    // Can be null: LoadBundleStrings stores null for a file that has no primary graph. Callers
    // have to test it.
    return c_pBundleStrings;
}

HRESULT XGraphicalResourceManager::LoadBundleStringsFile(const char* pszPath)
{
    return LoadBundleStrings(pszPath, nullptr, 0);
}

// Each failure returns before the shared pointer is changed, so the earlier tables stay in use. A
// readable set without a primary graph is no failure: it clears the tables and the arrays.
HRESULT XGraphicalResourceManager::LoadBundleStrings(const char* pszPath, IXStream* pStream, uint32_t)
{
    IXSerializable* pRead = nullptr;
    HRESULT hr = ReadObjectFile(pszPath, pStream, &pRead);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    if (XFAILED(hr)) return hr;
    QelPtr<IXGraphSet> pSet;
    hr = QueryBundleGraphSet(pRoot, pSet);
    if (XFAILED(hr)) return hr;

    IXSerializable* pTablesRaw = nullptr;
    QelPtr<IXSerializable> pTables;
    if (XSUCCEEDED(pSet->GetGraphByType(GUID_PrimaryGraph, 0, &pTablesRaw))) pTables.Attach(pTablesRaw);
    XBundleStringTables* pStrings = nullptr;
    if (pTables) {
        // An object of another class is no string table: the file fails and nothing changes.
        QelClass* pClass = pTables->GetClass();
        if (!pClass || !pClass->IsKindOf(&XBundleStringTables::c_class)) {
            QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
            return E_FAIL;
        }
        // Goes down through XContainer one base at a time so that each step adjusts the pointer
        // correctly. It relies on the class check above.
        pStrings = static_cast<XBundleStringTables*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pTables)));
    }
    c_pBundleStrings = pStrings;
    // The arrays hold copies taken from the tables and are looked up by the same indexes, so they
    // must be rebuilt whenever the tables change.
    RebuildBundleStringArrays();
    return S_OK;
}

void XGraphicalResourceManager::RebuildBundleStringArrays()
{
    // Cleared before the null test, so that having no tables means empty arrays. Functions
    // registered earlier are dropped here and must be registered again.
    c_CallbackFunctions.clear();
    c_CustomData.clear();
    if (!c_pBundleStrings) return;
    const XString* pNames = c_pBundleStrings->GetStrings(XBundleStringTables::kCallbackFunctions);
    // Entries keep the order of the string table, because GetCallbackFunction is asked by that
    // index. The function stays null until RegisterCallbackFunction fills it in.
    for (uint32_t i = 0; i < c_pBundleStrings->GetCount(XBundleStringTables::kCallbackFunctions); ++i)
        c_CallbackFunctions.push_back({pNames[i], HashName(pNames[i].CStr()), nullptr});
    const XString* pData = c_pBundleStrings->GetStrings(XBundleStringTables::kCustomData);
    const uint32_t uData = c_pBundleStrings->GetCount(XBundleStringTables::kCustomData);
    c_CustomData.reserve(uData);
    for (uint32_t i = 0; i < uData; ++i) {
        // The entry is stored first and its value worked out afterwards, since the value may be
        // the address of the stored copy's own text.
        c_CustomData.push_back({pData[i], 0});
        CustomDataEntry& entry = c_CustomData.back();
        // Text that starts with a number other than zero becomes that number: "25" gives 25 and
        // "12abc" gives 12. Anything else, such as "idle" or "0", gives zero here and is passed on
        // as the address of the text.
        const int nValue = std::atoi(entry.text.CStr());
        // The vector was reserved: the text stays where it is while the manager holds it.
        entry.nValue = nValue != 0 ? nValue : reinterpret_cast<intptr_t>(entry.text.CStr());
    }
}

// Binds a function to a name that the string tables already list, so the tables must be loaded
// first. A name that is not listed fails.
HRESULT XGraphicalResourceManager::RegisterCallbackFunction(const char* pszName, BundleCallbackFunction pfnFunction)
{
    if (c_CallbackFunctions.empty()) QELASSERT(0);
    const uint32_t uHash = HashName(pszName);
    for (CallbackEntry& entry : c_CallbackFunctions) {
        if (entry.uNameHash != uHash || std::strcmp(entry.name.CStr(), pszName ? pszName : "") != 0) continue;
        // An entry that already has a function keeps it, and the second registration fails.
        if (entry.pfnFunction) {
            QELASSERT(0);
            return E_FAIL;
        }
        entry.pfnFunction = pfnFunction;
        return S_OK;
    }
    QELASSERT(0);
    return E_FAIL;
}

HRESULT XGraphicalResourceManager::GetCallbackFunction(uint32_t uIndex, BundleCallbackFunction* ppfnFunction)
{
    // Success says only that the index exists: the function handed out is still null if nobody has
    // registered one for that name.
    if (uIndex >= c_CallbackFunctions.size() || !ppfnFunction) {
        QELASSERT(0);
        return E_FAIL;
    }
    *ppfnFunction = c_CallbackFunctions[uIndex].pfnFunction;
    return S_OK;
}

// The caller must know from the index whether to expect a number or the address of a text. Such an
// address is good until the arrays are next rebuilt.
HRESULT XGraphicalResourceManager::GetCustomData(uint32_t uIndex, intptr_t* pnValue)
{
    if (uIndex >= c_CustomData.size() || !pnValue) {
        QELASSERT(0);
        return E_FAIL;
    }
    *pnValue = c_CustomData[uIndex].nValue;
    return S_OK;
}
