/*
 * Turns a kind of screen change into a queue of small steps and works through it frame by frame.
 * FeStartRecipe picks a constant table, scales its factors by the change's transition time and
 * stores the steps in reverse, so that FeSequencerUpdate can take them off the end of the array. A
 * step starts an effect and raises wait flags, and the next update tests those flags through Holds
 * before it runs anything further. The steps find their screens and dialogs in the shared screen
 * stack state, so a step that edits the stack or sets NewScreen has to run before the steps that
 * read it. A login wait that fails replaces the running recipe with kReturnToBottom.
 */
#include "Grubs/FrontEnd/FeTransitionSequencer.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenStackState.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

// For a recipe's step the value is already multiplied by the transition time, so changing
// fTransitionTime later does not affect steps that are queued.
struct FeQueuedStep
{
    FeStepFn pfnStep = nullptr;
    float fValue = 0.0f;
};

// Steps is used as a stack: the entries below uStepCount are live, and the one at uStepCount - 1
// runs next. The login counters count for one wait and are zeroed by StepWaitServerLogin, not by
// StartSteps.
struct FeSequencerState
{
    FeQueuedStep Steps[kMaxTransitionSteps];
    uint32_t uStepCount = 0;
    uint32_t uWaitFlags = 0;
    // The server-login wait's retries (failed logins, failed fetches) and its frames.
    uint32_t uLoginRetries = 0;
    uint32_t uFetchRetries = 0;
    uint32_t uLoginFrames = 0;
};

// The one instance is built on the first call and shared by the steps, the waits and the public
// functions below.
FeSequencerState& Sequencer()
{
    static FeSequencerState s_State;
    return s_State;
}

FeScreenStackState& Stack()
{
    return FeGetScreenStackState();
}

// Fixed animation times of the smoke steps, whatever T is.
constexpr float kSmokeOutMs = 83.3f;
// Together with kSmokeOutMs this is about what kTwelfth and kQuarter would give at T = 1000, but
// here it stays the same for any T.
constexpr float kSmokeInMs = 250.0f;

constexpr uint32_t kScreenNetworkGameLobby = Gui::Hash::Of("ScreenNetworkGameLobby");
constexpr uint32_t kScreenBattlegroundSelectGameType = Gui::Hash::Of("ScreenBattlegroundSelectGameType");
constexpr uint32_t kScreenBattlegroundMain = Gui::Hash::Of("ScreenBattlegroundMain");
constexpr uint32_t kScreenXboxLive = Gui::Hash::Of("ScreenXboxLive");

// Only these two states are acted on; PollServerLogin treats any other value as a login still
// under way.
constexpr uint32_t kLoginState_LoggedIn = 4;
constexpr uint32_t kLoginState_Failed = 5;
// Applies to failed logins and failed fetches separately, so one wait can restart the login up to
// six times if the timeout does not come first.
constexpr uint32_t kMaxLoginRetries = 3;

// The type test has to come before the static_cast, which checks nothing itself. Null means there
// is no new screen or it is not an FeBaseScreen, and callers must handle that.
const FeBaseScreen* NewScreenOf()
{
    Gui::GridItemImpl* pItem = Stack().NewScreen.Get();
    return pItem && pItem->IsKindOf(FeBaseScreen::g_TypeId) ? static_cast<const FeBaseScreen*>(pItem) : nullptr;
}

// ---- Sounds -----------------------------------------------------------------------------------

void StepScreenInSound(float)
{
    // The sound steps raise no wait flag, so the following step runs on the next update and the
    // cue plays along with the animation it announces.
    FePlaySoundCue(kFeCue_ScreenIn);
}

void StepScreenOutSound(float)
{
    FePlaySoundCue(kFeCue_ScreenOut);
}

void StepMenuInSound(float)
{
    FePlaySoundCue(kFeCue_MenuIn);
}

void StepMenuOutSound(float)
{
    FePlaySoundCue(kFeCue_MenuOut);
}

// ---- Animations ----------------------------------------------------------------------------------

void StepInForward(float fValue)
{
    FeTransitionInForward(Stack().NewScreen.Get(), Stack().NewDialog.Get(), fValue, Stack().uGuiUser);
    // Without this flag the next update would run the following step while the screen is still
    // moving, or end the change if this was the last step.
    FeAddWaitFlags(kWait_Animation);
}

