#include "Grubs/Cameras/PeekPoke.h"

#include "Grubs/Game/Trackable.h"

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

}  // namespace PeekPoke
