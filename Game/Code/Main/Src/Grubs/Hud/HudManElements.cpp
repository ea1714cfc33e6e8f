// The HUD manager's operations that reach one element each. Each element's change completes the
// operations of its element; until then an operation does what the manager does without the
// element, and a query answers its neutral value.

#include "Grubs/Hud/HudMan.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudCrateCollect.h"
#include "Grubs/Hud/HudDamageNumbers.h"
#include "Grubs/Hud/HudEquipNumbers.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudGadgetIcon.h"
#include "Grubs/Hud/HudGeneralArrow.h"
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
#include "Grubs/Hud/HudWorldTextItems.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssert.h"
#include "XS/XCamera.h"

namespace {

// The component's element as its class; null when it is missing or of another class (a test's
// recording element).
template <class T>
T* FindElement(const HudMan& hud, uint32_t uComponent)
{
    // A dynamic_cast of a null pointer is null again, so one test in the caller covers both a
    // missing element and one of another class. The manager comes in const but the element goes
    // out mutable, which lets the const queries share this lookup with the operations that change
    // the element.
    return dynamic_cast<T*>(hud.GetElement(static_cast<int32_t>(uComponent)));
}

}  // namespace

// ---- Commentary and subtitles -------------------------------------------------------------------

void HudMan::QueueCommentary(const char* pszTextKey, bool bInterrupt, bool bAtOnce, const HudCommentaryValue* pValues,
                             uint32_t uNumValues)
{
    // A line queued during a simulated shot is dropped, not kept for later. The test stands here
    // so that callers such as SelectFromRow need none of their own.
    if (IsSimulating()) return;
    if (HudCommentary* pCommentary = FindElement<HudCommentary>(*this, kHudComponent_Commentary))
        pCommentary->Queue(pszTextKey, bInterrupt, bAtOnce, pValues, uNumValues);
}

void HudMan::QueueCommentaryEx(const char* pszTextKey, uint32_t uDisplayTimeMs, bool bInterrupt, bool bAtOnce,
                               const HudCommentaryValue* pValues, uint32_t uNumValues)
{
    if (IsSimulating()) return;
    if (HudCommentary* pCommentary = FindElement<HudCommentary>(*this, kHudComponent_Commentary))
        pCommentary->QueueEx(pszTextKey, uDisplayTimeMs, bInterrupt, bAtOnce, pValues, uNumValues);
}

// Unlike queueing, clearing is not locked: it reaches the element even while a shot is simulated.
void HudMan::ClearCommentary()
{
    if (HudCommentary* pCommentary = FindElement<HudCommentary>(*this, kHudComponent_Commentary)) pCommentary->Clear(0);
}

void HudMan::ShowSubtitle(const char* pszTextKey, uint32_t uDisplayTimeMs, bool bFlip, bool bInterrupt, bool bInstant)
{
    if (HudSubtitle* pSubtitle = FindElement<HudSubtitle>(*this, kHudComponent_Subtitle))
        pSubtitle->ShowText(pszTextKey, uDisplayTimeMs, bFlip, bInterrupt, bInstant);
}

// The default time belongs to the element, so it can only be read once the element is found. Flip,
// interrupt and instant are all off for this short form.
void HudMan::ShowSubtitle(const char* pszTextKey)
{
    if (HudSubtitle* pSubtitle = FindElement<HudSubtitle>(*this, kHudComponent_Subtitle))
        pSubtitle->ShowText(pszTextKey, pSubtitle->GetDefaultTimeMs(), false, false, false);
}

// The subtitle slides out; what waits is dropped.
void HudMan::ClearSubtitle()
{
    if (HudSubtitle* pSubtitle = FindElement<HudSubtitle>(*this, kHudComponent_Subtitle)) pSubtitle->Clear(1);
}

// ---- The equipment panel and the gadget icon ------------------------------------------------------

