// Descriptors from outside: a binary object archive whose root should be a resource descriptor,
// as bundle files hold them. Whatever the reader accepts must keep its section id below the
// manager's sections, file into a resource trie under its name, answer the token search and
// write back.
// Seeds: written by LLVMFuzzerInitialize into an empty corpus folder (a null descriptor in a
// high section, a base descriptor with an empty name, one with punctuation in its name, a text
// descriptor with an unsorted map of glyphs outside any font, a bitmap without frames, a sprite
// set, a lit mesh with selectors, a colour set and both anim infos, and a custom descriptor). A
// descriptor of a kind with instances that reads is loaded, and one instance of it is made in a
// one-layer script and released again, so that hostile mesh graphs (cycles, nodes that refer to
// themselves, many selectors) go through the instance's clone and walks.

#include "BundleFuzzSeeds.h"

#include "XRm/SceneScript.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XBitmapInstance.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XSpriteSetInstance.h"
#include "XRm/XTextDescriptor.h"
#include "XRm/XTextInstance.h"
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

    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    pText->SetResourceId("Font");
    pText->SetFlags(0x0613);
    pText->SetUnicodeMap({{u'z', 0x7F05, 1}, {u'A', 0x0002, 2}, {u'?', 0xF001, 3}, {u'A', 0xFFFF, 4}});
    std::ofstream(folder / "text-hostile-map", std::ios::binary) << DescriptorArchiveBytes(pText);

    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetResourceId("Crate");
    pBitmap->SetImageSize(256, 128);
    pBitmap->SetFrameGrid(0, 0, 0, 0, 0);
    pBitmap->SetFlags(0x0033);
    std::ofstream(folder / "bitmap-no-frames", std::ios::binary) << DescriptorArchiveBytes(pBitmap);

    QelPtr<XSpriteSetDescriptor> pSprites = new XSpriteSetDescriptor;
    pSprites->SetResourceId("white");
    pSprites->SetFrameGrid(1, 1, 1, 1, 1);
    pSprites->SetFlags(0x0093);
    std::ofstream(folder / "sprite-set", std::ios::binary) << DescriptorArchiveBytes(pSprites);
    if (QelPtr<XMeshDescriptor> pMesh = MakeMeshFuzzDescriptor())
        std::ofstream(folder / "mesh", std::ios::binary) << DescriptorArchiveBytes(pMesh);
    std::ofstream(folder / "custom", std::ios::binary) << DescriptorArchiveBytes(MakeCustomFuzzDescriptor());
}

// A manager whose script has one layer, and pools for the kinds that make instances here.
struct DescriptorFuzzWorld
{
    DescriptorFuzzWorld()
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        pScript->Parse("Define Pass 'Main' Using Canvas None {'Layer'}");
        pManager->SetSceneScript(pScript);
        pScript->Release();
        XResourceInstancePool<XTextInstance>::InitialiseInstancePool(1);
        XResourceInstancePool<XBitmapInstance>::InitialiseInstancePool(1);
        XResourceInstancePool<XSpriteSetInstance>::InitialiseInstancePool(1);
        XMeshDescriptor::GetPoolOperations()->pfnInitialise(1);
        XCustomDescriptor::GetPoolOperations()->pfnInitialise(1);
        XNullDescriptor::GetPoolOperations()->pfnInitialise(1);
    }

    QelPtr<XGraphicalResourceManager> pManager;
};

// Loads a descriptor of a kind with instances and makes and releases one of them; the pool must
// end as it started.
void MakeOneInstanceForFuzzing(XBaseResourceDescriptor* pDescriptor)
{
    static DescriptorFuzzWorld* s_pWorld = new DescriptorFuzzWorld;  // lives as long as the fuzzer
    (void)s_pWorld;
    const uint32_t uKind = pDescriptor->GetType();
    if (uKind >= kRDT_NumTypes) return;
    if (!pDescriptor->IsLoaded() && XSUCCEEDED(pDescriptor->Load())) pDescriptor->PostLoad();
    {
        QelPtr<IXResourceInstance> pInstance;
        pDescriptor->CreateInstance(pInstance, "Main:Layer", false);
    }
    if (pDescriptor->GetNumInstances() != 0) std::abort();
    if (auto* pText = QelDynamicCast<XTextDescriptor>(pDescriptor)) {
        pText->GetTextWidth(u"Az?\u00E9", nullptr);
        pText->GetFittingCharCountUtf8("Az?", 2.0f, 1.0f);
    }
    pDescriptor->Unload();
}

}  // namespace

// Reference cycles that a hostile archive makes outlive it by design (see the design notes on graph
// sets): leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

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
    MakeOneInstanceForFuzzing(pDescriptor);
    return 0;
}
