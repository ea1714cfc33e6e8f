/*
 * Checks that fields holding container references keep their counts right while they are set,
 * copied, printed, archived, read back and redirected. TestLink supplies a single reference and an
 * array of references, which the tests reach through its descriptors as fields 1 and 2. Most
 * checks compare RefCount with a sum: 1 for the test's own holder plus 1 for each field or element
 * that stores the object. Links that refer to themselves or to each other have to be cleared by
 * hand, because counting alone does not free a cycle.
 */
#include "ContainerTestClasses.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMFImpl.h"
#include "XBase/QelPtr.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/XTextStream.h"
#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace XCtrTest;

inline constexpr GUID CLSID_TestLink = QelMakeGuid("{6A0F3C1E-2B7D-4E58-9C41-7D2E8B9F0A13}");
inline constexpr GUID CLSID_NotAContainer = QelMakeGuid("{6A0F3C1E-2B7D-4E58-9C41-7D2E8B9F0A14}");

// A container with a reference to another link and an array of references to TestBase objects.
class TestLink : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    TestLink() : XContainer(c_class) {}
    ~TestLink() override
    {
        if (m_pTarget) m_pTarget->Release();
        // Released without a null test because the member starts from the manager's initial value
        // and not from null.
        m_pTargets->Release();
    }
    static HRESULT Setup(QelClass* pClass);

    // A snapshot for comparisons. It adds no references, so its pointers are good only while
    // something else holds the objects.
    std::vector<XContainer*> Targets() const
    {
        auto* pFirst = static_cast<XContainer* const*>(m_pTargets->GetElements());
        return std::vector<XContainer*>(pFirst, pFirst + m_pTargets->GetCount());
    }
    void SetTargets(std::vector<XContainer*> targets)
    {
        // Emptied first, so that the appended elements are the whole array; an empty list just
        // clears it.
        QelArray::Resize(&m_pTargets, 0, sizeof(XContainer*), QelArray::kDiscardValues);
        for (XContainer* p : targets) XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(TestLink, m_pTargets), p);
    }
    // Lets go of every reference, so that cycles come apart.
    void Clear()
    {
        // Going through the descriptor releases the old target. Writing null into the member would
        // lose its reference.
        Descriptor(1)->Set(this, nullptr);
        SetTargets({});
    }
    static XSFCtrDescriptor* Descriptor(uint32_t nField)
    {
        // The cast fits field 1 only: field 0 holds a number and field 2 an array.
        return static_cast<XSFCtrDescriptor*>(c_class.GetField(nField));
    }

    uint32_t m_uValue = 0;
    XContainer* m_pTarget = nullptr;
    QelArray* m_pTargets = QelContainerArrayManager::c_manager.GetInitialValue();
};

XCTR_IMPLEMENT_CLASS(TestLink, XContainer, &CLSID_TestLink, &TestLink::Setup);

// The name in the parameters is the class a reference must have when it is read: Target accepts a
// TestLink, Targets a TestBase or a class derived from it.
const XFieldTypeParams g_linkParams = {"TestLink", 0, nullptr};
const XFieldTypeParams g_baseParams = {"TestBase", 0, nullptr};

// The numbers 0, 1 and 2 in the layouts match the order in which Setup creates the descriptors,
// and they are the indices the tests give to GetField.
XFieldRecord g_linkFields[] = {
    {"Value", MakeFieldLayout(XCTR_FIELD_OFFSET(TestLink, m_uValue), 0, kFieldDeclared), &XBase::Uint32TypeInfo::c_type,
     nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Target", MakeFieldLayout(XCTR_FIELD_OFFSET(TestLink, m_pTarget), 1, kFieldDeclared), &XCtr::ContainerTypeInfo::c_type,
     &g_linkParams, nullptr, 0, nullptr, nullptr, 0},
    {"Targets", MakeFieldLayout(XCTR_FIELD_OFFSET(TestLink, m_pTargets), 2, kFieldDeclared | kFieldMulti),
     &XCtr::ContainerTypeInfo::c_type, &g_baseParams, nullptr, 0, nullptr, nullptr, 0},
};

HRESULT TestLink::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(g_linkFields[0], &c_class);
    XSFCtrDescriptor::Create(g_linkFields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, g_linkFields[2]);
    // Comes last, so that the completed class has all three fields.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// A serialisable object that is no container.
