/*
 * Checks the bit sets that entities keep in their live data: where a bit lands, how large a set
 * is, and that an index beyond its bytes is reported and changes nothing.
 */
#include "Grubs/Game/PropertyFlags.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(PropertyFlagsTest, BitsAreSetClearedAndTestedAndIndicesBeyondAreReportedAndIgnored)
{
    static_assert(sizeof(PropertyFlags<32>) == 4 && sizeof(PropertyFlags<64>) == 8);
    static_assert(std::is_trivially_copyable_v<PropertyFlags<32>>, "flags sit in live runs");
    QelAssertCapture asserts;
    PropertyFlags<64> flags;
    flags.Set(0);
    flags.Set(33, true);
    flags.Set(63);
    flags.Clear(63);
    EXPECT_EQ(flags.GetWord(0), 1u);
    // Bit 33 is bit 1 of the second word, hence 2; bit 63 has been cleared again.
    EXPECT_EQ(flags.GetWord(1), 2u);
    EXPECT_TRUE(flags.Test(33));
    EXPECT_FALSE(flags.Test(63));
    EXPECT_EQ(asserts.Count(), 0u);

    PropertyFlags<32> small;
    small.Set(32);
    EXPECT_FALSE(small.Test(40));
    EXPECT_EQ(small.GetWord(), 0u);
    EXPECT_EQ(asserts.Entries().size(), 2u);
    EXPECT_TRUE(asserts.Saw("uIndex < sizeof(m_Flags) * 8"));
}

TEST(PropertyFlagsTest, ASetOfOddSizeTakesWholeBytesAndOnlyIndicesPastThemAreRefused)
{
    static_assert(sizeof(PropertyFlags<36>) == 5 && alignof(PropertyFlags<36>) == 1);
    QelAssertCapture asserts;
    PropertyFlags<36> flags;
    flags.Set(35);
    flags.Set(39);
    flags.Set(40);
    EXPECT_TRUE(flags.Test(35));
    EXPECT_FALSE(flags.Test(40));
    // Within the fifth byte, 35 is bit 3 and 39 is bit 7: 0x08 + 0x80 = 0x88. The limit is 5 * 8 =
    // 40, not the 36 asked for.
    EXPECT_EQ(flags.GetWord(1), 0x88u) << "bits 35 and 39 share the fifth byte";
    EXPECT_EQ(asserts.Count(), 2u) << "index 40 set and tested";
}

}  // namespace
