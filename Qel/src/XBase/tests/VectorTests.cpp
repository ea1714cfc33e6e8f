/*
 * Pins down how xtl::vector grows, erases and reacts to misuse. Growth is observed through
 * capacity() and the address of the storage, and misuse through QelAssertCapture, which collects
 * the failed conditions so that the test can go on and check that the contents are unchanged.
 */
#include "xtl/vector"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies into a std::vector, which gtest can compare and print.
std::vector<int> Contents(const xtl::vector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

}  // namespace

TEST(XtlVector, GrowsByHalfItsCapacityOrByWhatIsNeeded)
{
    xtl::vector<int> v;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 10; ++i) {
        const int* before = v.begin();
        v.PushBack(i * 10);
        // A changed begin() means the storage moved. From 4 the capacity goes to 4 + 2 = 6, then 6
        // + 3 = 9 and 9 + 4 = 13; from 1, half rounds down to 0, so the needed 2 wins.
        if (v.begin() != before) capacities.push_back(v.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 6, 9, 13}));
    EXPECT_EQ(v.size(), 10u);
    EXPECT_EQ(v[9], 90);

    xtl::vector<int> four;
    four.Grow(4);
    four.PushBack(7);
    // The 5 is added to the capacity, not to the size of 1.
    four.Grow(5);  // 4 + 5 is not smaller than 4 + 2
    EXPECT_EQ(four.capacity(), 9u);
    EXPECT_EQ(Contents(four), std::vector<int>{7});
}

TEST(XtlVector, PushingAnOwnElementSurvivesTheMove)
{
    xtl::vector<int> v;
    v.PushBack(5);
    // v[0] refers into the block being replaced, so its value must be kept until the new block
    // holds it.
    v.PushBack(v[0]);  // the second push moves the storage
    EXPECT_EQ(Contents(v), (std::vector<int>{5, 5}));
}

TEST(XtlVector, EraseAndClearKeepTheBlock)
{
    xtl::vector<char> v;
    for (char c : {'a', 'b', 'c', 'd', 'e'}) v.PushBack(c);
    // The end is exclusive: b and c go, and the result points at d, which has moved to index 1.
    EXPECT_EQ(v.Erase(v.begin() + 1, v.begin() + 3), v.begin() + 1);
    EXPECT_EQ(std::string(v.begin(), v.end()), "ade");

    const uint32_t capacity = v.capacity();
    v.Clear();
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), capacity);
    v.Clear();
}

TEST(XtlVector, MisuseIsReportedWithoutTouchingOtherMemory)
{
    QelAssertCapture capture;
    xtl::vector<int> v;
    v.PushBack(1);
    v.PushBack(2);

    v[2] = 99;  // lands in the stand-in element
    // Reads 0 and not 99, so a stray write does not leak into the next stray read.
    EXPECT_EQ(v[5], 0);
    const xtl::vector<int>& constant = v;
    EXPECT_EQ(constant[2], 0);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 2}));
    ASSERT_EQ(capture.Count(), 3u);
    for (const auto& e : capture.Entries()) {
        EXPECT_EQ(e.condition, "__n < size()");
        EXPECT_EQ(e.file, "vector");
    }

    capture.Clear();
    v.PopBack();
    v.PopBack();
    v.PopBack();  // empty: reported, size stays 0
    EXPECT_EQ(v.size(), 0u);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_pEnd > m_pStart");

    capture.Clear();
    v.PushBack(3);
    EXPECT_EQ(v.Erase(v.end(), v.begin()), v.end());  // reversed range
    EXPECT_EQ(Contents(v), std::vector<int>{3});
    EXPECT_EQ(capture.Count(), 1u);
}
