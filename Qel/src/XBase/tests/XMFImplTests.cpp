/*
 * Checks XMFImpl's read and write access to a reference-counted array that is reached through a
 * byte offset inside a container. ArrayDouble supplies the storage behaviour, Container owns one
 * array of 32-bit values, and Writable fixes the offset and element size for the tests. A write
 * request goes through ArrayDouble::Resize, which either keeps the array or swaps a private copy
 * into the container's slot, so a pointer to the old elements may be stale afterwards.
 */
#include "XBase/QEL.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XMFImpl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// Stands in for the container library's value array: the counted header (capacity in bytes,
// element count, change count) with the elements in the same block behind it.
class ArrayDouble : public QelObject<IXUnknown, QEL::OnHeap>
{
public:
    // Header and elements share one allocation. The new object holds no reference yet, so the
    // caller has to AddRef it before use.
    static ArrayDouble* Make(uint32_t nCount, uint32_t nElementSize)
    {
        ++s_nAllocations;
        void* pBlock = ::operator new(sizeof(ArrayDouble) + size_t{nCount} * nElementSize);
        return ::new (pBlock) ArrayDouble(nCount, nElementSize);
    }
    // The block is larger than sizeof(ArrayDouble), so it goes back to the global operator without
    // a size.
    static void operator delete(void* p) { ::operator delete(p); }

    QEL_BEGIN_INTERFACE_MAP(ArrayDouble)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    uint16_t GetRefCount() const { return m_nRefCnt.load(); }
    uint32_t GetCount() const { return m_nCount; }
    uint16_t GetChanges() const { return m_nChanges; }
    void* GetElements() { return this + 1; }
    const void* GetElements() const { return this + 1; }
    void AddChange() { ++m_nChanges; }

    // A private copy when shared or too small (the old elements kept), else the count in place.
    static void* Resize(ArrayDouble** ppSlot, uint32_t nCount, uint32_t nElementSize, uint32_t)
    {
        ArrayDouble* pOld = *ppSlot;
        // Compares bytes, not elements: an unshared array made for 5 values has 20 bytes, so 3
        // values (12 bytes) stay in place while 7 (28 bytes) need a new block.
        if (pOld->GetRefCount() > 1 || pOld->m_nCapacity < nCount * nElementSize) {
            ArrayDouble* pNew = Make(nCount, nElementSize);
            // The smaller count bounds the copy on both sides. Elements beyond the old count are
            // left uninitialised.
            std::memcpy(pNew->GetElements(), pOld->GetElements(), std::min(nCount, pOld->m_nCount) * size_t{nElementSize});
            pNew->m_nChanges = pOld->m_nChanges;
            pNew->AddRef();
            *ppSlot = pNew;
            // Comes after the copy, because dropping the last reference frees the old elements.
            pOld->Release();
        } else {
            pOld->m_nCount = nCount;
        }
        (*ppSlot)->AddChange();
        return (*ppSlot)->GetElements();
    }

    // Runs on across tests, so a test compares it with a value taken beforehand.
    static inline int s_nAllocations = 0;

private:
    ArrayDouble(uint32_t nCount, uint32_t nElementSize)
        : m_nCapacity(nCount * nElementSize), m_nCount(nCount), m_nChanges(0)
    {
    }

    // Fixed at creation. Shrinking lowers only the count, which leaves room to grow back without
    // allocating.
    uint32_t m_nCapacity;
    uint32_t m_nCount;
    uint16_t m_nChanges;
};

// A data container with one multi-valued field of 32-bit values.
struct Container
{
    explicit Container(uint32_t nCount) : pField(ArrayDouble::Make(nCount, 4))
    {
        pField->AddRef();
        int32_t* p = static_cast<int32_t*>(pField->GetElements());
        for (uint32_t i = 0; i < nCount; ++i) p[i] = static_cast<int32_t>(i);
    }
    ~Container() { pField->Release(); }

    // Moves pField away from offset zero, so access that ignored the offset would hit the wrong
    // member.
    uint64_t before = 0;
    ArrayDouble* pField;
};