// The chosen equipment's prompt, when the string table has one, is queued as commentary.
void HudMan::SelectFromRow(int32_t nRow)
{
    HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel);
    // No panel and a panel that chose nothing both end as a negative id, and the return below
    // keeps such an id away from the equipment table.
    const int32_t EquipID = pPanel ? pPanel->SelectFromRow(nRow) : -1;
    if (EquipID < 0) return;
    const char* pszPrompt = EquipTable::GetPromptKey(EquipID);
    // The key is looked up by its hash first, because an equipment without a prompt text must
    // queue nothing. During a simulated shot QueueCommentary drops the prompt, though the panel
    // has already made its choice.
    if (Gui::TextLibImpl::LookupId(Gui::Hash(pszPrompt).GetValue())) QueueCommentary(pszPrompt, false, false);
}

void HudMan::SetCurrentEquip(int32_t EquipID)
{
    // Ids 0 to 70 pass; -1 and 71 are reported. The test comes before both elements, so a bad id
    // can't reach one of them and leave the panel and the icon showing different equipment.
    if (EquipID < 0 || EquipID >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return;
    }
    if (HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel)) pPanel->SetHeldEquip(EquipID);
    // The icon is looked up on its own, so it still follows the held equipment when there is no
    // panel.
    if (HudGadgetIcon* pIcon = FindElement<HudGadgetIcon>(*this, kHudComponent_GadgetIcon)) pIcon->SetEquip(EquipID);
}

void HudMan::CloseEquipPanel()
{
    // Shown means the enabled bit here, not what the element is drawing, so a panel that is
    // already switched off ends the call at once.
    if (IsSimulating() || !IsEquipPanelShown()) return;
    const HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel);
    // Without an element, or while the panel is not controllable, the enabled bit stays as it is.
    // The last argument makes the panel hide now instead of at the next graphical pass.
    if (pPanel && pPanel->IsControllable()) ShowComponent(kHudComponent_EquipPanel, false, true);
}

void HudMan::PushEquipFilter(EquipFilter& filter)
{
    if (HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel)) pPanel->PushFilter(filter);
}

void HudMan::RemoveEquipFilter(EquipFilter& filter)
{
    if (HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel)) pPanel->RemoveFilter(filter);
}

void HudMan::SetEquipFilter(EquipFilter& filter)
{
    if (HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel)) pPanel->SetFilter(filter);
}

// The 0 answered without a panel is also a valid equipment id, so a caller can't tell the two
// cases apart from the result alone.
int32_t HudMan::GetPanelEquip() const
{
    const HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel);
    return pPanel ? pPanel->GetHeldEquip() : 0;
}

void HudMan::EnableShop()
{
    if (HudEquipPanel* pPanel = FindElement<HudEquipPanel>(*this, kHudComponent_EquipPanel)) pPanel->EnableShop();
}

void HudMan::SetGadgetIconSecondary(uint8_t uIcon)
{
    if (HudGadgetIcon* pIcon = FindElement<HudGadgetIcon>(*this, kHudComponent_GadgetIcon)) pIcon->SetSecondaryIcon(uIcon);
}

// ---- Aiming -------------------------------------------------------------------------------------

void HudMan::SetAim(const XVector3f& origin, const XVector3f& direction)
{
    XVector3f point{};
    // Without a camera neither element is touched, so both keep the aim they had. With one, both
    // get the same point, which keeps the power bar on the reticle.
    if (!FindAimPoint(origin, direction, point)) return;
    if (HudReticle* pReticle = FindElement<HudReticle>(*this, kHudComponent_Reticle)) pReticle->SetAim(point, direction);
    if (HudPowerBar* pPower = FindElement<HudPowerBar>(*this, kHudComponent_Power)) pPower->SetAim(point, direction);
}

bool HudMan::FindAimPoint(const XVector3f& origin, const XVector3f& direction, XVector3f& point)
{
    // Headless runs have no render-pass script: no camera, and nothing to report.
    if (!GameRender::GetSceneScript()) return false;
    // The point depends on the camera's z, so a layer camera that is not an XCamera counts as no
    // camera.
    const XCamera* pCamera = QelDynamicCast<XCamera>(GameRender::GetLayerCamera("Main:Landscape"));
    if (!pCamera) return false;
    // The distance grows in a straight line with the camera's z: z = 900 gives 4.8 x 1150 / 1150 =
    // 4.8, z = 325 gives 2.4, and z = -250 gives 0, which puts the point on the origin.
    const float fDistance = 4.8f * (pCamera->GetPosition().z + 250.0f) / 1150.0f;
    // The direction is not normalised here, so it must have length 1 for the point to lie at that
    // distance; a direction of length 2 would double it.
    point = {origin.x + fDistance * direction.x, origin.y + fDistance * direction.y, origin.z + fDistance * direction.z};
    return true;
}

