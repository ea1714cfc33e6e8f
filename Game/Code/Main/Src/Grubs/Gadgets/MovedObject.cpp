/*
 * Finds, hides and restores a physics object that is carried elsewhere; Take and GiveBack form a
 * pair, and the caller must save the mass before Take overwrites it.
 */
#include "Grubs/Gadgets/MovedObject.h"

#include "Grubs/Physics/PhysicsObject.h"

#include "XBase/QelClass.h"

namespace MovedObject {

PhysicsObject* Find(const AvatarHandle& body)
{
    if (!body.IsValid()) return nullptr;
    return QelDynamicCast<PhysicsObject>(body.GetEntity());
}

void Take(PhysicsObject& object)
{
    object.SetVisible(false);
    object.PauseWater();
    if (object.GetAvatar().IsValid()) object.GetAvatar().SetMass(-1.0f);
}

void GiveBack(PhysicsObject& object, float fSavedMass, bool bTaken)
{
    object.SetVisible(true);
    if (bTaken) object.ResumeWater();
    AvatarHandle& body = object.GetAvatar();
    if (!body.IsValid()) return;
    if (object.IsPinned()) {
        // A pinned object keeps its own mass and inertia, so the caller's saved mass is ignored
        // here.
        body.SetMass(object.GetObjectLive().m_SavedMass);
        body.SetWorkInertia(object.GetObjectLive().m_SavedInertia);
    } else {
        body.SetMass(fSavedMass);
    }
}

}  // namespace MovedObject
