// Null and custom resources: their descriptors' stored forms and callbacks, and their instances'
// graphs, layers and copies.
#include "BundleTestSupport.h"
#include "ResourceTestSupport.h"

#include "XRm/SceneScript.h"
#include "XRm/XBundleStringTables.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XNullDescriptor.h"
#include "XRm/XNullInstance.h"

#include "XS/XGroup.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTransform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectIn.h"

#include <gtest/gtest.h>

namespace {

using namespace XRmTest;

// Creates a node through the Qelmo factory by T's class GUID and returns it under a smart pointer.
// None of the casts down to T is checked at run time, so T must be the class its own GUID creates.
// A null name leaves the node's name alone.
template <class T>
QelPtr<T> MakeNode(const char* pszName = nullptr)
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    QelPtr<T> p = static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
    if (pszName) p->SetName(pszName);
    return p;
}

// A manager whose script has the layers "P:A" and "P:B", with pools for null and custom instances.
class LocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty sink keeps script diagnostics out of the test output; TearDown clears it again,
        // because the sink is static and would outlast the fixture.
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Null, XNullDescriptor::GetPoolOperations());
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        m_pManager = new XGraphicalResourceManager;
        ASSERT_EQ(m_pManager->SetMaxDescriptors(kRDT_Null, 4), S_OK);
        ASSERT_EQ(m_pManager->SetMaxDescriptors(kRDT_Custom, 4), S_OK);
        m_pCullSort = new CullSortDouble;
        ASSERT_EQ(m_pManager->Initialise(m_pCullSort), S_OK);
        SceneScript* pScript = new SceneScript(1280, 720);
        // The script is counted by hand: this reference covers parsing and is given back once the
        // manager has been handed the script.
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'A' 'B'}"), S_OK);
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
    }

    void TearDown() override
    {
        // Counted before Shutdown. The test body's own pointers are gone by now, so a count above
        // zero means that an instance was never given back to its pool.
        EXPECT_EQ(XNullDescriptor::GetNumAllocatedInstances(), 0u);
        EXPECT_EQ(XCustomDescriptor::GetNumAllocatedInstances(), 0u);
        m_pManager->Shutdown();
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<CullSortDouble> m_pCullSort;
};

QelPtr<XNullDescriptor> NewNull(const char* pszName)
{
    QelPtr<XNullDescriptor> p = new XNullDescriptor;
    p->SetResourceId(pszName);
    p->Load();
    return p;
}

TEST_F(LocatorTest, NullInstancesLiveInTheOneLayerTheirTextNames)
{
    QelPtr<XNullDescriptor> pSpawn = NewNull("Spawn");
    QelPtr<IXResourceInstance> pInstance;
    // A null instance takes its layer text as one name, unlike a custom instance, which splits it
    // at the commas.
    ASSERT_EQ(pSpawn->CreateInstance(pInstance, "P:A", false), S_OK);
    auto* pNull = static_cast<XNullInstance*>(static_cast<IXResourceInstance*>(pInstance));
    // The graph's name is a prefix for the kind and then the resource id: "Spawn" gives
    // "Instance-N-Spawn", while the custom kind uses "Instance-C-".
    EXPECT_STREQ(pNull->GetGraph()->GetName().CStr(), "Instance-N-Spawn");
    EXPECT_EQ(pNull->GetGraph()->GetChildCount(), 0u);
    EXPECT_EQ(pNull->Update(0.1f), E_NOTIMPL);
    EXPECT_TRUE(pNull->IsTransformChanged());

    XMatrix43f placed = XMatrix43f::Identity;
    // Row 3 of the matrix holds the translation, so this moves the instance to x = 5. It has no
    // parent, so the local matrix read back below must hold the same 5.
    placed.m[3][0] = 5.0f;
    pNull->SetWorldMatrix(placed);
    // Cleared after SetWorldMatrix so that the last check shows that reading the local matrix does
    // not raise the flag again.
    pNull->ClearTransformChanged();
    XMatrix43f local;
    pNull->GetLocalMatrix(local);
    EXPECT_EQ(local.m[3][0], 5.0f);
    EXPECT_FALSE(pNull->IsTransformChanged());

    QelPtr<IXResourceInstance> pTwoLayers;
    // No layer is called "P:A,P:B" as a whole, so creation answers E_FAIL. The instance is still
    // handed out and keeps the text it was given.
    EXPECT_EQ(pSpawn->CreateInstance(pTwoLayers, "P:A,P:B", false), E_FAIL);
    EXPECT_STREQ(pTwoLayers->GetLayers().CStr(), "P:A,P:B");
    QelAssertCapture capture;  // its graph is in neither layer
    pTwoLayers = nullptr;
}