class NotAContainer : public QelObject<IXSerializable, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(NotAContainer)
        QEL_INTERFACE_ENTRY(IXSerializable)
    QEL_END_INTERFACE_MAP()

    HRESULT Write(IXObjectOutputStream*) override { return S_OK; }
    HRESULT Read(IXObjectInputStream*) override { return S_OK; }
};

QEL_IMPLEMENT_CLASS(NotAContainer, NotAContainer, &CLSID_NotAContainer);

// Hands out its objects with a reference, as archive readers do.
class CountingReader : public QelTest::ScriptedInputStream
{
public:
    HRESULT ReadObject(IXSerializable** pp, const char* n, uintptr_t w) override
    {
        const HRESULT hr = ScriptedInputStream::ReadObject(pp, n, w);
        // Without this extra count, code that drops an object by releasing it would take away the
        // reference the test itself holds.
        if (*pp) (*pp)->AddRef();
        return hr;
    }
};

uint32_t RefCount(IXUnknown* p)
{
    // Release answers the count that is left, so pairing it with an AddRef reads the count and
    // leaves it as it was.
    p->AddRef();
    return p->Release();
}

std::string Printed(XFieldDescriptor* pDescriptor, const XContainer* pCtr)
{
    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    {
        // The inner block ends the text stream before the memory is looked at, so anything its
        // destructor still writes is included.
        XTextStream text(stream);
        text.SetEscape(true);
        pDescriptor->PrintValue(text, pCtr);
    }
    XStreamMapping mapping{};
    XStreamStats stats{};
    stream->GetMapping(&mapping);
    stream->Stat(&stats);
    // Built from pointer and size, so the bytes need no terminator.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

class ContainerReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpTestClasses();
        // The record is static and outlives a test. Once it is initialised, Setup is called
        // directly to build the fields again.
        if (!TestLink::c_class.IsInitialised())
            TestLink::c_class.EnsureInitialised();
        else
            TestLink::Setup(&TestLink::c_class);
    }
};

TEST_F(ContainerReferenceTest, TheTypeDescribesOneNativeReference)
{
    XBase::TypeInfo& type = XCtr::ContainerTypeInfo::c_type;
    EXPECT_STREQ(type.GetName(), "Container");
    EXPECT_TRUE(type.IsPrimitive());
    EXPECT_EQ(type.GetTypeCode(), XBase::kTypeContainer);
    // One value is one native pointer, which lets a plain XContainer* array serve as storage in
    // the reading test below.
    EXPECT_EQ(type.GetSize(), sizeof(void*));
    EXPECT_EQ(type.GetAlignment(), alignof(void*));
}

