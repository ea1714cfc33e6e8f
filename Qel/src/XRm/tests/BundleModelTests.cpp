/*
 * Tests the nodes that make up a bundle project (defaults, output names, render flags, stored
 * form) and the action that picks one bundle's nodes out of a tree. Nodes are made by class id
 * through the object manager and held by QelPtr. The storage tests write nodes to a memory stream
 * as XML or binary, then search the text or patch the bytes into an older layout and read them
 * back. The collecting tests build small trees, set bundle and SKU on a new action, apply it and
 * compare the names it lists.
 */
#include "BundleTestSupport.h"
#include "ResourceTestSupport.h"

#include "XRm/XBundleNode.h"
#include "XRm/XBundleProcessInfo.h"
#include "XRm/XBundlerProjectSettings.h"
#include "XRm/XCollectBundleNodesAction.h"

#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XRmTest;

// Made by class id, as files and the program make them (which sets the class up).
template <class T>
QelPtr<T> NewNode()
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    // The casts go down through IXSerializable and are not checked at run time, so the class id
    // and the target type must agree; taking both from T ensures that.
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

std::string BinaryBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    // EXPECT rather than ASSERT, because gtest's fatal macros return void and this function
    // returns a string. A failed write is reported and the bytes written so far are still
    // returned.
    EXPECT_EQ(pWriter->WriteObject(pRoot, "root"), S_OK);
    return StreamBytes(pStream);
}

std::string XmlText(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> pWriter = new XXmlObjectOut;
    pWriter->SetStream(pStream);
    EXPECT_EQ(pWriter->WriteObject(pRoot, "QelBundlerDoc"), S_OK);
    return StreamBytes(pStream);
}

QelPtr<IXCollectBundleNodesAction> NewCollectAction()
{
    IXUnknown* pObject = Qelmo::Get()->CreateObject(CLSID_XCollectBundleNodesAction);
    const QelPtr<IXUnknown> pHeld(pObject);
    IXCollectBundleNodesAction* pAction = nullptr;
    if (pObject) pObject->QueryInterface(IID_IXCollectBundleNodesAction, reinterpret_cast<void**>(&pAction));
    QelPtr<IXCollectBundleNodesAction> pResult;
    // QueryInterface hands out a reference already counted, so it is attached; assigning the raw
    // pointer would count it a second time. If the object or the interface is missing, pAction is
    // still null and so is the result.
    pResult.Attach(pAction);
    return pResult;
}

