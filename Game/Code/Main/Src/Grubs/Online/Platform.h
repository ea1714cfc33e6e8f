#pragma once
// The game's side of the platform layer: it owns the platform objects the whole game shares (the
// matron, the bridge, the portal, the storage object), opens them one after another, pumps the
// layer once a pass and answers the messages the platform sends the game, and, when one of them
// fails, tears the layer down as deep as the failure goes and opens it again.
//
// All of it runs on the game thread, inside Pump, as a small step machine (the current step is
// one function). The pump runs on wall-clock answers of the worker: it never touches the
// simulation. The only effects a match can see are the pause requests and the menu requests,
// which the local stand-in never sends.

#include "QelPlatform/Bridge.h"
#include "QelPlatform/DataPage.h"
#include "QelPlatform/Login.h"
#include "QelPlatform/Method.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Portal.h"
#include "QelPlatform/Storage.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class FeStandardDialog;

namespace Platform {

// The steps of start-up and recovery, for tests and the log; kNone once the layer is shut down.
enum class Step
{
    kNone,
    kOpenMatron,
    kWaitMatron,
    kWaitBridge,
    kWaitPortal,
    kWaitStorage,
    kRunning,
    kRecover,
    kRecoverWait,
    kRestart,
};

// Starts the layer: the diagnostic levels, "scripts:/Platform.txt" held, the step machine at its
// first step, one pump. Called once by the game application after the string tables are loaded;
// a second call is reported ("g_Pump == 0").
void Initialise();
// Asks the layer to stop (the matron is killed); pumping then tears it down, and the machine
// stops (GetStep answers kNone) once the game's requested state is Exit.
void Shutdown();
// True while the step machine still has a step to run.
bool HasPendingWork();
// The once-a-pass entry: the step machine, the matron's update, the failure scan and the game
// messages.
void Pump();

// The lobby the command line named, to be joined once the layer runs; Initialise clears it.
void SetLobbyToJoin(uint64_t uLobby);
uint64_t GetLobbyToJoin();

// Opens a portal that start-up or a recovery left closed, on the running bridge, with the logins.
void OpenPortal(const std::vector<QelPlatform::Login>& logins);

// The shared objects; null handles when there are none.
QelPlatform::Matron GetMatron();
QelPlatform::Bridge GetBridge();
QelPlatform::Portal GetPortal();
QelPlatform::Storage GetStorage();
// The gamers signed in on this machine: the current portal's, in its order; none without one.
void CollectSignedInGamers(std::vector<QelPlatform::Gamer>& Gamers);
// The gamer the layer holds as about to become the primary user; a null gamer when it holds none.
// The game flow resets it while no local user is the primary one.
QelPlatform::Gamer GetPendingPrimaryUser();
void ResetPendingPrimaryUser();

// The front end's screen-change lock: no dialog is shown, and no recovery holding a dialog ends,
// while it is held. Taking it twice reports "!g_UiLock", releasing it when free "g_UiLock".
void LockUi();
void UnlockUi();
bool IsUiLocked();

// Whether start-up is still under way: the matron's request pending or, once it runs with a
// bridge, the bridge's missing or pending. False without a matron.
bool IsStartupPending();
bool IsPortalRunning();
// Whether the layer has a matron and its portal is not running; never without the layer (the
// match tool, tests without one), so nothing waits on a layer that was never opened.
bool IsPortalLost();

// Invite codas waiting: one more as a match ends, one fewer once it has left. Taking one while
// none waits reports "g_InviteCodaCount > 0" and the count stays 0.
void AddInviteCoda();
void EndInviteCoda();
uint32_t GetInviteCodaCount();
// Whether the invitation check sent as the portal first ran has been answered with success;
// false while there is none or it still waits.
bool IsInviteCheckSucceeded();
// Whether the main menu has been reached since the program started: an accepted invitation is
// followed only from there on. Set by the main menu's handler; never cleared.
void SetMainMenuReached();
bool IsMainMenuReached();

Step GetStep();
// The failure that started the current recovery; kResult_Pending when there is none.
QelResult GetLastResult();
// The depth of the last recovery: the group of its failure's registered code, 0 for a code the
// registry does not hold.
uint32_t GetRecoveryLevel();
// Whether a pause of the platform's is in force.
bool IsGamePaused();

// ---- The client's language and the player's country (PlatformLocale.cpp) -----------------------
// Asked of the platform's client while it runs (the bridge started it): the language the player
// chose for the game ("german") and the player's two-letter country, the empty text when the
// client does not know it. False, with the text left alone, while no client runs.
bool GetGameLanguage(XString& Name);
bool GetCountryCode(XString& Code);

// ---- The platform's dialogs (PlatformDialogs.cpp) ------------------------------------------------
// Requests the platform sends the game ("DialogReq", a "PendingDialogReq" shown when no dialog is
// held, a "PriDialogReq" that closes a normal dialog and brings it back afterwards) are shown on
// one standard dialog, their texts from the string tables with every "Search" of "Replacements"
// replaced as text (never as a format), and answered with "DialogAck" {"DialogCode",
// "ButtonIdent" (the request's identifier of the button chosen), "GamerCode"} through the
// portal's gopher. A "DialogRst" with the dialog's code closes it, answered as a forced close.

// Shows the request; false while the front end holds the UI lock (it is tried again).
bool OpenDialog(QelPlatform::DataPage& request);
// Answers the request once the player chose or the platform cancelled it; false while it is up.
bool PollDialog(QelPlatform::DataPage& request);
// A normal or a priority dialog is on its way or up.
bool IsDialogActive();
// Dialogs opened so far.
uint32_t GetDialogCount();
// The one dialog the platform shows its requests on.
FeStandardDialog& GetPlatformDialog();
// The match session the answer mask looks at, until the session objects arrive.
void SetConfabForTests(const QelPlatform::Method& confab);

// ---- Text input (PlatformTextInput.cpp) ----------------------------------------------------------
// The platform's keyboard requests open the front end's text-entry dialog for the gamer's player
// (for every player on the bridge), masked when asked, and answer "VkInputOpenAck" (running), then
// the text as "VkInputDataSyn" once the dialog ends. A gamer no player holds, or no front end, gets
// an empty text at once and no dialog.
void OnVkInputOpenReq(const QelPlatform::DataPage& request);
// A refused text is answered with what the dialog holds now.
void OnVkInputDataDen(const QelPlatform::DataPage& request);

}  // namespace Platform