TEST_F(ContainerReferenceTest, PrintsTheAddressAndTakesNoText)
{
    Held<TestLink> link;
    Held<TestBase> target;
    XSFCtrDescriptor* pTarget = TestLink::Descriptor(1);
    EXPECT_EQ(Printed(pTarget, link.get()), "0x00000000");

    pTarget->Set(link.get(), target.get());
    char expected[32];
    // Eight digits are the minimum, so null prints as 0x00000000 and a longer address prints in
    // full. The object is cast to XContainer* first because the field stores that base pointer,
    // whose address may differ from the object's own.
    std::snprintf(expected, sizeof expected, "0x%08llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(static_cast<XContainer*>(target.get()))));
    EXPECT_EQ(Printed(pTarget, link.get()), expected);
    link->SetTargets({nullptr, target.get()});
    EXPECT_EQ(Printed(TestLink::c_class.GetField(2), link.get()), std::string("Container[2] { 0x00000000, ") + expected + " }");

    // No text can name a container: a number is never taken for an address.
    for (const char* pszText : {"0", "12345", "0x10", ""}) {
        EXPECT_EQ(pTarget->SetFromString(link.get(), pszText), E_NOTIMPL) << pszText;
        EXPECT_EQ(link->m_pTarget, target.get()) << pszText;
    }
    // The temporary vector lives until the end of the full expression, so its data is valid during
    // the call.
    EXPECT_EQ(pTarget->SetFromFloats(link.get(), 1, std::vector<float>{1.0f}.data()), E_NOTIMPL);
}

TEST_F(ContainerReferenceTest, SettingAndCopyingKeepTheReferencesCounted)
{
    Held<TestLink> a;
    Held<TestLink> b;
    Held<TestBase> first;
    Held<TestBase> second;
    XSFCtrDescriptor* pTarget = TestLink::Descriptor(1);

    pTarget->Set(a.get(), first.get());
    // One reference from the holder and one from the field.
    EXPECT_EQ(RefCount(first.get()), 2u);
    // The count goes to 3 and back to 2, as the new reference is taken before the old one is
    // released.
    pTarget->Set(a.get(), first.get());
    EXPECT_EQ(RefCount(first.get()), 2u) << "setting the value it holds keeps it";
    pTarget->CopyValue(b.get(), a.get(), pTarget);
    EXPECT_EQ(b->m_pTarget, first.get());
    EXPECT_EQ(RefCount(first.get()), 3u);
    EXPECT_TRUE(pTarget->IsEqual(a.get(), b.get()));

    // Replacing the value in b takes first from 3 to 2 and second from 1 to 2, while a still holds
    // first.
    pTarget->Set(b.get(), second.get());
    EXPECT_EQ(RefCount(first.get()), 2u);
    EXPECT_EQ(RefCount(second.get()), 2u);
    EXPECT_FALSE(pTarget->IsEqual(a.get(), b.get()));
}

TEST_F(ContainerReferenceTest, WritesOneObjectReferencePerValueAndStopsAtAFailure)
{
    Held<TestLink> link;
    Held<TestBase> target;
    link->m_uValue = 7;
    TestLink::Descriptor(1)->Set(link.get(), target.get());
    link->SetTargets({target.get(), nullptr});

    QelTest::RecordingOutputStream out;
    ASSERT_EQ(link->Write(&out), S_OK);
    // The first four calls come before the field values and are left out of the comparison.
    const std::vector<std::string> fields(out.calls.begin() + 4, out.calls.end());
    EXPECT_EQ(fields, (std::vector<std::string>{"WriteUint32 Value 7", "WriteObject Target object", "WriteCount Targets 2",
                                                "WriteObject Targets object", "WriteObject Targets null"}));

    QelTest::RecordingOutputStream failing;
    // Calls count from 0: after the four leading ones, Value is 4, Target 5, the count of Targets
    // 6 and its first element 7.
    failing.failAt = 7;  // the first element of Targets
    EXPECT_EQ(link->Write(&failing), E_FAIL);
    // Calls 0 to 7, the failing one included; the null element that would be the ninth is not
    // tried.
    EXPECT_EQ(failing.calls.size(), 8u) << "nothing is written after the failure";
}

TEST_F(ContainerReferenceTest, ReadingStoresReleasesOrRefusesEachReference)
{
    Held<TestBase> x;
    Held<TestBase> y;
    Held<TestBase> old;
    QelPtr<NotAContainer> stranger = new NotAContainer;
    XBase::TypeInfo& type = XCtr::ContainerTypeInfo::c_type;

    struct Case
    {
        const char* what;
        std::vector<IXSerializable*> script;
        int failAt;
        bool withStorage;
        HRESULT result;
        std::vector<XContainer*> stored;  // the three slots afterwards
    };
    // The slots start as {old, old, null}. A failed read at index 1 leaves x in slot 0 and the
    // other two as they were. An object that is no container ends the call at the same place, so y
    // is not stored in either case.
    const std::vector<Case> cases = {
        {"stored", {x.get(), nullptr, y.get()}, -1, true, S_OK, {x.get(), nullptr, y.get()}},
        {"dropped without storage", {x.get(), nullptr, y.get()}, -1, false, S_OK, {old.get(), old.get(), nullptr}},
        {"a failed read ends the call", {x.get(), y.get(), y.get()}, 1, true, E_FAIL, {x.get(), old.get(), nullptr}},
        {"an object that is no container", {x.get(), static_cast<IXSerializable*>(stranger), y.get()}, -1, true, E_FAIL, {x.get(), old.get(), nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XContainer* slots[3] = {old.get(), old.get(), nullptr};
        // Two slots hold this object, so it gets two references besides the holder's.
        old->AddRef();
        old->AddRef();
        CountingReader in;
        in.objects.assign(c.script.begin(), c.script.end());
        in.failAt = c.failAt;

        EXPECT_EQ(type.ReadValue(&in, c.withStorage ? slots : nullptr, "Targets", 3, 0), c.result);
        EXPECT_EQ(std::vector<XContainer*>(slots, slots + 3), c.stored);

        uint32_t nHeldX = 0;
        uint32_t nHeldY = 0;
        uint32_t nHeldOld = 0;
        for (XContainer* p : slots) {
            // The comparison adds 0 or 1, which counts the slots that hold the object.
            nHeldX += p == x.get();
            nHeldY += p == y.get();
            nHeldOld += p == old.get();
        }
        // In the case without storage no slot holds x, so its count must be back at 1, while old
        // stays in two slots and counts 3.
        EXPECT_EQ(RefCount(x.get()), 1 + nHeldX) << "a reference read is stored or released";
        EXPECT_EQ(RefCount(y.get()), 1 + nHeldY);
        EXPECT_EQ(RefCount(old.get()), 1 + nHeldOld) << "a replaced reference is released";
        // Only the test's pointer may be left holding the refused object.
        EXPECT_EQ(RefCount(static_cast<IXSerializable*>(stranger)), 1u);
        // The slots own what they hold, so their references are given back here; otherwise the
        // next case would start with wrong counts.
        for (XContainer* p : slots)
            if (p) p->Release();
    }
}

// Archives the graph root -> {a, [b, null]}, a -> {root, [b]} through the binary archive and
// reads it back.
TEST_F(ContainerReferenceTest, ReferencesSurviveABinaryArchive)
{
    QelPtr<Qelmo> qelmo = Qelmo::Get();
    // The graph is made of TestBase and TestLink objects, and XContainer is their base. The loop
    // at the end takes the same three classes out again.
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestLink::c_class}) qelmo->RegisterClass(pClass);

    QelPtr<XMemoryStream> stream = XMemoryStream::Create();
    {
        Held<TestLink> root;
        Held<TestLink> a;
        Held<TestBase> b;
        root->m_uValue = 1;
        a->m_uValue = 2;
        b->m_uId = 3;
        TestLink::Descriptor(1)->Set(root.get(), a.get());
        root->SetTargets({b.get(), nullptr});
        TestLink::Descriptor(1)->Set(a.get(), root.get());
        a->SetTargets({b.get()});

        QelPtr<XBinaryObjectOut> writer = new XBinaryObjectOut;
        ASSERT_EQ(writer->SetStream(stream), S_OK);
        ASSERT_EQ(writer->WriteObject(root.get(), "root"), S_OK);
        // root and a refer to each other, so neither count would reach 0 when the holders go.
        // Clearing a breaks the cycle, and the graph read back below is then made of new objects.
        a->Clear();
    }

    // Writing left the stream at its end.
    ASSERT_EQ(stream->Seek(0, kSeekSet, nullptr), S_OK);
    QelPtr<XBinaryObjectIn> reader = new XBinaryObjectIn;
    ASSERT_EQ(reader->SetStream(stream), S_OK);
    IXSerializable* pRead = nullptr;
    ASSERT_EQ(reader->ReadObject(&pRead, "root", 0), S_OK);
    // The interface pointer goes to XContainer first and from there down to TestLink. The class
    // check that follows comes before any member is used.
    auto* root = static_cast<TestLink*>(static_cast<XContainer*>(pRead));
    ASSERT_EQ(root->GetClass(), &TestLink::c_class);

    EXPECT_EQ(root->m_uValue, 1u);
    ASSERT_NE(root->m_pTarget, nullptr);
    ASSERT_EQ(root->m_pTarget->GetClass(), &TestLink::c_class);
    auto* a = static_cast<TestLink*>(root->m_pTarget);
    EXPECT_EQ(a->m_uValue, 2u);
    EXPECT_EQ(a->m_pTarget, root) << "both sides of the cycle resolve";
    const std::vector<XContainer*> targets = root->Targets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1], nullptr);
    ASSERT_NE(targets[0], nullptr);
    ASSERT_EQ(targets[0]->GetClass(), &TestBase::c_class);
    EXPECT_EQ(static_cast<TestBase*>(targets[0])->m_uId, 3u);
    EXPECT_EQ(a->Targets(), std::vector<XContainer*>{targets[0]}) << "an object reached along two paths is read once";

    // The graph read back has the same cycle: a holds root. Releasing pRead alone would leave root
    // alive through that reference.
    a->Clear();
    pRead->Release();
    for (QelClass* pClass : {&XContainer::c_class, &TestBase::c_class, &TestLink::c_class}) qelmo->UnregisterClass(pClass);
}

