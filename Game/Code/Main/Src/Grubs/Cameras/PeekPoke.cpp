/*
 * Puts one question to an entity by four-character code and reads the answer out of the caller's
 * record with the reader that matches the expected type.
 */
#include "Grubs/Cameras/PeekPoke.h"

#include "Grubs/Game/Trackable.h"

#include "XBase/StandardWrappers.h"

namespace PeekPoke {

XVector3f PeekPosition3(TrackableHandle handle, PeekPokeData& data)
{
    Trackable::Peek(handle, kFourCC_Pos3, data);
    return Trackable::ReadVector3(data);
}

XVector2f PeekPosition2(TrackableHandle handle, PeekPokeData& data)
{
    Trackable::Peek(handle, kFourCC_Pos2, data);
    return Trackable::ReadVector2(data);
}

float PeekRadius(TrackableHandle handle, PeekPokeData& data)
{
    Trackable::Peek(handle, kFourCC_TRad, data);
    return Trackable::ReadFloat32(data);
}

int32_t PeekScene(TrackableHandle handle, PeekPokeData& data)
{
    Trackable::Peek(handle, kFourCC_Scen, data);
    return Trackable::ReadInt32(data);
}

uint32_t PeekUint32(TrackableHandle handle, uint32_t uFourCC, PeekPokeData& data)
{
    Trackable::Peek(handle, uFourCC, data);
    return Trackable::ReadUint32(data);
}

bool TryPeekPosition2(TrackableHandle handle, XVector2f& position)
{
    // Looking the handle up first keeps Peek from being asked about an entity that has gone, which
    // here is an ordinary outcome.
    if (!Trackable::Find(handle)) return false;
    PeekPokeData data;
    if (!Trackable::Peek(handle, kFourCC_Pos2, data)) return false;
    const XVector2f answer = Trackable::ReadVector2(data);
    // The caller's position is written after both components pass, so on any false return it still
    // holds its old value.
    if (!QelFinite(answer.x) || !QelFinite(answer.y)) return false;
    position = answer;
    return true;
}

}  // namespace PeekPoke
