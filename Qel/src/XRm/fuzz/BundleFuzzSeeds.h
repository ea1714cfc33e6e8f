#pragma once
// The bundle fuzz target's seeds, written by the bundle writer: an empty bundle, three null
// descriptors, a bundle with items that are no descriptors, a single resource file, bundle
// strings, a text (with an unsorted map of glyphs outside any font), a bitmap without frames and
// a sprite set, all without their graphs, and a bundle of a mesh (a graph set with selectors, a
// colour set and both anim infos), a custom and a null descriptor; and apart from them (too large
// for the replay test's every cut) a bundle whose item is a chain of 300 groups. Needs the engine
// started (groups and the string tables are made by class id).

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XMeshDescriptor.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XTextDescriptor.h"

#include "XS/XAnimInfo.h"
#include "XS/XChildSelector.h"
#include "XS/XGeoSet.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <string>
#include <utility>
#include <vector>

inline std::string BundleSeedBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

inline QelPtr<XGroup> MakeBundleSeedGroup()
{
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGroup));
    return QelDynamicCast<XGroup>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
}

template <class T>
QelPtr<T> MakeBundleSeedNode()
{
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return QelDynamicCast<T>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
}

// A lit mesh with its own colour set: Body (transform) > (a shape whose geometry has a constant
// colour set, selectors "Choice" and "$Hidden" of two nodes each); its graph set also holds an
// anim info and an expanded anim info.
inline QelPtr<XMeshDescriptor> MakeMeshFuzzDescriptor()
{
    QelPtr<XGroup> pBody = MakeBundleSeedNode<XGroup>();
    if (!pBody) return nullptr;
    pBody->SetName("Body");
    pBody->SetCore(MakeBundleSeedNode<XTransform>());
    QelPtr<XShape> pShape = MakeBundleSeedNode<XShape>();
    QelPtr<XGeoSet> pGeometry = MakeBundleSeedNode<XGeoSet>();
    pGeometry->SetColorSet(MakeBundleSeedNode<XConstColorSet>());
    pShape->SetGeometry(pGeometry);
    pBody->AppendChild(pShape);
    for (const char* pszName : {"Choice", "$Hidden"}) {
        QelPtr<XGroup> pSelector = MakeBundleSeedNode<XGroup>();
        pSelector->SetName(pszName);
        pSelector->SetCore(MakeBundleSeedNode<XChildSelector>());
        pSelector->AppendChild(MakeBundleSeedNode<XGroup>());
        pSelector->AppendChild(MakeBundleSeedNode<XGroup>());
        pBody->AppendChild(pSelector);
    }
    QelPtr<XAnimInfo> pInfo = MakeBundleSeedNode<XAnimInfo>();
    QelPtr<XExpandedAnimInfo> pExpanded = MakeBundleSeedNode<XExpandedAnimInfo>();
    QelPtr<XGraphSet> pSet = new XGraphSet;
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pBody), "graph");
    if (pInfo) pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pInfo), "info");
    if (pExpanded) pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(pExpanded), "expanded");
    QelPtr<XMeshDescriptor> pMesh = new XMeshDescriptor;
    pMesh->SetResourceId("Crate");
    pMesh->SetFlags(XMeshDescriptor::kMeshFlagsOwnColour | XMeshDescriptor::kMeshFlagsLighting);
    pMesh->SetGraphSet(pSet);
    pMesh->SetGraphRootNode(pBody);
    pMesh->SetAnimInfo(pInfo);
    pMesh->SetExpandedAnimInfo(pExpanded);
    return pMesh;
}

inline QelPtr<XCustomDescriptor> MakeCustomFuzzDescriptor()
{
    QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
    pCustom->SetResourceId("Smoke");
    pCustom->SetFlags(XCustomDescriptor::kCustomFlagsOwnCopy);
    pCustom->SetIndices(0, 1, 1);
    return pCustom;
}