TEST_F(ContainerReferenceTest, AReferenceToAnotherClassThanTheFieldNamesIsNotKept)
{
    Held<TestLink> link;
    Held<TestLink> other;
    Held<TestDerived> derived;
    Held<TestBase> base;

    TestLink::Descriptor(1)->Set(link.get(), other.get());
    CountingReader in;
    in.objects = {base.get(), link.get()};
    // The first scripted object is a TestBase where the field names TestLink, so it is refused and
    // the reference that came with it is released.
    EXPECT_EQ(TestLink::Descriptor(1)->ReadValue(&in, link.get()), E_FAIL);
    EXPECT_EQ(link->m_pTarget, other.get()) << "the field keeps what it held";
    EXPECT_EQ(RefCount(base.get()), 1u);
    // The second object is the link itself, which has the right class. It replaces other, whose
    // count falls from 2 to 1.
    EXPECT_EQ(TestLink::Descriptor(1)->ReadValue(&in, link.get()), S_OK);
    EXPECT_EQ(link->m_pTarget, link.get());
    EXPECT_EQ(RefCount(other.get()), 1u);
    // The link now refers to itself, and its count could not reach 0 while it does.
    TestLink::Descriptor(1)->Set(link.get(), nullptr);

    CountingReader many;
    // The element count is scripted as a value, the references as objects.
    many.values = {"3"};
    many.objects = {derived.get(), other.get(), base.get()};
    // The call answers a failure, yet the element after the refused one is still stored: a wrong
    // class leaves null in its own place and does not end the array.
    EXPECT_EQ(TestLink::c_class.GetField(2)->ReadValue(&many, link.get()), E_FAIL);
    EXPECT_EQ(link->Targets(), (std::vector<XContainer*>{derived.get(), nullptr, base.get()}))
        << "a derived class is of the named class; another class is dropped";
    EXPECT_EQ(RefCount(other.get()), 1u);

    // An empty read leaves the elements as they were, whatever their class.
    link->SetTargets({other.get()});
    CountingReader none;
    none.values = {"0"};
    EXPECT_EQ(TestLink::c_class.GetField(2)->ReadValue(&none, link.get()), S_OK);
    EXPECT_EQ(link->Targets(), std::vector<XContainer*>{other.get()});
}