// ---- Numbers and labels in the world ------------------------------------------------------------

// A simulated shot shows no numbers.
void HudMan::AddDamageNumber(int32_t nAmount, const XVector2f& position, uint32_t uColour)
{
    if (IsSimulating()) return;
    if (HudDamageNumbers* pNumbers = FindElement<HudDamageNumbers>(*this, kHudComponent_DamageNumbers))
        pNumbers->AddNumber(nAmount, position, uColour);
}

void HudMan::ClearDamageNumbers()
{
    if (HudDamageNumbers* pNumbers = FindElement<HudDamageNumbers>(*this, kHudComponent_DamageNumbers))
        pNumbers->ClearAll();
}

void HudMan::ShowCrateCollect(const char* pszText, const XVector2f& position, uint32_t uCount)
{
    // The label's life is worked out here from the count: 3 gives 300 frames, and 0 asks for a
    // label of 0 frames.
    if (HudCrateCollect* pLabels = FindElement<HudCrateCollect>(*this, kHudComponent_CrateCollect))
        pLabels->AddLabel(position, pszText, uCount * 100u);
}

// The number is shown as unsigned ("%u"), as the callers' counts are.
void HudMan::ShowEquipNumbers(int32_t nValue, const XVector2f& position, const XVector2f& offset)
{
    // The cast turns a negative value into a huge one: -1 would be shown as 4294967295.
    if (HudEquipNumbers* pNumbers = FindElement<HudEquipNumbers>(*this, kHudComponent_EquipNumbers))
        pNumbers->SetNumber(static_cast<uint32_t>(nValue), position, offset);
}

void HudMan::ShowFuseTime()
{
    // With settings, ShowFuseTimeValue does the locking, the switching on and the start. Without
    // them there is no time to start from, so only the component's bit is set, and the lock has to
    // be tested here.
    if (const UISettings* pSettings = UISettings::GetInstance())
        ShowFuseTimeValue(pSettings->GetFuseSetting());
    else if (!IsSimulating())
        SetEnabled(kHudComponent_FuseTime, true);
}

void HudMan::ShowFuseTimeValue(uint32_t uFuseMs)
{
    if (IsSimulating()) return;
    // The bit is set whether or not the element exists. It is part of the state hashed between
    // peers, so it must not depend on what can be drawn.
    SetEnabled(kHudComponent_FuseTime, true);
    if (HudFuseTime* pFuse = FindElement<HudFuseTime>(*this, kHudComponent_FuseTime)) pFuse->Start(uFuseMs);
}

// Both elements are told in one call, and each is looked up separately, so a missing health
// display does not keep the name plates from marking the creature.
void HudMan::MarkReachedExitPoint(int32_t nGrubIndex)
{
    if (HudGrubHealth* pHealth = FindElement<HudGrubHealth>(*this, kHudComponent_GrubHealth))
        pHealth->MarkReachedExitPoint(nGrubIndex);
    if (HudGrubName* pNames = FindElement<HudGrubName>(*this, kHudComponent_GrubName)) pNames->MarkReachedExitPoint(nGrubIndex);
}

// A simulated shot shows no numbers.
void HudMan::ShowGrubHealthChange(int32_t nGrubIndex, int32_t nAmount, int32_t nExtra)
{
    if (IsSimulating()) return;
    if (HudGrubHealth* pHealth = FindElement<HudGrubHealth>(*this, kHudComponent_GrubHealth))
        pHealth->ShowDamage(nGrubIndex, nAmount, nExtra);
    // This happens for gains and zero amounts too, and without a health element: 25 (a loss) and
    // -10 (a gain) both switch the team panels on.
    SetEnabled(kHudComponent_TeamHealth, true);
}

