// Multi-graph files from outside: a binary object archive whose root should be a graph set, as the
// request handler and the scene resource cache read one. Whatever the reader accepts must answer
// every lookup and write back without reading outside its items.
// Seeds: written by LLVMFuzzerInitialize (a set of three items, two sharing one group; an empty
// set; a set holding line and particle geometry; a set holding a shape with a shader and its render
// attributes; a set holding selectors, references, render-effect shapes, a scene camera, sprite sets
// of every kind, display lists, matrix entries, particle bases and export attributes).

#include "XS/XBinSelector.h"
#include "XS/XContainerSelector.h"
#include "XS/XDisplayList.h"
#include "XS/XExportAttribute.h"
#include "XS/XExternalReference.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XLineSet.h"
#include "XS/XMatrixEntry.h"
#include "XS/XParticleSet.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPfxModuleBase.h"
#include "XS/XPlatformSelector.h"
#include "XS/XProxy.h"
#include "XS/XQelInfoNode.h"
#include "XS/XRenderAttributes.h"
#include "XS/XRenderEffectShapes.h"
#include "XS/XSceneCamera.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The engine runs once for the whole run, with the libraries the scene graph stands on.
void StartSceneEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}

template <class T>
QelPtr<T> MakeFuzzObject(const GUID& clsid)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(clsid));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

std::string ArchiveBytes(IXSerializable* pRoot)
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

// Fills the arrays of a sprite set of any kind: three sprites, one size for all.
template <class T>
QelPtr<T> MakeFuzzSprites(const GUID& clsid)
{
    QelPtr<T> pSprites = MakeFuzzObject<T>(clsid);
    pSprites->EditFrameNumbers(3)[2] = 2;
    pSprites->EditPositions(3)[1] = {1.0f, 2.0f, 3.0f};
    pSprites->EditRotations(3);
    pSprites->EditSizes(1);
    pSprites->EditColors(3);
    pSprites->EditEnables(3)[0] = 1;
    return pSprites;
}

void WriteSceneClassSeed()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));

    QelPtr<XContainerSelector> pSelector = MakeFuzzObject<XContainerSelector>(CLSID_XContainerSelector);
    pSelector->SetCurrentChoice(1);
    QelPtr<XImage> pImage = MakeFuzzObject<XImage>(CLSID_XImage);
    QelPtr<XRenderCopy> pCopy = MakeFuzzObject<XRenderCopy>(CLSID_XRenderCopy);
    pCopy->SetImage(pImage);
    QelPtr<XExternalReference> pReference = MakeFuzzObject<XExternalReference>(CLSID_XExternalReference);
    pReference->SetResourceName("image");
    pReference->SetResolvedTarget(pImage);
    QelPtr<XPlatformSelector> pPlatform = MakeFuzzObject<XPlatformSelector>(CLSID_XPlatformSelector);
    pPlatform->AppendChild(MakeFuzzObject<XProxy>(CLSID_XProxy));
    pPlatform->AppendChild(MakeFuzzObject<XSceneCamera>(CLSID_XSceneCamera));
    QelPtr<XBinSelector> pBins = MakeFuzzObject<XBinSelector>(CLSID_XBinSelector);
    pBins->AppendChild(MakeFuzzObject<XBinModifier>(CLSID_XBinModifier));
    pBins->AppendChild(MakeFuzzObject<XBlurEffect>(CLSID_XBlurEffect));

    QelPtr<XDepthSpriteSet> pDepth = MakeFuzzSprites<XDepthSpriteSet>(CLSID_XDepthSpriteSet);
    pDepth->SetDepthImage(pImage);
    QelPtr<XMultiPageSpriteSet> pPages = MakeFuzzSprites<XMultiPageSpriteSet>(CLSID_XMultiPageSpriteSet);
    pPages->SetGradientSettings(kGradientTop);

    QelPtr<XMatrixEntry> pEntry = MakeFuzzObject<XMatrixEntry>(CLSID_XMatrixEntry);
    QelPtr<XDisplayList> pList = MakeFuzzObject<XDisplayList>(CLSID_XDisplayList);
    pList->AppendChild(pEntry);
    pList->AppendChild(pCopy);
    QelPtr<XUnfilteredDisplayList> pStream = MakeFuzzObject<XUnfilteredDisplayList>(CLSID_XUnfilteredDisplayList);
    pStream->EditStream(2)[1] = 7;

    QelPtr<XPfxEffectBase> pEffect = MakeFuzzObject<XPfxEffectBase>(CLSID_XPfxEffectBase);
    QelPtr<XPfxEmitterBase> pEmitter = MakeFuzzObject<XPfxEmitterBase>(CLSID_XPfxEmitterBase);
    pEmitter->SetPassTag(XPfxEmitterBase::MakePassTag("NORM"));
    pEmitter->AppendChild(MakeFuzzObject<XGroup>(CLSID_XGroup));
    pEffect->AppendChild(pEmitter);

    QelPtr<XQelInfoNode> pInfo = MakeFuzzObject<XQelInfoNode>(CLSID_XQelInfoNode);
    QelPtr<XExportAttributeString> pText = MakeFuzzObject<XExportAttributeString>(CLSID_XExportAttributeString);
    pText->SetAttributeName("name");
    pText->SetStringAttribute("value");
    pInfo->AppendAttribute(pText);
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeInt>(CLSID_XExportAttributeInt));
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeBool>(CLSID_XExportAttributeBool));
    pInfo->AppendAttribute(MakeFuzzObject<XExportAttributeFloat>(CLSID_XExportAttributeFloat));

    // Each choice is held by the selector from here on.
    const QelPtr<XContainer> choices[] = {
        QelPtr<XContainer>(pCopy),
        QelPtr<XContainer>(pReference),
        QelPtr<XContainer>(pPlatform),
        QelPtr<XContainer>(pBins),
        QelPtr<XContainer>(MakeFuzzSprites<XSpriteSet>(CLSID_XSpriteSet)),
        QelPtr<XContainer>(MakeFuzzSprites<XBillboardSpriteSet>(CLSID_XBillboardSpriteSet)),
        QelPtr<XContainer>(MakeFuzzSprites<XPlaneAlignedSpriteSet>(CLSID_XPlaneAlignedSpriteSet)),
        QelPtr<XContainer>(pDepth),
        QelPtr<XContainer>(pPages),
        QelPtr<XContainer>(pList),
        QelPtr<XContainer>(pStream),
        QelPtr<XContainer>(MakeFuzzObject<XViewMatrixEntry>(CLSID_XViewMatrixEntry)),
        QelPtr<XContainer>(MakeFuzzObject<XProjectionMatrixEntry>(CLSID_XProjectionMatrixEntry)),
        QelPtr<XContainer>(pEffect),
        QelPtr<XContainer>(MakeFuzzObject<XPfxModuleBase>(CLSID_XPfxModuleBase)),
        QelPtr<XContainer>(pInfo),
        QelPtr<XContainer>(MakeFuzzObject<XRenderSetTarget>(CLSID_XRenderSetTarget)),
        QelPtr<XContainer>(MakeFuzzObject<XBloomShape>(CLSID_XBloomShape)),
        QelPtr<XContainer>(MakeFuzzObject<XFocusBlurShape>(CLSID_XFocusBlurShape)),
    };
    for (const QelPtr<XContainer>& pChoice : choices) pSelector->AppendChoice(pChoice);
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pSelector), "scene-classes");
    QelFuzzWriteSeed("scene-classes", ArchiveBytes(pSet));
}