inline std::vector<std::pair<std::string, std::string>> MakeBundleFuzzSeeds()
{
    std::vector<std::pair<std::string, std::string>> seeds;
    auto add = [&seeds](const char* pszName, auto write) {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        if (XSUCCEEDED(write(static_cast<IXStream*>(pStream)))) seeds.emplace_back(pszName, BundleSeedBytes(pStream));
    };
    QelPtr<XNullDescriptor> pA = new XNullDescriptor, pB = new XNullDescriptor, pC = new XNullDescriptor;
    pA->SetResourceId("Spawn_A");
    pB->SetResourceId("Crate.Lid (Red)");
    pB->SetSectionId(199);
    pC->SetResourceId("Spawn_A");
    add("empty", [](IXStream* p) { return XBundleWriter::WriteBundle(p, {}); });
    add("three", [&](IXStream* p) { return XBundleWriter::WriteBundle(p, {pA, pB, pC}); });
    add("resource", [&](IXStream* p) { return XBundleWriter::WriteResource(p, pB); });
    add("mixed", [&](IXStream* p) {
        QelPtr<XGraphSet> pSet = new XGraphSet;
        pSet->AddItem(GUID_GraphicalResource, static_cast<IXBaseResourceDescriptor*>(pA), "Spawn_A");
        pSet->AddItem(GUID_PrimaryGraph, static_cast<IXBaseResourceDescriptor*>(pB), "B");
        pSet->AddItem(GUID_GraphicalResource, nullptr, "Null");
        QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
        pWriter->SetStream(p);
        return pWriter->WriteObject(static_cast<IXGraphSet*>(pSet), "root");
    });
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
    if (XBundleStringTables* pTables = QelDynamicCast<XBundleStringTables>(
            static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))))) {
        pTables->SetStrings(XBundleStringTables::kBundleNames, {"Startup", "Theme"});
        pTables->SetStrings(XBundleStringTables::kCallbackFunctions, {"Spin", "Fuzz"});
        pTables->SetStrings(XBundleStringTables::kCustomData, {"42", "abc"});
        add("strings", [&](IXStream* p) { return XBundleWriter::WriteBundleStrings(p, pTables); });
    }
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    pText->SetResourceId("Font");
    pText->SetUnicodeMap({{u'z', 0x7F05, 1}, {u'A', 2, 2}, {u'?', 0xF001, 3}});
    QelPtr<XBitmapDescriptor> pBitmap = new XBitmapDescriptor;
    pBitmap->SetResourceId("Crate");
    pBitmap->SetImageSize(256, 128);
    QelPtr<XSpriteSetDescriptor> pSprites = new XSpriteSetDescriptor;
    pSprites->SetResourceId("white");
    pSprites->SetFrameGrid(1, 1, 1, 1, 1);
    add("kinds", [&](IXStream* p) { return XBundleWriter::WriteBundle(p, {pText, pBitmap, pSprites}); });
    QelPtr<XMeshDescriptor> pMesh = MakeMeshFuzzDescriptor();
    QelPtr<XCustomDescriptor> pCustom = MakeCustomFuzzDescriptor();
    if (pMesh) add("meshes", [&](IXStream* p) { return XBundleWriter::WriteBundle(p, {pMesh, pCustom, pA}); });
    return seeds;
}

// A bundle whose one item is a chain of groups, each the only child of the one before.
inline std::string MakeDeepBundleFuzzSeed(int nDepth = 300)
{
    QelPtr<XGraphSet> pSet = new XGraphSet;
    QelPtr<XGroup> pOuter = MakeBundleSeedGroup();
    pSet->AddItem(GUID_GraphicalResource, static_cast<XContainer*>(pOuter), "Deep");
    for (int i = 1; i < nDepth && pOuter; ++i) {
        QelPtr<XGroup> pInner = MakeBundleSeedGroup();
        pOuter->AppendChild(pInner);
        pOuter = pInner;
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(static_cast<IXGraphSet*>(pSet), "root"))) return {};
    return BundleSeedBytes(pStream);
}
