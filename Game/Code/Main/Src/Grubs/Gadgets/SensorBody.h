#pragma once
// What the gadgets that carry a body of their own beside the holder share (the drill's bit, the
// kamikaze's tunnel body): a held circle that only reports contacts, the walk of its contact list,
// and the stories of their shoves. The body is made when the gadget starts and kept outside the
// gadget's run, as the melee kinds keep theirs: a restored block never decides what the gadget
// destroys.

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/Interaction.h"

#include "XMath/XVector2.h"

#include <cstdint>

namespace SensorBody {

// A circle of mass 1 that does not turn or bounce, with the named sensor and intersect checks
// for the response codes of the mask, not held; left invalid when the pool is full.
void Make(AvatarHandle& body, const char* pszSensor, uint32_t uIntersectBits);
// Destroys the owner's body (while the physics manager lives) and forgets it.
void Release(AvatarHandle& body);
// The body exists: its handle is valid and its slot in use.
bool Exists(const AvatarHandle& body);
// The next contact of the body's list whose two bodies are both valid; false at the end.
bool NextContact(AvatarHandle& body, Interaction& out);

// The gadget's story with the words, or kNone without a story context.
uint32_t MakeStory(uint32_t uSubject, const char* pszWords);
void ReleaseStory(uint32_t uStory);
// A value of the story; reported ("XSUCCEEDED(Result)") when it cannot be read, which leaves
// the output as the caller preset it.
void ReadValue(uint32_t uStory, const char* pszName, float& fOut);
// The story with the push's range and direction, handed to the body's entity.
void Shove(uint32_t uStory, const AvatarHandle& body, float fRange, const XVector2f& direction);

}  // namespace SensorBody
