/*
 * Checks how the arrays behind multi-value fields share, copy, grow and release their storage. A
 * field holds one counted pointer to an array, and a resize or an XMFImpl call may replace that
 * pointer, so the tests read it again after each change that can move the elements. Counting
 * objects and a destruction log show whether references are taken and given back in balance. The
 * last two tests cover QelCtrArray, which manages its own storage and grows by another rule.
 */
#include "ContainerTestClasses.h"

#include "XCtr/QelArray.h"
#include "XCtr/QelCtrArray.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XMFImpl.h"
#include "XBase/tests/SmallStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XCtrTest;

// A counted object that tells how many of its kind are alive.
class Counted : public QelObject<IXUnknown, QEL::OnHeap>
{
public:
    Counted() { ++s_nAlive; }
    ~Counted() override { --s_nAlive; }
    QEL_BEGIN_INTERFACE_MAP(Counted)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    // Reads the count without changing it, unlike an AddRef and Release pair, which would destroy
    // an object whose count is 0.
    uint16_t Refs() const { return m_nRefCnt.load(); }

    static inline int s_nAlive = 0;
};

// A field slot of one array kind, starting at the kind's initial value, as containers hold them.
struct Field
{
    // The initial value comes with a reference that the destructor gives back. pArray is the sole
    // member and so lies at the Field's own address, which the tests pass to XMFImpl together with
    // 0.
    explicit Field(QelArrayManager& manager) : pArray(manager.GetInitialValue()) {}
    ~Field() { pArray->Release(); }
    QelArray* pArray;
};

TEST(QelArray, ResizeCopiesOnWriteAndGrowsPrivateArraysByPowersOfTwo)
{
    Field a(QelArrayManager::c_manager);
    // The arguments are the new element count and the element size; capacity is in bytes, so 5
    // elements of 4 give 20.
    uint32_t* p = static_cast<uint32_t*>(QelArray::Resize(&a.pArray, 5, 4, 0));
    EXPECT_EQ(a.pArray->GetCapacity(), 20u) << "the shared initial array gives exactly the asked room";
    EXPECT_EQ(a.pArray->GetArrayFlags(), QelArray::kInitialValueArray) << "array flags carry into copies";

    QelArray::Resize(&a.pArray, 3, 4, 0);
    EXPECT_EQ(a.pArray->GetCapacity(), 20u) << "shrinking stays in place";
    // p is still valid because shrinking did not move the elements.
    p[0] = 7;
    Field b(QelArrayManager::c_manager);
    // b gives up its initial array before it takes a's, and the AddRef accounts for the second
    // holder.
    b.pArray->Release();
    b.pArray = a.pArray;
    b.pArray->AddRef();

    // a is shared now: its write makes a private copy and leaves b's array alone.
    uint32_t* q = static_cast<uint32_t*>(QelArray::Resize(&a.pArray, 3, 4, 0));
    EXPECT_NE(a.pArray, b.pArray);
    EXPECT_EQ(q[0], 7u);
    EXPECT_EQ(b.pArray->GetRefCount(), 1);

    // A private array of 3 that must hold 5 gets room for 8.
    QelArray* pPrivate = a.pArray;
    // The 5 elements need 20 bytes, but a private array is rounded up to 8 elements, 32 bytes. The
    // first resize gave exactly 20 because its source was shared.
    QelArray::Resize(&a.pArray, 5, 4, 0);
    EXPECT_NE(a.pArray, pPrivate);
    EXPECT_EQ(a.pArray->GetCapacity(), 32u);
    EXPECT_EQ(static_cast<uint32_t*>(a.pArray->GetElements())[0], 7u);
}

