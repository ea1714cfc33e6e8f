#pragma once
// The four-character codes by which entities are asked about themselves (Trackable::Peek and
// Trackable::Poke), and the peeks the director and the cameras make most: positions, the trigger
// radius, the scene slot and any unsigned code, each asked into the caller's record.

#include "Grubs/Cameras/PeekPokeData.h"

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

// Positions: the entity's place as a 2-D and a 3-D vector, and its ground position (a physical
// entity's body; the director's the current turn's).
inline constexpr uint32_t kFourCC_Pos2 = MakeFourCC("Pos2");
inline constexpr uint32_t kFourCC_Pos3 = MakeFourCC("Pos3");
inline constexpr uint32_t kFourCC_GrP3 = MakeFourCC("GrP3");
// The actor's state.
inline constexpr uint32_t kFourCC_Focu = MakeFourCC("Focu");
inline constexpr uint32_t kFourCC_Gest = MakeFourCC("Gest");
inline constexpr uint32_t kFourCC_Type = MakeFourCC("Type");
inline constexpr uint32_t kFourCC_Unit = MakeFourCC("Unit");
inline constexpr uint32_t kFourCC_Team = MakeFourCC("Team");
inline constexpr uint32_t kFourCC_Name = MakeFourCC("Name");
inline constexpr uint32_t kFourCC_Spee = MakeFourCC("Spee");
inline constexpr uint32_t kFourCC_FVSp = MakeFourCC("FVSp");
inline constexpr uint32_t kFourCC_Reso = MakeFourCC("Reso");
inline constexpr uint32_t kFourCC_Part = MakeFourCC("Part");
inline constexpr uint32_t kFourCC_Atta = MakeFourCC("Atta");
inline constexpr uint32_t kFourCC_Emot = MakeFourCC("Emot");
inline constexpr uint32_t kFourCC_Anim = MakeFourCC("Anim");
inline constexpr uint32_t kFourCC_Heal = MakeFourCC("Heal");
inline constexpr uint32_t kFourCC_Scen = MakeFourCC("Scen");
inline constexpr uint32_t kFourCC_VLoo = MakeFourCC("VLoo");
inline constexpr uint32_t kFourCC_VGes = MakeFourCC("VGes");
inline constexpr uint32_t kFourCC_LDir = MakeFourCC("LDir");
inline constexpr uint32_t kFourCC_GDir = MakeFourCC("GDir");
inline constexpr uint32_t kFourCC_Stop = MakeFourCC("Stop");
inline constexpr uint32_t kFourCC_PBln = MakeFourCC("PBln");
inline constexpr uint32_t kFourCC_IZon = MakeFourCC("IZon");
inline constexpr uint32_t kFourCC_Coyn = MakeFourCC("Coyn");
inline constexpr uint32_t kFourCC_Neck = MakeFourCC("Neck");
inline constexpr uint32_t kFourCC_NBln = MakeFourCC("NBln");
inline constexpr uint32_t kFourCC_Alli = MakeFourCC("Alli");
inline constexpr uint32_t kFourCC_Flag = MakeFourCC("Flag");
inline constexpr uint32_t kFourCC_Sick = MakeFourCC("Sick");
inline constexpr uint32_t kFourCC_Hurt = MakeFourCC("Hurt");
inline constexpr uint32_t kFourCC_Trin = MakeFourCC("Trin");
inline constexpr uint32_t kFourCC_Blin = MakeFourCC("Blin");
inline constexpr uint32_t kFourCC_Thre = MakeFourCC("Thre");
inline constexpr uint32_t kFourCC_KOut = MakeFourCC("KOut");
inline constexpr uint32_t kFourCC_Targ = MakeFourCC("Targ");
inline constexpr uint32_t kFourCC_Trn1 = MakeFourCC("Trn1");
inline constexpr uint32_t kFourCC_Trn2 = MakeFourCC("Trn2");
inline constexpr uint32_t kFourCC_Slee = MakeFourCC("Slee");
// A payload's trigger radius.
inline constexpr uint32_t kFourCC_TRad = MakeFourCC("TRad");

namespace PeekPoke {

// Each peeks the entity of the handle into the record and reads the answer with its reader, so a
// code the entity does not know, a no-comment answer or another type is reported as those do.
XVector3f PeekPosition3(TrackableHandle handle, PeekPokeData& data);  // "Pos3"
XVector2f PeekPosition2(TrackableHandle handle, PeekPokeData& data);  // "Pos2"
float PeekRadius(TrackableHandle handle, PeekPokeData& data);         // "TRad"
int32_t PeekScene(TrackableHandle handle, PeekPokeData& data);        // "Scen"
uint32_t PeekUint32(TrackableHandle handle, uint32_t uFourCC, PeekPokeData& data);

// The entity's "Pos2" in position, for followers that drop what stops answering: false, without
// a report, when the handle finds no entity, when it answers no comment, or when the position is
// not finite (a broken entity must not spread into a view). A code the entity does not know is
// reported as Trackable::Peek does.
bool TryPeekPosition2(TrackableHandle handle, XVector2f& position);

// The sum of the squared differences (no square root), for nearness tests.
inline float DistanceSquared(const XVector3f& a, const XVector3f& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

}  // namespace PeekPoke
