/*
 * Replays the recorded turn and then puts the match back, as a chain of steps that each do a
 * little work and name their successor in one function pointer. ReplayPopUpStart arms the pointer,
 * ReplayPopUpPump runs one step per call, and Finish clears it. The steps, the screen's event
 * handler and the public functions share one PopUpState. The way leads from StepA to StepL in
 * order, except that StepI goes back to StepB for a restart. ReplayPopUpStop does not move the
 * chain itself: it raises bStopping, and the steps that wait for a playback let go when they see
 * it.
 */
#include "Grubs/Flow/ReplayPopUp.h"

#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace {

using PopUpStep = void (*)();

// Each fade of the pop-up lasts this long; after the overlay's fade the playback waits this many
// logical passes (at least 500 ms of 33 ms passes) before the clock runs again.
constexpr uint32_t kPopUpFadeMs = 500;
// 500 / 33 is a little over 15, so 16 is the smallest count that covers the time: 16 * 33 = 528
// ms.
constexpr uint32_t kPopUpSettlePasses = 16;
constexpr const char* kPopUpFadeLayers = "PostProcess:Fade";
constexpr const char* kPopUpOverlayLayers = "PostProcess:Popup1";
constexpr XColor4f kPopUpClear = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr XColor4f kPopUpBlack = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr uint32_t kPopUpScreen = Gui::Hash::Of("ScreenReplayPopUp");
constexpr uint32_t kPopUpSkip = Gui::Hash::Of("ReplaySkip");
constexpr uint32_t kPopUpRestart = Gui::Hash::Of("ReplayReStart");
constexpr uint32_t kPopUpSave = Gui::Hash::Of("ReplaySave");
// The pop-up screen's enabled flag, which the in-game menu clears while it is open.
constexpr uint32_t kPopUpEnabledFlag = Gui::kBaseFlag_Active;

struct PopUpState
{
    // Null means idle; ReplayPopUpStart refuses a new run while it is set.
    PopUpStep pump = nullptr;
    bool bClockHeld = false;
    bool bActive = false;
    bool bPlaying = false;
    bool bRestart = false;
    bool bSkip = false;
    bool bStopping = false;
    // A replay was playing back already when the run started: the HUD is left as it is.
    bool bWasPlayingBack = false;
    uint32_t uSourcePeep = kInvalidPeep;
    // Taken in StepB and given back in StepJ, so a restart keeps the same peep.
    uint32_t uTempUserToken = kInvalidPeep;
    uint32_t uSettlePasses = 0;
    Gui::Ref<Gui::BaseItemImpl> item;
    DataSnapshot snapshot;
};

// Built on the first call, so it does not depend on the order in which other statics are
// initialised.
PopUpState& PopUp()
{
    static PopUpState s_state;
    return s_state;
}

ReplayMan* PopUpReplay()
{
    return ReplayMan::GetInstance();
}

// Without a fade manager a fade counts as finished; otherwise the waiting steps would never move
// on.
bool IsFadeDone()
{
    const FadeMan* pFade = FadeMan::GetInstance();
    return !pFade || pFade->IsFadeFinished();
}

void PopUpFade(const XColor4f& start, const XColor4f& end, const char* pszLayers)
{
    if (FadeMan* pFade = FadeMan::GetInstance()) pFade->StartColourFade(start, end, kPopUpFadeMs, pszLayers);
}

void FadeOut()
{
    PopUpFade(kPopUpClear, kPopUpBlack, kPopUpFadeLayers);
}

void FadeIn()
{
    PopUpFade(kPopUpBlack, kPopUpClear, kPopUpFadeLayers);
}

void KeepFadeState()
{
    if (FadeMan* pFade = FadeMan::GetInstance()) pFade->CopyFadeState();
}

void RaiseMenuLock()
{
    InGameHelper::SetMenuLock(false);
}

void LowerMenuLock()
{
    InGameHelper::SetMenuLock(true);
}

// Ends only a playback that StepB started: bPlaying is set nowhere else, and clearing it makes a
// second call do nothing.
void EndPlayback()
{
    PopUpState& state = PopUp();
    if (!state.bPlaying) return;
    state.bPlaying = false;
    if (ReplayMan* pReplay = PopUpReplay()) pReplay->End();
}

// The screen, driven by the temporary peep with the source peep's controls.
void MakePopUpScreen()
{
    PopUpState& state = PopUp();
    Gui::BaseItem::Create(&ReplayPopUpHandler, state.item, kPopUpScreen);
    if (!state.item) return;
    FeGetGuiRootGrid().AddChild(state.item);
    const int32_t nGuiUser = UserMan::MapUserToGui(state.uTempUserToken);
    // A negative result means no GUI user, and shifting by it would be undefined. User 2, for
    // example, gives the mask 1 << 2 = 4.
    if (nGuiUser >= 0) {
        state.item->SetUserMask(1u << nGuiUser);
        Gui::CoreImpl::SetFocus(nGuiUser, state.item.Get());
    }
    UserMan::CopyBinder(state.uSourcePeep, state.uTempUserToken);
}

