/*
 * Exercises resource descriptors at three levels: the base and null kinds by themselves, null
 * descriptors sent through a memory stream and read back, and the instance pool behind a kind. The
 * archive tests write an object, rewind or rebuild the stream and read it into a new object, so
 * identity is judged by name and section id. The pool tests share the InstancePool fixture: they
 * size the pool first, create instances through a descriptor, and let go of them by clearing the
 * smart pointers. Expected failures run under a QelAssertCapture, whose count and recorded
 * conditions are part of what is checked.
 */
#include "ResourceTestSupport.h"

#include "XRm/XNullDescriptor.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XRmTest;

// Type 6 equals kRDT_NumTypes, one past the last real kind, so the base can't be taken for any of
// kinds 0 to 5.
TEST(ResourceDescriptor, TheBaseIsNoKindAndLeavesTheKindsOperationsUnbuilt)
{
    QelPtr<XBaseResourceDescriptor> pBase = new XBaseResourceDescriptor;
    EXPECT_STREQ(pBase->GetName(), "");
    EXPECT_EQ(pBase->GetSectionId(), 0u);
    EXPECT_FALSE(pBase->IsLoaded());
    EXPECT_EQ(pBase->GetNumInstances(), 0u);
    EXPECT_EQ(pBase->GetType(), 6u);
    EXPECT_STREQ(pBase->GetTypeName(), "Base Class");

    // Load, Unload, CopyFrom and GetNextInstance report one assertion each, which makes the 4
    // counted below. The getters above are called before the capture exists and add nothing to it.
    QelAssertCapture capture;
    EXPECT_EQ(pBase->Load(), E_NOTIMPL);
    EXPECT_EQ(pBase->Unload(), E_NOTIMPL);
    EXPECT_EQ(pBase->CopyFrom(pBase), E_NOTIMPL);
    // Starts at a value other than -1, so the test sees the call write the end-of-walk mark even
    // though it has no instance to return.
    int32_t nPosition = 4;
    EXPECT_EQ(pBase->GetNextInstance(nPosition), nullptr);
    EXPECT_EQ(nPosition, -1);
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_TRUE(capture.Saw("false"));
}

// The count stays within 0 to 0x7FFF. Lowering it at 0 gives the first report. The loop then
// raises it 0x8000 times: 0x7FFF calls fill the range and the last one is refused with the second
// report.
TEST(ResourceDescriptor, TheInstanceCountSaturatesInsteadOfWrapping)
{
    QelPtr<XBaseResourceDescriptor> pBase = new XBaseResourceDescriptor;
    QelAssertCapture capture;
    pBase->LowerInstanceCount();
    EXPECT_EQ(pBase->GetNumInstances(), 0u);
    for (uint32_t i = 0; i <= 0x7FFF; ++i) pBase->RaiseInstanceCount();
    EXPECT_EQ(pBase->GetNumInstances(), 0x7FFFu);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(ResourceDescriptor, TheNullKindLoadsAndChecksItIsLoaded)
{
    QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
    EXPECT_EQ(pNull->GetType(), static_cast<uint32_t>(kRDT_Null));
    EXPECT_STREQ(pNull->GetTypeName(), "Null");
    {
        // PostLoad is valid only between Load and Unload; called on a fresh descriptor it reports
        // and fails.
        QelAssertCapture capture;
        EXPECT_EQ(pNull->PostLoad(), E_FAIL);
        EXPECT_TRUE(capture.Saw("false"));
    }
    EXPECT_EQ(pNull->Load(), S_OK);
    EXPECT_EQ(pNull->PostLoad(), S_OK);
    EXPECT_EQ(pNull->Unload(), S_OK);
    EXPECT_FALSE(pNull->IsLoaded());
    // The source has been unloaded by now, yet the copy comes out loaded: CopyFrom does not carry
    // over the source's loaded state.
    QelPtr<XNullDescriptor> pCopy = new XNullDescriptor;
    EXPECT_EQ(pCopy->CopyFrom(pNull), S_OK);
    EXPECT_TRUE(pCopy->IsLoaded());
    EXPECT_TRUE(XNullDescriptor::c_class.IsKindOf(&XBaseResourceDescriptor::c_class));
}

// Writes the object as "root" and reads it back under the same name from the same stream. The Seek
// is needed because writing leaves the position behind the data. The raw result goes into a holder
// before hr is looked at, so an object left by a failed read is held as well; the caller then gets
// null.
QelPtr<IXSerializable> BinaryRoundTrip(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, "root", 0);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    return XSUCCEEDED(hr) ? pHeld : nullptr;
}

