#include "Content/BundleContent.h"

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XNullDescriptor.h"

#include "XS/IXGraphSet.h"
#include "XS/XNode.h"

#include "xml/QelObjectXml.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using QelScript::Datum;

// The source's tree; null with the reason when it cannot be read.
QelPtr<Datum> LoadBundleSource(const std::string& source, std::string& error)
{
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<Datum> pTree = in ? Datum::Load(pStream, source.c_str()) : nullptr;
    if (!pTree) error = source + ": cannot be read as a configuration tree";
    return pTree;
}

bool WriteBundleOutput(const std::string& folder, const std::string& name, XMemoryStream* pStream,
                       std::string& error)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    if (out) return true;
    error = name + ": cannot be written";
    return false;
}

// The values of the entries of a list ("Name = ...;" each).
std::vector<XString> BundleStringList(const Datum* pTree, const char* pszList)
{
    std::vector<XString> values;
    uint32_t uCursor = 0;
    const Datum* pList = pTree->FindNext(pszList, &uCursor);
    if (!pList) return values;
    for (uint32_t i = 0; i < pList->GetCount(); ++i) values.emplace_back(pList->GetAt(i)->GetValue().CStr());
    return values;
}

// The callback and custom-data lists of the bundle strings' source beside a bundle source; empty
// when there is none.
struct BundleStrings
{
    std::vector<XString> callbacks;
    std::vector<XString> customData;
};

BundleStrings ReadBundleStrings(const std::string& folder)
{
    BundleStrings strings;
    const std::string path = (std::filesystem::path(folder) / "BundleStrings.txt").string();
    if (!std::filesystem::exists(path)) return strings;
    std::string ignored;
    const QelPtr<Datum> pTree = LoadBundleSource(path, ignored);
    if (!pTree) return strings;
    strings.callbacks = BundleStringList(pTree, "CallbackFunctions");
    strings.customData = BundleStringList(pTree, "CustomData");
    return strings;
}

// The index of a name in one of the bundle strings' lists (the source beside the bundle's); -1
// with the reason when the list does not hold it.
int32_t BundleStringIndex(const std::vector<XString>& list, const XString& name, const char* pszList,
                          std::string& error)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (std::strcmp(list[i].CStr(), name.CStr()) == 0) return static_cast<int32_t>(i);
    error = std::string(name.CStr()) + " is not in the bundle strings' " + pszList;
    return -1;
}

// The index of the optional entry's name in the list; -1 without the entry, and false (with the
// reason) when the list does not hold the name.
bool OptionalStringIndex(const Datum* pResource, const char* pszEntry, const std::vector<XString>& list,
                         const char* pszList, int32_t& rnIndex, std::string& error)
{
    rnIndex = -1;
    XString name;
    if (XFAILED(QelScript::ToString(pszEntry, pResource, name))) return true;
    rnIndex = BundleStringIndex(list, name, pszList, error);
    return rnIndex >= 0;
}

// Kind "Mesh": Flags, an optional InitCallback, and GraphSet, an XML object archive beside the
// bundle source whose root is a graph set; the root node is the set's first node.
QelPtr<IXBaseResourceDescriptor> MakeMeshDescriptor(const Datum* pResource, const XString& name,
                                                    const std::string& folder, const BundleStrings& strings,
                                                    std::string& error)
{
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    int32_t nCallback = -1;
    if (!OptionalStringIndex(pResource, "InitCallback", strings.callbacks, "CallbackFunctions", nCallback, error))
        return nullptr;
    XString file;
    if (XFAILED(QelScript::ToString("GraphSet", pResource, file))) {
        error = "a mesh needs a GraphSet";
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / file.CStr()).string();
    IXSerializable* pRaw = nullptr;
    const HRESULT hr = QelLoadObjectXml(path.c_str(), &pRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRaw);
    IXGraphSet* pSetRaw = nullptr;
    if (XFAILED(hr) || !pRoot || XFAILED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSetRaw)))) {
        error = std::string(file.CStr()) + ": no graph set can be read from it";
        return nullptr;
    }
    QelPtr<IXGraphSet> pSet;
    pSet.Attach(pSetRaw);
    XNode* pRootNode = nullptr;
    for (uint32_t i = 0; i < pSet->GetItemCount() && !pRootNode; ++i) {
        IXSerializable* pGraphRaw = nullptr;
        pSet->GetItem(i, nullptr, &pGraphRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pGraphRaw);
        pRootNode = QelDynamicCast<XNode>(static_cast<IXSerializable*>(pGraph));
    }
    if (!pRootNode) {
        error = std::string(file.CStr()) + ": the graph set holds no node";
        return nullptr;
    }
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetFlags(static_cast<uint16_t>(uFlags));
    pMesh->SetInitCallbackNameIndex(nCallback);
    pMesh->SetGraphSet(pSet);
    pMesh->SetGraphRootNode(pRootNode);
    pMesh->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pMesh));
}

// Kind "Custom": Flags and the optional names InitCallback, InitInstCallback and CustomData.
QelPtr<IXBaseResourceDescriptor> MakeCustomDescriptor(const Datum* pResource, const XString& name,
                                                      const BundleStrings& strings, std::string& error)
{
    uint32_t uFlags = 0;
    QelScript::ToNumber("Flags", pResource, uFlags);
    int32_t nInit = -1, nInitInst = -1, nData = -1;
    if (!OptionalStringIndex(pResource, "InitCallback", strings.callbacks, "CallbackFunctions", nInit, error) ||
        !OptionalStringIndex(pResource, "InitInstCallback", strings.callbacks, "CallbackFunctions", nInitInst,
                             error) ||
        !OptionalStringIndex(pResource, "CustomData", strings.customData, "CustomData", nData, error))
        return nullptr;
    QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
    pCustom->SetFlags(static_cast<uint16_t>(uFlags));
    pCustom->SetIndices(nInit, nInitInst, nData);
    pCustom->SetResourceId(name);
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pCustom));
}

