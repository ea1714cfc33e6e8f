#pragma once
// One entry of the physics manager's check buffer: what the narrow phase does with one listed
// pair. The partner's slot is kept beside it, in the buffer's parallel array.

#include <cstdint>

class PhysicsMan;
struct Penetration;

// A pair test: tests the manager's current pair (subject and partner, their shapes loaded) and
// answers true on contact.
using PairTestFn = bool (*)(PhysicsMan& man);
// A shape-pair selector: loads the current pair's two shapes into the manager, hands out the pair
// test for their kinds and answers whether that test takes the partner as its first shape.
using ShapeShifterFn = bool (*)(PhysicsMan& man, PairTestFn& test);
// A contact handler of a sensor: offered a contact's penetration record; true when it takes the
// contact over (no physical response).
using PenetrationHandlerFn = bool (*)(Penetration& record);

// What a check's selector is, as the step asks it at every sweep: found once, when the check is
// made, from the selector it is made with.
enum CheckTraits : uint16_t
{
    // One of the physics' own selectors: it loads the two shapes and chooses the test, nothing
    // else.
    kCheck_PlainSelector = 1,
    // One of those that load the shapes as the avatars hold them (the others narrow a size).
    kCheck_ShapesAsHeld = 2,
};

struct CollisionCheck
{
    // Null: a plain physical collision.
    PenetrationHandlerFn pHandler = nullptr;
    // Null only where no selector is installed: such a check is reported and not tested.
    ShapeShifterFn pShapeShifter = nullptr;
    // 1 when the handler belongs to the partner: the record is swapped before it is offered.
    uint16_t uSwap = 0;
    // CheckTraits of the selector; 0 (a selector of someone else's) for a check made elsewhere.
    uint16_t uTraits = 0;
    // The check's entry in the step's memo of pair tests (PairTestMemo.h); it goes with the check
    // when the buffer exchanges two.
    uint32_t uMemo = 0;
};
