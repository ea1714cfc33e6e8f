/*
 * Gives a gadget one physics circle that reports contacts, and wraps the story calls that turn a
 * shove into a physics query. Make fills a handle the caller owns, NextContact is called in a loop
 * on it, and Release empties it. A story id from MakeStory stays the caller's to hand back through
 * ReleaseStory; the second story that Shove derives from it is released by Shove.
 */
#include "Grubs/Gadgets/SensorBody.h"

#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

namespace SensorBody {

void Make(AvatarHandle& body, const char* pszSensor, uint32_t uIntersectBits)
{
    body.Create(kAS_Circle, -1);
    if (!body.IsValid()) {
        // Whatever the failed Create left in the handle is dropped, so the caller holds a plain
        // empty one.
        body = AvatarHandle();
        return;
    }
    body.SetAngle(0.0f);
    body.SetVelocity({0.0f, 0.0f});
    body.SetSpin(0.0f);
    body.SetMass(1.0f);
    body.SetWorkInertia(-1.0f);
    body.SetElasticity(0.0f);
    body.SetSensorByName(pszSensor);
    body.SetIntersectBits(uIntersectBits);
    body.SetFlags(kAF_Active);
    body.ClearUpdateFlag();
}

void Release(AvatarHandle& body)
{
    // Without the physics manager the slot is gone with it.
    if (PhysicsMan::GetInstance()) body.Release();
    body = AvatarHandle();
}

bool Exists(const AvatarHandle& body)
{
    return body.IsValid() && body.HasFlag(kAF_InUse);
}

bool NextContact(AvatarHandle& body, Interaction& out)
{
    while (body.IsValid() && body.NextInteraction(out)) {
        // A contact with an invalid side is skipped and the walk goes on, so one dead body does
        // not hide the contacts behind it.
        if (out.m_First.IsValid() && out.m_Second.IsValid()) return true;
    }
    return false;
}

uint32_t MakeStory(uint32_t uSubject, const char* pszWords)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive) return StoryArchive::kNone;
    return pArchive->EnterAddLeave(uSubject, pszWords);
}

void ReleaseStory(uint32_t uStory)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (uStory != StoryArchive::kNone && pArchive) pArchive->Release(uStory);
}

void ReadValue(uint32_t uStory, const char* pszName, float& fOut)
{
    StoryReader* pReader = StoryHelper::GetInstance().GetReader();
    if (!pReader || uStory == StoryArchive::kNone) return;
    // Query writes to a copy, so a failed read cannot leave a partial value in the caller's
    // preset.
    float fValue = fOut;
    const HRESULT Result = pReader->Query(uStory, pszName, fValue);
    QELASSERT(XSUCCEEDED(Result));
    // The reader is reset after a failed query too.
    pReader->Reset();
    if (XSUCCEEDED(Result)) fOut = fValue;
}

void Shove(uint32_t uStory, const AvatarHandle& body, float fRange, const XVector2f& direction)
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (uStory == StoryArchive::kNone || !pArchive || !pPhysics) return;
    // From here Enter must be paired with the Leave below; the return is taken when nothing was
    // entered.
    if (pArchive->Enter(uStory) == StoryArchive::kNone) return;
    pArchive->AddNumber("Shock-Range", fRange);
    pArchive->AddNumber("Push-Range", fRange);
    pArchive->AddNumber("Push-Delta-x", direction.x);
    pArchive->AddNumber("Push-Delta-y", direction.y);
    const uint32_t uBodyStory = pArchive->Leave();
    if (uBodyStory == StoryArchive::kNone) return;
    pPhysics->QueryEntityStory(uBodyStory, body.GetIdent());
    // The caller's own story stays open for the next shove.
    pArchive->Release(uBodyStory);
}

}  // namespace SensorBody