void WriteGraphSetSeeds()
{
    QelPtr<IXUnknown> pEmpty(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    QelFuzzWriteSeed("empty", ArchiveBytes(static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pEmpty))));

    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
    QelPtr<XGroup> pShared = MakeFuzzObject<XGroup>(CLSID_XGroup);
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pShared), "resource");
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pShared), "primary");
    QelPtr<XLineStripSet> pLines = MakeFuzzObject<XLineStripSet>(CLSID_XLineStripSet);
    pLines->EditStripLengths(2)[1] = 5;
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pLines), "geometry");
    QelFuzzWriteSeed("three-items", ArchiveBytes(pSet));

    QelPtr<XParticleSet> pParticles = MakeFuzzObject<XParticleSet>(CLSID_XParticleSet);
    pParticles->EditPositionSize(4);
    pParticles->EditAlpha(2);
    pSet->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(pParticles), "particles");
    QelFuzzWriteSeed("particles", ArchiveBytes(pSet));

    QelPtr<IXUnknown> pShadedObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pShadedSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pShadedObject));
    QelPtr<XShape> pShape = MakeFuzzObject<XShape>(CLSID_XShape);
    QelPtr<XSimpleShader> pShader = MakeFuzzObject<XSimpleShader>(CLSID_XSimpleShader);
    QelPtr<XStencilTest> pStencil = MakeFuzzObject<XStencilTest>(CLSID_XStencilTest);
    pStencil->SetTestMask(0x0F);
    XShader::SetAttribute(pShader, MakeFuzzObject<XMaterial>(CLSID_XMaterial));
    XShader::SetAttribute(pShader, pStencil);
    pShader->SetName("shader");
    pShape->SetShader(pShader);
    pShape->SetGeometry(pLines);
    pShadedSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pShape), "shaded");
    QelFuzzWriteSeed("shaded", ArchiveBytes(pShadedSet));
    WriteSceneClassSeed();
}

// Every lookup of every item, then a write of the whole set.
void WalkGraphSet(IXGraphSet* pSet)
{
    const uint32_t nItems = pSet->GetItemCount();
    for (uint32_t i = 0; i < nItems && i < 4096; ++i) {
        GUID type{};
        IXSerializable* pGraph = nullptr;
        XString name;
        if (XFAILED(pSet->GetItem(i, &type, &pGraph, &name))) continue;
        if (pGraph) pGraph->Release();
        const uint32_t nOfType = pSet->GetTypeCount(type);
        if (XSUCCEEDED(pSet->GetGraphByType(type, nOfType - 1, &pGraph)) && pGraph) pGraph->Release();
        if (XSUCCEEDED(pSet->GetGraphByTypeAndName(type, name.CStr(), &pGraph)) && pGraph) pGraph->Release();
    }
    ArchiveBytes(pSet);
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
    StartSceneEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteGraphSetSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartSceneEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return 0;
    IXGraphSet* pSet = nullptr;
    if (XSUCCEEDED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSet)))) {
        WalkGraphSet(pSet);
        pSet->Release();
    }
    return 0;
}