TEST(QelArray, ResizeToZeroInstallsTheSharedEmptyArrayOnlyForPrivateArrays)
{
    QelArray* pEmpty = QelArrayManager::c_manager.GetEmpty();
    Field a(QelArrayManager::c_manager);
    QelArray::Resize(&a.pArray, 2, 4, 0);
    // Other fields may hold the shared empty array too, so the test compares with the count taken
    // just before.
    const uint16_t nEmptyRefs = pEmpty->GetRefCount();
    QelArray::Resize(&a.pArray, 0, 4, QelArray::kEmptyWhenZero);
    EXPECT_EQ(a.pArray, pEmpty);
    EXPECT_EQ(pEmpty->GetRefCount(), nEmptyRefs + 1);

    Field b(QelArrayManager::c_manager);
    QelArray::Resize(&b.pArray, 2, 4, 0);
    QelArray* pShared = b.pArray;
    // This extra reference is what makes b's array shared and sends the resize down the other
    // path.
    pShared->AddRef();
    QelArray::Resize(&b.pArray, 0, 4, QelArray::kEmptyWhenZero);
    EXPECT_NE(b.pArray, pEmpty) << "a shared array is replaced by a new empty one";
    EXPECT_NE(b.pArray, pShared);
    EXPECT_EQ(b.pArray->GetCount(), 0u);
    pShared->Release();
}

TEST(QelArray, CountedKindsHoldReferencesAndHandThemOverWhenGrowing)
{
    {
        Field field(QelInterfaceArrayManager::c_manager);
        Counted* things[4];
        for (Counted*& p : things) {
            p = new Counted;
            // A new object starts with a count of 0 and the append takes the first reference, so
            // the field is its sole owner.
            XMFImpl::AppendInterface(&field, 0, p);
        }
        EXPECT_EQ(Counted::s_nAlive, 4);
        for (Counted* p : things) EXPECT_EQ(p->Refs(), 1) << "references move with the elements";

        // Starting at index 1, two elements go. Their objects are destroyed here, so things[1] and
        // things[2] must not be used any more; things[3] moves down to slot 1.
        XMFImpl::RemoveInterfaces(&field, 0, 1, 2);
        EXPECT_EQ(Counted::s_nAlive, 2) << "b and c are released";
        ASSERT_EQ(field.pArray->GetCount(), 2u);
        IXUnknown** pSlots = static_cast<IXUnknown**>(field.pArray->GetElements());
        EXPECT_EQ(pSlots[0], things[0]);
        EXPECT_EQ(pSlots[1], things[3]);
        EXPECT_EQ(things[0]->Refs(), 1);
        EXPECT_EQ(things[3]->Refs(), 1);

        QelAssertCapture capture;
        // With 2 elements left, 1 + 5 = 6 is past the end. The call is reported and changes
        // nothing, as does the write to index 9 that follows.
        XMFImpl::RemoveInterfaces(&field, 0, 1, 5);
        EXPECT_TRUE(capture.Saw("(nIndex + nCount) <= pMF->GetElementCount()"));
        XMFImpl::SetInterface(&field, 0, things[0], 9);
        EXPECT_TRUE(capture.Saw("nIndex < pMF->GetElementCount()"));
        EXPECT_EQ(field.pArray->GetCount(), 2u);
    }
    // The Field's destructor released the array, and with it the last two objects.
    EXPECT_EQ(Counted::s_nAlive, 0);
}

// A counted object holding others through a field of interface references, as a scene node holds
// its children; it logs where its destruction starts.
class TreeNode : public QelObject<IXUnknown, QEL::OnHeap>
{
public:
    TreeNode(std::string name, std::vector<std::string>* pLog) : m_name(std::move(name)), m_pLog(pLog) {}
    // The body runs before the members are destroyed, so a node logs its name before its children
    // field lets go of the subtree.
    ~TreeNode() override
    {
        if (m_pLog) m_pLog->push_back(m_name);
    }
    QEL_BEGIN_INTERFACE_MAP(TreeNode)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // The field takes the reference, so a node fresh from new belongs to its parent alone.
    void Add(TreeNode* pChild) { XMFImpl::AppendInterface(&children, 0, pChild); }

    Field children{QelInterfaceArrayManager::c_manager};

private:
    std::string m_name;
    std::vector<std::string>* m_pLog;
};

