#pragma once
// The bundle fuzz target's seeds, written by the bundle writer: an empty bundle, three null
// descriptors, a bundle with items that are no descriptors, a single resource file, bundle
// strings, and a text (with an unsorted map of glyphs outside any font), a bitmap without frames
// and a sprite set, all without their graphs; and apart from them (too large for the replay test's every cut) a bundle whose item
// is a chain of 300 groups. Needs the engine started (groups and the string tables are made
// by class id).

#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XBitmapDescriptor.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XSpriteSetDescriptor.h"
#include "XRm/XTextDescriptor.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"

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
