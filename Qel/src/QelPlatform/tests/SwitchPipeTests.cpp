/*
 * Exercises SwitchImpl::Pipe, a first-in, first-out queue of pages kept in a ring of slots that
 * grows when full. Pages carry serial numbers, so loss, duplication or a changed order shows as a
 * difference between two lists: PostSerials fills the pipe, TakeAll empties it, and Range gives
 * the numbers expected. Other tests follow the page's reference, which passes from poster to pipe
 * to taker, and run one poster against one taker on two threads.
 */
#include "SwitchTestSupport.h"

#include "QelPlatform/Impl/SwitchImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;
using Pipe = SwitchImpl::Pipe;

class SwitchPipeTest : public ::testing::Test
{
protected:
    // The returned handle holds the page's one reference, which is what Post demands.
    Handle<DataPageImpl> Probe(uint32_t uSerial) const
    {
        Handle<DataPageImpl> page = m_Dict->CreatePage("Probe");
        page->Set("Serial", uSerial);
        return page;
    }

    static uint32_t SerialOf(const Handle<DataPageImpl>& page)
    {
        // The start value lies outside the serials used here, so a page whose Serial cannot be
        // read stands out; 0 would look like the first page.
        uint32_t uSerial = 0xFFFFFFFF;
        page->Get("Serial", uSerial);
        return uSerial;
    }

    // Returns void because ASSERT_TRUE needs it; a failed post leaves this helper, not the calling
    // test. Post empties the handle, so each round makes a new page.
    void PostSerials(Pipe& pipe, uint32_t uFirst, uint32_t uCount) const
    {
        for (uint32_t i = 0; i < uCount; ++i) {
            Handle<DataPageImpl> page = Probe(uFirst + i);
            ASSERT_TRUE(pipe.Post(page));
        }
    }

    // Takes every page, in order.
    static std::vector<uint32_t> TakeAll(Pipe& pipe)
    {
        std::vector<uint32_t> serials;
        for (Handle<DataPageImpl> page; pipe.Take(page);) serials.push_back(SerialOf(page));
        return serials;
    }

    // A count of 0 gives an empty list, which the first growth case compares with an untouched
    // pipe.
    static std::vector<uint32_t> Range(uint32_t uFirst, uint32_t uCount)
    {
        std::vector<uint32_t> serials;
        for (uint32_t i = 0; i < uCount; ++i) serials.push_back(uFirst + i);
        return serials;
    }

    Handle<DataDictImpl> m_Dict = PlatformTest::DictOf("data_forms { Probe { Serial = kClassId_Uint32; } Holder { Things = kClassId_Vector; } }");
};

TEST_F(SwitchPipeTest, APostMovesThePageInAndATakeMovesItOut)
{
    Pipe pipe;
    // Holds a page beforehand to show that a failed Take empties the handle and does not leave the
    // old page in it.
    Handle<DataPageImpl> out = Probe(99);
    EXPECT_FALSE(pipe.Take(out)) << "a pipe that never had a ring";
    EXPECT_FALSE(out) << "the handle's page is released";
    EXPECT_EQ(pipe.GetSlotCount(), 0u);

    Handle<DataPageImpl> page = Probe(7);
    // Post empties the handle, so the page is watched through a raw pointer; the pipe's reference
    // keeps it alive meanwhile.
    const DataPageImpl* pPage = page.Get();
    ASSERT_TRUE(pipe.Post(page));
    EXPECT_FALSE(page) << "the caller's handle is emptied";
    EXPECT_EQ(pPage->GetRefCount(), 1u) << "the pipe's reference is the only one";
    EXPECT_EQ(pipe.GetSlotCount(), Pipe::kGrowth);
    EXPECT_EQ(pipe.GetHeadIndex(), 0u) << "the first ring starts at the head";
    EXPECT_EQ(pipe.GetTailIndex(), 1u);

    ASSERT_TRUE(pipe.Take(out));
    EXPECT_EQ(out.Get(), pPage);
    EXPECT_EQ(out->GetRefCount(), 1u);
    EXPECT_TRUE(pipe.IsEmpty());
    EXPECT_FALSE(pipe.Take(out));
    EXPECT_FALSE(out);
}

