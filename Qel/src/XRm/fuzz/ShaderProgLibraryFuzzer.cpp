// Shader program libraries and shader libraries from outside (content packs bring both): the
// bytes as a program library loaded from a stream into a fresh manager and merged into it again,
// looked up by the names it holds and their skinned variants, indexed, and added to by live
// reload; then the same bytes as an object file whose root is a shader library folder, searched
// by three paths. Every input must load or fail cleanly; a name the library holds must be found,
// and a skinned variant made must be a skinned program for the bones its name asks. Seeds are
// written by the library writer.

#include "XrmFuzzEngine.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XRmLibrary.h"

#include "XS/XPsShaderInstance.h"
#include "XS/XSLibrary.h"
#include "XS/XShaderLibraryNode.h"

#include "xml/XXmlLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

void StartProgLibraryEngineForFuzzing()
{
    StartXrmEngineForFuzzing();
    XGraphicalResourceManager::SetLiveReloadAllowed(true);
}

template <class T>
QelPtr<T> NewFuzzObject()
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

std::string FuzzStreamBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

template <class T>
void AddFuzzEntry(XShaderProgLibraryFolder* pFolder, const char* pszName, const char* pszText, uint16_t uBones = 0)
{
    QelPtr<T> pProgram = NewFuzzObject<T>();
    pProgram->SetShaderProg(pszText);
    if constexpr (std::is_same_v<T, XPsSkinnedVertProg>) pProgram->SetBoneCount(uBones);
    QelPtr<XShaderProgLibraryReference> pEntry = NewFuzzObject<XShaderProgLibraryReference>();
    pEntry->SetName(pszName);
    pEntry->SetProg(pProgram);
    pFolder->AppendEntry(pEntry);
}

void WriteProgLibrarySeeds()
{
    QelPtr<XShaderProgLibraryFolder> pLibrary = NewFuzzObject<XShaderProgLibraryFolder>();
    AddFuzzEntry<XPsVertProg>(pLibrary, "Root.Movie.Vert", "void main(){}");
    AddFuzzEntry<XPsFragProg>(pLibrary, "Root.Movie.Frag", "void main(){}");
    AddFuzzEntry<XPsSkinnedVertProg>(pLibrary, "Root.Unlit.Skinned.32", "void main(){}", 32);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    if (XSUCCEEDED(XBundleWriter::WriteShaderProgLibrary(pStream, pLibrary)))
        QelFuzzWriteSeed("library", FuzzStreamBytes(pStream));

    // Root | SmokeFluid | RenderFinalPass, with a redirect beside it.
    QelPtr<XShaderLibraryFolder> pRoot = NewFuzzObject<XShaderLibraryFolder>();
    pRoot->SetName("Root");
    QelPtr<XShaderLibraryFolder> pSmoke = NewFuzzObject<XShaderLibraryFolder>();
    pSmoke->SetName("SmokeFluid");
    pRoot->AppendNode(pSmoke);
    QelPtr<XPsShaderInstance> pInstance = NewFuzzObject<XPsShaderInstance>();
    pInstance->SetName("RenderFinalPass");
    QelPtr<XPsShaderLibraryShader> pShader = NewFuzzObject<XPsShaderLibraryShader>();
    pShader->SetShaderInstance(pInstance);
    pSmoke->AppendNode(pShader);
    QelPtr<XPsShaderLibraryRedirect> pRedirect = NewFuzzObject<XPsShaderLibraryRedirect>();
    pRedirect->SetName("Final");
    pRedirect->SetRedirectToPsShader(pInstance);
    pRoot->AppendNode(pRedirect);
    QelPtr<XMemoryStream> pTree = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pTree);
    if (XSUCCEEDED(pWriter->WriteObject(static_cast<XContainer*>(pRoot), "root")))
        QelFuzzWriteSeed("shader-library", FuzzStreamBytes(pTree));
}