void StepInBackward(float fValue)
{
    FeTransitionInBackward(Stack().NewScreen.Get(), Stack().NewDialog.Get(), fValue, Stack().uGuiUser);
    FeAddWaitFlags(kWait_Animation);
}

// The out steps work on OldScreen and OldDialog, the in steps on NewScreen and NewDialog, so both
// pairs must be set in the stack state before a recipe reaches them.
void StepOutForward(float fValue)
{
    FeTransitionOutForward(Stack().OldScreen.Get(), Stack().OldDialog.Get(), fValue, Stack().uGuiUser);
    FeAddWaitFlags(kWait_Animation);
}

void StepOutBackward(float fValue)
{
    FeTransitionOutBackward(Stack().OldScreen.Get(), Stack().OldDialog.Get(), fValue, Stack().uGuiUser);
    FeAddWaitFlags(kWait_Animation);
}

// The step's value times only the smoke; the screen goes out in the fixed kSmokeOutMs. Both flags
// are raised, so the next step waits for whichever takes longer.
void StepOutForwardWithSmoke(float fValue)
{
    FeTransitionOutForward(Stack().OldScreen.Get(), Stack().OldDialog.Get(), kSmokeOutMs, Stack().uGuiUser);
    FeSmokeRise(fValue);
    FeAddWaitFlags(kWait_Animation | kWait_Effect);
}

void StepInBackwardWithSmoke(float fValue)
{
    FeTransitionInBackward(Stack().NewScreen.Get(), Stack().NewDialog.Get(), kSmokeInMs, Stack().uGuiUser);
    FeSmokeFall(fValue);
    FeAddWaitFlags(kWait_Animation | kWait_Effect);
}

// ---- Background ---------------------------------------------------------------------------

void StepSmokeDown(float fValue)
{
    // The value is halved on top of the recipe's own factor: with kHalf and T = 1000 the step gets
    // 500 and the smoke falls for 250.
    FeSmokeFall(fValue * 0.5f);
    FeAddWaitFlags(kWait_Effect);
}

// Raises no wait flag, so the blend runs on underneath the steps that follow it.
void StepBlendBackground(float fValue)
{
    const FeBaseScreen* pScreen = NewScreenOf();
    const XVector3f none{0.0f, 0.0f, 0.0f};
    // Rotation goes before position in this call, while FeBackground::Set takes position first;
    // keep the two apart when editing either.
    FeBlendBackground(pScreen ? pScreen->GetBackgroundRotation() : none, pScreen ? pScreen->GetBackgroundPosition() : none,
                      fValue);
}

// The hold gets half the step's value, a quarter of T in the recipe that uses it. kWait_None has
// no condition, so the next update clears it and goes straight on to the next step without waiting
// for the hold to end.
void StepHoldBackground(float fValue)
{
    FeHoldBackground(fValue * 0.5f);
    FeAddWaitFlags(kWait_None);
}

// Reads NewScreen at the moment it runs, which is why the lobby recipes place it after the step
// that opens the lobby. A new screen that is missing or of another type gets an empty name and
// zero vectors.
void StepSetBackground(float)
{
    const FeBaseScreen* pScreen = NewScreenOf();
    if (pScreen)
        FeBackground::Set(pScreen->GetBackgroundName(), pScreen->GetBackgroundPosition(), pScreen->GetBackgroundRotation(),
                          Stack().uGuiUser);
    else
        FeBackground::Set(Gui::Text(), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, Stack().uGuiUser);
}

// Two flags are raised: the update tests the fade first, and only in the frame in which that is
// over does it look at the effect.
void StepBackgroundFadeIn(float fValue)
{
    FeBackground::FadeIn(fValue);
    FeAddWaitFlags(kWait_Effect | kWait_Fade);
}

void StepBackgroundFadeOut(float fValue)
{
    FeBackground::FadeOut(fValue);
    FeAddWaitFlags(kWait_Effect | kWait_Fade);
}

