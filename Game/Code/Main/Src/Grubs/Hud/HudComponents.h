#pragma once
// The HUD's components: the parts of the overlay the HUD manager switches on and off. A
// component's value is its element's place in the manager's element table and its bit in the
// manager's enabled and hidden words.

#include <cstdint>

enum kHudComponent : uint32_t
{
    kHudComponent_Timer = 0,
    kHudComponent_Reticle = 1,
    kHudComponent_Power = 2,
    kHudComponent_TrackerArrows = 3,
    kHudComponent_EquipPanel = 4,
    kHudComponent_GadgetIcon = 5,
    kHudComponent_EquipNumbers = 6,
    kHudComponent_TeamHealth = 7,
    kHudComponent_GrubHealth = 8,
    kHudComponent_GrubName = 9,
    kHudComponent_GrubArrow = 10,
    kHudComponent_Commentary = 11,
    kHudComponent_Replay = 12,
    kHudComponent_HotSeat = 13,
    kHudComponent_Wind = 14,
    kHudComponent_GrubSelect = 15,
    kHudComponent_FuseTime = 16,
    kHudComponent_CrateCollect = 17,
    kHudComponent_DamageNumbers = 18,
    kHudComponent_EfmvBars = 19,  // the cinematic bars of in-engine scenes
    kHudComponent_Subtitle = 20,
    kHudComponent_SpeechBubbles = 21,
    kHudComponent_GeneralArrow = 22,
    kHudComponent_WorldtextItems = 23,
    kHudComponent_Max = 24,
};

// The enumerator's text ("kHudComponent_Wind"); "[unknown component]" for any value above 23.
const char* GetHudComponentName(uint32_t uComponent);