// Releasing a tree goes in one loop, not one call per level, and in the order a recursive walk
// took: each node's subtree before its later siblings.
TEST(QelArray, ATreeOfCountedArraysIsReleasedDepthFirstWithoutRecursion)
{
    // Declared outside the block because the nodes write to it while root is being released at the
    // block's end.
    std::vector<std::string> log;
    {
        QelPtr<TreeNode> root = new TreeNode("root", &log);
        TreeNode* a = new TreeNode("a", &log);
        TreeNode* b = new TreeNode("b", &log);
        root->Add(a);
        root->Add(b);
        a->Add(new TreeNode("a1", &log));
        a->Add(new TreeNode("a2", &log));
        b->Add(new TreeNode("b1", &log));
    }
    // Both of a's children come before b. Releasing level by level would give root, a, b, a1, a2,
    // b1 instead.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1"}));

    // The chain is 20001 nodes deep, so a release that called itself once per level would exhaust
    // the small stack.
    ASSERT_TRUE(QelTest::RunOnSmallStack([] {
        QelPtr<TreeNode> chain = new TreeNode("head", nullptr);
        // Plain pointers suffice for walking down, since each node is kept alive by its parent and
        // the head by chain.
        TreeNode* pTail = chain;
        for (int i = 0; i < 20000; ++i) {
            auto* pNext = new TreeNode("link", nullptr);
            pTail->Add(pNext);
            pTail = pNext;
        }
    }));
}

TEST(QelArray, SharedCountedArraysCopyWithNewReferences)
{
    Field a(QelInterfaceArrayManager::c_manager);
    Counted* pThing = new Counted;
    XMFImpl::AppendInterface(&a, 0, pThing);
    QelArray* pShared = a.pArray;
    // Holding the array a second time forces the insert below to work on a copy.
    pShared->AddRef();

    Counted* pOther = new Counted;
    IXUnknown* inserted[] = {pOther};
    // One element goes in at the front, moving pThing to slot 1 of the copy. The copy takes its
    // own reference to pThing, which the old array still holds.
    XMFImpl::InsertInterfaces(1, &a, 0, inserted);
    EXPECT_NE(a.pArray, pShared);
    EXPECT_EQ(pThing->Refs(), 2) << "held by both arrays";
    IXUnknown** pSlots = static_cast<IXUnknown**>(a.pArray->GetElements());
    EXPECT_EQ(pSlots[0], pOther);
    EXPECT_EQ(pSlots[1], pThing);
    // This was the last reference to the old array, so its hold on pThing ends as well.
    pShared->Release();
    EXPECT_EQ(pThing->Refs(), 1);
}

TEST(QelArray, StringArraysKeepValidTextInEverySlot)
{
    Field a(QelStringArrayManager::c_manager);
    XString* p = static_cast<XString*>(QelArray::Resize(&a.pArray, 2, sizeof(XString), 0));
    p[0] = "first";
    p[1] = "second";
    QelArray* pShared = a.pArray;
    pShared->AddRef();
    // The array is shared, so growing it copies the two strings; the new third slot must read as
    // empty text without being assigned.
    XString* q = static_cast<XString*>(QelArray::Resize(&a.pArray, 3, sizeof(XString), 0));
    EXPECT_STREQ(q[0].CStr(), "first");
    EXPECT_STREQ(q[2].CStr(), "");
    // The copy has its own string objects, so this write must not show through in the shared
    // array.
    q[0] = "changed";
    EXPECT_STREQ(static_cast<XString*>(pShared->GetElements())[0].CStr(), "first");
    pShared->Release();
    a.pArray->SetCount(1);
    EXPECT_EQ(a.pArray->GetCount(), 1u);
}