void StepFadeFromBlack(float fValue)
{
    // Black goes from full to zero alpha. Without a fade manager no fade starts, and the flag
    // below does no harm because IsFading then answers false and it is cleared on the next update.
    if (FadeMan* pFades = FadeMan::GetInstance())
        pFades->StartColourFade({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, FeWholeMilliseconds(fValue),
                                "PostProcess:Fade");
    FeAddWaitFlags(kWait_Fade);
}

// ---- Stack edits --------------------------------------------------------------------------

// The title in entry 1 gives way to the screen pushed over it. With any other depth (reported) the
// bottom entry still goes and every entry moves down one, so no entry is left empty or orphaned.
void StepReplaceBottom(float)
{
    FeScreenStackState& stack = Stack();
    if (stack.nDepth != 2) QelAssertFailed(__FILE__, __LINE__, "g_nScreenDepth == 2");
    if (stack.nDepth < 1) return;
    FeKillEntry(1);
    // Entries count from 1 and nDepth is the index of the top one. At depth 2 the loop runs once
    // and moves entry 2 into entry 1; entry 2 is then reset and the depth becomes 1.
    for (int32_t k = 1; k < stack.nDepth; ++k) stack.Entries[k] = std::move(stack.Entries[k + 1]);
    stack.Entries[stack.nDepth] = FeScreenEntry();
    --stack.nDepth;
}

// The screen that will be on top once the pending kills are done: depth 3 with one screen to kill
// gives entry 2. Null when the count reaches past the bottom entry or that entry holds no screen.
Gui::GridItemImpl* ReturnTargetItem()
{
    const FeScreenStackState& stack = Stack();
    const int32_t k = stack.nDepth - stack.nScreensToKill;
    return k >= 1 && k <= stack.nDepth ? stack.Entries[k].m_Screen.Get() : nullptr;
}

// Sends the screen under a closing dialog its start and instant events before the dialog animates
// out. StepInstantInEnd sends the matching end event afterwards, so the two steps belong in one
// recipe and must find the same target.
void StepInstantIn(float)
{
    Gui::GridItemImpl* pItem = ReturnTargetItem();
    if (!pItem) return;
    const int32_t nUser = static_cast<int32_t>(Stack().uGuiUser);
    Gui::UserEventImpl start(kGuiEvent_InStart, nullptr, nUser);
    Gui::UserEventImpl instant(kGuiEvent_InInstant, nullptr, nUser);
    pItem->HandleEvent(&start);
    pItem->HandleEvent(&instant);
}

void StepInstantInEnd(float)
{
    Gui::GridItemImpl* pItem = ReturnTargetItem();
    if (!pItem) return;
    Gui::ItemEventImpl end(kGuiEvent_InEnd, nullptr);
    pItem->HandleEvent(&end);
}

// ---- The lobby jumps -----------------------------------------------------------------------

void StepWaitServerLogin(float)
{
    FeSequencerState& sequencer = Sequencer();
    // The counters must start at zero for each wait; left over from an earlier one, they would cut
    // the retries and the timeout short.
    sequencer.uLoginRetries = sequencer.uFetchRetries = sequencer.uLoginFrames = 0;
    FeAddWaitFlags(kWait_ServerLogin);
}

// The jump's screen on top, opened but not activated; the entry stands even when the factory
// made no handler (reported).
void OpenJumpScreen(uint32_t uName)
{
    FeScreenStackState& stack = Stack();
    const bool bOpened = FeOpenScreenOnTop(FeGetGuiRootGrid(), uName);
    // The depth test keeps the increment below from passing kMaxScreenDepth. With a full stack no
    // entry is added and the top one stays as it was.
    if (!bOpened && stack.nDepth < kMaxScreenDepth) {
        QelAssertFailed(__FILE__, __LINE__, "g_ScreenStack[g_nScreenDepth].m_Handler");
        stack.Entries[++stack.nDepth] = FeScreenEntry();
    }
}

void StepPushNetworkLobby(float)
{
    OpenJumpScreen(kScreenNetworkGameLobby);
    FeScreenStackState& stack = Stack();
    // The later steps of the jump take the screen from NewScreen, so it is set here, once the
    // lobby is on top. Of the screens a jump opens, only this one is sent the activated event.
    stack.NewScreen = stack.Entries[stack.nDepth].m_Screen;
    FeSendUserEvent(stack.NewScreen.Get(), kGuiEvent_ScreenActivated);
}

void StepPushBattlegroundGameType(float)
{
    OpenJumpScreen(kScreenBattlegroundSelectGameType);
}

// Asks for all but the bottom entry to be killed, for example 2 at depth 3, and opens the named
// screen on top of what is left. The flag keeps the next step back until the name checks have
// finished.
void ResetStackTo(uint32_t uName)
{
    FeKillScreens(Stack().nDepth - 1);
    OpenJumpScreen(uName);
    FeAddWaitFlags(kWait_NameFilter);
}

void StepResetToBattlegroundMain(float)
{
    ResetStackTo(kScreenBattlegroundMain);
}

void StepResetToXboxLive(float)
{
    ResetStackTo(kScreenXboxLive);
}

// A jump whose login never comes: back to the bottom entry, which comes in again.
void StepReturnToBottom(float)
{
    // Runs only after a login wait has failed. Making the bottom screen the new screen is what
    // lets the background and in steps that follow bring it back.
    FeKillScreens(Stack().nDepth - 1);
    FeScreenStackState& stack = Stack();
    stack.NewScreen = stack.Entries[1].m_Screen;
}

// ---- Recipes ----------------------------------------------------------------------------------

struct FeRecipeStep
{
    FeStepFn pfnStep;
    float fFactor;  // the step's value is T times this
};

// Fractions of T. In the recipes that keep their background, the blend's third equals the out and
// in animations together: at T = 1200 it takes about 400, and they take about 100 and 300.
constexpr float kQuarter = 0.25f;
constexpr float kHalf = 0.5f;
constexpr float kTwelfth = 0.083333f;
constexpr float kThird = 0.333333f;

// In the order they run.
constexpr FeRecipeStep kPushSameBackground[] = {{&StepBlendBackground, kThird}, {&StepScreenOutSound, 0},
                                                {&StepOutForward, kTwelfth},    {&StepScreenInSound, 0},
                                                {&StepInForward, kQuarter}};
// The background is exchanged between the fade in and the fade out, after the old screen has left
// and before the new one enters. At T = 1000 each fade gets 500.
constexpr FeRecipeStep kPushFade[] = {{&StepScreenOutSound, 0},       {&StepOutForward, kTwelfth},
                                      {&StepBackgroundFadeIn, kHalf}, {&StepSetBackground, 0},
                                      {&StepBackgroundFadeOut, kHalf}, {&StepScreenInSound, 0},
                                      {&StepInForward, kQuarter}};
// The bottom entry is replaced last, after the waits for the animation and the fade, so the
// title's entry stays in the stack until both are over.
constexpr FeRecipeStep kPushFromTitle[] = {
    {&StepSetBackground, 0}, {&StepInForward, 0}, {&StepFadeFromBlack, kHalf}, {&StepReplaceBottom, 0}};
constexpr FeRecipeStep kPushNewBackground[] = {{&StepScreenOutSound, 0}, {&StepOutForwardWithSmoke, kHalf},
                                               {&StepSetBackground, 0}, {&StepInBackwardWithSmoke, kHalf}};
constexpr FeRecipeStep kDialogOpens[] = {{&StepMenuInSound, 0}, {&StepInForward, kQuarter}};
constexpr FeRecipeStep kDialogReplacesDialog[] = {{&StepMenuOutSound, 0}, {&StepOutBackward, kTwelfth},
                                                  {&StepMenuInSound, 0}, {&StepInForward, kQuarter}};
constexpr FeRecipeStep kReturnSameBackground[] = {{&StepBlendBackground, kThird}, {&StepScreenOutSound, 0},
                                                  {&StepOutBackward, kTwelfth},   {&StepScreenInSound, 0},
                                                  {&StepInBackward, kQuarter}};
constexpr FeRecipeStep kReturnFade[] = {{&StepScreenOutSound, 0},        {&StepOutBackward, kTwelfth},
                                        {&StepBackgroundFadeIn, kHalf},  {&StepSetBackground, 0},
                                        {&StepBackgroundFadeOut, kHalf}, {&StepScreenInSound, 0},
                                        {&StepInBackward, kQuarter}};
constexpr FeRecipeStep kReturnNewBackground[] = {{&StepScreenOutSound, 0}, {&StepOutForwardWithSmoke, kHalf},
                                                 {&StepSetBackground, 0},  {&StepInBackwardWithSmoke, kHalf},
                                                 {&StepScreenInSound, 0}};
constexpr FeRecipeStep kReturnFromTitle[] = {{&StepScreenOutSound, 0}, {&StepOutBackward, kTwelfth},
                                             {&StepHoldBackground, kHalf}, {&StepSetBackground, 0},
                                             {&StepSmokeDown, kHalf},      {&StepScreenInSound, 0},
                                             {&StepInBackward, kQuarter}};
// The screen underneath is brought in at once instead of animated, and its end event waits until
// the dialog has gone out.
constexpr FeRecipeStep kDialogCloses[] = {
    {&StepMenuOutSound, 0}, {&StepInstantIn, 0}, {&StepOutBackward, kTwelfth}, {&StepInstantInEnd, 0}};
// Leaves the bottom entry, the battleground main screen, the game type screen and the lobby on the
// stack, in that order. The login wait sits behind the fade in and before the first stack edit, so
// a failed login has no half-built stack to undo.
constexpr FeRecipeStep kLobbyViaBattleground[] = {
    {&StepScreenOutSound, 0},           {&StepOutForward, kTwelfth},           {&StepBackgroundFadeIn, kHalf},
    {&StepWaitServerLogin, 0},          {&StepResetToBattlegroundMain, 0},     {&StepPushBattlegroundGameType, 0},
    {&StepPushNetworkLobby, 0},         {&StepSetBackground, 0},               {&StepBackgroundFadeOut, kHalf},
    {&StepScreenInSound, 0},            {&StepInForward, kQuarter}};
// Same shape as the recipe above, but without the login wait and with a single screen between the
// bottom entry and the lobby.
constexpr FeRecipeStep kLobbyViaPlatformScreen[] = {
    {&StepScreenOutSound, 0},      {&StepOutForward, kTwelfth},   {&StepBackgroundFadeIn, kHalf},
    {&StepResetToXboxLive, 0},     {&StepPushNetworkLobby, 0},    {&StepSetBackground, 0},
    {&StepBackgroundFadeOut, kHalf}, {&StepScreenInSound, 0},     {&StepInForward, kQuarter}};
// Has no out animation and no fade in, because the recipe it replaces has run both by the time its
// login wait can fail.
constexpr FeRecipeStep kReturnToBottom[] = {{&StepReturnToBottom, 0},      {&StepSetBackground, 0},
                                            {&StepBackgroundFadeOut, kHalf}, {&StepScreenInSound, 0},
                                            {&StepInBackward, kQuarter}};

// The tables have static storage, so the returned span stays valid. A value outside the
// enumeration gives an empty span, and the next update then ends the change at once.
std::span<const FeRecipeStep> RecipeSteps(FeRecipe eRecipe)
{
    switch (eRecipe) {
    case FeRecipe::kPushSameBackground: return kPushSameBackground;
    case FeRecipe::kPushFade: return kPushFade;
    case FeRecipe::kPushFromTitle: return kPushFromTitle;
    case FeRecipe::kPushNewBackground: return kPushNewBackground;
    case FeRecipe::kDialogOpens: return kDialogOpens;
    case FeRecipe::kDialogReplacesDialog: return kDialogReplacesDialog;
    case FeRecipe::kReturnSameBackground: return kReturnSameBackground;
    case FeRecipe::kReturnFade: return kReturnFade;
    case FeRecipe::kReturnNewBackground: return kReturnNewBackground;
    case FeRecipe::kReturnFromTitle: return kReturnFromTitle;
    case FeRecipe::kDialogCloses: return kDialogCloses;
    case FeRecipe::kLobbyViaBattleground: return kLobbyViaBattleground;
    case FeRecipe::kLobbyViaPlatformScreen: return kLobbyViaPlatformScreen;
    }
    return {};
}

void StartSteps(std::span<const FeRecipeStep> steps)
{
    FeClearTransitionSteps();
    // Flags left by a recipe that was cut short would otherwise hold back the first step of this
    // one.
    Sequencer().uWaitFlags = 0;
    const float T = Stack().fTransitionTime;
    // Counts down so that the first step ends up last in the array: a table A, B, C is stored as
    // C, B, A. The test comes before the decrement because an unsigned index cannot go below zero.
    for (size_t i = steps.size(); i-- > 0;) FeAddTransitionStep(steps[i].pfnStep, T * steps[i].fFactor);
    Stack().pfnUpdate = &FeSequencerUpdate;
}

// ---- Waits ----------------------------------------------------------------------------------

enum class FeLoginWait : uint8_t
{
    kWaiting,
    kReady,
    kFailed,
};

// Does nothing when the hook is not set; the callers have counted the retry by then, so a wait
// still runs out.
void RestartServerLogin(uint64_t uGamerCode, const QelPlatform::Gamer& pGamer)
{
    if (const auto pfnStart = GetGameHooks().pfnStartServerLogin) pfnStart(uGamerCode, pGamer.GetName().CStr());
}

// One look at the login, with side effects: it counts a frame and may start the login again. Ready
// needs both the logged-in state and a "PlayerInfo" answer of 1.
FeLoginWait PollServerLogin()
{
    FeSequencerState& sequencer = Sequencer();
    // Counted before anything else, so a missing player or hook also ends in the timeout instead
    // of waiting for good. The poll that brings the count to kServerLoginTimeout fails even if the
    // login has just come through.
    if (++sequencer.uLoginFrames >= kServerLoginTimeout) return FeLoginWait::kFailed;
    const GameHooks& hooks = GetGameHooks();
    const QelPlatform::Gamer pGamer = UserMan::GuiUserToSibling(static_cast<int32_t>(Stack().uGuiUser)).GetGamer();
    if (!pGamer || !hooks.pfnGetServerLoginState) return FeLoginWait::kWaiting;
    const uint64_t uGamerCode = pGamer.GetGamerCode();
    const uint32_t uState = hooks.pfnGetServerLoginState(uGamerCode);
    if (uState == kLoginState_Failed) {
        // Three polls that read the failed state restart the login; the fourth gives up.
        if (sequencer.uLoginRetries >= kMaxLoginRetries) return FeLoginWait::kFailed;
        ++sequencer.uLoginRetries;
        RestartServerLogin(uGamerCode, pGamer);
        return FeLoginWait::kWaiting;
    }
    if (uState != kLoginState_LoggedIn) return FeLoginWait::kWaiting;
    // Without the hook the id is 0, and the fetch below asks for the key "0".
    const int64_t nPlayerId = hooks.pfnGetServerPlayerId ? hooks.pfnGetServerPlayerId(uGamerCode) : 0;
    const int32_t nData = hooks.pfnGetServerData ? hooks.pfnGetServerData("PlayerInfo", std::to_string(nPlayerId).c_str()) : 0;
    if (nData == 1) return FeLoginWait::kReady;
    // Only -1 counts as a failed fetch; any other answer but 1 means the data is still on its way.
    if (nData == -1) {
        if (sequencer.uFetchRetries >= kMaxLoginRetries) return FeLoginWait::kFailed;
        ++sequencer.uFetchRetries;
        RestartServerLogin(uGamerCode, pGamer);
    }
    return FeLoginWait::kWaiting;
}

// True while the wait still holds this frame.
bool IsWaitingForServerLogin()
{
    switch (PollServerLogin()) {
    case FeLoginWait::kReady: return false;
    case FeLoginWait::kWaiting: return true;
    case FeLoginWait::kFailed: break;
    }
    // The jump's remaining steps are dropped and the wait flags zeroed. Returning false then lets
    // the same update go on and run StepReturnToBottom.
    StartSteps(kReturnToBottom);
    return false;
}

bool IsNameFilterBusy()
{
    return GameHook::Ask(GetGameHooks().pfnHasNameChecksPending);
}

bool IsFading()
{
    const FadeMan* pFades = FadeMan::GetInstance();
    return pFades && !pFades->IsFadeFinished();
}

// Clears the flag once its condition is over; true while it still holds.
bool Holds(uint32_t uFlag, bool (*pfnCondition)())
{
    FeSequencerState& sequencer = Sequencer();
    // The condition is asked only while its flag is up. This matters for the server login, whose
    // test counts frames and must not run in recipes that do not wait for it.
    if (!(sequencer.uWaitFlags & uFlag)) return false;
    if (pfnCondition && pfnCondition()) return true;
    sequencer.uWaitFlags &= ~uFlag;
    return false;
}

}  // namespace