// Lowest byte first, so 3 becomes 03 00 00 00. It serves both to search a binary stream for a
// marker and to insert a field into one.
std::string Le32Bytes(uint32_t v)
{
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// These values also decide what a reader leaves in a field that an older file lacks: the schema 3
// test below expects LODOverride true and DxtLevel 0 for that reason.
TEST(BundleModel, NewObjectsHaveTheirDefaults)
{
    QelPtr<XBundlerProjectSettings> pSettings = NewNode<XBundlerProjectSettings>();
    EXPECT_EQ(pSettings->GetVertexBufferSize(), 48u);
    EXPECT_EQ(pSettings->GetLOD_High(), 350u);
    EXPECT_EQ(pSettings->GetLOD_Medium(), 660u);
    EXPECT_EQ(pSettings->GetLOD_Low(), 2000u);
    EXPECT_TRUE(pSettings->GetBuildSingleStrip());
    EXPECT_TRUE(pSettings->GetRemoveDuplicateShaders());
    EXPECT_TRUE(pSettings->GetLODOverride());
    EXPECT_FALSE(pSettings->GetForceRePostProcess());
    EXPECT_EQ(pSettings->GetDxtLevel(), 0u);
    EXPECT_EQ(pSettings->GetStripMethod(), kStripStandard);
    EXPECT_EQ(pSettings->GetDefaultBundleIndex(), -1);
    EXPECT_EQ(pSettings->GetDefaultSceneIndex(), -1);
    EXPECT_EQ(pSettings->GetSKUCount(), 0u);

    QelPtr<XBundleNode> pNode = NewNode<XBundleNode>();
    EXPECT_EQ(pNode->GetType(), kNode);
    EXPECT_EQ(pNode->GetBundleIndex(), -1);
    EXPECT_EQ(pNode->GetSceneIndex(), -1);
    EXPECT_EQ(pNode->GetActiveFlagCount(), 0u);
    EXPECT_EQ(pNode->GetProcessInfo(), nullptr);

    QelPtr<XBundleMeshResource> pMesh = NewNode<XBundleMeshResource>();
    EXPECT_EQ(pMesh->GetType(), kMeshRes);
    EXPECT_EQ(pMesh->GetCallbackFunctionIndex(), -1);
    QelPtr<XBundleCustomResource> pCustom = NewNode<XBundleCustomResource>();
    EXPECT_EQ(pCustom->GetType(), kCustomRes);
    EXPECT_EQ(pCustom->GetInitCallbackFunctionIndex(), -1);
    EXPECT_EQ(pCustom->GetInstanceInitCallbackFunctionIndex(), -1);
    EXPECT_EQ(pCustom->GetCustomDataIndex(), -1);

    // The kinds share one list as plain base pointers. Detach gives up the QelPtr's reference
    // without releasing it, so the loop must release each node once it is checked.
    const std::vector<std::pair<XBundleNode*, eContainerTypes>> kinds = {
        {NewNode<XBundleBitmapResource>().Detach(), kBitmapRes}, {NewNode<XBundleTextResource>().Detach(), kTextRes},
        {NewNode<XBundleNullResource>().Detach(), kNullRes}, {NewNode<XBundleGeometrySetResource>().Detach(), kGeoSetRes},
        {NewNode<XBundleShaderLibResource>().Detach(), kShaderLibRes}};
    for (const auto& [pKindNode, eType] : kinds) {
        EXPECT_EQ(pKindNode->GetType(), eType);
        pKindNode->Release();
    }
}

// Bitmaps append .qel to the file name whatever extension it has, so a path ending in a separator
// leaves just ".qel". For meshes and texts the cases show .qel added to a bare name and an
// existing extension kept. A mesh path without a file name gives an empty name, and a geometry
// set's path comes back whole, folders and mixed slashes included.
TEST(BundleModel, OutputNamesFollowEachKindsRule)
{
    auto bitmap = [](const char* pszPath) {
        QelPtr<XBundleBitmapResource> p = NewNode<XBundleBitmapResource>();
        p->SetImagePath(pszPath);
        return p->GetOutputName();
    };
    auto mesh = [](const char* pszPath) {
        QelPtr<XBundleMeshResource> p = NewNode<XBundleMeshResource>();
        p->SetOutputGraphSetPath(pszPath);
        return p->GetOutputName();
    };
    auto text = [](const char* pszPath) {
        QelPtr<XBundleTextResource> p = NewNode<XBundleTextResource>();
        p->SetFontPath(pszPath);
        return p->GetOutputName();
    };
    auto custom = [](const char* pszName) {
        QelPtr<XBundleCustomResource> p = NewNode<XBundleCustomResource>();
        p->SetResourceName(pszName);
        return p->GetOutputName();
    };
    auto geometry = [](const char* pszPath) {
        QelPtr<XBundleGeometrySetResource> p = NewNode<XBundleGeometrySetResource>();
        p->SetGraphSetPath(pszPath);
        return p->GetOutputName();
    };
    struct Case
    {
        // Held by value, since the node that gave the name is gone once its lambda returns.
        XString actual;
        const char* pszExpected;
    };
    const Case cases[] = {
        {bitmap("art/ui/icon.tga"), "icon.tga.qel"}, {bitmap("art\\ui\\"), ".qel"},
        {bitmap("icon.tga"), "icon.tga.qel"},        {mesh("out\\mesh\\tank.qel"), "tank.qel"},
        {mesh("tank"), "tank.qel"},                  {mesh("out\\mesh\\"), ""},
        {text("fonts/big.fnt"), "big.fnt"},          {text("big"), "big.qel"},
        {custom("Splash"), "Splash.qel"},            {geometry("geo/sets\\world.rtg"), "geo/sets\\world.rtg"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.actual.CStr(), c.pszExpected);

    EXPECT_STREQ(NewNode<XBundleNode>()->GetOutputName().CStr(), "");
    EXPECT_STREQ(NewNode<XBundleNullResource>()->GetOutputName().CStr(), "");
}

TEST(BundleModel, RenderFlagsComeFromTheKindsOwnField)
{
    QelPtr<XBundleBitmapResource> pBitmap = NewNode<XBundleBitmapResource>();
    QelPtr<XBundleMeshResource> pMesh = NewNode<XBundleMeshResource>();
    QelPtr<XBundleTextResource> pText = NewNode<XBundleTextResource>();
    QelPtr<XBundleCustomResource> pCustom = NewNode<XBundleCustomResource>();
    // Both flag fields are set on all four nodes, to different values, so a kind that answered
    // from the wrong field would show it. Texts and custom resources use neither and give 0. The
    // list type is spelled out because the four pointers have different types.
    for (XBundleNode* pNode : std::initializer_list<XBundleNode*>{pBitmap, pMesh, pText, pCustom}) {
        pNode->SetBitmapRenderingFlags(0x11);
        pNode->SetMeshRenderingFlags(0x22);
    }
    EXPECT_EQ(pBitmap->GetRenderFlags(), 0x11u);
    EXPECT_EQ(pMesh->GetRenderFlags(), 0x22u);
    EXPECT_EQ(pText->GetRenderFlags(), 0u);
    EXPECT_EQ(pCustom->GetRenderFlags(), 0u);
}

TEST(BundleModel, WritingLeavesOutObsoleteAndTransientFields)
{
    QelPtr<XBundleNode> pRoot = NewNode<XBundleNode>();
    QelPtr<XBundlerProjectSettings> pSettings = NewNode<XBundlerProjectSettings>();
    QelPtr<XBundleBitmapResource> pBitmap = NewNode<XBundleBitmapResource>();
    QelPtr<XBundleProcessInfo> pInfo = NewNode<XBundleProcessInfo>();
    // A name found nowhere else in the tree: if the process info were written under some other
    // field name, its content would still give it away.
    pInfo->SetResourceName("ProcessedOnce");
    pBitmap->SetProcessInfo(pInfo);
    pBitmap->SetImagePath("art/icon.tga");
    pRoot->AppendChild(pSettings);
    pRoot->AppendChild(pBitmap);

    const std::string text = XmlText(pRoot);
    // Shows that the bitmap really was written, without which the absences below would prove
    // nothing.
    EXPECT_NE(text.find("art/icon.tga"), std::string::npos);
    for (const char* pszAbsent : {"ActiveSKU", "ProcessInfo", "OutputImagePath", "ProcessedOnce"})
        EXPECT_EQ(text.find(pszAbsent), std::string::npos) << pszAbsent;
}

// Settings as version 3 stored them: ActiveSKU behind the SKU names, and none of LODOverride,
// ProjectArtEnvironmentVariable and DxtLevel. Made from what the writer writes today.
std::string SettingsStoredWithSchema3()
{
    QelPtr<XBundlerProjectSettings> pSettings = NewNode<XBundlerProjectSettings>();
    pSettings->SetSKUNames({"FullGamePC"});
    // The three repeated-byte values are markers that can be found in the binary stream, and the
    // fields to cut or insert are located relative to them.
    pSettings->SetDefaultPreprocessFlags(0xA1A1A1A1);
    pSettings->SetLODOverride(false);
    pSettings->SetLOD_High(0xB2B2B2B2);
    pSettings->SetDxtLevel(0xC3C3C3C3);
    std::string bytes = BinaryBytes(static_cast<IXSerializable*>(Raw(pSettings)));

    // All positions are taken before the first edit, and the edits then run from the back of the
    // stream to the front. In another order an erase or insert would shift the positions still to
    // be used.
    const size_t nDxt = bytes.find(Le32Bytes(0xC3C3C3C3));
    const size_t nLodHigh = bytes.find(Le32Bytes(0xB2B2B2B2));
    const size_t nPreprocess = bytes.find(Le32Bytes(0xA1A1A1A1));
    const size_t nName = bytes.find("XBundlerProjectSettings");
    EXPECT_TRUE(nDxt != std::string::npos && nLodHigh != std::string::npos && nPreprocess != std::string::npos &&
                nName != std::string::npos);
    // Five bytes go: the one-byte index just before the marker and the marker's own four.
    bytes.erase(nDxt - 1, 5);       // ProjectArtEnvironmentVariable's string index and DxtLevel
    bytes.erase(nLodHigh - 1, 1);   // LODOverride
    // Inserted at the marker, the four bytes land directly in front of DefaultPreprocessFlags.
    bytes.insert(nPreprocess, Le32Bytes(3));  // ActiveSKU
    bytes[nName - 28] = 3;          // the class's version in its type entry
    return bytes;
}

TEST(BundleModel, SettingsOfSchema3ReadActiveSkuWithoutKeepingIt)
{
    const std::string bytes = SettingsStoredWithSchema3();
    IXSerializable* pRead = nullptr;
    ASSERT_EQ(QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRead), S_OK);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    auto* pSettings = QelDynamicCast<XBundlerProjectSettings>(static_cast<XContainer*>(pRead));
    ASSERT_TRUE(pSettings);
    // ActiveSKU has to be consumed even though it is dropped: left unread, its 03 00 00 00 would
    // be taken for these flags and the fields behind would be off by four bytes.
    EXPECT_EQ(pSettings->GetDefaultPreprocessFlags(), 0xA1A1A1A1u);
    EXPECT_EQ(pSettings->GetLOD_High(), 0xB2B2B2B2u);
    // The settings were written with false, so true shows the default standing in for a field that
    // version 3 does not have.
    EXPECT_TRUE(pSettings->GetLODOverride());
    EXPECT_EQ(pSettings->GetDxtLevel(), 0u);
    EXPECT_STREQ(pSettings->GetProjectArtEnvironmentVariable().CStr(), "");
    ASSERT_EQ(pSettings->GetSKUCount(), 1u);
    EXPECT_STREQ(pSettings->GetSKUNames()[0].CStr(), "FullGamePC");
    EXPECT_EQ(XmlText(pSettings).find("ActiveSKU"), std::string::npos);
}

// ---- Collecting ----------------------------------------------------------------------------------

class CollectBundleNodes : public ::testing::Test
{
protected:
    // The default flags mean inactive for SKU 0 and active for SKU 1, which matches the default
    // SKU of Collect, so a test spells out flags or SKU just where they matter.
    QelPtr<XBundleNode> Node(const char* pszName, int32_t nBundle, std::vector<uint8_t> active = {0, 1})
    {
        QelPtr<XBundleNode> pNode = NewNode<XBundleNode>();
        pNode->SetName(pszName);
        pNode->SetBundleIndex(nBundle);
        pNode->SetActiveFlags(active);
        return pNode;
    }

    // Makes a new action for each call and returns names rather than nodes, so expectations can be
    // written as plain lists. The caller's hold on the root keeps the nodes alive while the names
    // are copied. pResult is optional, for tests that expect Apply to fail.
    std::vector<std::string> Collect(XContainer* pRoot, int32_t nBundle, uint32_t uSku = 1, HRESULT* pResult = nullptr)
    {
        QelPtr<IXCollectBundleNodesAction> pAction = NewCollectAction();
        EXPECT_TRUE(pAction);
        if (!pAction) return {};
        pAction->SetBundleIndex(nBundle);
        pAction->SetSkuIndex(uSku);
        const HRESULT hr = pAction->Apply(pRoot);
        if (pResult) *pResult = hr;
        std::vector<XBundleNode*> nodes;
        pAction->GetNodes(nodes);
        std::vector<std::string> names;
        for (XBundleNode* pNode : nodes) names.push_back(pNode->GetName().CStr());
        return names;
    }
};

TEST_F(CollectBundleNodes, ListsTheBundlesActiveNodesInTreeOrder)
{
    QelPtr<XBundleNode> pRoot = Node("R", -1);
    QelPtr<XBundleNode> pA = Node("A", 2), pB = Node("B", 2), pC = Node("C", 2);
    pB->AppendChild(pC);
    pRoot->AppendChild(pA);
    pRoot->AppendChild(pB);
    // A parent comes before its children and siblings keep the order they were appended in: A,
    // then B, then C from under B. The root has bundle index -1 and is walked but not listed.
    EXPECT_EQ(Collect(pRoot, 2), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Collect(pRoot, 3), (std::vector<std::string>{}));

    // Children of a node that does not match, and of an interior node of another class, are
    // still visited; a flag list too short for the SKU means "not active".
    QelPtr<XBundleNode> pInactive = Node("Inactive", 2, {1, 0});
    QelPtr<XBundleNode> pShort = Node("Short", 2, {1});
    QelPtr<XBundleNode> pOther = Node("Other", 4);
    QelPtr<XBundlerProjectSettings> pSettings = NewNode<XBundlerProjectSettings>();
    // The parent's reference keeps the child alive after the temporary pointer is gone.
    pInactive->AppendChild(Node("UnderInactive", 2));
    pSettings->AppendChild(Node("UnderSettings", 2));
    pRoot->AppendChild(pInactive);
    pRoot->AppendChild(pShort);
    pRoot->AppendChild(pSettings);
    pRoot->AppendChild(pOther);
    EXPECT_EQ(Collect(pRoot, 2), (std::vector<std::string>{"A", "B", "C", "UnderInactive", "UnderSettings"}));
    EXPECT_EQ(Collect(pRoot, 4), (std::vector<std::string>{"Other"})) << "each application starts afresh";
    // For SKU 0 the flag at index 0 counts: {1, 0} and {1} have it set, while the default {0, 1}
    // does not, so the two nodes missing above are now the ones listed.
    EXPECT_EQ(Collect(pRoot, 2, 0), (std::vector<std::string>{"Inactive", "Short"}));
}

TEST_F(CollectBundleNodes, GetNodesHandsOutACopy)
{
    QelPtr<XBundleNode> pRoot = Node("R", 1);
    QelPtr<IXCollectBundleNodesAction> pAction = NewCollectAction();
    ASSERT_TRUE(pAction);
    pAction->SetBundleIndex(1);
    pAction->SetSkuIndex(1);
    ASSERT_EQ(pAction->Apply(pRoot), S_OK);
    std::vector<XBundleNode*> first;
    pAction->GetNodes(first);
    // Had GetNodes handed over the action's own list, emptying it here would leave the second call
    // with nothing.
    first.clear();
    std::vector<XBundleNode*> second;
    pAction->GetNodes(second);
    // The root itself is the one node found, so a walk tests the node it starts from as well as
    // what lies below.
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(pAction->GetBundleIndex(), 1);
}

TEST_F(CollectBundleNodes, WithoutASkuNothingIsWalked)
{
    QelPtr<XBundleNode> pRoot = Node("R", 0);
    // Must exist before Apply runs, so that the expected assertion is captured and counted here.
    QelAssertCapture capture;
    // Starts as success, so the E_FAIL below can have come from Apply alone.
    HRESULT hr = S_OK;
    EXPECT_TRUE(Collect(pRoot, 0, XCollectBundleNodesAction::kNoSku, &hr).empty());
    // The empty list would not be enough: a flag list too short for the SKU gives one too. The
    // result and the single assertion show that the action refused to start.
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Saw("pCollectAction->m_uSkuIndex != -1"));
}

}  // namespace