// A simulated shot adds no text.
int32_t HudMan::AddWorldText(const XVector2f& position, const char* pszText, uint32_t uColour)
{
    if (IsSimulating()) return -1;
    // The switch goes on before the item is added and stays on when adding fails, so -1 does not
    // mean that the component is off.
    SetEnabled(kHudComponent_WorldtextItems, true);
    HudWorldTextItems* pTexts = FindElement<HudWorldTextItems>(*this, kHudComponent_WorldtextItems);
    return pTexts ? pTexts->Add(position, pszText, uColour) : -1;
}

// The handle goes to the element unchecked, including the -1 a failed AddWorldText answers. The
// enabled bit is not touched here.
void HudMan::UpdateWorldText(int32_t nHandle, const char* pszText, const XVector2f& position)
{
    if (HudWorldTextItems* pTexts = FindElement<HudWorldTextItems>(*this, kHudComponent_WorldtextItems))
        pTexts->Update(nHandle, pszText, position);
}

void HudMan::SetWorldTextPosition(int32_t nHandle, const XVector2f& position)
{
    if (HudWorldTextItems* pTexts = FindElement<HudWorldTextItems>(*this, kHudComponent_WorldtextItems))
        pTexts->SetPosition(nHandle, position);
}

// The item goes even while a shot is simulated (its holder forgets the handle); the switch stays.
void HudMan::RemoveWorldText(int32_t nHandle)
{
    HudWorldTextItems* pTexts = FindElement<HudWorldTextItems>(*this, kHudComponent_WorldtextItems);
    if (pTexts) pTexts->Remove(nHandle);
    // The count is read after the removal, so the last item's own removal sees 0: with two items
    // the first call leaves the switch on and the second turns it off. Without an element nothing
    // can be shown, and the switch goes off as well.
    if (!IsSimulating() && (!pTexts || pTexts->GetCount() == 0)) SetEnabled(kHudComponent_WorldtextItems, false);
}

// ---- Creatures and teams ------------------------------------------------------------------------

void HudMan::HighlightCurrentTeam()
{
    if (HudTeamHealth* pTeams = FindElement<HudTeamHealth>(*this, kHudComponent_TeamHealth)) pTeams->HighlightCurrentTeam();
}

void HudMan::CycleNameDisplay()
{
    if (HudGrubName* pNames = FindElement<HudGrubName>(*this, kHudComponent_GrubName)) pNames->ToggleDisplay();
}

float HudMan::GetArrowBaseHeight() const
{
    const HudGrubName* pNames = FindElement<HudGrubName>(*this, kHudComponent_GrubName);
    return pNames ? pNames->GetArrowBaseHeight() : 0.0f;
}

void HudMan::RebuildNamePlates()
{
    if (HudGrubName* pNames = FindElement<HudGrubName>(*this, kHudComponent_GrubName)) pNames->Rebuild();
}

void HudMan::ReattachNamePlate(int32_t nGrubIndex)
{
    if (HudGrubName* pNames = FindElement<HudGrubName>(*this, kHudComponent_GrubName)) pNames->ReattachNamePlate(nGrubIndex);
}

// The candidate and its selectable flag are always passed on together, so the flag never stays
// behind from an earlier candidate. An id of -1 takes the same path.
void HudMan::ShowGrubSelect(int32_t nGrubId, bool bSelectable)
{
    HudGrubSelect* pSelect = FindElement<HudGrubSelect>(*this, kHudComponent_GrubSelect);
    if (!pSelect) return;
    pSelect->SetSelectedGrub(nGrubId);
    pSelect->SetActive(bSelectable);
}

// ---- Speech bubbles -----------------------------------------------------------------------------