// The source peep's controls go back and the temporary peep is freed.
void ReturnControls()
{
    PopUpState& state = PopUp();
    if (IsTempUserTokenValid()) UserMan::RemovePeep(state.uTempUserToken);
    // StepB adds a guest only while the token is not valid, so the reset makes the next run take a
    // fresh one.
    state.uTempUserToken = kInvalidPeep;
}

// Returns to idle. On the usual way StepJ has ended the playback and StepK has released the clock,
// so those two calls then do nothing.
void Finish()
{
    PopUpState& state = PopUp();
    ReplayPopUpReleaseClock();
    state.snapshot.Free();
    EndPlayback();
    KeepFadeState();
    if (!state.bWasPlayingBack)
        if (HudMan* pHud = HudMan::GetInstance()) {
            pHud->ShowOverlayItems(true);
            pHud->ShowForReplayPopUp(true);
        }
    state.pump = nullptr;
    state.bActive = false;
    state.bStopping = false;
    state.bRestart = false;
    state.bSkip = false;
}

// ---- The steps ---------------------------------------------------------------------------------

void StepA();
void StepB();
void StepC();
void StepD();
void StepE();
void StepF();
void StepG();
void StepH();
void StepI();
void StepJ();
void StepK();
void StepL();

struct NamedStep
{
    char cName;
    PopUpStep pfnStep;
};

// Serves ReplayPopUpGetStep only. A step left out of this table would be reported as 0, the same
// as idle.
constexpr NamedStep kPopUpSteps[] = {{'A', &StepA}, {'B', &StepB}, {'C', &StepC}, {'D', &StepD},
                                     {'E', &StepE}, {'F', &StepF}, {'G', &StepG}, {'H', &StepH},
                                     {'I', &StepI}, {'J', &StepJ}, {'K', &StepK}, {'L', &StepL}};

// Starts the snapshot and the fade together; StepB waits for both.
void StepA()
{
    RaiseMenuLock();
    PopUp().snapshot.QueueTake(DataSnapshot::kFlags_All);
    FadeOut();
    PopUp().pump = &StepB;
}

void StepB()
{
    PopUpState& state = PopUp();
    // The snapshot must be complete before Begin, because playback restores the segment's own
    // snapshot and would otherwise change the state that is being kept. After a restart only the
    // fade is awaited, as the snapshot from StepA still stands.
    if (!IsFadeDone() || state.snapshot.IsPending()) return;
    if (!IsTempUserTokenValid()) state.uTempUserToken = UserMan::AddGuestPeep();
    if (!state.item) MakePopUpScreen();
    ReplayMan* pReplay = PopUpReplay();
    if (pReplay && XSUCCEEDED(pReplay->Begin(ReplayMan::kMode_Playback)))
        state.bPlaying = true;
    else
        // Nothing to play: the run fades straight back instead of waiting for a playback.
        ReplayPopUpStop();
    // Both outcomes go on here. After a failed Begin, bStopping carries the run through StepC,
    // StepG and StepH without a playback.
    state.pump = &StepC;
}

void StepC()
{
    PopUpState& state = PopUp();
    if (!ReplayMan::IsAnyPlayingBack() && !state.bStopping) return;
    if (!state.bWasPlayingBack)
        if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowOverlayItems(false);
    // Start and end are the same clear colour; StepD holds the chain until this fade reports that
    // it is finished.
    PopUpFade(kPopUpClear, kPopUpClear, kPopUpOverlayLayers);
    state.pump = &StepD;
}

// Waits in logical passes, not wall-clock time: the match may not depend on how fast a machine is.
void StepD()
{
    if (!IsFadeDone()) return;
    PopUp().uSettlePasses = kPopUpSettlePasses;
    PopUp().pump = &StepE;
}

void StepE()
{
    PopUpState& state = PopUp();
    // Tested before the decrement so that 0 cannot wrap. Set to 16, the counter holds the step for
    // 15 calls and lets the 16th through.
    if (state.uSettlePasses > 0 && --state.uSettlePasses > 0) return;
    state.pump = &StepF;
}

void StepF()
{
    ReplayPopUpReleaseClock();
    LowerMenuLock();
    PopUp().pump = &StepG;
}

void StepG()
{
    PopUpState& state = PopUp();
    // Leaves when the playback has run out or a stop was asked for. In the first case the stop is
    // raised here, so StepH and StepI see the same state either way.
    if (ReplayMan::IsAnyPlayingBack() && !state.bStopping) return;
    if (!state.bStopping) ReplayPopUpStop();
    state.pump = &StepH;
}

void StepH()
{
    if (!PopUp().bStopping) return;
    PopUp().pump = &StepI;
}

void StepI()
{
    PopUpState& state = PopUp();
    RaiseMenuLock();
    FadeOut();
    // Copied before the flags are cleared, since the choice of the next step below still needs it.
    const bool bRestart = state.bRestart;
    state.bStopping = false;
    state.bSkip = false;
    state.bRestart = false;
    // A restart skips StepA, so the snapshot of the match taken there is kept and not replaced by
    // the state of the replayed turn.
    state.pump = bRestart ? &StepB : &StepJ;
}

