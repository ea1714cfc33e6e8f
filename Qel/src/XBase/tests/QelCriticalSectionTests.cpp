/*
 * Tests a fixed table of named, reference-counted locks. Get looks a name up, or takes a free slot
 * for it, and writes the lock into the caller's holder; Release gives that reference back and
 * nulls the holder. Enter and Leave work on a holder and accept a null one. The table is shared by
 * the whole process, so a test has to release what it got, or the one that fills the table would
 * find too few slots.
 */
#include "XBase/QelCriticalSection.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(QelCriticalSection, SameNameSharesOneInstanceUntilTheLastRelease)
{
    QelCriticalSection* pFirst = nullptr;
    QelCriticalSection* pSecond = nullptr;
    // Get returns the same pointer that it writes to the holder. The macro takes its arguments by
    // reference, so pFirst is compared after the call has filled it.
    EXPECT_EQ(QelCriticalSection::Get("DynamicWater", pFirst), pFirst);
    QelCriticalSection::Get("DynamicWater", pSecond);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    EXPECT_STREQ(pFirst->GetName(), "DynamicWater");
    // Remembers the address only, without a reference, to recognise the slot once the holders have
    // been nulled.
    QelCriticalSection* const pSlot0 = pFirst;

    // Releasing one holder nulls only that holder; the other still holds a usable lock.
    QelCriticalSection::Release(pFirst);
    EXPECT_EQ(pFirst, nullptr);
    EXPECT_EQ(pSecond, pSlot0);
    EXPECT_EQ(pSecond->GetRefCount(), 1);
    QelCriticalSection::Enter(pSecond);
    QelCriticalSection::Leave(pSecond);

    // The last release frees the slot; the next new name takes it again.
    QelCriticalSection::Release(pSecond);
    EXPECT_EQ(pSecond, nullptr);
    QelCriticalSection* pAgain = nullptr;
    QelCriticalSection::Get("Other", pAgain);
    EXPECT_EQ(pAgain, pSlot0);
    EXPECT_STREQ(pAgain->GetName(), "Other");
    EXPECT_EQ(pAgain->GetRefCount(), 1);
    QelCriticalSection::Release(pAgain);
}

TEST(QelCriticalSection, ManyHoldersOfOneNameKeepItsSlotUntilTheLast)
{
    // More holders than a byte counts: the slot is freed by the last release, not before.
    std::vector<QelCriticalSection*> holders(300, nullptr);
    // A count kept in one byte would wrap at 256 and show 300 holders as 44, which would free the
    // slot far too early.
    for (QelCriticalSection*& holder : holders) QelCriticalSection::Get("Shared", holder);
    QelCriticalSection* const pShared = holders[0];
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(pShared->GetRefCount(), 300u);
    // Starts at 1 so that one holder remains. The lock then has to keep its name and its slot.
    for (size_t i = 1; i < holders.size(); ++i) QelCriticalSection::Release(holders[i]);
    EXPECT_EQ(pShared->GetRefCount(), 1u);
    EXPECT_STREQ(pShared->GetName(), "Shared");

    QelCriticalSection* pOther = nullptr;
    QelCriticalSection::Get("Other", pOther);
    EXPECT_NE(pOther, pShared) << "a slot still held is not handed to another name";
    QelCriticalSection::Release(pOther);
    QelCriticalSection::Release(holders[0]);
}

TEST(QelCriticalSection, NamesAreCaseSensitive)
{
    QelCriticalSection* pUpper = nullptr;
    QelCriticalSection* pLower = nullptr;
    QelCriticalSection::Get("Water", pUpper);
    QelCriticalSection::Get("water", pLower);
    ASSERT_NE(pUpper, nullptr);
    ASSERT_NE(pLower, nullptr);
    EXPECT_NE(pUpper, pLower);
    QelCriticalSection::Release(pUpper);
    QelCriticalSection::Release(pLower);
}

TEST(QelCriticalSection, FullTableAndBadNamesLeaveTheHolderNullAndHarmless)
{
    QelAssertCapture capture;
    // One holder for each slot of the table. The names below differ by their number, as equal
    // names would share a slot and never fill it.
    std::vector<QelCriticalSection*> holders(QelCriticalSection::kMaxCriticalSections, nullptr);
    for (size_t i = 0; i < holders.size(); ++i) {
        QelCriticalSection::Get(("Lock" + std::to_string(i)).c_str(), holders[i]);
        ASSERT_NE(holders[i], nullptr);
    }
    EXPECT_EQ(capture.Count(), 0u);

    // Starts with a valid pointer but takes no reference, so finding null afterwards proves that
    // Get overwrote the holder on failure.
    QelCriticalSection* pNone = holders[0];
    EXPECT_EQ(QelCriticalSection::Get("OneTooMany", pNone), nullptr);
    EXPECT_EQ(pNone, nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "false");
    EXPECT_EQ(capture.Entries()[0].file, "QelCriticalSection");

    // All three calls must do nothing for a null holder, so code whose Get failed can run on
    // without a lock.
    QelCriticalSection::Enter(pNone);
    QelCriticalSection::Leave(pNone);
    QelCriticalSection::Release(pNone);
    for (QelCriticalSection*& holder : holders) QelCriticalSection::Release(holder);

    // A name that does not fit the 15-character field is refused, not cut.
    capture.Clear();
    QelCriticalSection* pLong = nullptr;
    // The name has 16 characters, one more than fits. It is refused with a report, as a shortened
    // name could coincide with that of another lock. The null name below gives the second report.
    EXPECT_EQ(QelCriticalSection::Get("SixteenCharsLong", pLong), nullptr);
    EXPECT_EQ(QelCriticalSection::Get(nullptr, pLong), nullptr);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Saw("bNameFits && \"QelCriticalSection names have at most 15 characters\""));

    // Exactly 15 characters is the longest name accepted, and it adds no report to the two above.
    QelCriticalSection* pLongest = nullptr;
    QelCriticalSection::Get("FifteenCharLong", pLongest);
    ASSERT_NE(pLongest, nullptr);
    EXPECT_STREQ(pLongest->GetName(), "FifteenCharLong");
    QelCriticalSection::Release(pLongest);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST(QelCriticalSection, ReentrantForItsThreadExclusiveForOthers)
{
    QelCriticalSection* pLock = nullptr;
    QelCriticalSection::Get("DynamicWater", pLock);
    // Entered twice by the same thread, so it takes two calls to Leave before another thread can
    // get in.
    QelCriticalSection::Enter(pLock);
    QelCriticalSection::Enter(pLock);
    QelCriticalSection::Leave(pLock);  // still held once

    std::atomic<bool> bOtherEntered{false};
    std::thread other([&] {
        // The thread gets a holder of its own. The equal name leads to the same lock, so its Enter
        // has to wait for the main thread.
        QelCriticalSection* pOther = nullptr;
        QelCriticalSection::Get("DynamicWater", pOther);
        QelCriticalSection::Enter(pOther);
        bOtherEntered = true;
        QelCriticalSection::Leave(pOther);
        QelCriticalSection::Release(pOther);
    });
    // Gives the other thread time to reach Enter. If it starts late the expectation below still
    // holds, so a slow machine cannot make the test fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bOtherEntered);
    // This has to come before the join: the other thread waits for this lock, and joining it first
    // would block both for good.
    QelCriticalSection::Leave(pLock);
    other.join();
    EXPECT_TRUE(bOtherEntered);
    QelCriticalSection::Release(pLock);
}