// The same trip through the XML archive, except that the reader is given no name: the root element
// is accepted whatever it was called when written.
QelPtr<IXSerializable> XmlRoundTrip(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    EXPECT_EQ(writer->WriteObject(pRoot, "root"), S_OK);
    stream->Seek(0, kSeekSet, nullptr);
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(stream);
    IXSerializable* pRead = nullptr;
    const HRESULT hr = reader->ReadObject(&pRead, nullptr, 0);
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    return XSUCCEEDED(hr) ? pHeld : nullptr;
}

// Both helpers have one signature, so a single loop runs the same checks on each archive. Section
// 199 is the highest id that is accepted, which makes it the edge value to carry through.
TEST(ResourceDescriptor, IdAndSectionSurviveBothArchives)
{
    using RoundTrip = QelPtr<IXSerializable> (*)(IXSerializable*);
    for (RoundTrip pfnRoundTrip : {&BinaryRoundTrip, &XmlRoundTrip}) {
        QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
        pNull->SetResourceId("Spawn_Point");
        pNull->SetSectionId(199);
        // Reading gives back an IXSerializable, so the concrete class is recovered by a checked
        // cast below; a wrong class ends the test there instead of being used.
        QelPtr<IXSerializable> pRead = pfnRoundTrip(static_cast<IXSerializable*>(Raw(pNull)));
        ASSERT_TRUE(pRead);
        XNullDescriptor* pCopy = QelDynamicCast<XNullDescriptor>(Raw(pRead));
        ASSERT_TRUE(pCopy);
        EXPECT_STREQ(pCopy->GetName(), "Spawn_Point");
        EXPECT_EQ(pCopy->GetSectionId(), 199u);
    }
}