void FeAddTransitionStep(FeStepFn pfnStep, float fValue)
{
    FeSequencerState& sequencer = Sequencer();
    // Because a recipe's last step is added first, a table that is too long would lose its opening
    // steps: with 17 steps the first one would be dropped. The longest table here has 11.
    if (sequencer.uStepCount >= kMaxTransitionSteps) {
        QelAssertFailed(__FILE__, __LINE__, "uStepCount < kMaxTransitionSteps");
        return;
    }
    sequencer.Steps[sequencer.uStepCount++] = {pfnStep, fValue};
}

void FeClearTransitionSteps()
{
    // Only the count is reset; wait flags that are up stay up and still hold back the next update.
    Sequencer().uStepCount = 0;
}

// A step leaves the list only after its function has returned, so the list is not empty while the
// last step runs. An empty list does not mean the change is over, as that step's waits may still
// hold.
bool FeTransitionStepsEmpty()
{
    return Sequencer().uStepCount == 0;
}

uint32_t FeGetWaitFlags()
{
    return Sequencer().uWaitFlags;
}

void FeAddWaitFlags(uint32_t uFlags)
{
    // Flags add up, so a step can wait for several things at once; each bit is cleared separately
    // by Holds.
    Sequencer().uWaitFlags |= uFlags;
}

