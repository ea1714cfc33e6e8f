/*
 * Brings the online layer up, watches it, recovers it after a failure and takes it down.
 * State().pfnPump holds the current step, and Pump runs it when no dialog or other sub-step is
 * active. Startup opens matron, bridge, portal and storage in that order, each step waiting for
 * the object before it to run. ScanForFailure diverts to StepRecover, which stops what the failure
 * calls for, and StepRestart then picks the step to resume from. The small functions at the end
 * read and write the same shared state for the rest of the game.
 */
#include "Grubs/Online/Platform.h"

#include "Grubs/Game/GameState.h"
#include "Grubs/Online/PlatformState.h"

#include "QelPlatform/Realm.h"

#include "XBase/QelAssert.h"

namespace Platform {

namespace Detail {

// Built on the first call and shared by the dialogs, the pump and the startup steps.
PlatformState& State()
{
    static PlatformState s_State;
    return s_State;
}

}  // namespace Detail

namespace {

using Detail::State;

constexpr const char* kAppletConfig = "scripts:/AppletConfig.txt";
constexpr const char* kPlatformConfig = "scripts:/Platform.txt";

// The platform library's realms that start at level 1; every other realm stays at 2.
constexpr const char* kQuietRealms[] = {
    "QelPlatform::Stream",     "QelPlatform::Gopher",     "QelPlatform::Switch",     "QelPlatform::Target",
    "QelPlatform::System",     "QelPlatform::Method",     "QelPlatform::Matron",     "QelPlatform::Bridge",
    "QelPlatform::Login",      "QelPlatform::Portal",     "QelPlatform::Gamer",      "QelPlatform::Finder",
    "QelPlatform::Match",      "QelPlatform::Confab",     "QelPlatform::DataDesc",   "QelPlatform::DataForm",
    "QelPlatform::DataDict",   "QelPlatform::SocketTarg", "QelPlatform::RemoteTarg", "QelPlatform::ConfabTarg",
    "QelPlatform::SocketSteam", "QelPlatform::OnlineSteam", "QelPlatform::Umpire",   "QelPlatform::Storage",
    "QelPlatform::Persist",    "QelPlatform::PersistSteam",
};

// Pending only: a running object does not count, so recovery can go on beside a matron and bridge
// that keep running.
bool IsBusy(QelResult Result)
{
    return Result == kResult_Pending;
}

GameState& Game()
{
    return *GameState::Get();
}

void StepOpenMatron();
void StepWaitMatron();
void StepWaitBridge();
void StepWaitPortal();
void StepWaitStorage();
void StepRunning();
void StepRecover();
void StepRecoverWait();
void StepRestart();

void StepOpenMatron()
{
    QelPlatform::Matron::Create(kAppletConfig);
    State().pfnPump = &StepWaitMatron;
}

// Waits over as many pumps as it takes. A failure is not handled here: ScanForFailure sees it
// after the step has run and changes the step. Without an automatic bridge the startup ends here.
void StepWaitMatron()
{
    const QelPlatform::Matron matron = QelPlatform::Matron::GetRoot();
    if (matron.GetResult() != kResult_Running) return;
    if (matron.IsAutoBridge()) {
        QelPlatform::Bridge::Open(matron, "");
        State().pfnPump = &StepWaitBridge;
    } else {
        State().pfnPump = &StepRunning;
    }
}

void StepWaitBridge()
{
    const QelPlatform::Bridge bridge = QelPlatform::Bridge::GetGlobal();
    if (bridge.GetResult() != kResult_Running) return;
    if (bridge.IsAutoPortal()) {
        QelPlatform::Portal::Open(bridge, {});
        State().pfnPump = &StepWaitPortal;
    } else {
        // Without an automatic portal the layer rests in StepRunning until OpenPortal moves it on.
        State().pfnPump = &StepRunning;
    }
}

// Reached from the automatic opening, from OpenPortal and from a recovery at level 4, so the
// invitation check and the storage are renewed with each new portal.
void StepWaitPortal()
{
    const QelPlatform::Portal portal = QelPlatform::Portal::GetCurrent();
    if (portal.GetResult() != kResult_Running) return;
    // The first invitation check: it waits, without expiry, until an invitation comes.
    State().inviteCheck = portal.Request("InviteCheck");
    QelPlatform::Storage::Open(portal);
    State().pfnPump = &StepWaitStorage;
}

void StepWaitStorage()
{
    if (QelPlatform::Storage::GetCurrent().GetResult() == kResult_Running) State().pfnPump = &StepRunning;
}

// The resting step. It watches the matron alone; failures of the other objects arrive through
// ScanForFailure.
void StepRunning()
{
    if (QelPlatform::Matron::GetRoot().GetResult() != kResult_Running) State().pfnPump = &StepRecover;
}

// Kills the object unless it is already ending.
template <class Handle>
void KillObject(const Handle& object)
{
    // StepRecover comes here again on each pump while it waits, so an object already ending must
    // not be killed a second time.
    if (object && !object.GetImpl()->TestState(QelPlatform::MethodImpl::kState_Ending)) object.Kill();
}

// Stops the objects the failure calls for, waits until none is pending, then releases them. The
// result's group is the level: 4 ends the portal and leaves bridge and matron running, 5 ends all
// three, 2 and 3 kill nothing.
void StepRecover()
{
    uint8_t uGroup = 0;
    ResultName(State().LastResult, &uGroup);
    const uint32_t uLevel = State().uRecoveryLevel = uGroup;
    // A general failure, an expiry, or the loss of the bridge or the matron restarts the whole
    // layer: the matron is stopped too, so that its worker has ended before a new matron starts
    // one (a bridge failure leaves the matron running, and the restart opens another).
    const bool bWholeLayer = uLevel <= 1 || uLevel >= 5;
    if (uLevel > 3) KillObject(QelPlatform::Portal::GetCurrent());
    if (uLevel > 4) KillObject(QelPlatform::Bridge::GetGlobal());
    if (bWholeLayer) KillObject(QelPlatform::Matron::GetRoot());

    // Returning leaves the step set, so the next pump tries again; nothing is released while an
    // object is still stopping.
    if (IsBusy(QelPlatform::Matron::GetRoot().GetResult()) || IsBusy(QelPlatform::Bridge::GetGlobal().GetResult()) ||
        IsBusy(QelPlatform::Portal::GetCurrent().GetResult()) || IsBusy(QelPlatform::Storage::GetCurrent().GetResult()))
        return;

    if (uLevel > 3) {
        QelPlatform::Storage::ReleaseCurrent();
        QelPlatform::Portal::ReleaseCurrent();
    }
    if (uLevel > 4) QelPlatform::Bridge::ReleaseGlobal();
    if (uLevel > 5) QelPlatform::Matron::ReleaseRoot();
    State().pfnPump = &StepRecoverWait;
}

// Puts one pump between the release and the restart.
void StepRecoverWait()
{
    State().pfnPump = &StepRestart;
}

// Releases in the reverse of the opening order, so nothing is let go before what was opened on top
// of it.
void TearDown()
{
    State().inviteCheck.Release();
    QelPlatform::Storage::ReleaseCurrent();
    QelPlatform::Portal::ReleaseCurrent();
    QelPlatform::Bridge::ReleaseGlobal();
    QelPlatform::Matron::ReleaseRoot();
}

// Runs on each pump until the game is in the front end or has asked to exit, then chooses where to
// resume by the recovery level.
void StepRestart()
{
    GameState& game = Game();
    const bool bExitRequested = game.GetState() == GameState::kGameState_Exit;
    if (State().bShuttingDown) {
        // Nothing opens again: the layer ends once the game has asked to exit.
        if (!bExitRequested) return;
        TearDown();
        State().pfnPump = nullptr;
        return;
    }
    if (!game.IsNotifiedState(GameState::kGameState_FrontEnd) && !bExitRequested) return;
    // Clearing the failure lets ScanForFailure look again; it ignores new results while an old
    // failure is held.
    State().LastResult = kResult_Pending;
    State().pfnPump = nullptr;
    switch (State().uRecoveryLevel) {
    case 2:
    case 3:
        State().pfnPump = &StepRunning;
        return;
    case 4:
        State().pfnPump = &StepWaitPortal;
        return;
    case 5:
    case 6:
        // The bridge or the matron is gone and only the first steps open them: the whole layer
        // starts again, where resuming a later step would wait for ever.
        QelAssertFailed(__FILE__, __LINE__, "platform: the bridge or the matron failed; the layer starts again");
        break;
    // Levels 0 and 1 start the whole layer again; from 7 up the game is told to exit.
    default:
        if (State().uRecoveryLevel >= 7 && !bExitRequested) game.Set(GameState::kGameState_Exit);
        break;
    }
    TearDown();
    // On exit the step stays null, which makes HasPendingWork false.
    if (game.GetState() != GameState::kGameState_Exit) State().pfnPump = &StepOpenMatron;
}

}  // namespace

namespace Detail {

// Keeps the first failure in the order matron, bridge, portal, storage, so if bridge and portal
// have both failed the bridge decides the recovery level. True makes Pump skip requests and
// messages for that pump.
bool ScanForFailure()
{
    PlatformState& state = State();
    const QelResult Last = state.LastResult;
    if (Last != kResult_Pending && Last != kResult_Running && Last != kResult_Success) return false;
    const QelResult results[] = {
        QelPlatform::Matron::GetRoot().GetResult(), QelPlatform::Bridge::GetGlobal().GetResult(),
        QelPlatform::Portal::GetCurrent().GetResult(), QelPlatform::Storage::GetCurrent().GetResult()};
    for (const QelResult Result : results) {
        state.LastResult = Result;
        if (Result != kResult_Pending && Result != kResult_Running && Result != kResult_Success) {
            state.pfnPump = &StepRecover;
            return true;
        }
    }
    return false;
}

// A step missing from this table reads as kNone, as a null pointer does, so a new step must be
// added here too.
Step StepOf(StepFunction pfnStep)
{
    const struct
    {
        StepFunction pfnStep;
        Step eStep;
    } steps[] = {
        {&StepOpenMatron, Step::kOpenMatron}, {&StepWaitMatron, Step::kWaitMatron}, {&StepWaitBridge, Step::kWaitBridge},
        {&StepWaitPortal, Step::kWaitPortal}, {&StepWaitStorage, Step::kWaitStorage}, {&StepRunning, Step::kRunning},
        {&StepRecover, Step::kRecover},       {&StepRecoverWait, Step::kRecoverWait}, {&StepRestart, Step::kRestart},
    };
    for (const auto& step : steps)
        if (step.pfnStep == pfnStep) return step.eStep;
    return Step::kNone;
}

}  // namespace Detail

// Must not be called while a step is set. The closing Pump already runs StepOpenMatron, so the
// matron is being opened on return.
void Initialise()
{
    Detail::PlatformState& state = State();
    QELASSERT(state.pfnPump == 0);
    QelPlatform::Realm::SetAllLevels(2);
    // The general level has to be set first, or it would overwrite these.
    for (const char* pszRealm : kQuietRealms) QelPlatform::Realm::SetLevel(pszRealm, 1);
    // The flag pairs one AddPoolRef with one ReleasePoolRef, however often Initialise or Shutdown
    // is called.
    if (!state.bPoolsHeld) QelScript::Datum::AddPoolRef();
    state.bPoolsHeld = true;
    state.config = QelScript::Datum::Load(kPlatformConfig);
    QELASSERT(state.config != 0);
    state.bUiLock = false;
    state.bShuttingDown = false;
    state.uInviteCodaCount = 0;
    state.uPendingLobbyId = 0;
    state.LastResult = kResult_Pending;
    state.pfnPump = &StepOpenMatron;
    state.pfnSubs = nullptr;
    state.pfnPopup = nullptr;
    state.menuPage.Release();
    state.contentPacks.Release();
    Detail::ReleaseDialogs();
    Pump();
}

// Only begins the shutdown: Pump has to be called on until HasPendingWork is false, and the last
// step waits for the game's exit state.
void Shutdown()
{
    Detail::PlatformState& state = State();
    state.bShuttingDown = true;
    state.menuPage.Release();
    state.contentPacks.Release();
    KillObject(QelPlatform::Matron::GetRoot());
    // The config is let go before the pool reference that was taken ahead of loading it.
    state.config = nullptr;
    if (state.bPoolsHeld) QelScript::Datum::ReleasePoolRef();
    state.bPoolsHeld = false;
    // Whatever step the machine is in, it goes down now, the whole layer: a step still opening
    // would otherwise wait for an object that is stopping, and a recovery part-way would resume
    // a step that waits for ever.
    if (state.pfnPump) {
        state.LastResult = kResult_Pending;
        state.pfnPump = &StepRecover;
    }
}

// Also true while the layer is simply running, since StepRunning is a step like the others.
bool HasPendingWork()
{
    return State().pfnPump != nullptr;
}

// Zero means no lobby; while one is set, the pump holds back its notice of installed content.
void SetLobbyToJoin(uint64_t uLobby)
{
    State().uPendingLobbyId = uLobby;
}

uint64_t GetLobbyToJoin()
{
    return State().uPendingLobbyId;
}

// Needs a running bridge and no portal, so an earlier portal must have been released first.
void OpenPortal(const std::vector<QelPlatform::Login>& logins)
{
    QELASSERT(!QelPlatform::Portal::GetCurrent().IsValid());
    const QelPlatform::Bridge bridge = QelPlatform::Bridge::GetGlobal();
    QELASSERT(bridge.GetResult() == kResult_Running);
    QelPlatform::Portal::Open(bridge, logins);
    State().pfnPump = &StepWaitPortal;
}

QelPlatform::Matron GetMatron()
{
    return QelPlatform::Matron::GetRoot();
}

QelPlatform::Bridge GetBridge()
{
    return QelPlatform::Bridge::GetGlobal();
}

QelPlatform::Portal GetPortal()
{
    return QelPlatform::Portal::GetCurrent();
}

QelPlatform::Storage GetStorage()
{
    return QelPlatform::Storage::GetCurrent();
}

void CollectSignedInGamers(std::vector<QelPlatform::Gamer>& Gamers)
{
    Gamers.clear();
    GetPortal().GetGamers(Gamers);
}

QelPlatform::Gamer GetPendingPrimaryUser()
{
    return State().pendingPrimaryUser;
}

void ResetPendingPrimaryUser()
{
    State().pendingPrimaryUser = QelPlatform::Gamer();
}

// The lock does not nest. While it is held no new dialog opens and requests wait, but one already
// open is still polled.
void LockUi()
{
    bool& g_UiLock = State().bUiLock;
    QELASSERT(!g_UiLock);
    g_UiLock = true;
}

void UnlockUi()
{
    bool& g_UiLock = State().bUiLock;
    QELASSERT(g_UiLock);
    g_UiLock = false;
}

bool IsUiLocked()
{
    return State().bUiLock;
}

// Covers the matron and, where it opens by itself, the bridge; the portal is not considered.
// Without a matron nothing is pending.
bool IsStartupPending()
{
    const QelPlatform::Matron matron = QelPlatform::Matron::GetRoot();
    if (!matron) return false;
    if (matron.GetResult() == kResult_Pending) return true;
    if (!matron.IsAutoBridge()) return false;
    const QelPlatform::Bridge bridge = QelPlatform::Bridge::GetGlobal();
    return !bridge || bridge.GetResult() == kResult_Pending;
}

bool IsPortalRunning()
{
    return QelPlatform::Portal::GetCurrent().GetResult() == kResult_Running;
}

// Also true when no portal has been opened yet, as long as there is a matron.
bool IsPortalLost()
{
    return QelPlatform::Matron::GetRoot() && !IsPortalRunning();
}

void AddInviteCoda()
{
    ++State().uInviteCodaCount;
}

void EndInviteCoda()
{
    uint32_t& g_InviteCodaCount = State().uInviteCodaCount;
    QELASSERT(g_InviteCodaCount > 0);
    // The test keeps the unsigned count from wrapping from 0 to 4294967295.
    if (g_InviteCodaCount > 0) --g_InviteCodaCount;
}

uint32_t GetInviteCodaCount()
{
    return State().uInviteCodaCount;
}

bool IsInviteCheckSucceeded()
{
    // A null gopher reads as done: only a check that was sent counts.
    const QelPlatform::Gopher& check = State().inviteCheck;
    return check && check.GetResult() == kResult_Success;
}

void SetMainMenuReached()
{
    State().bMainMenuReached = true;
}

bool IsMainMenuReached()
{
    return State().bMainMenuReached;
}

Step GetStep()
{
    return Detail::StepOf(State().pfnPump);
}

QelResult GetLastResult()
{
    return State().LastResult;
}

// Holds the level of the latest recovery even after that recovery is over.
uint32_t GetRecoveryLevel()
{
    return State().uRecoveryLevel;
}

bool IsGamePaused()
{
    return State().bPaused;
}

}  // namespace Platform
