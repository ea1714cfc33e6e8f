/*
 * Checks how handles share ownership of counted objects, and how a vector of handles shares its
 * block between copies. CountedObject raises a counter when it is destroyed, so the tests can tell
 * an early, missing or double destruction apart. The vector tests combine that counter with the
 * objects' own reference counts: the counter shows what was released, the counts show how many
 * slots and handles still hold an object. Resizing a shared vector must give it a block of its
 * own, while a sole owner gives up its slots directly.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataFormImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace QelPlatform;
using PlatformTest::CountedObject;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

TEST(PlatformObjectTest, TheLastTwoReleasesOnTwoThreadsDestroyTheObjectOnce)
{
    // A lost race shows up rarely, so it gets many chances.
    for (int nRound = 0; nRound < 500; ++nRound) {
        std::atomic<int> destroyed{0};
        Handle<CountedObject> first(new CountedObject(destroyed));
        Handle<CountedObject> second(first);
        // Holds the other thread back until it is running, so that the two releases fall as close
        // together as possible.
        std::atomic<bool> bGo{false};
        std::thread other([&] {
            while (!bGo.load()) {
            }
            second.Release();
        });
        bGo = true;
        first.Release();
        // Either thread may be the one that destroys the object, so the counter is read only after
        // the join.
        other.join();
        ASSERT_EQ(destroyed.load(), 1) << "round " << nRound;
    }
}

TEST(PlatformObjectTest, AssigningAHandleToItselfKeepsTheObjectAndItsCount)
{
    std::atomic<int> destroyed{0};
    Handle<CountedObject> object(new CountedObject(destroyed));
    Handle<CountedObject>& same = object;
    // The handle is the sole holder, so an assignment that released the old object before taking
    // the new one would destroy it here.
    object = same;
    EXPECT_EQ(destroyed.load(), 0);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetRefCount(), 1u);
    object = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(PlatformObjectTest, TheKindCheckHoldsOnlyObjectsOfTheKind)
{
    const Handle<ObjectImpl> form = DataFormImpl::Create("Kind", "Matron");
    const Handle<ObjectImpl> page = DataPageImpl::Create(KindCast<DataFormImpl>(form));

    Handle<DataPageImpl> checked = KindCast<DataPageImpl>(page);
    EXPECT_EQ(checked.Get(), page.Get());
    // A cast to the wrong kind gives a null handle and adds no count to the form. Assigning it
    // also drops the hold on the page.
    checked = KindCast<DataPageImpl>(form);
    EXPECT_FALSE(checked);
    EXPECT_EQ(form->GetRefCount(), 2u) << "the form is held by the page and by its own handle only";
    EXPECT_STREQ(DescribeHandle(page), "[Debug Only]");
    EXPECT_STREQ(DescribeHandle(checked), "");
}

// A stray release of an object nobody holds, or the destruction of one that still has holders,
// is reported; the stray release neither wraps the count nor destroys the object.
TEST(PlatformObjectTest, MisusedCountsAreReported)
{
    QelAssertCapture capture;
    std::atomic<int> destroyed{0};
    CountedObject* pObject = new CountedObject(destroyed);
    pObject->Release();
    EXPECT_EQ(pObject->GetRefCount(), 0u);
    EXPECT_EQ(destroyed.load(), 0);
    // Brings the count from 0 to 1, so that the delete meets an object that still has a holder.
    pObject->AddRef();
    delete pObject;
    EXPECT_EQ(ReportsOf(capture), (Reports{{"m_RefCount > 0", "ObjectImpl"}, {"m_RefCount == 0", "ObjectImpl"}}));
}

class HandleVectorTest : public ::testing::Test
{
protected:
    // n objects, each held only by its slot of the vector.
    HandleVector Make(uint32_t n, uint32_t uCapacity)
    {
        HandleVector objects;
        // Size 0 with the wanted capacity: the pushes below fill slots that exist already, and the
        // capacity stays as given unless n exceeds it.
        objects.Reallocate(0, uCapacity);
        for (uint32_t i = 0; i < n; ++i) objects.PushBack(Handle<ObjectImpl>(new CountedObject(destroyed)));
        return objects;
    }

    // A member of the fixture, so it outlives the vectors local to a test, whose objects still
    // count into it when they go.
    std::atomic<int> destroyed{0};
};

TEST_F(HandleVectorTest, PushingToAFullVectorGrowsItByOneSlot)
{
    HandleVector objects = Make(3, 3);
    ASSERT_EQ(objects.GetStopSize(), 3u);
    objects.PushBack(Handle<ObjectImpl>());
    EXPECT_EQ(objects.GetTailSize(), 4u);
    EXPECT_EQ(objects.GetStopSize(), 4u);
}

TEST_F(HandleVectorTest, ResizingASharedVectorLeavesTheOtherAlone)
{
    const HandleVector kept = Make(3, 3);
    HandleVector resized = kept;
    // Until here both vectors share one block and each object has a count of 1. The resize gives
    // resized its own block holding object 0, which brings that count to 2.
    resized.Reallocate(1, 1);

    ASSERT_EQ(kept.GetTailSize(), 3u);
    EXPECT_EQ(resized.GetTailSize(), 1u);
    EXPECT_EQ(resized.At(0).Get(), kept.At(0).Get());
    EXPECT_EQ(kept.At(0)->GetRefCount(), 2u) << "held by both blocks";
    EXPECT_EQ(kept.At(1)->GetRefCount(), 1u);
    EXPECT_EQ(kept.At(2)->GetRefCount(), 1u);
    EXPECT_EQ(destroyed.load(), 0);
}

TEST_F(HandleVectorTest, ShrinkingTheSoleOwnerReleasesExactlyTheSlotsCutOff)
{
    HandleVector objects = Make(4, 4);
    ObjectImpl* pFirst = objects.At(0).Get();
    // Nobody else holds the block, so slots 1 to 3 release their objects at once, although the
    // capacity stays 4.
    objects.Reallocate(1, 4);
    EXPECT_EQ(destroyed.load(), 3);
    EXPECT_EQ(objects.At(0).Get(), pFirst);
    EXPECT_EQ(pFirst->GetRefCount(), 1u);
    objects = HandleVector();
    EXPECT_EQ(destroyed.load(), 4);
}

// Holders share one block: letting one go keeps the block and every slot's object for the other;
// the last one resets each slot that holds an object and passes over the empty ones.
TEST_F(HandleVectorTest, OnlyTheLastHolderOfABlockReleasesItsSlotsAndEmptySlotsAreSkipped)
{
    EXPECT_EQ(HandleVector().GetTailSize(), 0u) << "a holder without a block";
    HandleVector first = Make(3, 4);
    EXPECT_EQ(first.GetTailSize(), 3u);
    // Fills the spare fourth slot with a null handle, so the block holds three objects and one
    // empty slot.
    first.PushBack(Handle<ObjectImpl>());
    HandleVector second = first;
    // A hold from outside the block: when the last vector goes, two of the three objects are
    // destroyed and this one drops from 2 to 1.
    const Handle<ObjectImpl> also = first.At(1);

    first = HandleVector();
    EXPECT_EQ(first.GetTailSize(), 0u);
    EXPECT_EQ(destroyed.load(), 0) << "the other holder keeps the block";
    ASSERT_EQ(second.GetTailSize(), 4u);
    EXPECT_EQ(second.At(0)->GetRefCount(), 1u);

    QelAssertCapture capture;
    second = HandleVector();
    EXPECT_EQ(destroyed.load(), 2) << "the slot whose object has another handle keeps it alive";
    EXPECT_EQ(also->GetRefCount(), 1u);
    EXPECT_TRUE(ReportsOf(capture).empty()) << "the empty slot is passed over";
}

}  // namespace
