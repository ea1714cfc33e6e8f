/*
 * Maps a component number to its enumerator's text through a fixed table, with a fallback text for
 * numbers outside it.
 */
#include "Grubs/Hud/HudComponents.h"

const char* GetHudComponentName(uint32_t uComponent)
{
    // The order must follow the enum's values: index 14 reads "kHudComponent_Wind". If
    // kHudComponent_Max grows without a name added here, the last slot is a null pointer that the
    // range test lets through.
    static const char* const c_names[kHudComponent_Max] = {
        "kHudComponent_Timer",          "kHudComponent_Reticle",        "kHudComponent_Power",
        "kHudComponent_TrackerArrows",  "kHudComponent_EquipPanel",     "kHudComponent_GadgetIcon",
        "kHudComponent_EquipNumbers",   "kHudComponent_TeamHealth",     "kHudComponent_GrubHealth",
        "kHudComponent_GrubName",       "kHudComponent_GrubArrow",      "kHudComponent_Commentary",
        "kHudComponent_Replay",         "kHudComponent_HotSeat",        "kHudComponent_Wind",
        "kHudComponent_GrubSelect",     "kHudComponent_FuseTime",       "kHudComponent_CrateCollect",
        "kHudComponent_DamageNumbers",  "kHudComponent_EfmvBars",       "kHudComponent_Subtitle",
        "kHudComponent_SpeechBubbles",  "kHudComponent_GeneralArrow",   "kHudComponent_WorldtextItems",
    };
    return uComponent < kHudComponent_Max ? c_names[uComponent] : "[unknown component]";
}