// Growth opens the gap at the tail, so the queued pages keep their order wherever the occupied
// run starts, also when it wraps round the ring's end.
TEST_F(SwitchPipeTest, AFullRingGrowsBy256AndKeepsItsPagesInOrder)
{
    struct Case
    {
        const char* pszName;
        uint32_t uTakenFirst;  // posted and taken before, which moves the head
        uint32_t uHeadAfterGrowth;
    };
    // In the second case 100 pages pass through first, so the full ring of 256 runs from slot 100
    // to 255 and on from 0 to 99. Opening 256 slots at tail 100 moves the head to 356. In the
    // first case the tail has wrapped to 0, so the head moves from 0 to 256.
    const Case aCases[] = {
        {"head at the start", 0, Pipe::kGrowth},
        {"occupied run wraps round the end", 100, 100 + Pipe::kGrowth},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        Pipe pipe;
        PostSerials(pipe, 0, c.uTakenFirst);
        EXPECT_EQ(TakeAll(pipe), Range(0, c.uTakenFirst));

        // All the slots can be occupied without growth; it takes the one page posted next to
        // double the ring.
        PostSerials(pipe, 1000, Pipe::kGrowth);
        EXPECT_EQ(pipe.GetSlotCount(), Pipe::kGrowth) << "exactly full";
        PostSerials(pipe, 1000 + Pipe::kGrowth, 1);
        EXPECT_EQ(pipe.GetSlotCount(), 2 * Pipe::kGrowth);
        EXPECT_EQ(pipe.GetHeadIndex(), c.uHeadAfterGrowth % (2 * Pipe::kGrowth));
        EXPECT_EQ(TakeAll(pipe), Range(1000, Pipe::kGrowth + 1));
    }
}

TEST_F(SwitchPipeTest, APageHeldElsewhereOrNoPageIsRefusedAndReported)
{
    Pipe pipe;
    const QelAssertCapture capture;
    const Handle<DataPageImpl> other = Probe(1);
    // A second handle on the same page makes two references, which Post refuses.
    Handle<DataPageImpl> shared = other;
    EXPECT_FALSE(pipe.Post(shared));
    EXPECT_FALSE(shared) << "the caller's reference is dropped all the same";
    EXPECT_EQ(other->GetRefCount(), 1u) << "the pipe kept none";
    EXPECT_TRUE(pipe.IsEmpty());

    Handle<DataPageImpl> none;
    EXPECT_FALSE(pipe.Post(none));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"(*DataPage)->GetRefs() == 1", "SwitchImpl"},
                                           {"*DataPage != 0", "SwitchImpl"}}));
}

TEST_F(SwitchPipeTest, APosterAndATakerOnTwoThreadsLoseAndDuplicateNothing)
{
    constexpr uint32_t kPages = 100000;
    Pipe pipe;
    std::vector<uint32_t> taken;
    taken.reserve(kPages);
    std::thread taker([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        Handle<DataPageImpl> page;
        // The deadline turns a lost page into a failed comparison rather than a test that hangs.
        while (taken.size() < kPages && std::chrono::steady_clock::now() < giveUp)
            if (pipe.Take(page)) taken.push_back(SerialOf(page));
    });
    // A failed assertion inside the helper returns here, so the thread is joined in that case too.
    PostSerials(pipe, 0, kPages);
    // The taker owns the list until the join; reading it afterwards needs no lock.
    taker.join();
    EXPECT_EQ(taken, Range(0, kPages));
    EXPECT_TRUE(pipe.IsEmpty());
}

TEST_F(SwitchPipeTest, PagesStillQueuedAreReleasedWithThePipe)
{
    std::atomic<int> destroyed{0};
    {
        Pipe pipe;
        HandleVector things;
        things.PushBack(Handle<ObjectImpl>(new PlatformTest::CountedObject(destroyed)));
        Handle<DataPageImpl> page = m_Dict->CreatePage("Holder");
        ASSERT_EQ(page->Set("Things", things), kResult_Success);
        // Leaves the page as the object's holder, so the zero count after the post shows that the
        // queued page keeps the object alive.
        things = HandleVector();
        ASSERT_TRUE(pipe.Post(page));
        EXPECT_EQ(destroyed.load(), 0);
    }
    EXPECT_EQ(destroyed.load(), 1) << "the queued page, and what it held, went with the pipe";
}

}  // namespace