TEST(QelArray, ContainerFieldsFindAndReplaceByClass)
{
    SetUpTestClasses();
    Field field(QelContainerArrayManager::c_manager);
    Held<TestBase> base;
    Held<TestDerived> derived, other;
    // A null element is allowed, and the class searches below have to pass over it.
    XMFImpl::AppendContainer(&field, 0, nullptr);
    XMFImpl::AppendContainer(&field, 0, base.get());
    EXPECT_EQ(XMFImpl::FindByClass(&field, 0, &TestBase::c_class), 1);
    EXPECT_EQ(XMFImpl::FindByClass(&field, 0, &TestDerived::c_class), -1);

    EXPECT_FALSE(XMFImpl::SetByClass(&field, 0, derived.get())) << "no derived element yet: appended";
    // The field holds null, base and derived at this point. The element of the same class is
    // replaced in place, so other lands at index 2 and derived is no longer found.
    EXPECT_TRUE(XMFImpl::SetByClass(&field, 0, other.get()));
    uint32_t index = 0;
    EXPECT_EQ(XMFImpl::IndexOf(field.pArray, other.get(), &index), S_OK);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(XMFImpl::IndexOf(field.pArray, derived.get(), &index), E_FAIL);
    EXPECT_TRUE(XMFImpl::ContainsKindOf(&TestDerived::c_class, field.pArray));

    IXTypedObject* inserted[] = {derived.get()};
    // Inserting at index 1 gives null, derived, base, other: the 4 elements that the removal below
    // takes out.
    XMFImpl::InsertContainers(1, &field, 0, inserted, 1);
    IXUnknown** pSlots = static_cast<IXUnknown**>(field.pArray->GetElements());
    EXPECT_EQ(pSlots[0], nullptr);
    // The cast goes through IXSerializable, the same path Held uses, to name one IXUnknown base
    // for the pointer comparison.
    EXPECT_EQ(pSlots[1], static_cast<IXUnknown*>(static_cast<IXSerializable*>(derived.get())));
    XMFImpl::RemoveContainers(&field, 0, 0, 4);
    EXPECT_EQ(field.pArray->GetCount(), 0u);
}

TEST(QelArray, SaturatedCountKeepsTheArray)
{
    QelAssertCapture capture;
    QelArray* pArray = QelArrayManager::c_manager.NewArray(0, 0, 0);
    // These 65535 calls bring the 16-bit count to its top whether it starts at 0 or 1, so the next
    // AddRef must report and leave it there.
    for (int i = 0; i < 0xFFFF; ++i) pArray->AddRef();
    EXPECT_EQ(pArray->AddRef(), 0xFFFFu);
    EXPECT_TRUE(capture.Saw("m_nRefCnt != 0xffff"));
    EXPECT_EQ(pArray->Release(), 0xFFFFu) << "a saturated count never falls back";
    // The array is kept for good; a list that outlives the statics' destruction keeps the array
    // of every run reachable for the leak checker.
    static std::vector<QelArray*>* s_pKept = new std::vector<QelArray*>;
    s_pKept->push_back(pArray);
    EXPECT_EQ(s_pKept->back()->GetRefCount(), 0xFFFF);
}

TEST(QelCtrArray, ReserveGrowsByADoublingGrowCount)
{
    QelCtrArray array;
    array.Reserve(1);
    EXPECT_EQ(array.GetCapacity(), 4u);
    EXPECT_EQ(array.GetGrowCount(), 8u);
    // The capacity becomes 8, not 4 + 8 = 12, so the grow count is not simply added to the old
    // capacity. It doubles again to 16 all the same.
    array.Reserve(5);
    EXPECT_EQ(array.GetCapacity(), 8u);
    EXPECT_EQ(array.GetGrowCount(), 16u);
    // A request below the capacity changes nothing, and reserving room never adds elements.
    array.Reserve(3);
    EXPECT_EQ(array.GetCapacity(), 8u);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(QelCtrArray, HoldsReferencesThroughAssignEraseAndClear)
{
    SetUpTestClasses();
    // The holders stand outside the block, so the objects outlive the arrays and their counts can
    // be read afterwards.
    Held<TestBase> a, b, c;
    {
        QelCtrArray array;
        // The slots must exist before Set can fill them.
        array.SetSize(3);
        array.Set(0, a.get());
        array.Set(1, b.get());
        array.Set(2, c.get());
        QelCtrArray copy(array);
        // Two elements go from index 0 on, and c moves down to slot 0. The copy made before keeps
        // its own elements and references, so b is still at its index 1.
        array.Erase(0, 2);
        ASSERT_EQ(array.GetCount(), 1u);
        EXPECT_EQ(array.Get(0), c.get());
        EXPECT_EQ(copy.Get(1), b.get());
        // Growing from 1 to 10 fills the new slots with null.
        array.SetSize(10);
        EXPECT_EQ(array.Get(9), nullptr);
    }
    // Every reference the arrays took is back: one more Release would end each object.
    for (TestBase* p : {a.get(), b.get(), c.get()}) {
        p->AddRef();
        // The AddRef makes the count 2 and Release returns 1, the holder's own reference; a higher
        // result would mean that an array had kept one.
        EXPECT_EQ(p->Release(), 1u);
    }
}

}  // namespace
