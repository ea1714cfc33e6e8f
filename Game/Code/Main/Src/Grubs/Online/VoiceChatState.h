#pragma once
// Who takes part in voice chat in the current match session and whom the local players have muted:
// four voice slots (the slot is the voice user the platform is given), each the gamer code of a
// rival (0: free) and its muted flag. Enabling a rival gives it a slot, routes voice between it and
// the other side (remote voices to the speakers and to every local player's headset) and applies a
// local player's saved microphone mode; muting stops both routes. The session's members are the
// platform seam's (IGamePlatform::CollectVoiceRivals); without a session there are none.
//
// Free functions over one process-wide table; main thread only. The functions taking a rival take
// a counted handle and let it go before they return. The table is not saved.

#include "Grubs/Online/IVoiceRival.h"

#include "XBase/QelPtr.h"

#include <cstdint>

namespace VoiceChatState {

inline constexpr uint32_t kSlotCount = 4;
// The settings every local player's voice gets.
inline constexpr float kVoiceThreshold = 0.8f;
inline constexpr uint32_t kVoiceHoldMilliseconds = 500;

// Frees every slot.
void Reset();
bool IsRivalEnabled(const QelPtr<IVoiceRival>& rival);
// False for a rival without a slot.
bool IsRivalMuted(const QelPtr<IVoiceRival>& rival);
// Enabled, and its voice status is not kVoiceStatus_None.
bool IsRivalVoiceActive(const QelPtr<IVoiceRival>& rival);
// A rival with a slot already is reported ("IsRivalEnabled(Rival) == false") and left as it is; a
// fifth is reported and gets no voice.
void AddRival(const QelPtr<IVoiceRival>& rival);
// The same value again is reported ("IsRivalMuted(Rival) != Mute") and sent all the same; a rival
// without a slot changes nothing in the table.
void SetRivalMuted(const QelPtr<IVoiceRival>& rival, bool bMute);
// A local rival's saved microphone mode, sent again; a rival without a slot is reported
// ("IsRivalEnabled(Rival)").
void ApplyMicMode(const QelPtr<IVoiceRival>& rival);
// Frees the slots of gamers who are no longer members of the session.
void Prune();
// The gamer code in the slot (0: free); 0 beyond the table.
uint64_t GetSlotGamerCode(uint32_t uSlot);

}  // namespace VoiceChatState
