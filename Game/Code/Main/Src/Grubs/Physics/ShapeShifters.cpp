/*
 * Picks the pair test for two bodies and, when a creature meets the landscape, shrinks the
 * creature's box in the pair state. The two narrowing selectors build on the plain one and differ
 * only in which of the two shapes is the creature.
 */
#include "Grubs/Physics/ShapeShifters.h"

#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"

namespace {

constexpr float kGrubOnLandscapeWidth = 0.2f;

}  // namespace

bool ShapeShifterPlain(PhysicsMan& man, PairTestFn& test)
{
    return ShapeShifter::SelectPairTest(man, test);
}

bool ShapeShifterGrubOnLandscape(PhysicsMan& man, PairTestFn& test)
{
    const bool bSwap = ShapeShifterPlain(man, test);
    // Has to come after the plain selector, which loads the shapes: a half width of 10 becomes 2.
    man.GetPairState().m_Shapes[0].vHalfSize.x *= kGrubOnLandscapeWidth;
    return bSwap;
}

bool ShapeShifterLandscapeOnGrub(PhysicsMan& man, PairTestFn& test)
{
    const bool bSwap = ShapeShifterPlain(man, test);
    man.GetPairState().m_Shapes[1].vHalfSize.x *= kGrubOnLandscapeWidth;
    return bSwap;
}

uint16_t CheckTraitsOf(ShapeShifterFn pShapeShifter)
{
    if (pShapeShifter == &ShapeShifter::SelectPairTest || pShapeShifter == &ShapeShifterPlain)
        return kCheck_PlainSelector | kCheck_ShapesAsHeld;
    // The narrowed box no longer equals the avatar's own, so kCheck_ShapesAsHeld is withheld.
    if (pShapeShifter == &ShapeShifterGrubOnLandscape || pShapeShifter == &ShapeShifterLandscapeOnGrub) return kCheck_PlainSelector;
    return 0;
}

void InstallShapeShifters(uint32_t uShapeShifterSensor)
{
    PhysicsMan::SetShapeShifterSensor(uShapeShifterSensor);
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifterPlain);
    PhysicsMan::SetShapeShifter(0, 1, &ShapeShifterGrubOnLandscape);
    PhysicsMan::SetShapeShifter(1, 0, &ShapeShifterLandscapeOnGrub);
    // Two landscape bodies are never listed as a pair.
    PhysicsMan::SetShapeShifter(1, 1, nullptr);
}