TEST_F(LocatorTest, ANullResourceOfAWrittenBundleMakesInstancesByName)
{
    QelPtr<XNullDescriptor> pWritten = new XNullDescriptor;
    pWritten->SetResourceId("Marker");
    // The lambda keeps just the bytes and lets go of the stream it wrote. It returns a value, so
    // it has to use EXPECT_EQ: gtest's ASSERT macros work only in functions returning void.
    const std::string bytes = [&] {
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        EXPECT_EQ(XBundleWriter::WriteBundle(pStream, {pWritten}), S_OK);
        return StreamBytes(pStream);
    }();
    QelPtr<XMemoryStream> pStream = StreamOf(bytes);
    ASSERT_EQ(m_pManager->LoadBundleByName("Markers", pStream, static_cast<uint32_t>(bytes.size())), S_OK);
    IXUnknown* pRaw = nullptr;
    ASSERT_EQ(m_pManager->CreateResourceInstance("Marker", &pRaw, "P:B", 0), S_OK);
    QelPtr<IXUnknown> pInstance;
    // The raw pointer already carries the caller's reference. Attach takes that one over; adding
    // another would leave the instance allocated and fail the count in TearDown.
    pInstance.Attach(pRaw);
    EXPECT_NE(pInstance, nullptr);
    // Let go before the bundle is unloaded, since the instance was made from a descriptor of that
    // bundle.
    pInstance = nullptr;
    EXPECT_EQ(m_pManager->UnloadBundle("Markers"), S_OK);
}

HRESULT AnswerOne(XCustomInstance*)
{
    // A positive HRESULT is a success that differs from S_OK, so the test can tell this answer
    // from the one CreateInstance gives by itself.
    return 1;
}

TEST_F(LocatorTest, CustomInstancesShareOrCopyTheGraphByTheFlag)
{
    QelPtr<XGroup> pGraph = MakeNode<XGroup>("Smoke");
    QelPtr<XShape> pShape = MakeNode<XShape>("Puff");
    QelPtr<XSimpleShader> pShader = MakeNode<XSimpleShader>();
    pShape->SetShader(pShader);
    pGraph->AppendChild(pShape);

    QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
    pCustom->SetResourceId("Smoke");
    EXPECT_EQ(pCustom->Load(), S_OK);  // three indices -1: no manager asked
    EXPECT_EQ(pCustom->PostLoad(), S_OK);
    // Sets the graph directly, in place of one found through an index.
    pCustom->SetGraphNode(pGraph);

    QelPtr<IXResourceInstance> pFirst, pSecond;
    ASSERT_EQ(pCustom->CreateInstance(pFirst, "P:A", false), S_OK);
    ASSERT_EQ(pCustom->CreateInstance(pSecond, "P:A,P:B", false), S_OK);
    auto* pA = static_cast<XCustomInstance*>(static_cast<IXResourceInstance*>(pFirst));
    auto* pB = static_cast<XCustomInstance*>(static_cast<IXResourceInstance*>(pSecond));
    EXPECT_STREQ(pA->GetGraph()->GetName().CStr(), "Instance-C-Smoke");
    // Without the own-copy flag both instances have the very same group as their child; each has
    // just its own "Instance-C-Smoke" graph above it.
    EXPECT_EQ(pA->GetChild(), static_cast<XNode*>(pGraph));
    EXPECT_EQ(pB->GetChild(), static_cast<XNode*>(pGraph));
    // The two names were split, so the second instance also stands in P:B, appended as the last
    // child of that layer's root.
    EXPECT_EQ(m_pManager->GetLayerRoot("P:B")->GetChild(m_pManager->GetLayerRoot("P:B")->GetChildCount() - 1),
              static_cast<XNode*>(pB->GetGraph()));
    pFirst = nullptr;
    pSecond = nullptr;

    // The flag acts on instances created from here on. The group and the shape below it are then
    // copied, while the shader on the shape stays shared with the original.
    pCustom->SetFlags(XCustomDescriptor::kCustomFlagsOwnCopy);
    ASSERT_EQ(pCustom->CreateInstance(pFirst, "P:A", false), S_OK);
    auto* pCopy = static_cast<XCustomInstance*>(static_cast<IXResourceInstance*>(pFirst));
    ASSERT_TRUE(pCopy->HasOwnCopy());
    auto* pCopiedGraph = static_cast<XGroup*>(pCopy->GetChild());
    EXPECT_NE(pCopiedGraph, static_cast<XGroup*>(pGraph));
    auto* pCopiedShape = static_cast<XShape*>(pCopiedGraph->GetChild(0));
    EXPECT_NE(pCopiedShape, static_cast<XShape*>(pShape));
    EXPECT_EQ(pCopiedShape->GetShader(), static_cast<XShader*>(pShader));
    pFirst = nullptr;
}