TEST_F(ContainerReferenceTest, ReplaceReferencesRedirectsEveryFieldAndArrayElement)
{
    Held<TestLink> single;
    Held<TestLink> many;
    Held<TestLink> sharing;
    Held<TestLink> untouched;
    Held<TestBase> keep;
    Held<TestBase> replacement;
    Held<TestBase> old2;
    // Not kept in a Held, because the test has to give up its own reference while the fields still
    // have theirs.
    XContainer* pOld1 = static_cast<XContainer*>(static_cast<IXSerializable*>(TestBase::c_class.CreateInstance()));
    pOld1->AddRef();

    TestLink::Descriptor(1)->Set(single.get(), pOld1);
    TestLink::Descriptor(1)->Set(untouched.get(), keep.get());
    many->SetTargets({pOld1, keep.get(), old2.get(), nullptr});
    // The copy lets both links share one array, so the replacement meets an array that must be
    // split before it changes.
    TestLink::c_class.GetField(2)->CopyValue(sharing.get(), many.get(), TestLink::c_class.GetField(2));
    // From here on the fields hold the only reference to the first old object.
    pOld1->Release();

    XContainer* const olds[] = {pOld1, old2.get()};
    // One single reference, two elements in many and two in sharing make 5. After this call pOld1
    // is only an address, since the fields held its last references.
    EXPECT_EQ(XContainer::ReplaceReferences(olds, 2, replacement.get()), 5u);

    EXPECT_EQ(single->m_pTarget, replacement.get());
    EXPECT_EQ(untouched->m_pTarget, keep.get());
    const std::vector<XContainer*> expected = {replacement.get(), keep.get(), replacement.get(), nullptr};
    EXPECT_EQ(many->Targets(), expected);
    EXPECT_EQ(sharing->Targets(), expected);
    EXPECT_NE(many->m_pTargets, sharing->m_pTargets) << "the shared array was copied before it changed";
    // The holder's reference and the 5 redirected ones.
    EXPECT_EQ(RefCount(replacement.get()), 6u);
    EXPECT_EQ(RefCount(old2.get()), 1u);
    // The holder, the Target of untouched, and one element in each of the two arrays, which are
    // separate by now.
    EXPECT_EQ(RefCount(keep.get()), 4u);
    // Starts at old2, so the address of the first object is not passed again. No field refers to
    // old2 any more, so nothing is replaced.
    EXPECT_EQ(XContainer::ReplaceReferences(olds + 1, 1, replacement.get()), 0u);
}

}  // namespace
