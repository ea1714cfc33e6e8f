// Descriptors from outside: a binary object archive whose root should be a resource descriptor,
// as bundle files hold them. Whatever the reader accepts must keep its section id below the
// manager's sections, file into a resource trie under its name, answer the token search and
// write back; a descriptor that loads makes one instance (without layers) and releases it, so
// that hostile mesh graphs (cycles, nodes that refer to themselves, many selectors) go through
// the instance's clone and walks.
// Seeds: written by LLVMFuzzerInitialize into an empty corpus folder (a null descriptor in a
// high section, a base descriptor with an empty name, one with punctuation in its name, a lit
// mesh with selectors, a colour set and both anim infos, a custom descriptor).

#include "BundleFuzzSeeds.h"

#include "XRm/XNullDescriptor.h"
#include "XRm/XRmLibrary.h"
#include "XRm/XResourceTrie.h"

#include "XS/XAnimInfo.h"
#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void IgnoreDescriptorFuzzReport(const QelAssertReport&) {}

void StartResourceEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelSetAssertSink(&IgnoreDescriptorFuzzReport);
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterAnimInfoClasses();
        RegisterXrmClasses();
        QelEngineStart();
        // One instance of each kind at a time; no manager is needed for that.
        XMeshDescriptor::GetPoolOperations()->pfnInitialise(1);
        XCustomDescriptor::GetPoolOperations()->pfnInitialise(1);
        XNullDescriptor::GetPoolOperations()->pfnInitialise(1);
        return true;
    }();
    (void)s_bStarted;
}

std::string DescriptorArchiveBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

void WriteDescriptorSeeds(const std::filesystem::path& folder)
{
    QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
    pNull->SetResourceId("Spawn_Point_01");
    pNull->SetSectionId(199);
    std::ofstream(folder / "null", std::ios::binary) << DescriptorArchiveBytes(pNull);

    QelPtr<XBaseResourceDescriptor> pBase = new XBaseResourceDescriptor;
    std::ofstream(folder / "empty-name", std::ios::binary) << DescriptorArchiveBytes(pBase);
    pBase->SetResourceId("Crate.Lid (Red)");
    pBase->SetSectionId(3);
    std::ofstream(folder / "punctuation", std::ios::binary) << DescriptorArchiveBytes(pBase);
    if (QelPtr<XMeshDescriptor> pMesh = MakeMeshFuzzDescriptor())
        std::ofstream(folder / "mesh", std::ios::binary) << DescriptorArchiveBytes(pMesh);
    std::ofstream(folder / "custom", std::ios::binary) << DescriptorArchiveBytes(MakeCustomFuzzDescriptor());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    StartResourceEngineForFuzzing();
    for (int i = 1; i < *pArgc; ++i) {
        std::error_code error;
        const std::filesystem::path folder((*pArgv)[i]);
        if ((*pArgv)[i][0] == '-' || !std::filesystem::is_directory(folder, error)) continue;
        bool bEmpty = true;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            bEmpty = bEmpty && entry.path().filename() == ".gitignore";
        if (bEmpty && !error) WriteDescriptorSeeds(folder);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartResourceEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return 0;
    XBaseResourceDescriptor* pDescriptor = QelDynamicCast<XBaseResourceDescriptor>(static_cast<IXSerializable*>(pRoot));
    if (!pDescriptor) return 0;
    if (pDescriptor->GetSectionId() >= kMaxResourceSections) std::abort();

    XResourceTrie trie;
    if (trie.Insert(pDescriptor) == S_OK) {
        XBaseResourceDescriptor* pFound = nullptr;
        if (trie.Find(pDescriptor->GetName(), pFound) != S_OK || pFound != pDescriptor) std::abort();
        const std::string name = pDescriptor->GetName();
        trie.FindByToken(name.substr(0, name.size() / 2).c_str(), "a", pFound);
        trie.Remove(pDescriptor->GetName());
    }
    DescriptorArchiveBytes(pRoot);

    if (pDescriptor->GetType() < kRDT_NumTypes && XSUCCEEDED(pDescriptor->Load())) {
        pDescriptor->PostLoad();
        QelPtr<IXResourceInstance> pInstance;
        pDescriptor->CreateInstance(pInstance, XString(), false);
        pInstance = nullptr;
        pDescriptor->Unload();
    }
    return 0;
}
