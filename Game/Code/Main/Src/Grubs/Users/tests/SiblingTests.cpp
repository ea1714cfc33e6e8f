/*
 * Pins down Sibling, a reference made of a gamer and an index: when it is valid, when two are
 * equal, what assigning a number does, and that a copy keeps its gamer.
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Users/Sibling.h"

namespace {

using namespace GrubsTest;

using SiblingTest = MatchSetupTest;

TEST_F(SiblingTest, ValidOnlyWithAGamerAndAnIndex)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(7));
    EXPECT_FALSE(Sibling().IsValid());
    EXPECT_FALSE(Sibling(gamer, -1).IsValid());
    EXPECT_FALSE(Sibling(nullptr, 0).IsValid());
    EXPECT_TRUE(Sibling(gamer, 0).IsValid());
}

TEST_F(SiblingTest, TheSameTeamIsNamedByGamerCodeAndIndex)
{
    // Two objects for one gamer, as a peer's and a local user's reference would be.
    const QelPlatform::Gamer one(QelPlatform::MakeTestGamer(0x1122334455667788ull));
    const QelPlatform::Gamer other(QelPlatform::MakeTestGamer(0x1122334455667788ull));
    const QelPlatform::Gamer stranger(QelPlatform::MakeTestGamer(5));

    EXPECT_TRUE(Sibling(one, 2) == Sibling(other, 2));
    EXPECT_FALSE(Sibling(one, 2) == Sibling(other, 3));
    EXPECT_FALSE(Sibling(one, 2) == Sibling(stranger, 2));
    // Two empty references are not equal, so a comparison can't match one unset reference with
    // another.
    EXPECT_FALSE(Sibling() == Sibling());
}

TEST_F(SiblingTest, OnlyZeroMayBeAssigned)
{
    const QelPlatform::Gamer gamer(QelPlatform::MakeTestGamer(7));
    Sibling sibling(gamer, 3);

    // A number other than 0 raises an assert and leaves gamer and index as they were.
    sibling = 5;
    EXPECT_EQ(Reports(), (decltype(Reports()){{"Val == 0", "Sibling"}}));
    EXPECT_TRUE(sibling.IsValid());
    EXPECT_EQ(sibling.GetIndex(), 3);

    // Zero clears both parts, the index going back to -1, and adds no second assert.
    sibling = 0;
    EXPECT_FALSE(sibling.IsValid());
    EXPECT_FALSE(sibling.GetGamer());
    EXPECT_EQ(sibling.GetIndex(), -1);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(SiblingTest, CopiesHoldTheGamer)
{
    Sibling copy;
    {
        // The original and the temporary gamer end with this block, leaving the copy to keep the
        // gamer alive.
        const Sibling original(QelPlatform::MakeTestGamer(7), 1);
        copy = original;
    }
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.GetGamer().GetGamerCode(), 7u);
}

}  // namespace