// SetSectionId would refuse a bad id, so the bad value is planted in the written text instead.
// This shows that reading applies the limit too and not just the setter.
TEST(ResourceDescriptor, AStoredSectionIdBeyondTheSectionsIsRefused)
{
    QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
    pNull->SetResourceId("Spawn_Point");
    pNull->SetSectionId(199);
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    QelPtr<XXmlObjectOut> writer = new XXmlObjectOut;
    writer->SetStream(stream);
    ASSERT_EQ(writer->WriteObject(static_cast<IXSerializable*>(Raw(pNull)), "root"), S_OK);
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // The text is built from pointer and size, so the mapped bytes need no terminating zero.
    std::string text(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    const size_t nAt = text.find("199");
    ASSERT_NE(nAt, std::string::npos);
    // 250 has as many digits as 199, so the rest of the document keeps its length and position.
    // The resource id holds no digits, so the search can't hit it.
    text.replace(nAt, 3, "250");

    QelPtr<XMemoryStream> input = XMemoryStream::Create();
    input->SetData(text.data(), static_cast<uint32_t>(text.size()));
    QelPtr<XXmlObjectIn> reader = new XXmlObjectIn;
    reader->SetStream(input);
    IXSerializable* pRead = nullptr;
    EXPECT_TRUE(XFAILED(reader->ReadObject(&pRead, nullptr, 0)));
    QelPtr<IXSerializable> pHeld;
    pHeld.Attach(pRead);
    // A failed read may leave no object or a partly read one. Both are accepted, but an object
    // that exists must not carry the refused id.
    if (XNullDescriptor* pCopy = QelDynamicCast<XNullDescriptor>(Raw(pHeld))) {
        EXPECT_LT(pCopy->GetSectionId(), 200u);
    }
}

// 200 is the first id past the end. The setter reports it and leaves the earlier value, here the
// initial 0, rather than clamping to 199.
TEST(ResourceDescriptor, ASectionIdBeyondTheSectionsIsRefused)
{
    QelAssertCapture capture;
    QelPtr<XNullDescriptor> pNull = new XNullDescriptor;
    pNull->SetSectionId(200);
    EXPECT_EQ(pNull->GetSectionId(), 0u);
    EXPECT_TRUE(capture.Saw("uSectionId < kMaxResourceSections"));
}

// Fixture for tests on the null kind's pool. The pool is reached through static functions and is
// therefore shared by all descriptors of the kind, while the instance count belongs to each
// descriptor. Tests call InitialiseInstancePool before they create instances.
class InstancePool : public PooledKinds
{
protected:
    using Pool = KindPool<kRDT_Null>;
    using Descriptor = KindDescriptor<kRDT_Null>;

    QelPtr<Descriptor> descriptor = new Descriptor;
};

TEST_F(InstancePool, HandsOutTheHighestIndexFirstAndReusesTheLastReleased)
{
    ASSERT_EQ(Pool::InitialiseInstancePool(10), S_OK);
    std::vector<QelPtr<IXResourceInstance>> instances(10);
    for (uint16_t i = 0; i < 10; ++i) {
        ASSERT_EQ(descriptor->CreateInstance(instances[i], "Main:Grubs", false), S_OK);
        // A fresh pool of ten is handed out from the top: the first instance gets index 9, the
        // tenth gets 0.
        EXPECT_EQ(instances[i]->GetPoolIndex(), 9 - i);
    }
    EXPECT_EQ(descriptor->GetNumInstances(), 10u);
    EXPECT_EQ(Pool::GetNumAllocatedInstances(), 10u);

    QelPtr<IXResourceInstance> pExtra;
    {
        // The eleventh request finds no free slot; it reports, fails and leaves the out pointer
        // null.
        QelAssertCapture capture;
        EXPECT_EQ(descriptor->CreateInstance(pExtra, "", false), E_FAIL);
        EXPECT_TRUE(capture.Saw("false"));
    }
    EXPECT_FALSE(pExtra);

    // instances[4] was given index 9 - 4 = 5. Releasing it frees the one slot the next creation
    // can take, so pExtra must get 5.
    instances[4] = nullptr;
    ASSERT_EQ(descriptor->CreateInstance(pExtra, "", false), S_OK);
    EXPECT_EQ(pExtra->GetPoolIndex(), 5u);

    // With the last references gone, the pool, the descriptor and the section must all count zero.
    // The descriptor was never given a section, so its instances were counted under section 0.
    pExtra = nullptr;
    instances.clear();
    EXPECT_EQ(Pool::GetNumAllocatedInstances(), 0u);
    EXPECT_EQ(descriptor->GetNumInstances(), 0u);
    EXPECT_EQ(XGraphicalResourceManager::GetSectionInstanceCount(0), 0u);
}

// Two descriptors share one pool, and each walk must skip the other's slots. Order follows the
// pool index, not creation.
TEST_F(InstancePool, WalksOnlyTheDescriptorsOwnInstancesInPoolOrder)
{
    ASSERT_EQ(Pool::InitialiseInstancePool(10), S_OK);
    QelPtr<Descriptor> other = new Descriptor;
    std::vector<QelPtr<IXResourceInstance>> instances(10);
    EXPECT_EQ(descriptor->FindFirstInstance(), -1);
    // Indices 9 down to 0; keep 7 and 3 for the descriptor, the rest for the other.
    for (uint16_t i = 0; i < 10; ++i) {
        Descriptor* pOwner = (9 - i == 7 || 9 - i == 3) ? Raw(descriptor) : Raw(other);
        ASSERT_EQ(pOwner->CreateInstance(instances[i], "", false), S_OK);
    }
    // FindFirstInstance gives the lowest own index. GetNextInstance returns the instance at the
    // position and moves the position to the next own one: 3 gives instances[6] and moves to 7,
    // then 7 gives instances[2] and moves to -1.
    int32_t nPosition = descriptor->FindFirstInstance();
    EXPECT_EQ(nPosition, 3);
    EXPECT_EQ(descriptor->GetNextInstance(nPosition), Raw(instances[6]));
    EXPECT_EQ(nPosition, 7);
    EXPECT_EQ(descriptor->GetNextInstance(nPosition), Raw(instances[2]));
    EXPECT_EQ(nPosition, -1);
    EXPECT_EQ(descriptor->GetNextInstance(nPosition), nullptr);

    std::vector<int32_t> otherIndices;
    // The loop has no step of its own: GetNextInstance advances n through its reference parameter
    // and ends the walk with -1.
    for (int32_t n = other->FindFirstInstance(); n >= 0;) {
        otherIndices.push_back(n);
        other->GetNextInstance(n);
    }
    EXPECT_EQ(otherIndices, (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 8, 9}));
}

