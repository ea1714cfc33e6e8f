#pragma once
// The front end's interface sounds and the sound event groups it needs while it runs. Screens,
// buttons and the screen stack play the cues by their index in the cue table; the table is fixed.
//
// A cue plays as a one-shot of the game's sound at the turn position (the origin outside a match);
// without the sound resource manager's audio nothing plays. The groups are loaded (priority 6)
// and freed through the sound resource manager, in the table's order; without one nothing loads.

#include <cstdint>

enum FeSoundCue : uint32_t
{
    kFeCue_ScreenIn = 0,
    kFeCue_ScreenOut = 1,
    kFeCue_MenuIn = 2,
    kFeCue_MenuOut = 3,
    kFeCue_Select = 4,
    kFeCue_Back = 5,
    kFeCue_Shift = 6,
    kFeCue_HighlightShift = 7,
    kFeCue_Reject = 8,
    kFeCue_WeaponPanelOpen = 9,
    kFeCue_WeaponPanelClose = 10,
    kFeCue_WeaponPanelShift = 11,
    kFeCue_MapIn = 12,
    kFeCue_MapOut = 13,
    kFeCue_Back2 = 14,  // names the same sound as kFeCue_Back
    kFeCueCount = 15,
};

// The event path of a cue ("Fracas/Frontend/FE_Select"); null beyond the table.
const char* FeGetSoundCueName(uint32_t uCue);
// Plays the cue; an index beyond the table is reported ("uCue < kFeCueCount") and plays nothing.
void FePlaySoundCue(uint32_t uCue);

// The three groups, in order: "Fracas/Frontend", "Fracas/Narrator/MenuText",
// "Fracas/Narrator/Barrage/Briefs".
inline constexpr uint32_t kFeSoundGroupCount = 3;
const char* FeGetSoundGroupName(uint32_t uGroup);
void FeLoadSoundGroups();
void FeUnloadSoundGroups();
