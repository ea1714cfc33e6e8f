/*
 * Checks the assertion macro and its report text, the address test and XTempString. A failed
 * QELASSERT is recorded by the live QelAssertCapture and added to a failure count, and the code
 * after it still runs, which lets a test look at the entry afterwards.
 */
#include "XBase/QelAssert.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelAssertCount.h"
#include "XBase/XTempString.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

TEST(QelAssert, FailedCheckReportsAndExecutionGoesOn)
{
    QelAssertCapture capture;
    // The count carries on from earlier failures, so only its difference is compared.
    const uint64_t uFailures = QelAssertFailureCount();
    int after = 0;
    unsigned m_nRefCnt = 0xffff;
    QELASSERT(m_nRefCnt != 0xffff);
    after = 1;
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(QelAssertFailureCount(), uFailures + 1);
    const auto e = capture.Entries()[0];
    EXPECT_EQ(e.condition, "m_nRefCnt != 0xffff");
    EXPECT_EQ(e.file, "QelAssertTests");
    EXPECT_EQ(e.text.rfind("ASSERT(m_nRefCnt != 0xffff) : Line=", 0), 0u);
    // The label takes 7 characters and the file name 14, so the last 21 are compared. The line
    // number in front of them is left unchecked.
    EXPECT_EQ(e.text.substr(e.text.size() - 21), ", File=QelAssertTests");
    EXPECT_EQ(after, 1);
}

TEST(QelAssert, PassingCheckIsSilent)
{
    QelAssertCapture capture;
    const uint64_t uFailures = QelAssertFailureCount();
    QELASSERT(1 + 1 == 2);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(QelAssertFailureCount(), uFailures);
}

TEST(QelAssert, OverlongReportIsCutAndNestedCheckBreaksOnce)
{
    QelAssertCapture capture;
    const std::string condition(600, 'c');
    QelAssertFailed("Long.cpp", 7, condition.c_str());
    ASSERT_EQ(capture.Count(), 1u);
    // The 600-character condition alone is longer than the 511 characters kept, and the call still
    // yields one entry and one break.
    EXPECT_EQ(capture.Entries()[0].text.size(), 511u);
    EXPECT_EQ(capture.Breaks(), 1);
}

TEST(QelAssert, ValidAddress)
{
    EXPECT_FALSE(QelIsValidAddress(nullptr, 0, false));
    EXPECT_FALSE(QelIsValidAddress(nullptr, 16, true));

    const long page = sysconf(_SC_PAGESIZE);
    void* ro = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(ro, MAP_FAILED);
    EXPECT_TRUE(QelIsValidAddress(ro, page, false));
    // The last argument asks for write access, which a PROT_READ page does not give.
    EXPECT_FALSE(QelIsValidAddress(ro, page, true));
    munmap(ro, page);

    void* none = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(none, MAP_FAILED);
    EXPECT_FALSE(QelIsValidAddress(none, 1, false));
    munmap(none, page);

    int local = 0;
    EXPECT_TRUE(QelIsValidAddress(&local, sizeof local, true));
}

TEST(XTempString, FitsCutsAndEmpties)
{
    QelAssertCapture capture;
    XTempString<8> fits("%s", "1234567");
    EXPECT_STREQ(fits, "1234567");
    EXPECT_EQ(capture.Count(), 0u);

    // The 8 includes the terminator, so seven characters fit; the eighth is dropped and the cut is
    // reported.
    XTempString<8> cut("%s", "12345678");
    EXPECT_STREQ(cut, "1234567");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "n != -1");
    EXPECT_EQ(capture.Entries()[0].file, "XTempString");

    XTempString<8> empty("%s", "");
    EXPECT_STREQ(empty, "");
}