constexpr uint32_t kField = offsetof(Container, pField);

void* Writable(Container& c, uint32_t* pPrevious, uint32_t n, uint32_t flags)
{
    return XMFImpl::GetWritableData<ArrayDouble>(&c, kField, pPrevious, n, flags, 4);
}

TEST(XMFImpl, WriteAccessSetsTheCountTheFlagsAskFor)
{
    struct Case
    {
        uint32_t n;
        uint32_t flags;
        uint32_t count;
    };
    // Each case starts from 5 elements. Appending 3 gives 8, asking for 2 without shrinking stays
    // at 5, and with both flags the append decides: 5 + 1 = 6.
    const Case cases[] = {
        {3, XMFImpl::kAppend, 8},
        {2, XMFImpl::kNoShrink, 5},
        {7, XMFImpl::kNoShrink, 7},
        {1, XMFImpl::kAppend | XMFImpl::kNoShrink, 6},
        {3, 0, 3},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " with flags " << c.flags);
        Container container(5);
        uint32_t previous = 99;
        const int32_t* p = static_cast<const int32_t*>(Writable(container, &previous, c.n, c.flags));
        EXPECT_EQ(previous, 5u);
        EXPECT_EQ(container.pField->GetCount(), c.count);
        EXPECT_EQ(p, container.pField->GetElements());
        // Checks only the elements carried over; appended ones have no defined value.
        for (uint32_t i = 0; i < std::min(c.count, 5u); ++i) EXPECT_EQ(p[i], static_cast<int32_t>(i));

        uint32_t count = 0;
        EXPECT_EQ(XMFImpl::GetData<ArrayDouble>(&container, kField, &count), p);
        EXPECT_EQ(count, c.count);
    }
}

TEST(XMFImpl, RewritingAnUnsharedFieldOnlyCountsTheChange)
{
    Container container(5);
    const int allocations = ArrayDouble::s_nAllocations;
    ArrayDouble* pArray = container.pField;
    Writable(container, nullptr, 5, 0);
    // The count stays at 5, yet the access still adds to the change count, giving 2 in total.
    Writable(container, nullptr, 2, XMFImpl::kNoShrink);
    EXPECT_EQ(container.pField, pArray);
    EXPECT_EQ(pArray->GetChanges(), 2u);
    EXPECT_EQ(ArrayDouble::s_nAllocations, allocations);
}

TEST(XMFImpl, WritingASharedFieldGivesTheWriterAPrivateCopy)
{
    Container writer(5);
    Container reader(0);
    // The reader drops its own empty array and takes a second reference to the writer's, which is
    // what makes the array shared.
    reader.pField->Release();
    reader.pField = writer.pField;
    reader.pField->AddRef();

    int32_t* p = static_cast<int32_t*>(Writable(writer, nullptr, 5, 0));
    p[0] = 42;
    EXPECT_NE(writer.pField, reader.pField);
    // The writer's reference moved to its copy, leaving the reader as sole owner of the original.
    EXPECT_EQ(reader.pField->GetRefCount(), 1u);
    EXPECT_EQ(static_cast<const int32_t*>(reader.pField->GetElements())[0], 0) << "the other container keeps the old values";
    EXPECT_EQ(static_cast<const int32_t*>(writer.pField->GetElements())[4], 4);
}

TEST(XMFImpl, NullContainerIsReported)
{
    QelAssertCapture capture;
    uint32_t count = 7;
    EXPECT_EQ(XMFImpl::GetData<ArrayDouble>(nullptr, kField, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(XMFImpl::GetWritableData<ArrayDouble>(nullptr, kField, nullptr, 1, 0, 4), nullptr);
    // One entry for the read access and one for the write access.
    ASSERT_EQ(capture.Count(), 2u);
    for (const QelAssertCapture::Entry& entry : capture.Entries()) {
        EXPECT_EQ(entry.condition, "pCtr != 0");
        EXPECT_EQ(entry.file, "XMFImpl");
    }
}

}  // namespace