void FeStartRecipe(FeRecipe eRecipe)
{
    StartSteps(RecipeSteps(eRecipe));
}

void FeSequencerUpdate(float)
{
    // The chain stops at the first wait that holds, so the later flags are neither tested nor
    // cleared in that frame.
    if (Holds(kWait_NameFilter, &IsNameFilterBusy) || Holds(kWait_ServerLogin, &IsWaitingForServerLogin) ||
        Holds(kWait_Fade, &IsFading) || Holds(kWait_Animation, &FeIsScreenAnimating) || Holds(kWait_None, nullptr) ||
        Holds(kWait_Effect, &FeIsEffectRunning))
        return;
    FeSequencerState& sequencer = Sequencer();
    if (sequencer.uStepCount == 0) {
        // Reached only when no wait holds, so the last step's animation or fade is over before any
        // entry is killed.
        FeRemoveKilledScreens();
        return;
    }
    const FeQueuedStep step = sequencer.Steps[sequencer.uStepCount - 1];
    step.pfnStep(step.fValue);
    // The count is tested again because a step may have cleared the list. A step must not append
    // others itself: this line takes off whatever is last, which would then be the new step.
    if (sequencer.uStepCount > 0) --sequencer.uStepCount;
}

bool FeWaitServerLogin()
{
    // Calling this is a full poll on the same counters as the sequencer's own wait, so it uses up
    // frames of the timeout and may restart the login.
    return PollServerLogin() == FeLoginWait::kReady;
}

void FeRemoveKilledScreens()
{
    FeScreenStackState& stack = Stack();
    if (stack.nScreensToKill > 0) {
        if (stack.bDialogToDialog) QelAssertFailed(__FILE__, __LINE__, "!g_DialogToDialog");
        // The clamp keeps the loop from going below entry 1. At depth 4 with 2 to kill, entries 3
        // and 4 go and the depth becomes 2.
        const int32_t nKill = std::min(stack.nScreensToKill, stack.nDepth);
        for (int32_t k = stack.nDepth - nKill + 1; k <= stack.nDepth; ++k) FeKillEntry(k);
        stack.nDepth -= nKill;
    } else if (stack.bDialogToDialog && stack.nDepth >= 2) {
        // The old dialog lies just below the new one. At depth 3 entry 2 is killed, entry 3 moves
        // down into its place, and the depth becomes 2.
        FeKillEntry(stack.nDepth - 1);
        stack.Entries[stack.nDepth - 1] = std::move(stack.Entries[stack.nDepth]);
        stack.Entries[stack.nDepth] = FeScreenEntry();
        --stack.nDepth;
    }
    // A stale flag would make a later change replace a dialog without a word.
    stack.bDialogToDialog = false;
    FeEndChange();
}
