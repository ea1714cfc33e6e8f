#pragma once
// The module state of the game's side of the platform layer (Platform.h), shared by its start-up
// and its pump. Game thread only; one instance per program.

#include "Grubs/Online/Platform.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Method.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/Result.h"

#include <cstdint>

namespace Platform::Detail {

using StepFunction = void (*)();

struct PlatformState
{
    QelPtr<QelScript::Datum> config;
    bool bPoolsHeld = false;
    // The start-up and recovery step, the game message spanning several pumps, the priority
    // dialog: the pump runs the first of popup, subs and pump that is set.
    StepFunction pfnPump = nullptr;
    StepFunction pfnSubs = nullptr;
    StepFunction pfnPopup = nullptr;
    QelResult LastResult = kResult_Pending;
    uint32_t uRecoveryLevel = 0;
    bool bShuttingDown = false;
    bool bUiLock = false;
    bool bOnline = false;
    bool bPaused = false;
    bool bContentInstalled = false;
    // The content-pack list asked for as the notice of new content shows; its answer is mounted.
    QelPlatform::Gopher contentPacks;
    uint32_t uInviteCodaCount = 0;
    uint64_t uPendingLobbyId = 0;
    bool bMainMenuReached = false;
    // The gamer about to become the primary user (GetPendingPrimaryUser).
    QelPlatform::Gamer pendingPrimaryUser;
    // The invitation check sent as the portal first runs; it waits until its owner ends it.
    QelPlatform::Gopher inviteCheck;
    // The dialog requests held from their taking to their answer (PlatformDialogs.cpp).
    QelPlatform::DataPage dialogPage;
    QelPlatform::DataPage pendingDialogPage;
    QelPlatform::DataPage priDialogPage;
    // The platform's request to go back to the main menu, held while its sub-step carries it out.
    QelPlatform::DataPage menuPage;
    uint32_t uDialogCount = 0;
    // The match session, while one is open: during a match only its local players answer.
    QelPlatform::Method confab;
};

PlatformState& State();

// The failure scan of each pump: true when it found a failed object and started a recovery.
bool ScanForFailure();
// The portal went: a shown dialog closes without an answer.
void CloseDialogsOfLostPortal();
// Takes at most one dialog request into its holder and sets its sub-step; true when one was taken.
bool TakeDialogRequest();
// Drops the held dialog requests unanswered.
void ReleaseDialogs();
Step StepOf(StepFunction pfnStep);

}  // namespace Platform::Detail
