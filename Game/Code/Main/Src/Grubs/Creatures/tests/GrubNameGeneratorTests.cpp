#include "Grubs/Creatures/GrubNameGenerator.h"

#include "Grubs/tests/GuiTextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The names the run's generator deals in a row, after a reseed over the given list.
std::vector<std::string> Deal(const char* pszNames, uint32_t uSeed, size_t uCount)
{
    GrubsTest::ScopedTextTable texts{{"Gui.RandomGrubNames", pszNames}};
    GrubNameGenerator::Reseed(uSeed);
    std::vector<std::string> dealt;
    for (size_t i = 0; i < uCount; ++i) dealt.push_back(GrubNameGenerator::GetRandomName().CStr());
    return dealt;
}

using Names = std::vector<std::string>;

TEST(GrubNameGeneratorTest, DealsEveryNameOnceThenStartsTheSameOrderAgain)
{
    struct Case
    {
        const char* pszNames;
        Names sorted;  // the names of one round, in byte order
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"", "a", "b"}},        // a trailing comma adds an empty name
        {" a ,,b", {"", " a ", "b"}},    // spaces stay, two commas give an empty name
        {"Solo", {"Solo"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        for (uint32_t uSeed : {1u, 7u, 12345u}) {
            const size_t n = c.sorted.size();
            const Names dealt = Deal(c.pszNames, uSeed, 2 * n + 1);
            Names round(dealt.begin(), dealt.begin() + static_cast<std::ptrdiff_t>(n));
            std::sort(round.begin(), round.end());
            EXPECT_EQ(round, c.sorted) << c.pszNames << " seed " << uSeed;
            for (size_t i = n; i < dealt.size(); ++i) EXPECT_EQ(dealt[i], dealt[i - n]) << c.pszNames << " " << i;
        }
    }
}

TEST(GrubNameGeneratorTest, TheShuffleIsTheInsideOutShuffleOfTheSeededStream)
{
    // Seed 7 draws 1380790, 1501428, 8418586, 12164292 (masked): j = 0, 0, 2, 3 for d = 1..4,
    // so a,b,c,d,e goes b a / c a b / c a d b / c a d e b.
    EXPECT_EQ(Deal("a,b,c,d,e", 7, 5), (Names{"c", "a", "d", "e", "b"}));
    EXPECT_EQ(Deal("a,b,c,d,e", 7, 5), Deal("a,b,c,d,e", 7, 5));
}

TEST(GrubNameGeneratorTest, AMissingTextDealsItsKey)
{
    GrubsTest::ScopedTextTable texts{{"Gui.Other", "x"}};
    GrubNameGenerator::Reseed(3);
    EXPECT_STREQ(GrubNameGenerator::GetRandomName().CStr(), "Gui.RandomGrubNames");
}

TEST(GrubNameGeneratorTest, TheClockSeededListHoldsEveryNameOnce)
{
    GrubsTest::ScopedTextTable texts{{"Gui.RandomGrubNames", "a,b,c,d"}};
    GrubNameGenerator generator;
    generator.Initialise();
    ASSERT_EQ(generator.GetCount(), 4u);
    Names round;
    for (uint32_t i = 0; i < 4; ++i) round.push_back(generator.GetShuffledName(i));
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(generator.GetShuffledName(4), nullptr);
}

}  // namespace