// A global, because the init callback is a plain function pointer and gets nothing but the
// descriptor.
int g_nPrepared = 0;

void Prepare(XCustomDescriptor*)
{
    ++g_nPrepared;
}

TEST_F(LocatorTest, CustomCallbacksComeFromTheBundleStringsAndAnswerForTheInstance)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XBundleStringTables));
    auto* pTables = QelDynamicCast<XBundleStringTables>(
        static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject))));
    ASSERT_TRUE(pTables);
    // The descriptor refers to these strings by position: callback 0 is "PrepareSmoke", callback 1
    // is "PrepareSmokeInstance", and custom data 0 is "42".
    pTables->SetStrings(XBundleStringTables::kCallbackFunctions, {"PrepareSmoke", "PrepareSmokeInstance"});
    pTables->SetStrings(XBundleStringTables::kCustomData, {"42"});
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(XBundleWriter::WriteBundleStrings(pStream, pTables), S_OK);
    // Writing left the stream at its end, so it must be rewound before the manager reads it.
    pStream->Seek(0, kSeekSet, nullptr);
    ASSERT_EQ(m_pManager->LoadBundleStrings(nullptr, pStream, 0), S_OK);
    // Typed variables let the compiler check both signatures; the reinterpret_cast below would
    // accept a function of any signature.
    const XCustomDescriptor::InitCallback pfnInit = &Prepare;
    const XCustomDescriptor::InstanceInitCallback pfnInstance = &AnswerOne;
    ASSERT_EQ(m_pManager->RegisterCallbackFunction(
                  "PrepareSmoke", reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(pfnInit)),
              S_OK);
    ASSERT_EQ(m_pManager->RegisterCallbackFunction(
                  "PrepareSmokeInstance",
                  reinterpret_cast<XGraphicalResourceManager::BundleCallbackFunction>(pfnInstance)),
              S_OK);

    QelPtr<XCustomDescriptor> pCustom = new XCustomDescriptor;
    pCustom->SetResourceId("Smoke");
    // Init callback 0, instance callback 1, custom data 0. After Load the text "42" reads back as
    // the number 42.
    pCustom->SetIndices(0, 1, 0);
    ASSERT_EQ(pCustom->Load(), S_OK);
    EXPECT_EQ(pCustom->GetCustomData(), 42);
    // Reset just before PostLoad, so the count of 1 belongs to that call alone.
    g_nPrepared = 0;
    EXPECT_EQ(pCustom->PostLoad(), S_OK);
    EXPECT_EQ(g_nPrepared, 1);
    QelPtr<IXResourceInstance> pInstance;
    // The instance callback's answer becomes the result of CreateInstance, and the instance is
    // handed out along with it.
    EXPECT_EQ(pCustom->CreateInstance(pInstance, "P:A", false), 1);
    EXPECT_NE(pInstance, nullptr);
    pInstance = nullptr;

    // A section's copy takes the registered callbacks; the stored form round-trips its indices.
    QelPtr<XCustomDescriptor> pCopy = new XCustomDescriptor;
    // The copy has had no Load of its own, so its callback and the value 42 can only come from the
    // source descriptor.
    EXPECT_EQ(pCopy->CopyFrom(pCustom), S_OK);
    EXPECT_EQ(pCopy->GetInstanceInitCallback(), pfnInstance);
    EXPECT_EQ(pCopy->GetCustomData(), 42);

    // Bits 15 and 0 are both set, so losing either byte of the 16-bit value on the way through the
    // stream would show.
    pCustom->SetFlags(0x8001);
    QelPtr<XMemoryStream> pResource = XMemoryStream::Create();
    ASSERT_EQ(XBundleWriter::WriteResource(pResource, pCustom), S_OK);
    pResource->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> pReader = new XBinaryObjectIn;
    pReader->SetStream(pResource);
    IXSerializable* pRaw = nullptr;
    ASSERT_EQ(pReader->ReadObject(&pRaw, "root", 0), S_OK);
    QelPtr<IXSerializable> pRead;
    pRead.Attach(pRaw);
    auto* pReadCustom = QelDynamicCast<XCustomDescriptor>(static_cast<IXSerializable*>(pRead));
    ASSERT_NE(pReadCustom, nullptr);
    EXPECT_EQ(pReadCustom->GetFlags(), 0x8001);
    EXPECT_EQ(pReadCustom->GetInitInstCallbackIndex(), 1);
    EXPECT_EQ(pReadCustom->GetCustomDataIndex(), 0);
    // The stored form carries flags and indices; a descriptor read back still needs its Load.
    EXPECT_FALSE(pReadCustom->IsLoaded());
}

}  // namespace
