// The front end's two generators: the choices a match takes do not move with the presentation's
// draws, however many of them come between two choices.

#include "Grubs/FrontEnd/FeRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Six choices from a seeded start with so many presentation draws before each.
std::vector<uint32_t> ChoicesWithDraws(uint32_t uDrawsBetween)
{
    FeSeedRandom(7);
    std::vector<uint32_t> choices;
    for (int i = 0; i < 6; ++i) {
        for (uint32_t k = 0; k < uDrawsBetween; ++k) FeRandomBelow(9);
        choices.push_back(FeChoiceRandomBelow(1000));
        choices.push_back(FeChoiceRandom().Next());
    }
    return choices;
}

TEST(FeRandom, TheChoicesAreTheSameHoweverManyPresentationDrawsComeBetweenThem)
{
    const std::vector<uint32_t> alone = ChoicesWithDraws(0);
    for (const uint32_t uDraws : {1u, 2u, 13u}) EXPECT_EQ(ChoicesWithDraws(uDraws), alone) << uDraws;
    // A seed starts both again.
    FeSeedRandom(7);
    const uint32_t uFirst = FeRandomBelow(1000);
    FeSeedRandom(7);
    EXPECT_EQ(FeChoiceRandomBelow(1000), uFirst);
}

}  // namespace