void LookUpLibraryNames(XGraphicalResourceManager& manager)
{
    XShaderProgLibraryFolder* pLibrary = manager.GetShaderProgLibrary();
    for (uint32_t i = 0; pLibrary && i < manager.GetNumShaderProgs() && i < 64; ++i) {
        manager.GetShaderProgByIndex(i);
        XShaderProgLibraryReference* pEntry = pLibrary->GetEntry(i);
        if (!pEntry) continue;
        const XString name = pEntry->GetName();
        QelFuzzRequire(manager.GetShaderProg(name.CStr()) != nullptr, "a name the library holds is found");
        if (name.GetLength() < 2) continue;
        const uint32_t uBefore = manager.GetNumShaderProgs();
        XPsProg* pVariant = manager.GetShaderProg((name.Left(name.GetLength() - 2) + "24").CStr());
        if (manager.GetNumShaderProgs() == uBefore) continue;
        auto* pSkinned = QelDynamicCast<XPsSkinnedVertProg>(pVariant);
        QelFuzzRequire(pSkinned && pSkinned->GetBoneCount() == 24 && pSkinned->IsChanged() &&
                           pSkinned->GetApiHandle() == 0 && manager.GetNumShaderProgs() == uBefore + 1,
                       "a new skinned variant is one new skinned program for the bones its name asks for");
    }
    manager.GetShaderProgByIndex(manager.GetNumShaderProgs());
    manager.GetShaderProg("Root.Unlit.Skinned.24");
}

void SearchShaderLibrary(const std::string& bytes)
{
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return;
    auto* pFolder = QelDynamicCast<XShaderLibraryFolder>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));
    if (!pFolder) return;
    const XString top = pFolder->GetName();
    XShaderLibraryFolder::Find(pFolder, top, "");
    XShaderLibraryFolder::Find(pFolder, top + "|SmokeFluid|RenderFinalPass", "");
    XShaderLibraryFolder::Find(pFolder, "Root|Final", "");
}

}  // namespace

// Reference cycles that a hostile archive makes outlive it by design (see the design notes on graph
// sets): leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartProgLibraryEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteProgLibrarySeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartProgLibraryEngineForFuzzing();
    // Larger inputs only repeat what smaller ones reach.
    if (uSize > (1u << 20)) return 0;
    std::string bytes(reinterpret_cast<const char*>(pData), uSize);

    QelPtr<XGraphicalResourceManager> pManager = new XGraphicalResourceManager;
    QelPtr<XStaticStream> pStream = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (XSUCCEEDED(pManager->LoadShaderProgLibrary("Fuzz.qel", pStream))) {
        const uint32_t uCount = pManager->GetNumShaderProgs();
        QelPtr<XStaticStream> pAgain = XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size()));
        pManager->LoadShaderProgLibrary("Fuzz.qel", pAgain);
        QelFuzzRequire(pManager->GetNumShaderProgs() == uCount, "a library merged into itself adds nothing");
    }
    LookUpLibraryNames(*pManager);
    QelPtr<XPsFragProg> pProgram = NewFuzzObject<XPsFragProg>();
    pProgram->SetShaderProg("void main(){}");
    XShaderProgLibraryFolder* pLibrary = pManager->GetShaderProgLibrary();
    XShaderProgLibraryReference* pFirst = pLibrary && pLibrary->GetEntryCount() ? pLibrary->GetEntry(0) : nullptr;
    if (pFirst) {
        const XString name = pFirst->GetName();
        QelFuzzRequire(XSUCCEEDED(pManager->AddShaderProg(name.CStr(), pProgram)) &&
                           pManager->GetShaderProg(name.CStr()) == pFirst->GetProg(),
                       "a library name keeps its program and takes the new text");
    }
    QelFuzzRequire(XSUCCEEDED(pManager->AddShaderProg("Fuzz.New", pProgram)), "a new name is added");
    pManager = nullptr;

    SearchShaderLibrary(bytes);
    return 0;
}
