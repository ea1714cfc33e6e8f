#pragma once
// What the two gadgets that carry a physics object to another place (the telekinesis and the UFO)
// do to the object: while it travels it is hidden and held (mass -1) with its water links paused,
// and when it is put down, or when the gadget is cut short after taking it, it is shown again
// where it is with its mass and water links back. An object that is given back is never left
// hidden or held, whatever state the gadget is cut in.

#include "Grubs/Physics/AvatarHandle.h"

class PhysicsObject;

namespace MovedObject {

// The physics object whose body the handle is; null for a stale handle or a body of another kind.
PhysicsObject* Find(const AvatarHandle& body);
// Hidden, its water links paused and its mass -1.
void Take(PhysicsObject& object);
// Shown, its water links resumed when Take paused them, and its mass back: a pinned object's own
// saved mass and inertia, else the mass the gadget saved.
void GiveBack(PhysicsObject& object, float fSavedMass, bool bTaken);

}  // namespace MovedObject
