#include "Grubs/Hud/HudElements.h"

#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudCrateCollect.h"
#include "Grubs/Hud/HudDamageNumbers.h"
#include "Grubs/Hud/HudEfmvBars.h"
#include "Grubs/Hud/HudEquipNumbers.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGadgetIcon.h"
#include "Grubs/Hud/HudGeneralArrow.h"
#include "Grubs/Hud/HudGrubArrow.h"
#include "Grubs/Hud/HudGrubHealth.h"
#include "Grubs/Hud/HudGrubName.h"
#include "Grubs/Hud/HudGrubSelect.h"
#include "Grubs/Hud/HudHotSeat.h"
#include "Grubs/Hud/HudPowerBar.h"
#include "Grubs/Hud/HudReplay.h"
#include "Grubs/Hud/HudReticle.h"
#include "Grubs/Hud/HudSpeechBubbles.h"
#include "Grubs/Hud/HudSubtitle.h"
#include "Grubs/Hud/HudTeamHealth.h"
#include "Grubs/Hud/HudTimer.h"
#include "Grubs/Hud/HudTrackerArrows.h"
#include "Grubs/Hud/HudWind.h"
#include "Grubs/Hud/HudWorldTextItems.h"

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
    &MakeElement<HudTimer>,  // kHudComponent_Timer
    &MakeElement<HudReticle>,  // kHudComponent_Reticle
    &MakeElement<HudPowerBar>,  // kHudComponent_Power
    &MakeElement<HudTrackerArrows>,  // kHudComponent_TrackerArrows
    &MakeElement<HudEquipPanel>,  // kHudComponent_EquipPanel
    &MakePlacingElement<HudGadgetIcon>,  // kHudComponent_GadgetIcon
    &MakePlacingElement<HudEquipNumbers>,  // kHudComponent_EquipNumbers
    &MakeElement<HudTeamHealth>,  // kHudComponent_TeamHealth
    &MakePlacingElement<HudGrubHealth>,  // kHudComponent_GrubHealth
    &MakePlacingElement<HudGrubName>,  // kHudComponent_GrubName
    &MakePlacingElement<HudGrubArrow>,  // kHudComponent_GrubArrow
    &MakeElement<HudCommentary>,  // kHudComponent_Commentary
    &MakeElement<HudReplay>,  // kHudComponent_Replay
    &MakeElement<HudHotSeat>,  // kHudComponent_HotSeat
    &MakeElement<HudWind>,  // kHudComponent_Wind
    &MakePlacingElement<HudGrubSelect>,  // kHudComponent_GrubSelect
    &MakePlacingElement<HudFuseTime>,  // kHudComponent_FuseTime
    &MakeElement<HudCrateCollect>,  // kHudComponent_CrateCollect
    &MakeElement<HudDamageNumbers>,  // kHudComponent_DamageNumbers
    &MakeElement<HudEfmvBars>,  // kHudComponent_EfmvBars
    &MakeElement<HudSubtitle>,  // kHudComponent_Subtitle
    &MakeElement<HudSpeechBubbles>,  // kHudComponent_SpeechBubbles
    &MakePlacingElement<HudGeneralArrow>,  // kHudComponent_GeneralArrow
    &MakeElement<HudWorldTextItems>,  // kHudComponent_WorldtextItems
};
