#include "Content/BundleContent.h"

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XNullDescriptor.h"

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

QelPtr<IXBaseResourceDescriptor> MakeBundleDescriptor(const Datum* pResource, std::string& error)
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
    if (std::strcmp(kind.CStr(), "Null") != 0) {
        error = std::string(name.CStr()) + ": no writer for the kind " + kind.CStr() + " yet";
        return nullptr;
    }
    QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
    pNull->SetResourceId(name);
    pNull->SetSectionId(static_cast<uint8_t>(uSection));
    return QelPtr<IXBaseResourceDescriptor>(static_cast<IXBaseResourceDescriptor*>(pNull));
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
    std::vector<QelPtr<IXBaseResourceDescriptor>> held;
    std::vector<IXBaseResourceDescriptor*> descriptors;
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        const Datum* pEntry = pTree->GetAt(i);
        if (std::strcmp(pEntry->GetName().CStr(), "Resource") != 0) {
            error = source + ": " + pEntry->GetName().CStr() + " is no Resource";
            return false;
        }
        QelPtr<IXBaseResourceDescriptor> pDescriptor = MakeBundleDescriptor(pEntry, error);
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