QelPtr<IXBaseResourceDescriptor> MakeBundleDescriptor(const Datum* pResource, const std::string& folder,
                                                      const BundleStrings& strings, std::string& error)
{
    XString name, kind;
    uint32_t uSection = 0;
    if (XFAILED(QelScript::ToString("Name", pResource, name)) || XFAILED(QelScript::ToString("Kind", pResource, kind))) {
        error = "a resource needs a Name and a Kind";
        return nullptr;
    }
    QelScript::ToNumber("Section", pResource, uSection);
    if (uSection >= kMaxResourceSections) {
        error = std::string(name.CStr()) + ": the section must lie below 200";
        return nullptr;
    }
    QelPtr<IXBaseResourceDescriptor> pDescriptor;
    if (std::strcmp(kind.CStr(), "Mesh") == 0) {
        pDescriptor = MakeMeshDescriptor(pResource, name, folder, strings, error);
    } else if (std::strcmp(kind.CStr(), "Custom") == 0) {
        pDescriptor = MakeCustomDescriptor(pResource, name, strings, error);
    } else if (std::strcmp(kind.CStr(), "Null") == 0) {
        QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
        pNull->SetResourceId(name);
        pDescriptor = static_cast<IXBaseResourceDescriptor*>(pNull);
    } else {
        error = std::string(name.CStr()) + ": no writer for the kind " + kind.CStr() + " yet";
        return nullptr;
    }
    if (!pDescriptor) {
        error = std::string(name.CStr()) + ": " + error;
        return nullptr;
    }
    static_cast<XBaseResourceDescriptor*>(static_cast<IXBaseResourceDescriptor*>(pDescriptor))
        ->SetSectionId(static_cast<uint8_t>(uSection));
    return pDescriptor;
}

// Holds the tree pool while a producer reads its source.
class BundleSourcePool
{
public:
    BundleSourcePool() { Datum::AddPoolRef(); }
    ~BundleSourcePool() { Datum::ReleasePoolRef(); }
    BundleSourcePool(const BundleSourcePool&) = delete;
    BundleSourcePool& operator=(const BundleSourcePool&) = delete;
};

// The one graphical resource manager of the program.
XGraphicalResourceManager* ContentResourceManager(QelPtr<IXUnknown>& rpHeld)
{
    rpHeld = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    return XGraphicalResourceManager::GetInstancePtr();
}

}  // namespace

bool ProduceBundle(const std::string& source, const std::string& folder, std::string& error,
                   std::vector<std::string>&)
{
    const BundleSourcePool pool;
    const QelPtr<Datum> pTree = LoadBundleSource(source, error);
    if (!pTree) return false;
    const std::string sourceFolder = std::filesystem::path(source).parent_path().string();
    const BundleStrings strings = ReadBundleStrings(sourceFolder);
    std::vector<QelPtr<IXBaseResourceDescriptor>> held;
    std::vector<IXBaseResourceDescriptor*> descriptors;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Resource") != 0) {
            error = source + ": " + pEntry->GetName().CStr() + " is no Resource";
            return false;
        }
        QelPtr<IXBaseResourceDescriptor> pDescriptor = MakeBundleDescriptor(pEntry, sourceFolder, strings, error);
        if (!pDescriptor) {
            error = source + ": " + error;
            return false;
        }
        descriptors.push_back(pDescriptor);
        held.push_back(std::move(pDescriptor));
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteBundle(pStream, descriptors))) {
        error = source + ": the bundle cannot be written";
        return false;
    }
    std::string name = std::filesystem::path(source).filename().string();
    name = name.substr(0, name.size() - std::strlen(".txt"));
    return WriteBundleOutput(folder, name, pStream, error);
}

bool ProduceBundleStrings(const std::string& source, const std::string& folder, std::string& error,
                          std::vector<std::string>&)
{
    const BundleSourcePool pool;
    const QelPtr<Datum> pTree = LoadBundleSource(source, error);
    if (!pTree) return false;
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
    XBundleStringTables* pTables = QelDynamicCast<XBundleStringTables>(
        static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
    if (!pTables) {
        error = source + ": no string tables class";
        return false;
    }
    pTables->SetStrings(XBundleStringTables::kBundleNames, BundleStringList(pTree, "BundleNames"));
    pTables->SetStrings(XBundleStringTables::kSceneNames, BundleStringList(pTree, "SceneNames"));
    pTables->SetStrings(XBundleStringTables::kCallbackFunctions, BundleStringList(pTree, "CallbackFunctions"));
    pTables->SetStrings(XBundleStringTables::kCustomData, BundleStringList(pTree, "CustomData"));
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XFAILED(XBundleWriter::WriteBundleStrings(pStream, pTables))) {
        error = source + ": the string tables cannot be written";
        return false;
    }
    return WriteBundleOutput(folder, "BundleStrings.qel", pStream, error);
}

// The bundle loads and unloads as the game's theme and flow code load it.
void CheckBundle(const char* pszName)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadBundleByName(pszName);
    QELASSERT(XSUCCEEDED(hr));
    if (pManager->FindLoadedBundle(pszName)) pManager->UnloadBundle(pszName);
}

void CheckBundleStrings(const char* pszName)
{
    QelPtr<IXUnknown> pHeld;
    XGraphicalResourceManager* pManager = ContentResourceManager(pHeld);
    QELASSERT(pManager);
    if (!pManager) return;
    const HRESULT hr = pManager->LoadBundleStringsFile(pszName);
    QELASSERT(XSUCCEEDED(hr));
    QELASSERT(XGraphicalResourceManager::GetBundleStrings());
}
