#include "Grubs/Hud/HudElements.h"

#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudGrubHealth.h"
#include "Grubs/Hud/HudGrubName.h"
#include "Grubs/Hud/HudGrubSelect.h"
#include "Grubs/Hud/HudPowerBar.h"
#include "Grubs/Hud/HudReticle.h"
#include "Grubs/Hud/HudSpeechBubbles.h"
#include "Grubs/Hud/HudSubtitle.h"
#include "Grubs/Hud/HudTeamHealth.h"

namespace {

template <class T>
HudBase* MakeElement(HudGrubPositions&)
{
    return new T();
}

// The elements that place things at creatures keep the manager's block of their positions.
template <class T>
HudBase* MakePlacingElement(HudGrubPositions& positions)
{
    return new T(positions);
}

}  // namespace

// One row per component, in component order; an element's change fills its row.
HudElementFactory g_HudElements[kHudComponent_Max] = {
    nullptr,  // kHudComponent_Timer: HudTimer
    &MakeElement<HudReticle>,  // kHudComponent_Reticle
    &MakeElement<HudPowerBar>,  // kHudComponent_Power
    nullptr,  // kHudComponent_TrackerArrows: HudTrackerArrows
    nullptr,  // kHudComponent_EquipPanel: HudEquipPanel
    nullptr,  // kHudComponent_GadgetIcon: HudGadgetIcon
    nullptr,  // kHudComponent_EquipNumbers: HudEquipNumbers
    &MakeElement<HudTeamHealth>,  // kHudComponent_TeamHealth
    &MakePlacingElement<HudGrubHealth>,  // kHudComponent_GrubHealth
    &MakePlacingElement<HudGrubName>,  // kHudComponent_GrubName
    nullptr,  // kHudComponent_GrubArrow: HudGrubArrow
    &MakeElement<HudCommentary>,  // kHudComponent_Commentary
    nullptr,  // kHudComponent_Replay: HudReplay
    nullptr,  // kHudComponent_HotSeat: HudHotSeat
    nullptr,  // kHudComponent_Wind: HudWind
    &MakePlacingElement<HudGrubSelect>,  // kHudComponent_GrubSelect
    nullptr,  // kHudComponent_FuseTime: HudFuseTime
    nullptr,  // kHudComponent_CrateCollect: HudCrateCollect
    nullptr,  // kHudComponent_DamageNumbers: HudDamageNumbers
    nullptr,  // kHudComponent_EfmvBars: HudEfmvBars
    &MakeElement<HudSubtitle>,  // kHudComponent_Subtitle
    &MakeElement<HudSpeechBubbles>,  // kHudComponent_SpeechBubbles
    nullptr,  // kHudComponent_GeneralArrow: HudGeneralArrow
    nullptr,  // kHudComponent_WorldtextItems: HudWorldTextItems
};
