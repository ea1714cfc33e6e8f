#pragma once
// The screen stack's module state and the pieces of a change that the screen manager
// (FeScreenManager.cpp) and the change sequencer (FeTransitionSequencer.cpp) share. Nothing else
// includes it: other code goes through FeScreenManager.h.

#include "Grubs/FrontEnd/FeScreenManager.h"

#include <cstdint>

// Which input lock the running change took, so that its end gives back exactly that.
enum class FeInputLock : uint8_t
{
    kNone,
    kAllUsers,   // every GUI user's input lock count raised once
    kMaskedOut,  // the acting user taken out of every stacked item's user mask
};

struct FeScreenStackState
{
    FeScreenEntry Entries[kMaxScreenDepth + 1];
    int32_t nDepth = 0;

    // The change (valid while pfnUpdate is set).
    void (*pfnUpdate)(float) = nullptr;
    uint32_t uGuiUser = kNoGuiUser;
    float fTransitionTime = 0.0f;  // T, milliseconds
    int32_t nScreensToKill = 0;
    bool bDialogToDialog = false;
    Gui::Ref<Gui::GridItemImpl> NewScreen;
    Gui::Ref<Gui::GridItemImpl> OldScreen;
    Gui::Ref<Gui::GridItemImpl> NewDialog;
    Gui::Ref<Gui::GridItemImpl> OldDialog;
    FeInputLock eInputLock = FeInputLock::kNone;
    // One value for every entry: the mask of the highest entry masked.
    uint32_t uSavedUserMask = 0;

    bool SavedVisibility[kMaxScreenDepth] = {};
    bool bRunning = false;
};

FeScreenStackState& FeGetScreenStackState();

// Queues entry k's item for the kill list (unless it is pending already), drops it from the
// screen animation and empties the entry.
void FeKillEntry(int32_t k);
// Puts the handler's screen on top, hidden, and tells it kGuiEvent_ScreenOpened with the acting
// user; false when the factory made no handler.
bool FeOpenScreenOnTop(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
// The end of a change after its entries are dealt with: the change's screens let go, no acting
// user, the input lock and the platform's UI lock given back, no change running.
void FeEndChange();
// Whether the item is a screen with its dialog flag set.
bool FeIsDialogItem(const Gui::BaseItemImpl* pItem);
// User event kind, acting user (the item is the receiver), sent to the item when there is one.
void FeSendUserEvent(Gui::BaseItemImpl* pItem, int32_t nKind);