// Resizing would pull storage from under a live instance, so it is refused while one exists.
// Asking for the current size succeeds and keeps the storage.
TEST_F(InstancePool, ResizingKeepsThePoolWhileAnInstanceLivesOrTheSizeIsTheSame)
{
    ASSERT_EQ(Pool::InitialiseInstancePool(4), S_OK);
    QelPtr<IXResourceInstance> pInstance;
    ASSERT_EQ(descriptor->CreateInstance(pInstance, "", false), S_OK);
    {
        QelAssertCapture capture;
        EXPECT_EQ(Pool::InitialiseInstancePool(8), E_FAIL);
        EXPECT_TRUE(capture.Saw("false"));
    }
    EXPECT_EQ(Pool::GetInstanceListSize(), 4u);
    // Kept for comparing addresses only; it must not be dereferenced once the instance is
    // released. Getting the same address again shows that the slot was reused in place.
    IXResourceInstance* pKept = pInstance;
    pInstance = nullptr;
    EXPECT_EQ(Pool::InitialiseInstancePool(4), S_OK);
    ASSERT_EQ(descriptor->CreateInstance(pInstance, "", false), S_OK);
    EXPECT_EQ(Raw(pInstance), pKept);
    pInstance = nullptr;

    // A size of zero is valid and leaves a pool that refuses each creation, just like a full one.
    ASSERT_EQ(Pool::InitialiseInstancePool(0), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(descriptor->CreateInstance(pInstance, "", false), E_FAIL);
    EXPECT_FALSE(pInstance);
}

// The section is set before creating, so both instances count under 42. The manager's total and
// the pool's own tally must agree.
TEST_F(InstancePool, SectionCountsFollowCreationAndRelease)
{
    ASSERT_EQ(Pool::InitialiseInstancePool(4), S_OK);
    descriptor->SetSectionId(42);
    QelPtr<IXResourceInstance> a, b;
    ASSERT_EQ(descriptor->CreateInstance(a, "", false), S_OK);
    ASSERT_EQ(descriptor->CreateInstance(b, "", false), S_OK);
    EXPECT_EQ(XGraphicalResourceManager::GetSectionInstanceCount(42), 2u);
    // One counter for each section, starting from zero, as the pool indexes the array by section
    // id.
    uint32_t counters[kMaxResourceSections] = {};
    Pool::CountSectionInstances(counters);
    EXPECT_EQ(counters[42], 2u);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(XGraphicalResourceManager::GetSectionInstanceCount(42), 0u);
}

// CreateInstance returns the error but still hands out the instance, so the caller's release has
// to undo exactly what creation counted. Had the failed creation skipped raising the counts, the
// release would lower them below zero and be reported; the empty capture rules that out.
TEST_F(InstancePool, AnInstanceWhoseInitialisationFailedBalancesItsRelease)
{
    ASSERT_EQ(Pool::InitialiseInstancePool(2), S_OK);
    descriptor->SetSectionId(7);
    TestInstance::c_hrInitialise = E_OUTOFMEMORY;
    QelPtr<IXResourceInstance> pInstance;
    QelAssertCapture capture;
    EXPECT_EQ(descriptor->CreateInstance(pInstance, "", false), E_OUTOFMEMORY);
    ASSERT_TRUE(pInstance);
    pInstance = nullptr;
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(descriptor->GetNumInstances(), 0u);
    EXPECT_EQ(XGraphicalResourceManager::GetSectionInstanceCount(7), 0u);
    EXPECT_EQ(Pool::GetNumAllocatedInstances(), 0u);
}

}  // namespace