int32_t HudMan::ShowSpeechBubble(const char* pszTextId, const HudSpeechBubbleRequest& request)
{
    HudSpeechBubbles* pBubbles = FindElement<HudSpeechBubbles>(*this, kHudComponent_SpeechBubbles);
    if (!pBubbles) return -1;
    // The request's four switches are packed into one word. A default request gives
    // kFlag_KeepOnScreen and kFlag_ShowStem only.
    const uint32_t uFlags = (request.m_bScreenCoords ? HudSpeechBubbles::kFlag_ScreenCoords : 0u) |
                            (request.m_bKeepOnScreen ? HudSpeechBubbles::kFlag_KeepOnScreen : 0u) |
                            (request.m_bShowStem ? HudSpeechBubbles::kFlag_ShowStem : 0u) |
                            (request.m_bTutorial ? HudSpeechBubbles::kFlag_Tutorial : 0u);
    // Side and width are passed on as they are. The script hook's reader checks them, but game
    // code that fills a request itself must keep the side within 0 to 3 and the width finite and
    // not negative.
    return pBubbles->Open(pszTextId, request.m_Position.x, request.m_Position.y, request.m_nSide, uFlags,
                          request.m_fMaximumWidth);
}

void HudMan::MoveSpeechBubble(int32_t nId, const XVector2f& position)
{
    if (HudSpeechBubbles* pBubbles = FindElement<HudSpeechBubbles>(*this, kHudComponent_SpeechBubbles))
        pBubbles->SetPosition(nId, position.x, position.y);
}

void HudMan::HideSpeechBubble(int32_t nId)
{
    // This lets a holder hand back whatever ShowSpeechBubble answered, even when no bubble was
    // opened.
    if (nId == -1) return;
    if (HudSpeechBubbles* pBubbles = FindElement<HudSpeechBubbles>(*this, kHudComponent_SpeechBubbles))
        pBubbles->Close(nId);
}

// ---- The turn clock -----------------------------------------------------------------------------

void HudMan::SetTimerSound(bool bOn)
{
    if (HudTimer* pTimer = FindElement<HudTimer>(*this, kHudComponent_Timer)) pTimer->SetOptionB(bOn ? 1 : 0);
}

// ---- The rest of the elements -------------------------------------------------------------------

void HudMan::SetGeneralArrowOffset(float x, float y)
{
    if (HudGeneralArrow* pArrow = FindElement<HudGeneralArrow>(*this, kHudComponent_GeneralArrow)) pArrow->SetOffset(x, y);
}

void HudMan::SetGeneralArrowAngle(float fAngle)
{
    if (HudGeneralArrow* pArrow = FindElement<HudGeneralArrow>(*this, kHudComponent_GeneralArrow)) pArrow->SetAngle(fAngle);
}

// Every value other than 0 counts as sudden death, so 1 and 2 do the same.
void HudMan::SetHotSeatOption(uint8_t uSuddenDeath)
{
    if (HudHotSeat* pHotSeat = FindElement<HudHotSeat>(*this, kHudComponent_HotSeat)) pHotSeat->SetSuddenDeath(uSuddenDeath != 0);
}

// The overlay's bit goes too: the visibility pass would show it again on the next frame.
void HudMan::HideReplayPanel()
{
    // Only the bit is simulation state and so respects the lock; the element's own Hide below
    // takes effect at once in either case.
    if (!IsSimulating()) SetEnabled(kHudComponent_Replay, false);
    if (HudReplay* pReplay = FindElement<HudReplay>(*this, kHudComponent_Replay)) pReplay->Hide(0);
}

void HudMan::ShowForReplayPopUp(bool bShow)
{
    // The argument is turned round: showing releases the hold, hiding sets it. The pop-up has a
    // hold constant of its own, apart from the one ShowOverlayItems uses, so each call names only
    // its own reason for hiding.
    if (HudReplay* pReplay = FindElement<HudReplay>(*this, kHudComponent_Replay)) pReplay->SetHold(HudReplay::kHold_PopUp, !bShow);
}

void HudMan::ShowOverlayItems(bool bShow)
{
    // As with the pop-up, false sets the hold and true releases it, here under kHold_Overlay. The
    // replay component's enabled bit does not change.
    if (HudReplay* pReplay = FindElement<HudReplay>(*this, kHudComponent_Replay)) pReplay->SetHold(HudReplay::kHold_Overlay, !bShow);
}