void StepJ()
{
    PopUpState& state = PopUp();
    if (!IsFadeDone()) return;
    // A stop that came before StepF had its hold released there, so the clock is held again before
    // the state is restored.
    ReplayPopUpHoldClock();
    EndPlayback();
    ReturnControls();
    if (state.item) state.item.Kill();
    state.item = Gui::Ref<Gui::BaseItemImpl>();
    // Queued after the playback has ended, so no recorded input is fed into the restored match.
    state.snapshot.QueueRestore();
    state.pump = &StepK;
}

void StepK()
{
    // The picture stays faded out until the restore is done; only then do the fade in and the
    // clock start.
    if (PopUp().snapshot.IsPending()) return;
    FadeIn();
    ReplayPopUpReleaseClock();
    PopUp().pump = &StepL;
}

void StepL()
{
    if (!IsFadeDone()) return;
    KeepFadeState();
    LowerMenuLock();
    Finish();
}

}  // namespace

// ---- The pop-up's operations ------------------------------------------------------------------

void ReplayPopUpStart(uint32_t uSourcePeep)
{
    PopUpState& state = PopUp();
    if (state.pump) {
        QelAssertFailed(__FILE__, __LINE__, "g_pump == 0");
        return;
    }
    state.uSourcePeep = uSourcePeep;
    ReplayPopUpHoldClock();
    state.bActive = true;
    // Sampled now because StepB starts a playback itself, after which the answer would be true in
    // each run that plays.
    state.bWasPlayingBack = ReplayMan::IsAnyPlayingBack();
    if (!state.bWasPlayingBack)
        if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowForReplayPopUp(false);
    state.pump = &StepA;
}

bool ReplayPopUpIsActive()
{
    return PopUp().bActive;
}

bool ReplayPopUpPump()
{
    // The step runs before the clock flag is read, so a hold or release made by the step already
    // counts for this pass.
    if (PopUpStep pfnStep = PopUp().pump) pfnStep();
    return !PopUp().bClockHeld;
}

void ReplayPopUpShow(bool bShow)
{
    // The screen exists only from StepB to StepJ; outside that span there is nothing to show or
    // hide.
    const Gui::Ref<Gui::BaseItemImpl>& item = PopUp().item;
    if (!item) return;
    if (bShow)
        item->SetFlags(kPopUpEnabledFlag, 0);
    else
        item->SetFlags(0, kPopUpEnabledFlag);
}

bool IsTempUserTokenValid()
{
    const uint32_t uToken = PopUp().uTempUserToken;
    // The range test comes first, so the flags are asked only for a token below kMaxPeeps.
    return uToken < kMaxPeeps && (UserMan::GetFlags(uToken) & UserMan::kFlag_Active) != 0;
}

uint32_t GetTempUserToken()
{
    if (!IsTempUserTokenValid()) QelAssertFailed(__FILE__, __LINE__, "g_TempUserToken.IsValid()");
    return PopUp().uTempUserToken;
}

void ReplayPopUpStop()
{
    PopUpState& state = PopUp();
    // A second stop is ignored until StepI clears the flag, so a choice made while the run is
    // already stopping does not end the playback twice.
    if (state.bStopping) return;
    state.bStopping = true;
    ReplayPopUpHoldClock();
    if (!state.pump) state.bActive = false;
    if (ReplayMan* pReplay = PopUpReplay()) pReplay->End();
}

bool ReplayPopUpIsStopping()
{
    return PopUp().bStopping;
}

bool ReplayPopUpHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (!pEvent) return false;
    PopUpState& state = PopUp();
    switch (pEvent->GetKind()) {
        case InGameMenu::kEvent_ButtonPressed: {
            // The static_cast below checks nothing itself, so the event's type is confirmed first.
            if (!pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) return false;
            const Gui::BaseItemImpl* pPressed = static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem();
            const uint32_t uId = pPressed ? pPressed->GetId() : 0;
            if (uId == kPopUpSkip) {
                state.bSkip = true;
                ReplayPopUpStop();
            } else if (uId == kPopUpRestart) {
                // Set before the stop and even when one is already under way: a restart chosen
                // before StepI runs still replays the turn.
                state.bRestart = true;
                ReplayPopUpStop();
            } else if (uId != kPopUpSave) {
                return false;
            }
            return true;
        }
        case InGameMenu::kEvent_Back:
            state.bSkip = true;
            ReplayPopUpStop();
            return true;
        default: return false;
    }
}

void ReplayPopUpHoldClock()
{
    PopUpState& state = PopUp();
    // Holds do not nest: hold, hold, release pauses once and resumes once, which keeps Pause and
    // Resume paired.
    if (state.bClockHeld) return;
    state.bClockHeld = true;
    InGameTime::Pause();
}

void ReplayPopUpReleaseClock()
{
    PopUpState& state = PopUp();
    if (!state.bClockHeld) return;
    state.bClockHeld = false;
    InGameTime::Resume();
}

bool ReplayPopUpIsClockHeld()
{
    return PopUp().bClockHeld;
}

char ReplayPopUpGetStep()
{
    for (const NamedStep& step : kPopUpSteps)
        if (step.pfnStep == PopUp().pump) return step.cName;
    return 0;
}
