#include "Grubs/Hud/HudElements.h"

#include "Grubs/Hud/HudSpeechBubbles.h"
#include "Grubs/Hud/HudSubtitle.h"

namespace {

template <class T>
HudBase* MakeElement(HudGrubPositions&)
{
    return new T();
}

}  // namespace

// One row per component, in component order; an element's change fills its row.
HudElementFactory g_HudElements[kHudComponent_Max] = {
    nullptr,  // kHudComponent_Timer: HudTimer
    nullptr,  // kHudComponent_Reticle: HudReticle
    nullptr,  // kHudComponent_Power: HudPowerBar
    nullptr,  // kHudComponent_TrackerArrows: HudTrackerArrows
    nullptr,  // kHudComponent_EquipPanel: HudEquipPanel
    nullptr,  // kHudComponent_GadgetIcon: HudGadgetIcon
    nullptr,  // kHudComponent_EquipNumbers: HudEquipNumbers
    nullptr,  // kHudComponent_TeamHealth: HudTeamHealth
    nullptr,  // kHudComponent_GrubHealth: HudGrubHealth
    nullptr,  // kHudComponent_GrubName: HudGrubName
    nullptr,  // kHudComponent_GrubArrow: HudGrubArrow
    nullptr,  // kHudComponent_Commentary: HudCommentary
    nullptr,  // kHudComponent_Replay: HudReplay
    nullptr,  // kHudComponent_HotSeat: HudHotSeat
    nullptr,  // kHudComponent_Wind: HudWind
    nullptr,  // kHudComponent_GrubSelect: HudGrubSelect
    nullptr,  // kHudComponent_FuseTime: HudFuseTime
    nullptr,  // kHudComponent_CrateCollect: HudCrateCollect
    nullptr,  // kHudComponent_DamageNumbers: HudDamageNumbers
    nullptr,  // kHudComponent_EfmvBars: HudEfmvBars
    &MakeElement<HudSubtitle>,  // kHudComponent_Subtitle
    &MakeElement<HudSpeechBubbles>,  // kHudComponent_SpeechBubbles
    nullptr,  // kHudComponent_GeneralArrow: HudGeneralArrow
    nullptr,  // kHudComponent_WorldtextItems: HudWorldTextItems
};
