#pragma once
// What the two team utilities share (the tele-swap moves the holder to a team-mate's place and
// back, the tele-shield hands the turn to a team-mate under a shield): the choice of a team-mate
// of the holder's team that is in play, the creatures' tracked places and bodies, the marker over
// the chosen creature, and their three-input record fed from "Fire", "FuseNext" and "EquipPanel".
//
// Creatures are named by their creature id (the creature manager's index). A creature id that is
// not one of the holder's team in play is no choice: it is reported once where it is found and
// nothing is moved or shielded.

#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"

#include "XMath/XVector2.h"

#include <cstdint>

class BaseGadget;
class Grub;

namespace TeamUtility {

// The record's inputs.
inline constexpr uint32_t kInput_Fire = 0;
inline constexpr uint32_t kInput_Next = 1;
inline constexpr uint32_t kInput_EquipPanel = 2;

// The channel table of both utilities' records.
HelperChannels& Channels();

// A press latched (0x20 or 0x80) on a listened-to input.
inline bool Triggers(const PropertyInput<3>& input, uint32_t uInput)
{
    return (input.GetState(uInput) & kLatch_Pressed) != 0;
}
// A release latched (0x08 or 0x10) on a listened-to input.
inline bool Steps(const PropertyInput<3>& input, uint32_t uInput)
{
    return (input.GetState(uInput) & kLatch_ReleasedEither) != 0;
}

// The creature of the id; null (without a report) for an id outside the creature manager.
Grub* FindGrub(int32_t nGrubId);
// Whether the creature is one of the team's creatures in play.
bool IsTeamMateInPlay(int32_t nTeam, int32_t nGrubId);
// The creature's tracked place; (0, 0) for an id outside the tracker.
XVector2f TrackedPosition(int32_t nGrubId);
// The creature's body position; (0, 0) without a body.
XVector2f BodyPosition(int32_t nGrubId);
// The next creature of the team in play after the shown one, in slot order with wrap-round; the
// shown creature itself when no other is in play (or the team is unknown).
int32_t NextTeamMate(int32_t nTeam, int32_t nShownGrubId);

// The marker's mesh, scale and team colour from the item's "Target.UnsetInvalidState.*" tweaks;
// nothing more for an empty mesh name.
void ConfigureMarker(const BaseGadget& gadget, BaseMesh& marker);
// The marker over the creature: its tracked place raised by its collision box height.
void PlaceMarker(BaseMesh& marker, int32_t nGrubId);
// Shown or hidden while it has a mesh instance.
void ShowMarker(BaseMesh* pMarker, bool bShow);

// The turn's acted mark (both action flags); nothing while the AI simulates.
void MarkActed();
// The turn time is used up (whole seconds left + 1 not above 1) or the turn's stop flag is set.
bool IsChoiceTimeOver();
// The reject sound at the turn position; nothing while the AI simulates.
void PlayReject();
// The HUD's creature selection on or off and its highlighted creature; nothing while the AI
// simulates or without a HUD.
void ShowSelection(bool bOn);
void HighlightCreature(int32_t nGrubId, bool bSelectable);
// The turn passes to the creature: the turn statistics' current creature and the creature
// manager's active one. False (reported) for an id outside the round.
bool HandTurnTo(int32_t nGrubId);
// The creature's body stands still.
void StopBody(int32_t nGrubId);

}  // namespace TeamUtility
